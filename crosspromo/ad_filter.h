// The installed-app filter: cross-promotion never shows an ad for a game that is already on the device.
// LocalAdFilter asks the device's package manager whether the promoted package can be launched; EditorAdFilter, the
// desktop editor's variant, lets every ad through.
//
//   Mirvalen::CrossPromo::LocalAdFilter filter;
//   bool show = filter.CanShowAd({.bundleId = "com.example.two", .numericId = "com.example.two", .name = "Two"});
//
// Neither keeps state or a cache: every question reaches the package manager, so an app installed while the game
// runs is refused from the next question on. A failing package manager never blocks an ad, and is not logged.
// Called on the main thread, also from inside the ad queues' locks; CanShowAd never throws.
#pragma once

#include <string>

namespace Mirvalen::CrossPromo {

struct AdFilterArgs {
    std::string bundleId;
    std::string numericId;
    std::string advertisingIdentifier;
    std::string idfv;
    std::string name;
};

class IAdFilter {
public:
    virtual ~IAdFilter() = default;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

class LocalAdFilter final : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    // False when the package named by args.bundleId has a launch intent (it is installed).
    bool CanShowAd(const AdFilterArgs& args) override;
};

class EditorAdFilter final : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const AdFilterArgs&) override { return true; }
};

} // namespace Mirvalen::CrossPromo
