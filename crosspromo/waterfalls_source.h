// IWaterfallsSource: where the service's ad inventory comes from. The service creates the source named by type in
// the "CrossPromo" node's `waterfallsSource` (a registered class implementing this interface) and initialises it with
// a getter of its unit controllers; the source pushes each unit's ads with IAdUnitController::SetWaterfallsData.
//
//   class FixedSource final : public Mirvalen::CrossPromo::IWaterfallsSource {
//   public:
//       void Initialize(GetAdController getAdController) override
//       {
//           getAdController(Mirvalen::CrossPromo::AdUnit::Banner)->SetWaterfallsData({});
//       }
//       void Deinitialize() override {}
//       void GetSkAdNetworkSignatureAsync(std::string, Mirvalen::CrossPromo::AdUnit, std::uint16_t,
//                                         SignatureCallback done) override { done(nullptr); }
//   };
//
// Main thread only: the service calls Initialize and Deinitialize there, and the source pushes inventory there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/more_games_records.h"

namespace Mirvalen::CrossPromo {

class IAdUnitController;

// A store's signature of one promoted app, for the other platform's ad attribution.
class IAdSignature {
public:
    virtual ~IAdSignature() = default;
    virtual std::string Signature() const = 0;
    virtual std::string Nonce() const = 0;
    virtual std::int64_t Timestamp() const = 0;
    virtual std::uint16_t CampaignId() const = 0;
    virtual std::string PromotedAppId() const = 0;
    virtual std::string PromotingAppId() const = 0;
};

class IWaterfallsSource {
public:
    using GetAdController = std::function<std::shared_ptr<IAdUnitController>(AdUnit adUnit)>;
    using SignatureCallback = std::function<void(std::shared_ptr<IAdSignature> signature)>;

    virtual ~IWaterfallsSource() = default;

    virtual void Initialize(GetAdController getAdController) = 0;
    virtual void Deinitialize() = 0;
    // `done` runs once on the main thread, now or later. The service never asks for one.
    virtual void GetSkAdNetworkSignatureAsync(std::string promotedAppId, AdUnit adUnit, std::uint16_t fidelityType,
                                              SignatureCallback done) = 0;
};

// The more-games page's controller as a source that feeds it sees it: the page's address and each product's click
// target and tracking links (a null dictionary is refused).
class IMoreGamesController {
public:
    virtual ~IMoreGamesController() = default;
    virtual void SetMoreGamesData(const std::string& contentUrl,
                                  const std::optional<MoreGamesClickTargets>& newClickTargets,
                                  const std::optional<MoreGamesAnalytics>& newAnalytics) = 0;
};

// A source that also feeds the more-games page; the service attaches its more-games controller to it at start.
class IMoreGamesWaterfallSource {
public:
    virtual ~IMoreGamesWaterfallSource() = default;
    virtual void AttachMoreGamesController(std::shared_ptr<IMoreGamesController> controller) = 0;
};

} // namespace Mirvalen::CrossPromo
