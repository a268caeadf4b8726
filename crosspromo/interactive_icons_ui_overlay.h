// InteractiveIconsUiOverlay: the scene component that lays interactive icons out with a retained-mode document —
// every element of the class "icon" of the document (ui_document.h) shows one icon as its background and clicks it.
//
//   {"type": "Mirvalen.CrossPromo.InteractiveIconsUiOverlay", "showIconsOnStart": true,
//    "overrideIconSizeInLayout": true, "iconSizeInMm": 15}
//
//   // given: void Placed();
//   Platform::ScopedSubscription laidOut(Mirvalen::CrossPromo::InteractiveIconsUiOverlay::Init(), [] { Placed(); });
//   if (auto* overlay = Mirvalen::CrossPromo::InteractiveIconsUiOverlay::Instance()) overlay->ShowAll();
//
// The document is iconLayoutDocument, or the one on the overlay's object. Each enabling collects the icon elements
// (iconCount becomes their number), sizes them to iconSizeInMm when overrideIconSizeInLayout (the panel's reference
// dots per inch × mm / 25.4 panel units), lets pointers through the document's safe areas, hides the overlay, raises
// Init and, when it holds icons already, shows them again once their pictures are in. With showIconsOnStart the
// overlay prepares at start: it waits, frame by frame, until the service has an icon ad, takes iconCount icons at
// once (some may be missing), shows each in its element's slot and makes a click on that element click that icon;
// once every picture has loaded or failed, each element gets its picture as background, and the whole overlay (the
// document's root and the icon elements) is shown when at least one picture came, hidden otherwise. ShowAll prepares
// when nothing is held, else shows the overlay once the pictures are in; HideAll hides it; UnloadAll destroys the
// icons, hides the overlay and forgets them, as destroying the component does. Instance is the overlay made last
// (null once it is gone); Init is raised on the main thread, after the layout. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "crosspromo/interactive_icon.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/document/ui_document.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::CrossPromo {

class CrossPromoService;

class InteractiveIconsUiOverlay final : public Platform::Component {
public:
    static constexpr float MmInInch = 25.4f;
    static constexpr const char* IconClassname = "icon";

    std::int32_t iconCount = 4;
    bool showIconsOnStart = false;
    bool overrideIconSizeInLayout = false;
    float iconSizeInMm = 15.0f;
    Platform::Ref<Platform::UI::UIDocument> iconLayoutDocument;

    static InteractiveIconsUiOverlay* Instance();
    static Platform::Event<>& Init();

    // The document's icon elements of the last enabling (a handle reads null once its document is gone).
    const std::vector<Platform::Weak<Platform::UI::VisualElement>>& Icons() const { return running->icons; }
    // One slot per icon element; empty until the first enabling.
    const std::vector<std::shared_ptr<IconDisplay>>& Displays() const { return running->displays; }
    // Null until the icons were taken, and again after UnloadAll.
    const std::optional<std::vector<std::shared_ptr<InteractiveIcon>>>& Ads() const { return running->ads; }

    void ShowAll();
    void HideAll();
    void UnloadAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        std::shared_ptr<CrossPromoService> service;
        Platform::Ref<Platform::UI::UIDocument> document;
        std::vector<Platform::Weak<Platform::UI::VisualElement>> icons;
        std::vector<std::shared_ptr<IconDisplay>> displays;
        std::optional<std::vector<std::shared_ptr<InteractiveIcon>>> ads;
        std::vector<Platform::ScopedSubscription> clicks;
    };

    static Platform::Routine Prepare(Platform::Ref<InteractiveIconsUiOverlay> overlay);
    static Platform::Routine ShowWhenReady(Platform::Ref<InteractiveIconsUiOverlay> overlay);
    static Platform::Routine WaitForPictures(Platform::Ref<InteractiveIconsUiOverlay> overlay);
    static Platform::Routine ShowAllWhenReady(Platform::Ref<InteractiveIconsUiOverlay> overlay);
    bool PicturesSettled() const;
    void RegisterClick(const std::shared_ptr<InteractiveIcon>& icon);
    void ToggleVisibility(bool visible);
    void DestroyAds();

    Platform::RuntimeState<Running> running;
};

} // namespace Mirvalen::CrossPromo
