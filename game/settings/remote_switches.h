// The remote switches: scene components that show or hide scene objects by a remote-configuration value, once, 1.5 s
// of real time after they start (when the remote values have normally arrived). A key the remote values lack leaves
// the scene's own state; later remote updates do not reach them.
//
//   // given: Platform::GameObject& holder; Platform::Ref<Platform::GameObject> banner, plain;
//   auto& pick = holder.AddComponent<Rovanta::HandlePropnodesForRemoteValue>();
//   pick.key = "SHOP_LAYOUT";
//   pick.remoteData = {{.value = "a", .propnodes = {plain}}, {.value = "b", .propnodes = {banner}}};
//   {"type": "Rovanta.ShowPNBasedOnRemoteKey", "remoteKey": "SHOW_TRUCKS", "objectsToControl": ["Trucks"]}
//
// Values are compared exactly (ordinal, letter case counts): the value switch's entries, the single switch's `value`,
// and the key switch's "TRUE". Missing objects in a list are skipped. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace Rovanta {

// Seconds of real time between a switch's start and its reading of the remote values.
inline constexpr float RemoteSwitchDelay = 1.5f;

struct RemoteData {
    std::string value;
    std::vector<Platform::Ref<Platform::GameObject>> propnodes;

    void SetPropnodes(bool active) const;
    friend bool operator==(const RemoteData&, const RemoteData&) = default;
};

// The value switch: the entry whose `value` equals the remote value is shown, every other hidden; with no match (an
// absent key or an empty value included) the first entry is the default. No entries: nothing changes.
class HandlePropnodesForRemoteValue final : public Platform::Component {
public:
    std::string key;
    std::vector<RemoteData> remoteData;

    // Reads the remote value of `key` and applies it.
    void Apply();
    // What the switch does with remote text `text` (empty when the key is absent).
    void Apply(const std::string& text);

protected:
    void Start() override;
};

// The single switch: its own object is shown when the remote value (or the scene's `_state` when the key is absent)
// equals `value` — or, with `state` false, hidden then and shown otherwise.
class ShowPropnodeForRemoteValue final : public Platform::Component {
public:
    bool state = true;
    std::string key;
    std::string value;
    std::string _state;

    void SetState(bool match);
    void Apply();

protected:
    void Start() override;
};

// The key switch: its objects are shown exactly when the remote value is "TRUE" ("true" hides them); an absent key
// keeps the scene's `turning`.
class ShowPNBasedOnRemoteKey final : public Platform::Component {
public:
    static constexpr const char* OnValue = "TRUE";

    std::vector<Platform::Ref<Platform::GameObject>> objectsToControl;
    std::string remoteKey;
    bool turning = false;

    void TurnOn(bool on);
    void Apply();

protected:
    void Start() override;
};

} // namespace Rovanta
