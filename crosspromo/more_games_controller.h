// MoreGamesController and MoreGames: the more-games unit — one full-screen web page listing several of the maker's
// games, shown by the device's web-view component — and its page object. The unit keeps no ad queue: a waterfalls
// source that also feeds the page (IMoreGamesWaterfallSource) gives it the page's address and each product's click
// target and tracking links (SetMoreGamesData); the controller downloads the page once and is available from then on.
// No source of this build does, so in the shipped game the unit stays unavailable and hands out no page.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service;
//   if (auto page = service->GetAd<Mirvalen::CrossPromo::MoreGames>()) {
//       auto back = Platform::ScopedSubscription(page->Hidden(), [] { Use("the game again"); });
//       page->Show();   // later Shown, or ShowFailed (the page stays current and can be shown again)
//   }
//
// The page tells the controller, through the component's events (handed to the main thread), that it was shown or
// hidden and which product was clicked ("click": the product's store page opens) or displayed ("impression": each of
// its impression links is requested, one after another). The "$whitelist_0$" placeholder of a show names the
// products the installed-app filter refuses, keys joined by ", ". A hidden page object is spent: its Show throws
// and the next GetAd makes a new one. Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/cross_promo_context.h"
#include "crosspromo/more_games_records.h"
#include "crosspromo/waterfalls_source.h"

namespace Mirvalen::CrossPromo {

class MoreGamesController;

class MoreGames final : public IAd {
public:
    static constexpr AdUnit Unit = AdUnit::MoreGames;

    MoreGames(std::weak_ptr<MoreGamesController> controller, std::string uid);

    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }

    // Throws std::logic_error once the page object is spent.
    void Show() override;
    void Click() override { clicked.Invoke(); }
    void Hide() override {}
    void Destroy() override { isDestroyed = true; }
    void Impress() override {}

    const std::string& Uid() const { return uid; }
    bool IsDestroyed() const { return isDestroyed; }

private:
    friend class MoreGamesController;

    std::weak_ptr<MoreGamesController> controller;
    std::string uid;
    bool isDestroyed = false;
    Platform::Event<> shown;
    Platform::Event<> hidden;
    Platform::Event<> showFailed;
    Platform::Event<> clicked;
};

// What a product's click and impression do. `done` gets the failure, if any, once, on the main thread.
class IClickTargetHandler {
public:
    using Done = std::function<void(std::exception_ptr error)>;
    virtual ~IClickTargetHandler() = default;
    virtual void HandleImpressionTracking(const CrossPromoAnalytics& analytics, const std::string& productId,
                                          Done done) = 0;
    virtual void HandleClick(const CrossPromoClickTarget& clickTarget, const CrossPromoAnalytics& analytics,
                             const std::string& productId, Done done) = 0;
};

// Opens the product's store page with its utm source (the default one when it has none) and requests the
// impression links, without following redirects and without reading the answers.
class DefaultMoreGamesClickTargetHandler final : public IClickTargetHandler {
public:
    static constexpr const char* DefaultUtm = "quorvex_crosspromo";
    static constexpr const char* LogPreamble = "[CP ClickTarget Handler]";

    void HandleImpressionTracking(const CrossPromoAnalytics& analytics, const std::string& productId,
                                  Done done) override;
    void HandleClick(const CrossPromoClickTarget& clickTarget, const CrossPromoAnalytics& analytics,
                     const std::string& productId, Done done) override;
};

class MoreGamesController final : public IAdUnitController,
                                  public IMoreGamesController,
                                  public std::enable_shared_from_this<MoreGamesController> {
public:
    static constexpr const char* LogPreamble = "[MoreGamesController] ";

    explicit MoreGamesController(std::shared_ptr<CrossPromoContext> context = nullptr);

    // Whether the page is on disk.
    bool IsAvailable() const override { return !hostHtmlLocalPath.empty(); }
    void Initialize() override;
    void Deinitialize() override;
    // The current page object, or a new one; null (after an info line saying why) without a page.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    void SetWaterfallsData(const std::vector<WaterfallEntry>&) override {}
    bool IsAdAvailableForPlacement(const std::string&) override { return IsAvailable(); }
    void AdvanceQueue(const std::string&) override {}

    // Null dictionaries change nothing; the page is downloaded (over https) and replaces the old one when it came.
    void SetMoreGamesData(const std::string& contentUrl, const std::optional<MoreGamesClickTargets>& newClickTargets,
                          const std::optional<MoreGamesAnalytics>& newAnalytics) override;
    void ShowMoreGames();

    // The page's listener callback: reaches the running controller.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

    const std::string& HostHtmlLocalPath() const { return hostHtmlLocalPath; }
    bool IsDisplaying() const { return isDisplaying; }
    const std::shared_ptr<MoreGames>& CurrentAd() const { return currentAd; }
    // Tests: another handler for the pages made from now on.
    void SetClickTargetHandlerFactory(std::function<std::shared_ptr<IClickTargetHandler>()> factory);

private:
    void OnShown(bool success);
    void OnHidden();
    void OnClick(const std::string& data);
    void OnImpression(const std::string& data);
    void HandleClick(const std::string& productId);
    void HandleImpression(const std::vector<std::string>& productBundleIds);

    std::shared_ptr<CrossPromoContext> context;
    std::string hostHtmlLocalPath;
    std::optional<MoreGamesClickTargets> clickTargets;
    std::optional<MoreGamesAnalytics> analytics;
    std::shared_ptr<IClickTargetHandler> clickTargetHandler;
    std::function<std::shared_ptr<IClickTargetHandler>()> makeClickTargetHandler;
    std::shared_ptr<MoreGames> currentAd;
    bool isDisplaying = false;
    static inline std::weak_ptr<MoreGamesController> controller;
};

} // namespace Mirvalen::CrossPromo
