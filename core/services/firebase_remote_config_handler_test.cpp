/*
 * Drives the handler against a fake backend and checks how often it calls back, what it fetches,
 * stores and logs. The tests share the fake with the handler: they set its answer and values
 * before Initialize and read its fetch count afterwards. Start events of the framework are raised
 * by hand, which lets a test look at the state before and after the start.
 */
#include "core/services/firebase_remote_config_handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/services/core_test_fixture.h"
#include "platform/resources/application.h"

namespace Mirvalen::Testing {
namespace {

using Firebase::FirebaseRemoteConfigHandler;
using Firebase::RemoteConfigValues;

// A backend that has started already; a fetch answers at once, or never.
class FakeRemoteConfig : public virtual Firebase::IFirebaseRemoteConfig {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() override { return initialized; }
    // Answering true sends a waiting Initialize straight to the fetch, without subscribing to the
    // start event.
    bool IsRemoteConfigInitialized() const override { return true; }
    bool IsRemoteConfigLoaded() const override { return loaded; }
    const RemoteConfigValues& RemoteConfig() const override { return values; }
    // Raises its event before returning, so the handler hears it only if it subscribed first. With
    // `answer` unset neither event is raised and the fetch stays pending.
    void FetchRemoteConfig() override
    {
        ++fetches;
        if (!answer) return;
        // The test above asks whether an answer is set, this one what it is: an answer of false
        // passes the first and raises the failure event.
        if (*answer) {
            loaded = true;
            succeeded.Invoke(values);
        } else {
            failed.Invoke();
        }
    }
    Platform::Event<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override { return succeeded; }
    Platform::Event<>& RemoteConfigLoadingFailed() override { return failed; }

    std::optional<bool> answer;  // unset: the fetch never answers
    RemoteConfigValues values;
    int fetches = 0;
    bool loaded = false;
    Platform::Event<> initialized;
    Platform::Event<const RemoteConfigValues&> succeeded;
    Platform::Event<> failed;
};

class RemoteConfigHandlerTest : public CoreTest {
protected:
    // Loads the local configuration before building the handler, so the tests make their Set calls
    // first. The null analytics object makes a waiting Initialize skip starting it. The handler is
    // built directly in the caller's variable, without a move.
    FirebaseRemoteConfigHandler Handler()
    {
        Core::Initializer().InitializeLocalConfig();
        return FirebaseRemoteConfigHandler(nullptr, remote);
    }

    // The diff stored as the permanent patch; none when nothing was applied.
    static std::optional<std::string> StoredPatch()
    {
        std::ifstream file(Platform::Application::PersistentDataPath() / "lastPatch.json", std::ios::binary);
        // A missing file gives no value, which keeps "nothing applied" apart from a stored empty
        // diff such as "{}".
        if (!file) return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
};

TEST_F(RemoteConfigHandlerTest, WaitingHandlerFetchesAndAlwaysCallsBackOnce)
{
    // One row per outcome of a fetch: `fetch` becomes the fake's answer, and an unset `applied`
    // means that no patch file may exist afterwards.
    struct Case {
        const char* name;
        std::optional<bool> fetch;
        RemoteConfigValues values;
        std::optional<std::string> applied;
        Platform::LogType line;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"a diff is applied", true, {{"CORE_CONFIG_DIFF", R"({"a":1})"}}, R"({"a":1})", Platform::LogType::Info,
         "Core Config patched with remote diff from Firebase Remote Config."},
        {"no diff under the key", true, {{"OTHER", "x"}}, std::nullopt, Platform::LogType::Warning,
         "No Core Config diff with key: CORE_CONFIG_DIFF"},
        {"an empty diff is no diff", true, {{"CORE_CONFIG_DIFF", ""}}, std::nullopt, Platform::LogType::Warning,
         "No Core Config diff with key: CORE_CONFIG_DIFF"},
        {"the fetch failed", false, {}, std::nullopt, Platform::LogType::Error,
         "Downloading Firebase Remote Config failed."},
    };
    for (const Case& c : cases) {
        log.Clear();
        config = FreshConfig();
        Set("servicesFacade/waitForRemoteConfig", "true");
        // The first row stores {"a":1}. If that file stayed, the later rows, which expect no
        // patch, would read it and fail.
        std::filesystem::remove(Platform::Application::PersistentDataPath() / "lastPatch.json");
        remote->answer = c.fetch;
        remote->values = c.values;
        auto handler = Handler();
        int calls = 0;
        handler.Initialize([&] { ++calls; });
        // The count can be checked right after Initialize because the fake answers inside the
        // fetch, so the whole path has already run.
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(StoredPatch(), c.applied) << c.name;
        if (c.applied) {
            EXPECT_EQ(Core::Config()->GetProperty("a")->Value(), "1") << c.name << ": applied live";
        }
        EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Waiting for config.")) << c.name;
        EXPECT_TRUE(log.Contains(c.line, c.text)) << c.name;
    }
}

// A count of 1 although Initialize threw shows that the callback ran before the error was raised.
// No fetch is made, since the empty key ends Initialize first.
TEST_F(RemoteConfigHandlerTest, EmptyKeyCallsBackEvenWhenItsErrorIsThrown)
{
    Set("core_firebaseRemoteConfig/coreDiffKey", "");
    Set("servicesFacade/waitForRemoteConfig", "true");
    // Turns throwing on, so that the configuration error leaves Initialize as a C++ exception that
    // EXPECT_THROW can catch.
    Exceptions::Initialize(config->GetProperty("diagnostics/throwExceptions", "true"));
    auto handler = Handler();
    int calls = 0;
    EXPECT_THROW(handler.Initialize([&] { ++calls; }), InvalidOperationException);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(remote->fetches, 0);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "Core remote config key is empty"));
}

TEST_F(RemoteConfigHandlerTest, WithoutWaitingTheFetchStartsWhenTheFrameworkHasStarted)
{
    remote->answer = true;
    remote->values = {{"PATCH", "{}"}};
    Set("core_firebaseRemoteConfig/coreDiffKey", "PATCH");
    auto handler = Handler();
    int calls = 0;
    handler.Initialize([&] { ++calls; });
    EXPECT_EQ(remote->fetches, 0);
    Core::InitializationSucceeded().Invoke();
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(StoredPatch(), std::string("{}"));
    EXPECT_EQ(calls, 1);
    // The first event made Fetch drop its start subscription, so this second one reaches no
    // handler and the count stays at 1.
    Core::InitializationSucceeded().Invoke();
    EXPECT_EQ(remote->fetches, 1) << "one fetch per start";
}

// Both rows end with one callback but at different moments: the empty key calls back inside
// Initialize and never subscribes, while "PATCH" calls back during the start event, after a fetch
// that returned only "OTHER".
TEST_F(RemoteConfigHandlerTest, WithoutWaitingAnEmptyKeyOnlyWarnsAndAnAbsentDiffIsNoPatch)
{
    struct Case {
        const char* name;
        const char* key;
        int fetches;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"empty key", "", 0, "Core remote config key is empty"},
        {"absent diff", "PATCH", 1, "No Core Config diff with key: PATCH"},
    };
    for (const Case& c : cases) {
        log.Clear();
        config = FreshConfig();
        // A new fake for each row starts its fetch count at 0, so the expected 0 and 1 do not add
        // up across rows.
        remote = std::make_shared<FakeRemoteConfig>();
        remote->answer = true;
        remote->values = {{"OTHER", "{}"}};
        Set("core_firebaseRemoteConfig/coreDiffKey", c.key);
        auto handler = Handler();
        int calls = 0;
        EXPECT_NO_THROW(handler.Initialize([&] { ++calls; })) << c.name;
        Core::InitializationSucceeded().Invoke();
        EXPECT_EQ(remote->fetches, c.fetches) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(StoredPatch(), std::nullopt) << c.name;
        EXPECT_TRUE(log.Contains(Platform::LogType::Warning, c.warning)) << c.name;
    }
}

TEST_F(RemoteConfigHandlerTest, DeinitializeDropsPendingSubscriptions)
{
    auto handler = Handler();
    int stopped = 0;
    // An empty callback is allowed, as Finish tests it before calling. At this point the handler
    // is only waiting for the framework's start.
    handler.Initialize({});
    handler.Deinitialize([&] { ++stopped; });
    EXPECT_EQ(stopped, 1);
    // Without the unsubscribing in Deinitialize this event would start a fetch and raise the count
    // to 1.
    Core::InitializationSucceeded().Invoke();
    EXPECT_EQ(remote->fetches, 0);
}

} // namespace
} // namespace Mirvalen::Testing
