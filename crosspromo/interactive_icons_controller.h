// InteractiveIconsController: the interactive-icon unit's controller. It keeps the unit's inventory like every
// queue-driven unit (ad_unit_controller.h; an icon needs its picture on disk, no host page) and hands out
// InteractiveIcon ads, preferring games that no live icon shows yet.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::InteractiveIconsController> controller;
//   if (controller->IsAdAvailableForPlacement("default")) {
//       auto first = controller->GetAdForPlacement("default");    // the rotation's next ready ad
//       auto second = controller->GetAdForPlacement("default");   // another game, when the queue has one
//       Use(first, second);
//   }
//
// GetAdForPlacement takes the placement's next ready ad; when a live icon (one handed out and not yet destroyed)
// shows the same game (bundle identifier), it takes instead the first ad in inventory order of another game that is
// ready and that the installed-app filter allows, and none when there is no such ad. The icon is entered in Icons,
// the placement's rotation moves on, and "[CP] Add icon id to icons. Id: {id} {picture path}" is logged. A destroyed
// icon calls OnAdUnloaded. Controller() is the live controller: set by Initialize, cleared by Deinitialize.
// Initialize also listens to the host's application focus (nothing is done with it yet). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/reflection/ordered_dictionary.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/interactive_icon.h"
#include "platform/event.h"

namespace Mirvalen::CrossPromo {

class InteractiveIconsController final : public AdUnitControllerBase,
                                         public std::enable_shared_from_this<InteractiveIconsController> {
public:
    using AdUnitControllerBase::AdUnitControllerBase;
    ~InteractiveIconsController() override;

    static std::shared_ptr<InteractiveIconsController> Controller();

    AdUnit SupportedAdUnit() const override { return AdUnit::InteractiveIcon; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    void OnAdUnloaded(const std::string& adId);

    const Reflection::OrderedDictionary<std::string, std::shared_ptr<InteractiveIcon>>& Icons() const { return icons; }

private:
    void OnResume(bool focus);
    bool IsShownByAnIcon(const std::string& bundleId) const;

    Reflection::OrderedDictionary<std::string, std::shared_ptr<InteractiveIcon>> icons;
    Platform::ScopedSubscription focus;
};

} // namespace Mirvalen::CrossPromo
