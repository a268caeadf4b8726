// ConsentPlatform: the simulated consent platform of the device, as the framework's Android-side class
// "com.mirvalen.privacy.usercentrics.CoreUsercentrics" offers it: a first layer (the consent dialog, shown only while
// the platform still needs a decision) and a second layer (the settings screen), each answered once through the
// listener, on the platform's own thread. It keeps the user's decisions per template id: for the run, and, once the
// application names its persistent data folder (KeepDecisionsIn), on the device across runs.
//
//   // given: std::shared_ptr<Platform::Vendors::IConsentPlatformListener> listener;
//   // given: std::filesystem::path persistentDataFolder;
//   auto& platform = Platform::Vendors::ConsentPlatform::getInstance();
//   platform.Configure({.decisions = {{"42vRvlulK96R-F", true}}, .delayMilliseconds = 300});
//   platform.KeepDecisionsIn(persistentDataFolder);   // the decisions of an earlier run count
//   platform.showFirstLayerIfNeeded(listener, true, 0, false);   // later: listener->ResponseReceived(json)
//
// The answer JSON: {"consents":[{"templateId":"...","status":true}],"shouldCollectConsent":bool}. The configured
// decisions are what the user chooses whenever the platform shows its dialog or its settings screen. The first layer
// shows the dialog only while no decision is kept ("shouldCollectConsent": true, the chosen decisions become the kept
// ones); afterwards it answers the kept decisions with false. The second layer always shows the settings screen: the
// chosen decisions replace the kept ones. A failed answer decides nothing.
//
// Across runs the decisions are kept in the file DecisionsFileName of the named folder, replaced whole at every
// decision (a temporary file renamed over it), so a killed process leaves the old or the new decisions. A missing
// file is a fresh device; a file that cannot be read or is not one this platform wrote counts as no decision (logged
// once, when it is loaded) and is replaced by the next decision. Reset forgets the folder but never touches the file.
//
// Tests script the next answers (ScriptNext): a failure message, a raw text (malformed or ill-typed JSON), a double
// answer, a delay, or none at all; a scripted text keeps the decisions as an answer would. Every call is recorded on
// Bridge() under its Java method name. Safe from any thread.
#pragma once

#include <filesystem>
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
    // The device's file of the user's decisions, inside the folder KeepDecisionsIn names.
    static constexpr const char* DecisionsFileName = "ConsentPlatformDecisions.txt";

    // The platform's singleton, as the class's static getInstance gives it.
    static ConsentPlatform& getInstance();

    void showFirstLayerIfNeeded(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause, int popupLayout,
                                bool forcePopupDisplay);
    void showSecondLayer(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause);

    void Configure(ConsentPlatformSettings settings);
    ConsentPlatformSettings Settings() const;
    // Keeps the decisions in `folder` from now on (created when the first decision is stored): the decisions stored
    // there by an earlier run become the kept ones, replacing those of this run; no usable file keeps none.
    void KeepDecisionsIn(const std::filesystem::path& folder);
    // The decisions the platform keeps; none while the user has given none.
    std::optional<std::vector<ConsentTemplateDecision>> KeptDecisions() const;
    void ScriptNext(ConsentPlatformAnswer answer);
    JavaBridge& Bridge() { return bridge; }
    // Back to the start of a new process on the same device: nothing kept in memory, no folder named, nothing
    // scripted, no calls recorded. The decisions file stays where it is, as the device keeps it.
    void Reset();

    // The answer JSON for `decisions`.
    static std::string AnswerJson(const std::vector<ConsentTemplateDecision>& decisions, bool shouldCollectConsent);

private:
    enum class Layer { First, Second };

    ConsentPlatform();
    void Answer(const std::shared_ptr<IConsentPlatformListener>& listener, Layer layer);
    // Under `mutex`: the decisions just given become the kept ones, on the device too when a folder is named.
    void Keep(std::vector<ConsentTemplateDecision> decisions);

    mutable std::mutex mutex;
    ConsentPlatformSettings settings;
    std::optional<std::vector<ConsentTemplateDecision>> kept;
    std::optional<std::filesystem::path> folder;
    ScriptedAnswers<ConsentPlatformAnswer> script;
    JavaBridge bridge; // last: its thread stops before the rest goes
};

} // namespace Platform::Vendors
