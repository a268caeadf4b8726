/*
 * Shows a card with text and an icon over a dimmed screen, then takes it away by itself.
 * SetProperData fills in the content and starts ShowAndHide, which waits, slides the card in,
 * holds it, slides it out and puts it back at its starting side. Each slide calls Place once a
 * frame with its progress. The coroutines hold a reference to the banner and stop if it goes away
 * during a wait.
 */
#include "game/menus/intro_txt_banner.h"

#include <algorithm>

#include "game/levels/rules_seams.h"
#include "game/settings/sound_manager.h"
#include "platform/engine/time.h"

namespace Rovanta {

Platform::Ref<IntroTxtBanner> IntroTxtBanner::instance;

namespace {

void PlayMenuShow()
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->menuShow);
}

// The card and the dimmer at fraction f of a slide in (or out); the sound as the card arrives, once.
void Place(const IntroTxtBanner& intro, bool in, float f, bool& sounded)
{
    const float moved = std::clamp(f, 0.0f, 1.0f);
    // The dimmer runs at twice the card's pace: it is fully dark halfway through the slide in, and
    // fully clear halfway through the slide out.
    const float dim = IntroTxtBanner::DimmerAlpha * std::clamp(2.0f * f, 0.0f, 1.0f);
    intro.SetDimmerAlpha(in ? dim : IntroTxtBanner::DimmerAlpha - dim);
    // The card enters from OffScreenX, rests at 0 and leaves towards -OffScreenX, so it crosses in
    // one direction.
    intro.PlaceCard(in ? IntroTxtBanner::OffScreenX * (1.0f - moved) : -IntroTxtBanner::OffScreenX * moved);
    if (in && f > 0.9f && !sounded) {
        sounded = true;
        PlayMenuShow();
    }
}

// One slide, every frame until the slide time has passed at the card's speed.
Platform::Routine Slide(Platform::Ref<IntroTxtBanner> intro, bool in)
{
    const float duration = intro->timeToShowAndHide;
    // A speed of zero or less would keep t from ever reaching the duration, so 1 is used instead.
    const float speed = intro->animationSpeed > 0.0f ? intro->animationSpeed : 1.0f;
    bool sounded = false;
    float t = 0.0f;
    // A duration of zero or less skips the loop, and with it the division, and goes straight to
    // the end position.
    while (duration > 0.0f && t < duration) {
        co_await Platform::NextFrame{};
        if (!intro) co_return;
        t += Platform::Time::DeltaTime() * speed;
        Place(*intro, in, t / duration, sounded);
    }
    if (intro) Place(*intro, in, 1.0f, sounded);
}

Platform::Routine ShowAndHide(Platform::Ref<IntroTxtBanner> intro)
{
    co_await Platform::WaitForSecondsRealtime{1.0f};
    if (!intro) co_return;
    co_await Slide(intro, true);
    if (!intro) co_return;
    co_await Platform::WaitForSecondsRealtime{intro->timeToRemainOnScreen};
    if (!intro) co_return;
    // Cleared before the slide out, so the fading dimmer no longer catches the pointer.
    if (auto dimmer = intro->dimmer) dimmer->raycastTarget = false;
    PlayMenuShow();
    co_await Slide(intro, false);
    if (!intro) co_return;
    intro->ShowCard(false);
    if (auto dimmer = intro->dimmer) dimmer->GetGameObject().SetActive(false);
    intro->PlaceCard(IntroTxtBanner::OffScreenX);
}

} // namespace

void IntroTxtBanner::Awake()
{
    instance = this;
    ShowCard(false);
    if (auto shade = dimmer) shade->GetGameObject().SetActive(false);
    PlaceCard(OffScreenX);
}

void IntroTxtBanner::PlaceCard(float x) const
{
    if (auto card = rectTrans) card->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
}

void IntroTxtBanner::ShowCard(bool show) const
{
    if (auto card = rectTrans) card->GetGameObject().SetActive(show);
}

void IntroTxtBanner::SetDimmerAlpha(float alpha) const
{
    if (auto shade = dimmer) shade->color.a = alpha;
}

void IntroTxtBanner::SetProperData(int txtIntros, const std::string& s)
{
    if (!FindSeam<ILevelSummary>()) return;
    if (auto shade = dimmer) {
        shade->color = Platform::Color::Clear();
        shade->raycastTarget = true;
        shade->GetGameObject().SetActive(true);
    }
    // An index outside the list keeps the icon's present sprite.
    if (auto icon = iconSprite; icon && txtIntros >= 0 && txtIntros < static_cast<int>(spritesAvailable.size()))
        icon->sprite = spritesAvailable[static_cast<std::size_t>(txtIntros)];
    for (const auto& label : {labelTxtToChange, labelTxtToChange2}) {
        if (label) label->SetTextDirectly(s);
    }
    ShowCard(true);
    StartRoutine(ShowAndHide(this));
}

} // namespace Rovanta
