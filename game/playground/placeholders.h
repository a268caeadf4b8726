// PlaceHolder and PlaceholdersManager: the stand-ins the playground shows where an attraction line is not bought yet.
// A placeholder names its line; when the line's steps are placed, every placeholder naming it is hidden. The manager
// lists the placeholders of the playground level; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::PlaceholdersManager> placeholders;
//   placeholders->HidePlaceholder("Carousel");          // every placeholder of the line "Carousel" goes
//   {"type": "Rovanta.PlaceHolder", "upgradeDefinitionName": "Carousel"}
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace Rovanta {

class PlaceHolder final : public Platform::Component {
public:
    std::string upgradeDefinitionName;
};

class PlaceholdersManager final : public Platform::Component {
public:
    static Platform::Ref<PlaceholdersManager> instance;

    std::vector<Platform::Ref<PlaceHolder>> placeholders;

    void HidePlaceholder(std::string_view name);

protected:
    void Awake() override;
};

} // namespace Rovanta
