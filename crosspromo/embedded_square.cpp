/*
 * Runs one muted video ad from its first showing to its removal, and builds such ads for a
 * placement. Show stores the target, host and hide callback and leads to ShowInternal, which sets
 * up the player. Next copies another ad's data into the same object and goes through ShowInternal
 * again, so events, callback and player survive a switch. Work that finishes later, such as a
 * click answer or a delayed switch, holds a weak pointer and does nothing once the square is gone.
 * Hide ends the cycle by setting isDestroyed.
 */
#include "crosspromo/embedded_square.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/internal/error_text.h"
#include "platform/engine/routine.h"
#include "platform/log/engine_log.h"
#include "platform/main_thread.h"

namespace Mirvalen::CrossPromo {

namespace {

std::shared_ptr<CrossPromoService> Service()
{
    return Core::GetService<CrossPromoService>();
}

void LogClickError()
{
    Log::ErrorFormat("[CP] Exception during click.\n{0}", Internal::ErrorText(std::current_exception()));
}

// The delayed switch, on the main thread's routines; the square may be gone by then.
Platform::Routine NextAfter(std::weak_ptr<EmbeddedSquare> square, int milliseconds,
                            void (*next)(EmbeddedSquare& square))
{
    co_await Platform::WaitForSecondsRealtime{static_cast<float>(milliseconds) / 1000.0f};
    if (const auto live = square.lock()) next(*live);
}

} // namespace

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, DisplayedAdInfo info)
    : assetUrl(std::move(assetUrl)), currentlyDisplayedAdInfo(std::move(info))
{
}

bool EmbeddedSquare::CanBeUsed()
{
    // Exceptions::Throw may return instead of throwing, depending on the policy in force, so
    // callers must still act on the false.
    if (!isDestroyed) return true;
    Exceptions::Throw(InvalidOperationException(
        "This ad is disposed and should no longer be used. Request new ad through the service."));
    return false;
}

void EmbeddedSquare::Show()
{
    Exceptions::Throw(NotSupportedException("This method is not supported for EmbeddedSquare. Cast your IAdUnit to "
                                            "EmbeddedSquare and invoke Show(RenderTexture, Propnode)."));
}

void EmbeddedSquare::Show(const std::shared_ptr<Platform::RenderTexture>& targetTexture,
                          Platform::Ref<Platform::GameObject> host, HideHandler hideElementDisplayingAdHandler)
{
    // ShowFailed belongs to the disposed case alone; a missing argument is reported without it.
    // The checks run callback, host, target, so a call lacking all three names the callback.
    if (!CanBeUsed()) {
        showFailed.Invoke();
        return;
    }
    if (!hideElementDisplayingAdHandler) {
        Exceptions::Throw(ArgumentNullException("hideElementDisplayingAdHandler", "Value cannot be null."));
        return;
    }
    if (!host) {
        Exceptions::Throw(ArgumentNullException("host", "Value cannot be null."));
        return;
    }
    if (!targetTexture) {
        Exceptions::Throw(ArgumentNullException("targetTexture", "Value cannot be null."));
        return;
    }
    hideElementDisplayingAd = std::move(hideElementDisplayingAdHandler);
    hostPropnode = host;
    renderTexture = targetTexture;
    if (Utility::ThreadUtility::IsMainThread()) {
        ShowInternal();
        return;
    }
    Utility::ThreadUtility::ExecuteOnMainThread([self = weak_from_this()] {
        if (const auto square = self.lock()) square->ShowInternal();
    });
}

void EmbeddedSquare::ShowInternal()
{
    PLATFORM_CHECK_MAIN_THREAD("EmbeddedSquare::ShowInternal");
    // Hidden before a show handed to the main thread came round: nothing to show.
    if (isDestroyed) return;
    // Numbers the showings from 1. Click remembers the number, and its answer is kept only if no
    // other creative came up in between.
    ++creative;
    if (!videoPlayer) {
        Platform::GameObject* host = hostPropnode.Get();
        if (!host) return;
        videoPlayer = &host->AddComponent<Platform::VideoPlayer>();
    }
    Platform::VideoPlayer& player = *videoPlayer;
    player.source = Platform::VideoSource::Url;
    player.renderMode = Platform::VideoRenderMode::RenderTexture;
    player.targetTexture = renderTexture;
    player.audioOutputMode = Platform::VideoAudioOutputMode::None;
    // A switch by tap can come in mid-video, with the previous subscription still in place;
    // assigning drops it, so an end is handled once.
    videoEnded = Platform::ScopedSubscription(player.LoopPointReached(), [self = weak_from_this()](Platform::VideoPlayer&) {
        if (const auto square = self.lock()) square->OnVideoEnded();
    });
    // Automatic switching wins over looping: with both flags on, as by default, the player does
    // not loop and its end leads to the next ad.
    player.isLooping = !AutoDisplayNextCreation && LoopCreationInManualMode;
    player.SetUrl(assetUrl);
    shown.Invoke();
    Log::Info("[CP] Show embedded square with promoted app id " + currentlyDisplayedAdInfo.promotedAppId + ".");
    if (AutoExecuteImpression) ReportImpression();
}

void EmbeddedSquare::ReportImpression()
{
    if (const auto service = Service()) service->ExecuteImpression(Unit, currentlyDisplayedAdInfo, true);
}

void EmbeddedSquare::Impress()
{
    if (!CanBeUsed() || AutoExecuteImpression) return;
    ReportImpression();
}

void EmbeddedSquare::OnVideoEnded()
{
    // One end is handled per showing; ShowInternal subscribes again for the next creative. In loop
    // mode neither branch below runs and the player repeats by itself.
    videoEnded.Reset();
    if (AutoDisplayNextCreation) {
        Next();
    } else if (!LoopCreationInManualMode) {
        NoAdAvailable();
    }
}

void EmbeddedSquare::Next()
{
    // Hide runs the caller's callback, which may drop the last outside pointer to this square;
    // this one keeps the members valid until the method returns.
    const auto keep = shared_from_this();
    Log::Info("[CP] Attempt to create the next ad in Embedded square.");
    if (!CanBeUsed()) {
        showFailed.Invoke();
        return;
    }
    const auto service = Service();
    // GetAd makes a separate square that only carries the next ad's data; its fields are copied
    // and it is dropped unshown. The rotation moves with a reported impression, so without one
    // since the last showing the same ad can come back.
    const auto next = service ? std::dynamic_pointer_cast<EmbeddedSquare>(
                                    service->GetAd(Unit, currentlyDisplayedAdInfo.placementIdentifier))
                              : nullptr;
    if (!next) {
        NoAdAvailable();
        return;
    }
    assetUrl = next->assetUrl;
    isVideo = next->isVideo;
    currentlyDisplayedAdInfo = next->currentlyDisplayedAdInfo;
    ShowInternal();
}

void EmbeddedSquare::DelayedNext(float delayInSeconds)
{
    if (delayInSeconds < 0.0f) Platform::EngineLog::Warning("[CP] Delay has been set to be less than 0!");
    if (delayInSeconds < std::numeric_limits<float>::denorm_min()) {
        Next();
        return;
    }
    const auto host = Core::ScriptletHost();
    if (!host) {
        Exceptions::Throw(InvalidOperationException("The delayed switch to the next video needs the host service."));
        return;
    }
    // Milliseconds are cut to a whole number: 0.5 s gives 500, while 0.0004 s gives 0 and still
    // goes through a routine. The lambda captures nothing, so it converts to the plain function
    // pointer that NextAfter takes.
    host->StartSteplet(NextAfter(weak_from_this(), static_cast<int>(delayInSeconds * 1000.0f), [](EmbeddedSquare& square) {
        // Nothing waits for the switch: its errors end here, in the log.
        try {
            square.Next();
        } catch (...) {
            Log::ErrorFormat("[CP] {0}", Internal::ErrorText(std::current_exception()));
        }
    }));
}

void EmbeddedSquare::NoAdAvailable()
{
    Log::Info("[CP] No ad is available for embedded square.");
    Hide();
}

void EmbeddedSquare::Click()
{
    PLATFORM_CHECK_MAIN_THREAD("EmbeddedSquare::Click");
    const auto keep = shared_from_this();
    try {
        if (!CanBeUsed() || currentClickTask) return;
        if (const auto service = Service()) {
            // Set before the call, so that an answer given during the call would still clear it.
            currentClickTask = true;
            service->ExecuteClickAsync(Unit, currentlyDisplayedAdInfo,
                                       [self = weak_from_this(), clickedCreative = creative](bool handled) {
                                           const auto square = self.lock();
                                           if (!square) return;
                                           // Cleared whichever creative is up, or the square would
                                           // ignore taps from then on; only the record below
                                           // depends on the creative that was clicked.
                                           square->currentClickTask = false;
                                           if (square->creative == clickedCreative) {
                                               square->currentlyDisplayedAdInfo.alreadyClicked = handled;
                                           }
                                       });
        }
        const auto config = Core::Config();
        const auto node = config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(
                                       CrossPromoConfigNode::ConfigKey)
                                 : nullptr;
        // The click chain has already been started, so with a throwing policy a missing
        // configuration costs the Clicked event and the behaviour, not the chain. If the report
        // returns, the fallback is ShowNextVideo without delay.
        if (!node) Exceptions::Throw(InvalidOperationException("Object reference not set to an instance of an object."));
        clicked.Invoke();
        const auto behaviour = node ? node->embeddedSquareConfiguration.behaviourOnClick
                                    : EmbeddedSquareBehaviourOnClick::ShowNextVideo;
        const float delay = node ? node->embeddedSquareConfiguration.nextVideoDelay : 0.0f;
        switch (behaviour) {
        case EmbeddedSquareBehaviourOnClick::DoNothing: return;
        case EmbeddedSquareBehaviourOnClick::Hide: Hide(); return;
        case EmbeddedSquareBehaviourOnClick::ShowNextVideo:
            // Subscribed after clicked.Invoke() above, so this tap does not trigger it: tap 1 arms
            // the switch, tap 2 fires it and then arms it again for tap 3.
            nextOnClick = Platform::ScopedSubscription(clicked, [self = weak_from_this(), delay] {
                const auto square = self.lock();
                if (!square) return;
                square->nextOnClick.Reset();
                square->DelayedNext(delay);
            });
            return;
        }
        Exceptions::Throw(ArgumentOutOfRangeException("behaviourOnClick", "Specified argument was out of the range of "
                                                                          "valid values."));
    } catch (...) {
        LogClickError();
    }
}

void EmbeddedSquare::Hide()
{
    const auto keep = shared_from_this();
    if (!CanBeUsed()) return;
    // Set first, so that a callback or Hidden listener that calls Hide again is reported instead
    // of running the teardown twice.
    isDestroyed = true;
    videoEnded.Reset();
    nextOnClick.Reset();
    if (Platform::VideoPlayer* player = videoPlayer.Get()) {
        player->Stop();
        Platform::Destroy(*player);
    }
    videoPlayer = {};
    if (hideElementDisplayingAd) hideElementDisplayingAd(*this);
    hostPropnode = {};
    renderTexture.reset();
    hidden.Invoke();
    hidden.Clear();
    hideElementDisplayingAd = nullptr;
    Log::Info("[CP] Hiding embedded square.");
}

// Null stands for a unit that is not available, a placement without a queue, or a queue with no
// ready element. Otherwise a new square is built on each call, with its own record.
std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement)
{
    if (!IsAvailable()) return nullptr;
    AdQueue* queue = Queue(placement);
    const auto element = queue ? queue->GetNextReadyQueueElement(false, true) : nullptr;
    if (!element) return nullptr;
    return std::make_shared<EmbeddedSquare>(element->localContentAssetUrl,
                                            DisplayedAdInfo::FromAdData(*element, placement));
}

} // namespace Mirvalen::CrossPromo
