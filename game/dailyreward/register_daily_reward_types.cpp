/*
 * Describes the notification manager and the two reward screens to the type registry, so that
 * content can name them and set the fields listed here. A shared template registers the five
 * fields both screens have and hands back its builder, to which each screen's own fields and
 * button operations are then added. No component is made here; the whole result is what is left in
 * the registry passed in.
 */
#include "game/dailyreward/register_daily_reward_types.h"

#include "core/content/content_types.h"
#include "game/dailyreward/daily_reward_ad_screen.h"
#include "game/dailyreward/daily_reward_screen.h"
#include "game/dailyreward/push_notifications_manager.h"
#include "game/menus/control_binding.h"

namespace Rovanta {
namespace {

// T needs the five members below under exactly these names; the screens are matched by member, not
// through a common base. The builder is returned so that the caller can go on chaining its own
// fields and attributes.
template <typename T>
Mirvalen::Reflection::ClassBuilder<T> RegisterRewardScreen(Mirvalen::Reflection::TypeRegistry& registry,
                                                           const char* fullName)
{
    auto builder = Mirvalen::Content::RegisterComponent<T>(registry, fullName, "Rovanta");
    // `template` is required before Field because the builder's type depends on T; without it the
    // `<` would be parsed as a comparison.
    builder.template Field<&T::dailyRewardLabel>("dailyRewardLabel")
        .template Field<&T::dailyRewardLabel_shadow>("dailyRewardLabel_shadow")
        .template Field<&T::sunshaftImage>("sunshaftImage")
        .template Field<&T::rotationVelocity>("rotationVelocity")
        .template Field<&T::isShowed>("isShowed");
    return builder;
}

} // namespace

void RegisterDailyRewardTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    registry.Enum<NotificationType>("Rovanta.NotificationType", "Rovanta")
        .Member("TIME_INTERVAL", NotificationType::TIME_INTERVAL)
        .Member("CONSTANT_HOURS", NotificationType::CONSTANT_HOURS);
    // State worked out at run time, such as isNotified, rewardClaimed and the notificationMaxClick
    // parts, has no entry in this list.
    RegisterComponent<PushNotificationsManager>(registry, "Rovanta.PushNotificationsManager", "Rovanta")
        .Field<&PushNotificationsManager::dailyRewardWaitingTime>("dailyRewardWaitingTime")
        .Field<&PushNotificationsManager::dailyRewardPushHour>("dailyRewardPushHour")
        .Field<&PushNotificationsManager::dailyRewardPushMinute>("dailyRewardPushMinute")
        .Field<&PushNotificationsManager::dailyRewardPushSecond>("dailyRewardPushSecond")
        .Field<&PushNotificationsManager::dailyRewardTimeInterval>("dailyRewardTimeInterval")
        .Field<&PushNotificationsManager::dailyRewardRewardValue>("dailyRewardRewardValue")
        .Field<&PushNotificationsManager::useTimeInterval>("useTimeInterval")
        .Field<&PushNotificationsManager::reviewMode>("reviewMode")
        .Field<&PushNotificationsManager::notificationTitle>("notificationTitle")
        .Field<&PushNotificationsManager::notificationBody>("notificationBody")
        .Field<&PushNotificationsManager::notificationType>("notificationType");
    RegisterRewardScreen<DailyRewardScreen>(registry, "Rovanta.DailyRewardScreen")
        .Attribute(ControlOperation::Of<&DailyRewardScreen::OnGetButtonClick>("OnGetButtonClick"));
    RegisterRewardScreen<DailyRewardAdScreen>(registry, "Rovanta.DailyRewardAdScreen")
        .Field<&DailyRewardAdScreen::claimButton>("claimButton")
        .Field<&DailyRewardAdScreen::blocker>("blocker")
        .Field<&DailyRewardAdScreen::checkVideoAvailable>("checkVideoAvailable")
        .Attribute(ControlOperation::Of<&DailyRewardAdScreen::OnClaimButtonClick>("OnClaimButtonClick"))
        .Attribute(ControlOperation::Of<&DailyRewardAdScreen::OnRefuseButtonClick>("OnRefuseButtonClick"));
}

} // namespace Rovanta
