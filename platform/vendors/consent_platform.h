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
// decisions are the user's: every answer carries them, and "shouldCollectConsent" is true until an answer has been
// given (the dialog was shown and the user decided). A failed answer decides nothing.
//
// Across runs the platform keeps, in the file DecisionsFileName of the named folder, the decisions of its last answer
// (replaced whole when they change: a temporary file renamed over it, so a killed process leaves the old or the new
// decisions). Naming the folder loads them: they replace the configured decisions and count as given, so the dialog
// is not shown again. A missing file is a fresh device; a file that cannot be read or is not one this platform wrote
// counts as no decision (logged once, when it is loaded) and is replaced by the next answer; decisions that cannot be
// stored are logged and last for the run. Reset forgets the folder but never touches the file.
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
    bool operator==(const ConsentTemplateDecision&) const = default;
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
    // Keeps the decisions in `folder` from now on (created when they are first stored). Decisions stored there by an
    // earlier run become the configured ones, as given; without a usable file none counts as given yet.
    void KeepDecisionsIn(const std::filesystem::path& folder);
    // The decisions the user has given; none until the platform has answered once.
    std::optional<std::vector<ConsentTemplateDecision>> KeptDecisions() const;
    void ScriptNext(ConsentPlatformAnswer answer);
    JavaBridge& Bridge() { return bridge; }
    // Back to the start of a new process on the same device: nothing kept in memory, no folder named, nothing
    // scripted, no calls recorded. The decisions file stays where it is, as the device keeps it.
    void Reset();

    // The answer JSON for `decisions`.
    static std::string AnswerJson(const std::vector<ConsentTemplateDecision>& decisions, bool shouldCollectConsent);

private:
    ConsentPlatform();
    void Answer(const std::shared_ptr<IConsentPlatformListener>& listener);
    // Under `mutex`: stores the configured decisions in the folder, when one is named and they differ from its file.
    void Store();

    mutable std::mutex mutex;
    ConsentPlatformSettings settings;
    bool decided = false;
    std::optional<std::filesystem::path> folder;
    std::optional<std::vector<ConsentTemplateDecision>> stored; // what the folder's file holds, as far as known
    ScriptedAnswers<ConsentPlatformAnswer> script;
    JavaBridge bridge; // last: its thread stops before the rest goes
};

} // namespace Platform::Vendors
