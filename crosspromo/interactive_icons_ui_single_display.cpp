/*
 * Shows one interactive icon at a time in a raw image and moves on to the next when it is tapped.
 * Starting hides the display and puts it in a line shared per engine; the display that finds the
 * line not yet started waits for an icon ad, then drains the queue and calls StartLoading on each
 * entry. A display runs at most one LoadRoutine, tracked in running->loading. The queue holds raw
 * pointers, so a display must leave it before it is gone.
 */
#include "crosspromo/interactive_icons_ui_single_display.h"

#include <utility>
#include <vector>

#include "core/files/file_utility.h"
#include "core/services/core.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/stable_priority_queue.h"
#include "platform/per_engine.h"

namespace Mirvalen::CrossPromo {
namespace {

using Display = InteractiveIconsUiSingleDisplay;

// The start-up line of the running engine's displays.
struct StartLine {
    StablePriorityQueue<Display*> initQueue;
    // Set by the display that takes on the wait and cleared by each Awake, so displays created
    // later get one of their own to drain the line.
    bool alreadyStartedInit = false;
};
Platform::PerEngine<StartLine> startLine;

// Removes one display by emptying the queue and putting the others back with their old priorities.
void LeaveStartLine(Display* display)
{
    auto& queue = startLine.Get().initQueue;
    if (!queue.Contains(display)) return;
    std::vector<std::pair<Display*, float>> others;
    for (Display* waiting : queue.Items()) {
        if (waiting != display) others.emplace_back(waiting, queue.GetPriority(waiting));
    }
    queue.Clear();
    for (const auto& [waiting, priority] : others) queue.Enqueue(waiting, priority);
}

} // namespace

bool InteractiveIconsUiSingleDisplay::AlreadyStartedInit()
{
    return startLine.Get().alreadyStartedInit;
}

void InteractiveIconsUiSingleDisplay::Awake()
{
    running->service = Core::GetService<CrossPromoService>();
    startLine.Get().alreadyStartedInit = false;
}

void InteractiveIconsUiSingleDisplay::Start()
{
    StartRoutine(Starting(this));
}

Platform::Routine InteractiveIconsUiSingleDisplay::Starting(Platform::Ref<Display> display)
{
    display->ChangeVisibility(false);
    if (!display->loadAdAtStart) co_return;
    StartLine& line = startLine.Get();
    // Queued before the check below, so the display that does the waiting is served by priority
    // like the others.
    line.initQueue.Enqueue(display.Get(), static_cast<float>(display->priority));
    if (!line.alreadyStartedInit) co_await DequeueAtStartup(display);
}

Platform::Routine InteractiveIconsUiSingleDisplay::DequeueAtStartup(Platform::Ref<Display> display)
{
    // Set before the first wait, so displays that start meanwhile only queue up and don't drain
    // the line as well.
    startLine.Get().alreadyStartedInit = true;
    while (!display->IconsAvailable()) co_await Platform::NextFrame{};
    auto& queue = startLine.Get().initQueue;
    while (queue.Count() > 0) queue.Dequeue()->StartLoading(false);
}

void InteractiveIconsUiSingleDisplay::StartLoading(bool next)
{
    // Two loads at once would both write running->ad, so the one still waiting for its picture is
    // stopped first.
    if (running->loading.IsRunning()) StopRoutine(running->loading);
    running->loading = StartRoutine(LoadRoutine(this, next));
}

bool InteractiveIconsUiSingleDisplay::IconsAvailable() const
{
    const auto& service = running->service;
    return service && service->IsAdAvailable(AdUnit::InteractiveIcon);
}

std::shared_ptr<InteractiveIcon> InteractiveIconsUiSingleDisplay::TakeIcon()
{
    const auto& service = running->service;
    return service ? service->GetAd<InteractiveIcon>() : nullptr;
}

Platform::Routine InteractiveIconsUiSingleDisplay::LoadRoutine(Platform::Ref<Display> display, bool next)
{
    auto icon = display->TakeIcon();
    if (next) {
        // The old icon is still live while the next is taken, so the next one shows another game.
        if (auto old = std::exchange(display->running->ad, nullptr)) old->Destroy();
        display->ChangeVisibility(false);
    }
    // Stored before the picture arrives, so Unload or the next load can destroy an icon that is
    // still loading.
    display->running->ad = icon;
    if (!icon) co_return;
    icon->Show();
    while (!icon->GetIconDisplay() || !icon->GetIconDisplay()->IsReady()) co_await Platform::NextFrame{};
    display->PutPicture();
    display->ChangeVisibility(true);
}

void InteractiveIconsUiSingleDisplay::PutPicture()
{
    const auto& icon = running->ad;
    if (!image || !icon || !icon->GetIconDisplay()) return;
    image->texture = std::string(Utility::FileUtility::FileProtocol) + icon->GetIconDisplay()->AssetPath();
}

// forceHide wins over a request to show. The event follows the resulting state, not the argument,
// and is raised on each call, also when the state stays the same.
void InteractiveIconsUiSingleDisplay::ChangeVisibility(bool visible)
{
    running->isVisible = visible && !running->forceHide;
    if (Platform::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = running->isVisible ? 1.0f : 0.0f;
        group->interactable = running->isVisible;
    }
    (running->isVisible ? running->shown : running->hidden).Invoke(*this);
}

void InteractiveIconsUiSingleDisplay::Hide()
{
    running->forceHide = true;
    ChangeVisibility(false);
}

void InteractiveIconsUiSingleDisplay::Show()
{
    // Lifted first, because ChangeVisibility would otherwise turn the request into hidden.
    running->forceHide = false;
    const auto& icon = running->ad;
    if (icon && icon->IsVisible()) {
        if (image && !image->texture.empty()) ChangeVisibility(true);
        else PutPicture();
        return;
    }
    NextAd();
}

void InteractiveIconsUiSingleDisplay::NextAd()
{
    StartLoading(true);
}

void InteractiveIconsUiSingleDisplay::OnPointerClick(const Platform::PointerEventData&)
{
    // An icon faded out is not there for the player: a tap on its place opens nothing.
    if (!running->isVisible) return;
    // The click comes first, because NextAd destroys this icon once it has taken the next.
    if (running->ad) running->ad->Click();
    NextAd();
}

void InteractiveIconsUiSingleDisplay::Unload()
{
    // Routines stop before the icon is destroyed, so no load is left polling an icon that is gone.
    StopAllRoutines();
    running->loading = {};
    if (auto icon = std::exchange(running->ad, nullptr)) icon->Destroy();
}

void InteractiveIconsUiSingleDisplay::OnDestroy()
{
    LeaveStartLine(this);
    Unload();
}

} // namespace Mirvalen::CrossPromo
