/*
 * Describes the settings components and one struct to the type registry, tying each content type
 * name and field name to a C++ type and member. The quoted names are what content writes, so a
 * member can be renamed freely while its string stays, but a changed string no longer matches
 * existing content. State that a component works out for itself, such as the boost button's on or
 * off, is not registered here.
 */
#include "game/settings/register_settings_types.h"

#include "core/content/content_types.h"
#include "game/settings/boost_switch.h"
#include "game/settings/remote_switches.h"
#include "game/settings/sound_manager.h"
#include "game/settings/vibration_start_and_stop.h"
#include "game/vehicle/vahicle_siren_switch.h"

namespace Rovanta {

void RegisterSettingsTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    // A plain struct and not a component: it has no life of its own and exists as an element of
    // the remoteData list registered next.
    registry.Struct<RemoteData>("Rovanta.RemoteData", "Rovanta")
        .Field<&RemoteData::value>("value")
        .Field<&RemoteData::propnodes>("propnodes");
    RegisterComponent<HandlePropnodesForRemoteValue>(registry, "Rovanta.HandlePropnodesForRemoteValue", "Rovanta")
        .Field<&HandlePropnodesForRemoteValue::key>("key")
        .Field<&HandlePropnodesForRemoteValue::remoteData>("remoteData");
    // _state is content too, because it is the value compared when the remote key is absent; a
    // remote value overwrites it at run time.
    RegisterComponent<ShowPropnodeForRemoteValue>(registry, "Rovanta.ShowPropnodeForRemoteValue", "Rovanta")
        .Field<&ShowPropnodeForRemoteValue::state>("state")
        .Field<&ShowPropnodeForRemoteValue::key>("key")
        .Field<&ShowPropnodeForRemoteValue::value>("value")
        .Field<&ShowPropnodeForRemoteValue::_state>("_state");
    // turning is the scene's fallback: it holds when remoteKey has no remote value and is replaced
    // when it has one.
    RegisterComponent<ShowPNBasedOnRemoteKey>(registry, "Rovanta.ShowPNBasedOnRemoteKey", "Rovanta")
        .Field<&ShowPNBasedOnRemoteKey::objectsToControl>("objectsToControl")
        .Field<&ShowPNBasedOnRemoteKey::remoteKey>("remoteKey")
        .Field<&ShowPNBasedOnRemoteKey::turning>("turning");

    // PlayOnce skips an empty source, so a scene can leave out sounds it does not have.
    // debugUnmuteKey is no sound: it enables the U key that restores the volume.
    RegisterComponent<SoundManager>(registry, "Rovanta.SoundManager", "Rovanta")
        .Field<&SoundManager::source>("source")
        .Field<&SoundManager::coins>("coins")
        .Field<&SoundManager::buttonClick>("buttonClick")
        .Field<&SoundManager::vehiclHit>("vehiclHit")
        .Field<&SoundManager::gearShift>("gearShift")
        .Field<&SoundManager::trumpet>("trumpet")
        .Field<&SoundManager::stamp>("stamp")
        .Field<&SoundManager::coins_one>("coins_one")
        .Field<&SoundManager::coinsChest>("coinsChest")
        .Field<&SoundManager::timesUp>("timesUp")
        .Field<&SoundManager::gameAward>("gameAward")
        .Field<&SoundManager::lvlFailed>("lvlFailed")
        .Field<&SoundManager::goalCelebration>("goalCelebration")
        .Field<&SoundManager::raisingBar>("raisingBar")
        .Field<&SoundManager::starterKitTaken>("starterKitTaken")
        .Field<&SoundManager::buyCar>("buyCar")
        .Field<&SoundManager::menuShow>("menuShow")
        .Field<&SoundManager::buttonShow>("buttonShow")
        .Field<&SoundManager::buttonFail>("buttonFail")
        .Field<&SoundManager::waterSplash>("waterSplash")
        .Field<&SoundManager::speedometer>("speedometer")
        .Field<&SoundManager::debugUnmuteKey>("debugUnmuteKey");
    RegisterComponent<VibrationStartAndStop>(registry, "Rovanta.VibrationStartAndStop", "Rovanta")
        .Field<&VibrationStartAndStop::vibrationBlocked>("vibrationBlocked")
        .Field<&VibrationStartAndStop::vibrationUnlocked>("vibrationUnlocked");
    // boostState is left out because Start overwrites it from the stored setting, so a value in
    // content would have no effect.
    RegisterComponent<BoostSwitch>(registry, "Rovanta.BoostSwitch", "Rovanta")
        .Field<&BoostSwitch::buttonImage>("buttonImage")
        .Field<&BoostSwitch::onState>("onState")
        .Field<&BoostSwitch::offState>("offState")
        .Field<&BoostSwitch::boostLevel>("boostLevel")
        .Field<&BoostSwitch::boostTime>("boostTime");
    RegisterComponent<VahicleSirenSwitch>(registry, "Rovanta.VahicleSirenSwitch", "Rovanta")
        .Field<&VahicleSirenSwitch::buttonImage>("buttonImage")
        .Field<&VahicleSirenSwitch::onState>("onState")
        .Field<&VahicleSirenSwitch::offState>("offState");
    // Either object may be left empty, since the driving callback checks each one before switching
    // it.
    RegisterComponent<SwitchBasedOnDriving>(registry, "Rovanta.SwitchBasedOnDriving", "Rovanta")
        .Field<&SwitchBasedOnDriving::braking>("braking")
        .Field<&SwitchBasedOnDriving::notBraking>("notBraking");
}

} // namespace Rovanta
