// LevelData: a level template's name tag. The last one created is `instance`; nothing in the game reads it.
//
//   {"type": "Rovanta.LevelData", "levelName": "Parking lot, first run"}
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Rovanta {

class LevelData : public Platform::Component {
public:
    static Platform::Ref<LevelData> instance;

    std::string levelName;

protected:
    void Awake() override { instance = this; }
};

inline Platform::Ref<LevelData> LevelData::instance;

} // namespace Rovanta
