// ConsentPlatform: the simulated consent platform of the device, as the framework's Android-side class
// "com.mirvalen.privacy.usercentrics.CoreUsercentrics" offers it: a first layer (the consent dialog, shown only while
// the platform still needs a decision) and a second layer (the settings screen), each answered once through the
// listener, on the platform's own thread. It keeps the user's decisions per template id for the whole run.
//
//   // given: std::shared_ptr<Platform::Vendors::IConsentPlatformListener> listener;
//   auto& platform = Platform::Vendors::ConsentPlatform::getInstance();
//   platform.Configure({.decisions = {{"42vRvlulK96R-F", true}}, .delayMilliseconds = 300});
//   platform.showFirstLayerIfNeeded(listener, true, 0, false);   // later: listener->ResponseReceived(json)
//
// The answer JSON: {"consents":[{"templateId":"...","status":true}],"shouldCollectConsent":bool}. Tests script the
// next answers (ScriptNext): a failure message, a raw text (malformed or ill-typed JSON), a double answer, a delay,
// or none at all. Every call is recorded on Bridge() under its Java method name. Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.mirvalen.privacy.usercentrics.vantleproxy.VantleProxyListener"; called on the
// platform's thread.
class IConsentPlatformListener {
public:
    virtual ~IConsentPlatformListener() = default;
    virtual void ResponseReceived(std::string json) = 0;
    virtual void ResponseFailed(std::string errorMessage) = 0;
};

struct ConsentTemplateDecision {
    std::string templateId{};
    bool status = false;
};

// What the simulated device's platform answers when nothing is scripted.
struct ConsentPlatformSettings {
    // The user's decisions, in the platform's template order.
    std::vector<ConsentTemplateDecision> decisions{};
    // Non-empty: every show fails with this message.
    std::string failure{};
    int delayMilliseconds = 0;
};

// One scripted answer: `failure` non-empty answers ResponseFailed; else `text` set answers it as the JSON as is;
// else the decisions are answered.
struct ConsentPlatformAnswer {
    std::string failure{};
    std::optional<std::string> text{};
    Delivery delivery{};
};

class ConsentPlatform {
public:
    static constexpr const char* ClassName = "com.mirvalen.privacy.usercentrics.CoreUsercentrics";
    static constexpr const char* ListenerInterfaceName =
        "com.mirvalen.privacy.usercentrics.vantleproxy.VantleProxyListener";

    // The platform's singleton, as the class's static getInstance gives it.
    static ConsentPlatform& getInstance();

    void showFirstLayerIfNeeded(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause, int popupLayout,
                                bool forcePopupDisplay);
    void showSecondLayer(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause);

    void Configure(ConsentPlatformSettings settings);
    ConsentPlatformSettings Settings() const;
    void ScriptNext(ConsentPlatformAnswer answer);
    JavaBridge& Bridge() { return bridge; }
    // Back to a fresh device: no decisions taken yet, nothing scripted, no calls recorded.
    void Reset();

    // The answer JSON for `decisions`.
    static std::string AnswerJson(const std::vector<ConsentTemplateDecision>& decisions, bool shouldCollectConsent);

private:
    ConsentPlatform();
    void Answer(const std::shared_ptr<IConsentPlatformListener>& listener);

    mutable std::mutex mutex;
    ConsentPlatformSettings settings;
    bool decided = false;
    ScriptedAnswers<ConsentPlatformAnswer> script;
    JavaBridge bridge; // last: its thread stops before the rest goes
};

} // namespace Platform::Vendors
