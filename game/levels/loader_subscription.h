// LoaderSubscription: a component's subscription to the level loader's announcements that ends when either side
// goes — the loader may be destroyed first (a scene unload), so the event is reached through a handle, never a
// stored reference. A copy (a cloned template) starts unsubscribed.
//
//   struct Coin : Platform::Component {
//       Rovanta::LoaderSubscription loaded;
//       void Start() override {
//           loaded.ToLevelLoaded([self = Platform::Ref<Coin>(this)](const std::string&) { if (self) self->Rearm(); });
//       }
//       void Rearm();
//   };
#pragma once

#include <functional>
#include <string>

#include "game/levels/level_loader.h"

namespace Rovanta {

class LoaderSubscription {
public:
    LoaderSubscription() = default;
    LoaderSubscription(const LoaderSubscription&) {}
    LoaderSubscription& operator=(const LoaderSubscription&) = delete;
    ~LoaderSubscription() { Reset(); }

    // Both subscribe to LevelLoader::instance; nothing happens without one.
    void ToLevelLoaded(std::function<void(const std::string&)> handler)
    {
        Reset();
        loader = LevelLoader::instance;
        if (loader) token = loader->OnLevelLoaded.Add(std::move(handler));
        restarting = false;
    }
    void ToLevelRestarting(std::function<void()> handler)
    {
        Reset();
        loader = LevelLoader::instance;
        if (loader) token = loader->OnLevelRestarting.Add(std::move(handler));
        restarting = true;
    }
    void Reset()
    {
        if (loader && token) {
            if (restarting) loader->OnLevelRestarting.Remove(token);
            else loader->OnLevelLoaded.Remove(token);
        }
        loader.Reset();
        token = Platform::EventToken();
    }

private:
    Platform::Ref<LevelLoader> loader;
    Platform::EventToken token;
    bool restarting = false;
};

} // namespace Rovanta
