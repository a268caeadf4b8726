// A recording probe for the engine's tests: a component that writes "Name.Callback" to a shared journal for each
// callback it receives, and can run a test-supplied action inside any of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Platform::Probes {

class Journal {
public:
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
    // The entries that end with one of `callbacks` (".Update" and so on), in order.
    std::vector<std::string> Only(std::initializer_list<std::string> callbacks) const
    {
        std::vector<std::string> kept;
        for (const auto& e : entries) {
            for (const auto& c : callbacks) {
                if (e.size() > c.size() && e.compare(e.size() - c.size(), c.size(), c) == 0 &&
                    e[e.size() - c.size() - 1] == '.') {
                    kept.push_back(e);
                }
            }
        }
        return kept;
    }
    void Clear() { entries.clear(); }
};

// Put before the engine fixture among a test fixture's bases, so that the journal outlives the engine's teardown
// (which still sends OnDisable and OnDestroy).
struct JournalOwner {
    Journal journal;
};

class Probe : public Component {
public:
    Journal* journal = nullptr;
    std::map<std::string, std::function<void(Probe&)>> actions;

    // Adds a probe that records in `journal`, from its Awake on.
    static Probe& Add(GameObject& object, Journal& journal)
    {
        Probe* probe = nullptr;
        {
            // The journal must be known before Awake runs inside AddComponent.
            pendingJournal = &journal;
            probe = &object.AddComponent<Probe>();
            pendingJournal = nullptr;
        }
        probe->journal = &journal;
        return *probe;
    }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Record(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Record("Quit"); }

private:
    void Record(const std::string& callback)
    {
        if (!journal) journal = pendingJournal;
        if (journal) journal->Add(Name() + "." + callback);
        // A copy: the action may remove itself from the map while it runs.
        if (auto it = actions.find(callback); it != actions.end()) std::function<void(Probe&)>(it->second)(*this);
    }
    static inline Journal* pendingJournal = nullptr;
};

} // namespace Platform::Probes
