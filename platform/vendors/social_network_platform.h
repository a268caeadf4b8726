// SocialNetworkPlatform: the simulated social-network SDK for the engine (the published package the social-network
// service wraps): initialisation with its flags and two callbacks, app events and purchases, the privacy switches
// (data-processing options, automatic app-event logging, advertiser tracking), login and logout, Graph API calls,
// link sharing and app requests.
//
//   auto& network = Platform::Vendors::SocialNetworkPlatform::getInstance();
//   network.Configure({.initDelivery = {.delayMilliseconds = 20}});
//   network.init({.appId = "123", .clientToken = "token"}, [](bool hidden) { Use(hidden); }, [] { /* ready */ });
//   network.logAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", std::int32_t{3}}});
//
// Callbacks (the initialisation's completion and the answers to login, Graph API, share and app requests) arrive on
// the platform's own thread, after the configured delivery; the SDK reports itself initialised from the moment its
// completion is delivered. Every call is recorded on Bridge() under its method name; parameters as "key=value"
// (a float value with an "f" suffix). Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

// An app-event parameter value, as the SDK's dictionary of objects takes it.
using SocialNetworkValue = std::variant<std::int32_t, std::int64_t, float, double, std::string, bool>;
using SocialNetworkParameters = std::vector<std::pair<std::string, SocialNetworkValue>>;

struct SocialNetworkInitSettings {
    std::string appId{};
    std::string clientToken{};
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::string authResponse{};
    std::string javascriptSdkLocale{"en_US"};
};

// What the SDK answers to a login, Graph API, share or app request.
struct SocialNetworkAnswer {
    std::string error{};
    bool cancelled = false;
    std::map<std::string, std::string> resultDictionary{};
    std::string rawResult{};
    // Login.
    std::string authenticationToken{};
    std::string userId{};
    std::string accessToken{};
    std::string expirationTime{};
    std::vector<std::string> permissions{};
    // Graph API.
    std::vector<std::string> resultList{};
    // Share and app request.
    std::string postId{};
    std::string requestId{};
    std::vector<std::string> recipients{};
};

struct SocialNetworkSettings {
    Delivery initDelivery{};
    Delivery answerDelivery{};
    // What a successful login answers; a login also marks the user logged in unless the answer carries an error or
    // a cancel.
    SocialNetworkAnswer answer{};
};

class SocialNetworkPlatform final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "Facebook.Vantle.FB";
    using AnswerCallback = std::function<void(const SocialNetworkAnswer&)>;

    static SocialNetworkPlatform& getInstance();

    void init(const SocialNetworkInitSettings& settings, std::function<void(bool isVantleHidden)> onHideVantle,
              std::function<void()> onInitComplete);
    bool isInitialized() const;
    bool isLoggedIn() const;
    void activateApp();
    void logAppEvent(const std::string& name, std::optional<float> valueToSum, const SocialNetworkParameters& parameters);
    void logPurchase(float amount, const std::string& currency, const SocialNetworkParameters& parameters);
    void setDataProcessingOptions(const std::vector<std::string>& options);
    void setAutoLogAppEventsEnabled(bool enabled);
    void setAdvertiserTrackingEnabled(bool enabled);
    void logInWithReadPermissions(const std::vector<std::string>& permissions, AnswerCallback callback);
    void logInWithPublishPermissions(const std::vector<std::string>& permissions, AnswerCallback callback);
    void logOut();
    void graphApi(const std::string& query, int method, const std::vector<std::pair<std::string, std::string>>& form,
                  AnswerCallback callback);
    void shareLink(const std::string& uri, const std::string& title, const std::string& description,
                   const std::string& photo, AnswerCallback callback);
    void appRequest(const std::string& message, AnswerCallback callback);

    void Configure(SocialNetworkSettings settings);
    // Tests: a social-network view hides the engine (true) or gives it back (false): the hide callback, on the
    // platform's thread.
    void SimulateViewShown(bool vantleHidden);
    void Reset();

private:
    SocialNetworkPlatform() : RecordingVendor(ClassName) {}
    void Login(const char* method, const std::vector<std::string>& permissions, AnswerCallback callback);
    void Answer(AnswerCallback callback, SocialNetworkAnswer answer);

    SocialNetworkSettings settings;
    bool initialized = false;
    bool loggedIn = false;
    std::function<void(bool)> hideCallback;
};

} // namespace Platform::Vendors
