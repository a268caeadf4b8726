/*
 * Shows and hides reward panels by switching their game objects on and off, and turns the sunshaft
 * image a little each frame. The button handler hides its panel first, then leaves the payment to
 * the notifications manager.
 */
#include "game/dailyreward/daily_reward_screen.h"

#include <string>

#include "game/dailyreward/push_notifications_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"

namespace Rovanta {

Platform::Ref<DailyRewardScreen> DailyRewardScreen::Instance;

void RewardScreen::SetRewardLabelsText(int value)
{
    const std::string text = std::to_string(value);
    if (dailyRewardLabel) dailyRewardLabel->SetTextDirectly(text);
    if (dailyRewardLabel_shadow) dailyRewardLabel_shadow->SetTextDirectly(text);
}

void RewardScreen::Show()
{
    // Recorded so that a Start running after this call leaves the screen up instead of hiding it.
    run->shownBeforeStart = true;
    GetGameObject().SetActive(true);
}

void RewardScreen::Hide() { GetGameObject().SetActive(false); }

void RewardScreen::Start()
{
    // The level rules' start may already have shown it (the game was opened from the notification).
    if (!run->shownBeforeStart) Hide();
}

void RewardScreen::Update()
{
    if (!sunshaftImage) return;
    auto& transform = sunshaftImage->GetGameObject().GetTransform();
    // Scaled by frame time: at 30 degrees per second a 0.02 second frame turns the image 0.6
    // degrees.
    const float degrees = rotationVelocity * Platform::Time::DeltaTime();
    transform.SetLocalRotation(transform.LocalRotation() *
                               Platform::Quaternion::AngleAxis(degrees, Platform::Vector3{0.0f, 0.0f, -1.0f}));
}

void DailyRewardScreen::Awake()
{
    if (!Instance) Instance = this;
}

void DailyRewardScreen::OnGetButtonClick()
{
    Hide();
    if (auto notifications = PushNotificationsManager::Instance) notifications->AddDailyReward();
}

} // namespace Rovanta
