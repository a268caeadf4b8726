// IntroTxtBanner: the intro card that slides across the screen when a level starts, with the level's goal text
// and icon, over a dimmer that catches input while the card comes in. The level's goal-text trigger asks for it.
// A scene component of the game scene; the last one created is `instance`.
//
//   if (auto intro = Rovanta::IntroTxtBanner::instance) intro->SetProperData(2, "Score a goal");
//   {"type": "Rovanta.IntroTxtBanner", "animationSpeed": 1, "timeToShowAndHide": 0.6, "timeToRemainOnScreen": 1.5}
//
// The card comes in from local x 3000 to 0 a second of real time after the call, stays timeToRemainOnScreen
// seconds of real time and leaves to x -3000; the slides take timeToShowAndHide / animationSpeed seconds of scaled
// time, the dimmer's alpha peaks at 0.7, and the menu sound plays as the card arrives and as it leaves. A slide
// time of 0 or less is instant and a speed of 0 or less counts as 1, so the card never hangs over the screen.
// Nothing happens without a level-end summary. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class IntroTxtBanner final : public Platform::Component {
public:
    static Platform::Ref<IntroTxtBanner> instance;
    static constexpr float OffScreenX = 3000.0f;
    static constexpr float DimmerAlpha = 0.7f;

    float animationSpeed = 1.0f;
    float timeToShowAndHide = 0.5f;    // s of animation at speed 1
    float timeToRemainOnScreen = 1.5f; // s of real time
    Platform::Ref<Mirvalen::Localization::Label> labelTxtToChange;
    Platform::Ref<Mirvalen::Localization::Label> labelTxtToChange2;
    Platform::Ref<Platform::UI::Image> iconSprite;
    std::vector<std::string> spritesAvailable;
    Platform::Ref<Platform::RectTransform> rectTrans;
    Platform::Ref<Platform::UI::Image> dimmer;

    // `txtIntros` indexes spritesAvailable (another value keeps the icon); `s` is the goal text, shown as it is.
    void SetProperData(int txtIntros, const std::string& s);

    void PlaceCard(float x) const;
    void ShowCard(bool show) const;
    void SetDimmerAlpha(float alpha) const;

protected:
    void Awake() override;
};

} // namespace Rovanta
