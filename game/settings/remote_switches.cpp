/*
 * Each switch starts a routine that waits out the delay once and then calls the switch's Apply,
 * which reads its remote value and turns it into SetActive calls. The three differ in what stands
 * in for an absent key: the first entry, the scene's _state or the scene's turning.
 */
#include "game/settings/remote_switches.h"

#include "game/input/remote_value.h"
#include "platform/engine/routine.h"

namespace Rovanta {

namespace {

void SetAll(const std::vector<Platform::Ref<Platform::GameObject>>& objects, bool active)
{
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

// Waits the switch delay, then lets the switch read the remote values, unless it is gone by then.
template <typename Switch>
Platform::Routine ApplyAfterDelay(Platform::Ref<Switch> remoteSwitch)
{
    co_await Platform::WaitForSecondsRealtime{RemoteSwitchDelay};
    if (remoteSwitch) remoteSwitch->Apply();
}

} // namespace

void RemoteData::SetPropnodes(bool active) const { SetAll(propnodes, active); }

void HandlePropnodesForRemoteValue::Start() { StartRoutine(ApplyAfterDelay(Platform::Ref<HandlePropnodesForRemoteValue>(this))); }

void HandlePropnodesForRemoteValue::Apply()
{
    std::string text;
    // The result can be ignored: an absent key leaves the text empty, which matches no entry and
    // so leads to the default.
    TryGetRemoteValue(key, text);
    Apply(text);
}

void HandlePropnodesForRemoteValue::Apply(const std::string& text)
{
    bool matched = false;
    for (const RemoteData& entry : remoteData) {
        const bool match = !text.empty() && text == entry.value;
        entry.SetPropnodes(match);
        matched = matched || match;
    }
    // The first entry is the default; a switch without entries has none.
    if (!matched && !remoteData.empty()) remoteData.front().SetPropnodes(true);
}

void ShowPropnodeForRemoteValue::Start() { StartRoutine(ApplyAfterDelay(Platform::Ref<ShowPropnodeForRemoteValue>(this))); }

void ShowPropnodeForRemoteValue::Apply()
{
    // An absent key leaves _state as the scene set it, so the comparison below then uses the
    // scene's value.
    TryGetRemoteValue(key, _state);
    SetState(!_state.empty() && _state == value);
}

// Shown when state and match agree: with state false and no match, the object is shown.
void ShowPropnodeForRemoteValue::SetState(bool match) { GetGameObject().SetActive(state ? match : !match); }

void ShowPNBasedOnRemoteKey::Start() { StartRoutine(ApplyAfterDelay(Platform::Ref<ShowPNBasedOnRemoteKey>(this))); }

void ShowPNBasedOnRemoteKey::Apply()
{
    // Any present value other than OnValue, an empty one included, sets turning to false.
    if (std::string text; TryGetRemoteValue(remoteKey, text)) turning = text == OnValue;
    TurnOn(turning);
}

void ShowPNBasedOnRemoteKey::TurnOn(bool on) { SetAll(objectsToControl, on); }

} // namespace Rovanta
