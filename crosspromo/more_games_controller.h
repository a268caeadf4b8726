// MoreGamesController: the more-games unit's controller. It keeps no ad queue: only a waterfalls source that also
// feeds the more-games page (IMoreGamesWaterfallSource) gives it a page, and no source of this build does, so the
// unit stays without one — unavailable for every placement, handing out no ad, ignoring queue inventory.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::MoreGamesController> moreGames;
//   bool shown = moreGames->IsAdAvailableForPlacement("default");   // false: no page
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/waterfalls_source.h"

namespace Mirvalen::CrossPromo {

class MoreGamesController final : public IAdUnitController, public IMoreGamesController {
public:
    static constexpr const char* LogPreamble = "[MoreGamesController] ";

    bool IsAvailable() const override { return false; }
    void Initialize() override {}
    void Deinitialize() override {}
    // Null, after an info line saying why.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    void SetWaterfallsData(const std::vector<WaterfallEntry>&) override {}
    bool IsAdAvailableForPlacement(const std::string&) override { return false; }
    void AdvanceQueue(const std::string&) override {}
};

} // namespace Mirvalen::CrossPromo
