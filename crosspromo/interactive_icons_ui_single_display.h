// InteractiveIconsUiSingleDisplay: the scene component that shows one interactive icon in an interface raw image,
// faded in and out by its own canvas group. A tap on it runs the icon's click and brings the next icon.
//
//   {"type": "Mirvalen.CrossPromo.InteractiveIconsUiSingleDisplay", "priority": 1,
//    "image": "Hud/Icons/First", "canvasGroup": "Hud/Icons/First"}
//
// Every display starts hidden. With loadAdAtStart it waits in a start-up line shared by all displays of the running
// engine, by priority (smallest first; equal priorities in the order the displays started); the first display to
// start waits, frame by frame, until the service has an icon ad, then starts the displays' loads in that order. A
// load takes an icon (none: the display stays hidden), shows it and, once its picture is loaded, puts it in the
// image and shows the display. NextAd takes the next icon before it destroys the old one, so the next one shows
// another game when there is one; a tap on a visible display clicks its icon, then does NextAd. Hide keeps the
// display hidden (also when a picture arrives later) until Show, which shows the icon it has or, without a visible
// icon, does NextAd. Shown and Hidden are raised with the display at every change of visibility, on the main thread;
// the image names the picture by its address ("file://" + path). A newer load replaces one still waiting. When the
// component is destroyed its icon is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "crosspromo/interactive_icon.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/input/pointer_handlers.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace Mirvalen::CrossPromo {

class CrossPromoService;

class InteractiveIconsUiSingleDisplay final : public Platform::Component, public Platform::IPointerClickHandler {
public:
    using DisplayEvent = Platform::Event<InteractiveIconsUiSingleDisplay&>;

    bool loadAdAtStart = true;
    std::int32_t priority = 1;
    Platform::Ref<Platform::UI::RawImage> image;
    Platform::Ref<Platform::CanvasGroup> canvasGroup;

    DisplayEvent& Shown() { return running->shown; }
    DisplayEvent& Hidden() { return running->hidden; }
    bool IsVisible() const { return running->isVisible; }
    const std::shared_ptr<InteractiveIcon>& Ad() const { return running->ad; }

    void Show();
    void Hide();
    void NextAd();
    void Unload();

    void OnPointerClick(const Platform::PointerEventData& eventData) override;

    // Whether the start-up line has begun handing out loads (true from the first display's start until another
    // display is created).
    static bool AlreadyStartedInit();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        std::shared_ptr<CrossPromoService> service;
        std::shared_ptr<InteractiveIcon> ad;
        bool forceHide = false;
        bool isVisible = false;
        Platform::RoutineHandle loading;
        DisplayEvent shown;
        DisplayEvent hidden;
    };

    static Platform::Routine Starting(Platform::Ref<InteractiveIconsUiSingleDisplay> display);
    static Platform::Routine DequeueAtStartup(Platform::Ref<InteractiveIconsUiSingleDisplay> display);
    static Platform::Routine LoadRoutine(Platform::Ref<InteractiveIconsUiSingleDisplay> display, bool next);
    void StartLoading(bool next);
    bool IconsAvailable() const;
    std::shared_ptr<InteractiveIcon> TakeIcon();
    void PutPicture();
    void ChangeVisibility(bool visible);

    Platform::RuntimeState<Running> running;
};

} // namespace Mirvalen::CrossPromo
