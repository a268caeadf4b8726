/*
 * Fills the icon elements of a UI document with a batch of interactive icons and shows or hides
 * them together. OnEnable collects the elements; Prepare polls the service, takes the batch and
 * hands over to ShowWhenReady, which waits for the pictures before it puts them in place. The
 * lists icons, displays and clicks are matched by index, so slot i of each belongs to the same
 * element. Start and ShowAll prepare only while ads is unset. The instance and the Init event are
 * kept per engine, not per component.
 */
#include "crosspromo/interactive_icons_ui_overlay.h"

#include <algorithm>
#include <utility>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/safe_area.h"
#include "platform/per_engine.h"

namespace Mirvalen::CrossPromo {
namespace {

using Overlay = InteractiveIconsUiOverlay;
using Platform::UI::VisualElement;

// The event is made with the struct, so a listener can subscribe through Init() while instance is
// still empty.
struct Shared {
    Platform::Ref<Overlay> instance;
    std::shared_ptr<Platform::Event<>> init = std::make_shared<Platform::Event<>>();
};
Platform::PerEngine<Shared> shared;

} // namespace

Overlay* InteractiveIconsUiOverlay::Instance()
{
    return shared.Get().instance.Get();
}

Platform::Event<>& InteractiveIconsUiOverlay::Init()
{
    return *shared.Get().init;
}

void InteractiveIconsUiOverlay::Awake()
{
    // A later overlay replaces an earlier one here, which is why OnDestroy clears the entry only
    // if it still points at itself.
    shared.Get().instance = Platform::Ref<Overlay>(this);
    running->service = Core::GetService<CrossPromoService>();
}

void InteractiveIconsUiOverlay::OnEnable()
{
    // A document set on the component wins over the one found on its own object.
    running->document = iconLayoutDocument ? iconLayoutDocument : Platform::Ref<Platform::UI::UIDocument>(
                                                                      GetComponent<Platform::UI::UIDocument>());
    Platform::UI::UIDocument* document = running->document.Get();
    if (!document) {
        Log::Error("[CP] The interactive icons overlay has no layout document.");
        return;
    }
    VisualElement& root = document->RootVisualElement();
    running->icons.clear();
    for (VisualElement* icon : root.Query({}, IconClassname)) running->icons.push_back(icon->Handle());
    iconCount = static_cast<std::int32_t>(running->icons.size());
    // Made once; a layout that has more icon elements on a later enabling gets slots for them too.
    if (running->displays.size() < running->icons.size()) running->displays.resize(running->icons.size());
    // Kept as long as displays, so RegisterClick can index it with any slot it finds there.
    running->clicks.resize(running->displays.size());
    if (overrideIconSizeInLayout) {
        // Millimetres to inches to panel units: at a reference of 96 dots per inch, 15 mm gives 96
        // × (15 / 25.4), about 56.7.
        const float size = document->GetPanel().ReferenceDpi() * (iconSizeInMm / MmInInch);
        for (const auto& icon : running->icons) {
            if (VisualElement* element = icon.Get()) element->style.width = element->style.height = size;
        }
    }
    for (SafeArea* area : root.Query<SafeArea>()) area->pickingMode = Platform::UI::PickingMode::Ignore;
    // Hidden before Init is raised, so listeners meet an overlay that is laid out but not yet
    // visible.
    ToggleVisibility(false);
    Init().Invoke();
    if (running->ads) StartRoutine(ShowWhenReady(this));
}

void InteractiveIconsUiOverlay::Start()
{
    // An overlay that already holds ads skips this, as Prepare would overwrite them with a new
    // batch.
    if (showIconsOnStart && !running->ads) StartRoutine(Prepare(this));
}

Platform::Routine InteractiveIconsUiOverlay::Prepare(Platform::Ref<Overlay> overlay)
{
    overlay->running->service = Core::GetService<CrossPromoService>();
    // Polled frame by frame; the loop form keeps the condition's captures in this frame.
    while (!overlay->running->service || !overlay->running->service->IsAdAvailable(AdUnit::InteractiveIcon)) {
        co_await Platform::NextFrame{};
    }
    Running& run = *overlay->running;
    // iconCount is a public field and may be negative; without the clamp, -1 would become the
    // largest size_t.
    run.ads = run.service->GetAdsInBulk<InteractiveIcon>(static_cast<std::size_t>(std::max(0, overlay->iconCount)));
    // The batch can be longer than the slots made in OnEnable: without a document, iconCount keeps
    // its default of 4 while displays is still empty.
    if (run.displays.size() < run.ads->size()) run.displays.resize(run.ads->size());
    run.clicks.resize(run.displays.size());
    for (std::size_t i = 0; i < run.ads->size(); ++i) {
        const auto& icon = (*run.ads)[i];
        // A missing icon leaves its slot alone, so the icons after it keep their own index.
        if (!icon) continue;
        icon->Show();
        // The slot has to be filled before RegisterClick, which finds its element by looking for
        // the icon's id among the displays.
        run.displays[i] = icon->GetIconDisplay();
        overlay->RegisterClick(icon);
    }
    co_await ShowWhenReady(overlay);
}

// Ties an element to the icon whose display sits in the same slot. An icon without a display, a
// slot beyond the document's elements or an element that is gone gets no callback.
void InteractiveIconsUiOverlay::RegisterClick(const std::shared_ptr<InteractiveIcon>& icon)
{
    const auto& displays = running->displays;
    const auto slot = std::find_if(displays.begin(), displays.end(),
                                   [&](const auto& display) { return display && display->Id() == icon->Id(); });
    if (slot == displays.end()) return;
    const auto index = static_cast<std::size_t>(slot - displays.begin());
    if (index >= running->icons.size()) return;
    VisualElement* element = running->icons[index].Get();
    if (!element) return;
    // One callback per element: the one of an earlier icon goes.
    running->clicks[index] = Platform::ScopedSubscription(
        element->Clicked(), [weak = std::weak_ptr<InteractiveIcon>(icon)](const Platform::UI::ClickEvent&) {
            // The icon is held weakly, so the subscription doesn't keep it alive after DestroyAds.
            if (const auto live = weak.lock()) live->Click();
        });
}

// Every picture of the held icons has loaded or failed; a failed one would otherwise keep the others off screen.
Platform::Routine InteractiveIconsUiOverlay::WaitForPictures(Platform::Ref<Overlay> overlay)
{
    co_await Platform::NextFrame{};
    while (!overlay->PicturesSettled()) co_await Platform::NextFrame{};
}

// Empty slots count as settled, and so does an empty list, for which all_of is true. A failed
// picture is one that is neither ready nor loading.
bool InteractiveIconsUiOverlay::PicturesSettled() const
{
    return std::all_of(running->displays.begin(), running->displays.end(),
                       [](const auto& display) { return !display || display->IsReady() || !display->IsLoading(); });
}

Platform::Routine InteractiveIconsUiOverlay::ShowWhenReady(Platform::Ref<Overlay> overlay)
{
    co_await WaitForPictures(overlay);
    Running& run = *overlay->running;
    bool anyPicture = false;
    // The three lengths can differ: displays only grows, so after an enabling with fewer elements
    // it is longer than icons.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(0, overlay->iconCount)), run.displays.size(),
                                        run.icons.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const auto& display = run.displays[i];
        VisualElement* element = run.icons[i].Get();
        if (!display || !element) continue;
        // A picture that failed clears the background, so one from an earlier batch can't remain
        // on the element.
        element->style.backgroundImage = display->IsReady() ? display->Tex() : nullptr;
        anyPicture = anyPicture || element->style.backgroundImage != nullptr;
    }
    overlay->ToggleVisibility(anyPicture);
}

// Unlike ShowWhenReady, this leaves the backgrounds alone and shows the overlay even if no picture
// loaded.
Platform::Routine InteractiveIconsUiOverlay::ShowAllWhenReady(Platform::Ref<Overlay> overlay)
{
    co_await WaitForPictures(overlay);
    overlay->ToggleVisibility(true);
}

void InteractiveIconsUiOverlay::ShowAll()
{
    if (!running->ads) StartRoutine(Prepare(this));
    else StartRoutine(ShowAllWhenReady(this));
}

void InteractiveIconsUiOverlay::HideAll()
{
    ToggleVisibility(false);
}

// A missing document and dead handles are passed over, so this may be called before the first
// enabling.
void InteractiveIconsUiOverlay::ToggleVisibility(bool visible)
{
    const auto visibility = visible ? Platform::UI::Visibility::Visible : Platform::UI::Visibility::Hidden;
    if (Platform::UI::UIDocument* document = running->document.Get()) document->RootVisualElement().style.visibility = visibility;
    for (const auto& icon : running->icons) {
        if (VisualElement* element = icon.Get()) element->style.visibility = visibility;
    }
}

void InteractiveIconsUiOverlay::DestroyAds()
{
    if (!running->ads) return;
    // ads is emptied before the icons are destroyed, so whatever reads Ads() meanwhile finds none,
    // and a second call returns at the check above.
    auto ads = std::exchange(running->ads, std::nullopt);
    for (const auto& icon : *ads) {
        if (icon) icon->Destroy();
    }
}

void InteractiveIconsUiOverlay::UnloadAll()
{
    DestroyAds();
    ToggleVisibility(false);
}

void InteractiveIconsUiOverlay::OnDestroy()
{
    DestroyAds();
    if (shared.Get().instance.Get() == this) shared.Get().instance = {};
}

} // namespace Mirvalen::CrossPromo
