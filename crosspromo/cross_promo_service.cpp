/*
 * Starts and stops the cross-promotion parts in a fixed order and passes queries, clicks and
 * impressions on to them. Initialize reads the node, creates the source it names, then starts
 * targets, filter and controllers before the source, which gets a lookup to reach the controllers.
 * Availability and ad queries go to the unit's controller; clicks and impressions become a list of
 * steps, one per target, run in priority order. Controllers and ads share the context with the
 * service and call back through functions that hold it weakly, so they can outlive it.
 */
#include "crosspromo/cross_promo_service.h"

#include <algorithm>
#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "crosspromo/banner.h"
#include "crosspromo/embedded_square.h"
#include "crosspromo/interactive_icons_controller.h"
#include "crosspromo/internal/target_chain.h"
#include "crosspromo/interstitial.h"
#include "crosspromo/rewarded.h"
#include "platform/log/engine_log.h"
#include "platform/main_thread.h"

namespace Mirvalen::CrossPromo {

namespace {

using Utility::ReflectionUtility;

// Every unit but more games (which has its own controller) has its ad class.
std::shared_ptr<IAdUnitController> MakeShippedController(AdUnit unit, std::shared_ptr<CrossPromoContext> context)
{
    switch (unit) {
    case AdUnit::EmbeddedSquare: return std::make_shared<EmbeddedSquareController>(std::move(context));
    case AdUnit::Banner: return std::make_shared<BannerController>(std::move(context));
    case AdUnit::Interstitial: return std::make_shared<InterstitialController>(std::move(context));
    case AdUnit::Rewarded: return std::make_shared<RewardedController>(std::move(context));
    case AdUnit::InteractiveIcon: return std::make_shared<InteractiveIconsController>(std::move(context));
    // The constructor asks for five units, each with a case above, so this branch serves only
    // other values.
    default: return std::make_shared<QueueAdUnitController>(unit, std::move(context));
    }
}

constexpr Internal::ChainMessages ClickMessages{
    "[cp] Error when processing click.\n{0}",
    "[cp] Could not find suitable target for invoking click!",
    "[cp] Unexpected error while processing click.\n {0}.",
};
constexpr Internal::ChainMessages ImpressionMessages{
    "[cp] Error when processing impression.\n{0}",
    "[cp] Could not find suitable target for impression!",
    "[cp] Unexpected error while processing impression.\n {0}.",
};

// One instance of every registered class that implements `Target`, each initialised as it is added, then ordered by
// priority, highest first; equal priorities keep registration order.
template <typename Target>
std::vector<std::shared_ptr<Target>> CreateTargetsOf()
{
    std::vector<std::shared_ptr<Target>> targets;
    const Reflection::TypeInfo* base = Reflection::TypeRegistry::Current().TypeOf<Target>();
    // When `Target` itself isn't registered the list stays empty, and a chain built from it has no
    // steps.
    if (!base) return targets;
    for (const Reflection::TypeInfo* type : ReflectionUtility::GetInheritingTypes(base)) {
        if (!type->CanCreate()) continue;
        std::shared_ptr<void> created = type->Create();
        if (!created) continue;
        // The new pointer shares ownership with `created` but points at its `Target` base. The
        // address must come from UpcastTo: a plain cast from void* would be wrong for a class
        // whose base doesn't sit at its start.
        auto target = std::shared_ptr<Target>(created, static_cast<Target*>(type->UpcastTo(created.get(), base)));
        // Runs before the sort, so targets initialise in the order the types are listed, not by
        // priority.
        target->Initialize();
        targets.push_back(std::move(target));
    }
    // For the click targets this gives 100, 80, -1000, the order in which they are asked. Priority
    // is read only here, so a later change of its value has no effect until the next start.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
    return targets;
}

} // namespace

CrossPromoService::CrossPromoService() : CrossPromoService(MakeShippedController) {}

// The controllers can take `context` because the class declares it before them, and members are
// built in order of declaration. The factory must return a controller for each unit, since start
// and stop call them without a null check.
CrossPromoService::CrossPromoService(const ControllerFactory& makeController)
    : embeddedSquareController(makeController(AdUnit::EmbeddedSquare, context)),
      bannerController(makeController(AdUnit::Banner, context)),
      interstitialController(makeController(AdUnit::Interstitial, context)),
      rewardedController(makeController(AdUnit::Rewarded, context)),
      interactiveIconsController(makeController(AdUnit::InteractiveIcon, context))
{
    // The ad objects reach the chains through the context; an ad that outlives the service reaches nothing.
    context->executeClick = [self = anchor.Handle()](AdUnit unit, DisplayedAdInfo info, std::function<void(bool)> done) {
        // Once the service is gone, `done` is dropped without being called, so a caller must not
        // depend on its answer.
        if (auto* service = self.Get()) service->ExecuteClickAsync(unit, std::move(info), std::move(done));
    };
    context->executeImpression = [self = anchor.Handle()](AdUnit unit, DisplayedAdInfo info, bool doAdvanceQueue) {
        if (auto* service = self.Get()) service->ExecuteImpression(unit, std::move(info), doAdvanceQueue);
    };
}

CrossPromoService::~CrossPromoService() = default;

void CrossPromoService::Initialize()
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::Initialize");
    Platform::EngineLog::Info("[CP] INITIALIZING");
    const auto config = Core::Config();
    std::shared_ptr<const CrossPromoConfigNode> node =
        config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigKey) : nullptr;
    // A new node keeps the service's settings readable, but it names no source, so the start then
    // ends at the next check.
    if (!node) node = std::make_shared<CrossPromoConfigNode>();
    context->configNode = node;
    // Set before the controllers and the source start, so the limit is in place before they can
    // ask for creatives.
    context->downloads.SetMaximumActiveDownloads(node->maximumConcurrentDownloads);

    if (node->waterfallsSource.empty()) {
        Log::Error("Could not initialize Cross-Promotion service. The waterfall source is not set!");
        return;
    }
    if (!CreateWaterfallsSource(node->waterfallsSource)) {
        Log::Error("Could not initialize Cross-Promotion service. The waterfall source instance type is not "
                   "assignable to IWaterfallsSource!");
        return;
    }
    // Deinitialize does its full teardown only when this is set, so it comes before the first part
    // that needs stopping.
    isInitialized = true;

    // Targets, filter and controllers start before the source, because the source can push
    // inventory through the lookup as soon as it has it.
    CreateTargets();
    context->adFilter->Initialize();
    for (IAdUnitController* controller : ControllersInStartOrder()) controller->Initialize();

    // The source holds the service only weakly: after its destruction the lookup gives null for
    // any unit, and the source has to cope with that.
    waterfallsSource->Initialize([self = anchor.Handle()](AdUnit unit) -> std::shared_ptr<IAdUnitController> {
        auto* service = self.Get();
        return service ? service->GetAdUnitController(unit) : nullptr;
    });
    // More games is an optional second interface of the source. Without it the service still runs,
    // and the more-games controller is simply not attached to a source.
    if (auto* moreGamesSource = dynamic_cast<IMoreGamesWaterfallSource*>(waterfallsSource.get())) {
        moreGamesSource->AttachMoreGamesController(moreGamesController);
    } else {
        Log::Info("[CP] current waterfallSource does not support MoreGames");
    }
}

bool CrossPromoService::CreateWaterfallsSource(const std::string& typeName)
{
    const Reflection::TypeInfo* base = Reflection::TypeRegistry::Current().TypeOf<IWaterfallsSource>();
    const Reflection::TypeInfo* type = ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    // The type is checked before anything is created, so a name from the configuration can't run
    // the constructor of a class that is no waterfalls source. Nothing is assigned on failure.
    if (!base || !type || !type->IsAssignableTo(base) || !type->CanCreate()) return false;
    std::shared_ptr<void> created = type->Create();
    if (!created) return false;
    waterfallsSource =
        std::shared_ptr<IWaterfallsSource>(created, static_cast<IWaterfallsSource*>(type->UpcastTo(created.get(), base)));
    return true;
}

void CrossPromoService::CreateTargets()
{
    impressionTargets = CreateTargetsOf<IImpressionTarget>();
    clickTargets = CreateTargetsOf<IClickTarget>();
}

// Used for both start and stop, so controllers also stop in this order, not in reverse. The
// pointers don't own; the members keep the controllers alive.
std::vector<IAdUnitController*> CrossPromoService::ControllersInStartOrder() const
{
    return {embeddedSquareController.get(), bannerController.get(), interstitialController.get(),
            rewardedController.get(), moreGamesController.get(), interactiveIconsController.get()};
}

void CrossPromoService::Deinitialize()
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::Deinitialize");
    // A source made by a start that went no further is still stopped.
    if (auto source = std::exchange(waterfallsSource, nullptr)) source->Deinitialize();
    // A start that ended for want of a source has created no targets and started no controllers,
    // so there is nothing more to stop. A second call ends here too.
    if (!isInitialized) return;
    // The member is emptied before the targets are stopped, so a click or impression raised
    // meanwhile finds none of them.
    for (const auto& target : std::exchange(impressionTargets, {})) target->Deinitialize();
    for (const auto& target : std::exchange(clickTargets, {})) target->Deinitialize();
    for (IAdUnitController* controller : ControllersInStartOrder()) controller->Deinitialize();
    context->adFilter->Deinitialize();
    context->downloads.StopAllDownloads();
    // Cleared after the controllers and downloads have stopped, as they may still read it through
    // the context. From here on, queries for the default placement answer false or null.
    context->configNode = nullptr;
    isInitialized = false;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit)
{
    // Without a node this is null before the unit is looked at, so an invalid unit raises its
    // error only while a node is set.
    const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
    return configuration && IsAdAvailable(adUnit, configuration->defaultPlacementIdentifier);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement)
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::IsAdAvailable");
    // Comes before the controller lookup, so an empty placement gives false without an error even
    // for an invalid unit.
    if (placement.empty()) return false;
    const auto controller = GetAdUnitController(adUnit);
    return controller && controller->IsAdAvailableForPlacement(placement);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit)
{
    const AdUnitConfiguration* configuration = GetAdUnitConfiguration(adUnit);
    return configuration ? GetAd(adUnit, configuration->defaultPlacementIdentifier) : nullptr;
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement)
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::GetAd");
    const auto controller = GetAdUnitController(adUnit);
    // Unlike the availability query, an empty placement is passed on and the controller decides.
    return controller ? controller->GetAdForPlacement(placement) : nullptr;
}

const AdUnitConfiguration* CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) const
{
    return context->GetAdUnitConfiguration(adUnit);
}

std::shared_ptr<IAdUnitController> CrossPromoService::GetAdUnitController(AdUnit adUnit) const
{
    switch (adUnit) {
    case AdUnit::EmbeddedSquare: return embeddedSquareController;
    case AdUnit::Banner: return bannerController;
    case AdUnit::Interstitial: return interstitialController;
    case AdUnit::Rewarded: return rewardedController;
    case AdUnit::MoreGames: return moreGamesController;
    case AdUnit::InteractiveIcon: return interactiveIconsController;
    }
    Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Specified argument was out of the range of valid values."));
    return nullptr;
}

void CrossPromoService::ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info, std::function<void(bool)> done)
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::ExecuteClickAsync");
    std::vector<Internal::ChainStep> steps;
    for (const auto& target : clickTargets) {
        // Each step holds its own reference to the target and its own copy of the record. A click
        // under way therefore survives Deinitialize emptying the list, and one target's changes to
        // the record don't reach the next.
        steps.push_back([target, adUnit, info](TargetReply reply) { target->ExecuteClick(adUnit, info, std::move(reply)); });
    }
    // Calling an empty std::function throws, so a caller without interest in the result gets a
    // callback that does nothing.
    if (!done) done = [](bool) {};
    Internal::RunTargetChain(std::move(steps), ClickMessages, std::move(done));
}

void CrossPromoService::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info, bool doAdvanceQueue)
{
    PLATFORM_CHECK_MAIN_THREAD("CrossPromoService::ExecuteImpression");
    if (doAdvanceQueue) {
        // The rotation moves before any target runs and whatever they answer, so an impression
        // that no target handles still advances the queue.
        if (const auto controller = GetAdUnitController(adUnit)) controller->AdvanceQueue(info.placementIdentifier);
    }
    std::vector<Internal::ChainStep> steps;
    for (const auto& target : impressionTargets) {
        steps.push_back(
            [target, adUnit, info](TargetReply reply) { target->ExecuteImpression(adUnit, info, std::move(reply)); });
    }
    Internal::RunTargetChain(std::move(steps), ImpressionMessages, [](bool) {});
}

} // namespace Mirvalen::CrossPromo
