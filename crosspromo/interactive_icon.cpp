/*
 * Runs one icon ad through its life: Show starts a picture load, and the load's answer decides in
 * OnIconDisplayed between an impression with Shown and a ShowFailed. A click goes out through the
 * context's callback and may be answered later. Both answers hold the icon weakly, so an icon that
 * is gone by then is skipped. Destroy stops the load before it reports to the controller.
 */
#include "crosspromo/interactive_icon.h"

#include <stdexcept>
#include <utility>

#include "core/logging/log.h"
#include "crosspromo/interactive_icons_controller.h"
#include "crosspromo/internal/error_text.h"
#include "crosspromo/web_view_bridge.h"
#include "platform/main_thread.h"

namespace Mirvalen::CrossPromo {
namespace {

void LogClickError()
{
    // Call it only inside a catch block: elsewhere std::current_exception is null and there is no
    // error to describe.
    Log::ErrorFormat("[CP] Exception during click.\n{0}", Internal::ErrorText(std::current_exception()));
}

} // namespace

InteractiveIcon::InteractiveIcon(std::string asset, DisplayedAdInfo adInfo,
                                 std::weak_ptr<InteractiveIconsController> controller,
                                 std::shared_ptr<CrossPromoContext> context)
    : id(NewAdIdentifier()), asset(std::move(asset)), adInfo(std::move(adInfo)), controller(std::move(controller)),
      context(std::move(context))
{
}

InteractiveIcon::~InteractiveIcon() = default;

std::shared_ptr<Platform::Texture2D> InteractiveIcon::Tex() const
{
    if (!iconDisplay) {
        Log::Warning("Texture is not available before Show.");
        return nullptr;
    }
    return iconDisplay->Tex();
}

void InteractiveIcon::Show()
{
    PLATFORM_CHECK_MAIN_THREAD("InteractiveIcon::Show");
    // The loader of an earlier Show answers no more: only the latest picture decides.
    if (iconDisplay) iconDisplay->StopLoading();
    iconDisplay = std::make_shared<CrossPromo::IconDisplay>(id, asset);
    iconDisplay->Load([self = weak_from_this()](bool loaded) {
        if (const auto icon = self.lock()) icon->OnIconDisplayed(loaded);
    });
}

void InteractiveIcon::OnIconDisplayed(bool success)
{
    if (!success) {
        isVisible = false;
        showFailed.Invoke();
        return;
    }
    isVisible = true;
    // Counted before Shown is raised, so a listener already sees ImpressionTracked as true; a
    // failed load has returned above and counts nothing.
    Impress();
    shown.Invoke();
}

void InteractiveIcon::Click()
{
    PLATFORM_CHECK_MAIN_THREAD("InteractiveIcon::Click");
    Log::InfoFormat("CP Interactive icon {0} has been clicked.", id);
    try {
        if (!context || !context->executeClick) throw std::runtime_error("The cross-promotion service is gone.");
        context->executeClick(Unit, adInfo, [self = weak_from_this()](bool handled) {
            const auto icon = self.lock();
            if (!icon) return;
            // Nobody waits for the click: what goes wrong from here ends in the log too.
            try {
                // Stored before Clicked is raised, so its listeners read the new answer.
                icon->adInfo.alreadyClicked = handled;
                icon->clicked.Invoke();
            } catch (...) {
                LogClickError();
            }
        });
    } catch (...) {
        LogClickError();
    }
}

void InteractiveIcon::Hide()
{
    // Also leaves while a first load is still running: that load goes on and can still raise
    // Shown.
    if (!isVisible) return;
    isVisible = false;
    hidden.Invoke();
}

void InteractiveIcon::Destroy()
{
    PLATFORM_CHECK_MAIN_THREAD("InteractiveIcon::Destroy");
    // OnAdUnloaded drops the controller's reference, which may be the last one, while the id
    // passed to it still belongs to this icon; keep holds the object until the end.
    const auto keep = shared_from_this();
    isVisible = false;
    isUnloaded = true;
    // A picture still on its way would show and report a gone icon.
    if (iconDisplay) iconDisplay->StopLoading();
    if (Tex()) iconDisplay->DestroyTexture();
    if (const auto owner = controller.lock()) owner->OnAdUnloaded(id);
}

void InteractiveIcon::Impress()
{
    if (impressionTracked) return;
    impressionTracked = true;
    if (context && context->executeImpression) context->executeImpression(Unit, adInfo, false);
}

} // namespace Mirvalen::CrossPromo
