// FirebaseRemoteConfigService: the remote-configuration service behind IFirebaseRemoteConfigService (see its header
// for the contract); it forwards every member to the process's platform object, AndroidFirebaseRemoteConfig, over the
// framework's Android-side class "com.mirvalen.firebase.remoteconfig.FirebaseRemoteConfigWrapper". The service
// starts after the analytics service; its start starts the platform object unless the remote-configuration handler
// already did (a start-up that waits for remote values).
//
//   auto remote = Core::GetService<Firebase::IFirebaseRemoteConfigService>();   // created and started by Core
//   remote->RemoteConfigLoadingSucceeded().Add([](const Firebase::RemoteConfigValues& values) { Use(values.size()); });
//   remote->FetchRemoteConfig();
//
// The backend answers on its own thread; the listener hands each answer to the main thread before the dictionary
// is read or an event raised. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/config/config_node.h"
#include "core/services/core_service.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/vendors/remote_config_platform.h"

namespace Mirvalen::Firebase {

enum class RemoteConfigEditorMode : std::int32_t { Disabled = 0, UseAndroidConfiguration = 1, UseWebglConfiguration = 2 };

// The node "core_firebaseRemoteConfig". Only coreDiffKey is read on the device; the rest serves other platforms.
struct FirebaseRemoteConfigConfigNode : ConfigNode {
    static constexpr const char* ConfigKey = "core_firebaseRemoteConfig";
    std::string Key() const override { return ConfigKey; }
    RemoteConfigEditorMode remoteConfigEditorMode = RemoteConfigEditorMode::Disabled;
    std::string appId{};
    std::string apiKey{};
    std::string projectId{};
    std::string coreDiffKey{"CORE_CONFIG_DIFF"};
};

// A record of remote entries; nothing fills or reads it on the device.
struct FirebaseRemoteConfigResponse {
    RemoteConfigValues entries{};
};

class AndroidFirebaseRemoteConfig final : public virtual IFirebaseRemoteConfig,
                                          public std::enable_shared_from_this<AndroidFirebaseRemoteConfig> {
public:
    static constexpr const char* AndroidClassName = Platform::Vendors::RemoteConfigPlatform::ClassName;
    static constexpr std::int64_t MinimumFetchInterval = 3600;

    Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() override { return initializedSuccessful; }
    Platform::Event<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override { return loadingSucceeded; }
    Platform::Event<>& RemoteConfigLoadingFailed() override { return loadingFailed; }
    bool IsRemoteConfigInitialized() const override { return isRemoteConfigInitialized; }
    bool IsRemoteConfigLoaded() const override { return !remoteConfig.empty(); }
    const RemoteConfigValues& RemoteConfig() const override { return remoteConfig; }
    void FetchRemoteConfig() override;
    bool IsInitialized() const override { return isInitialized; }
    void Initialize() override;
    void Deinitialize() override;

    // The backend's answers, on the main thread.
    void OnFirebaseRemoteConfigInitializedSuccessful();
    void OnFetchSucceeded();
    void OnFetchFailed();

private:
    void GetRemoteConfigData();

    Platform::Vendors::RemoteConfigPlatform* androidObject = nullptr;
    Platform::Event<> initializedSuccessful;
    Platform::Event<const RemoteConfigValues&> loadingSucceeded;
    Platform::Event<> loadingFailed;
    bool isRemoteConfigInitialized = false;
    bool isInitialized = false;
    RemoteConfigValues remoteConfig;
    bool recentlyInitialized = false;
    // Fetches asked for and not answered yet: a read error is passed over only while another answer is coming.
    int pendingFetches = 0;
};

// The listener the backend calls, on its thread: each call goes to the main thread and to the platform object if it
// still exists.
class AndroidFirebaseRemoteConfigNativeProxy final : public Platform::Vendors::IRemoteConfigListener {
public:
    static constexpr const char* ListenerInterfaceName = Platform::Vendors::RemoteConfigPlatform::ListenerInterfaceName;

    explicit AndroidFirebaseRemoteConfigNativeProxy(std::weak_ptr<AndroidFirebaseRemoteConfig> handler)
        : Handler(std::move(handler))
    {
    }
    void InitializeSucceeded() override;
    void FetchSucceeded() override;
    void FetchFailed() override;

    std::weak_ptr<AndroidFirebaseRemoteConfig> Handler;
};

class FirebaseRemoteConfigService final : public CoreService, public virtual IFirebaseRemoteConfigService {
public:
    FirebaseRemoteConfigService();

    Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() override;
    Platform::Event<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override;
    Platform::Event<>& RemoteConfigLoadingFailed() override;
    bool IsRemoteConfigInitialized() const override;
    bool IsRemoteConfigLoaded() const override;
    const RemoteConfigValues& RemoteConfig() const override;
    void FetchRemoteConfig() override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    std::shared_ptr<IFirebaseRemoteConfig> firebaseRemoteConfig;
};

} // namespace Mirvalen::Firebase
