/*
 * Checks the consent platform's answers, its recorded calls and its decisions file. The fixture
 * treats each StartRun as a fresh process over the same temporary storage, and its helpers show a
 * layer, flush the bridge and return the latest answer, so a test reads as a sequence of runs.
 * Expected answers are mostly built with AnswerJson, while the first test spells the JSON out. The
 * parameterised suite puts unusable content where the decisions file belongs and expects the user
 * to be asked again.
 */
#include "platform/vendors/consent_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/resources/application.h"
#include "platform/vendors/simulated_vendors.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Platform::Vendors {
namespace {

// Callbacks arrive on the platform's thread, hence the mutex. Failures go into the same list with
// a prefix, so one comparison covers both the kind and the order of the answers.
struct RecordingListener final : IConsentPlatformListener {
    std::mutex mutex;
    std::vector<std::string> answers;
    void ResponseReceived(std::string json) override
    {
        std::lock_guard lock(mutex);
        answers.push_back(json);
    }
    void ResponseFailed(std::string errorMessage) override
    {
        std::lock_guard lock(mutex);
        answers.push_back("failed: " + errorMessage);
    }
};

TEST(ConsentPlatformTest, KeepsTheDecisionForTheRunAndPlaysScriptedAnswersFirst)
{
    // The platform is a singleton shared by all tests in the process, so its state is cleared
    // before and after.
    ResetSimulatedVendors();
    auto& platform = ConsentPlatform::getInstance();
    platform.Configure({.decisions = {{"t\n1", true}}});
    auto listener = std::make_shared<RecordingListener>();
    // The first show uses up this failure and decides nothing. The second show is therefore the
    // one that decides and says true, and the third says false.
    platform.ScriptNext({.failure = "offline"});
    platform.showFirstLayerIfNeeded(listener, true, 2, false);
    platform.showFirstLayerIfNeeded(listener, true, 2, false);
    platform.showSecondLayer(listener, false);
    // Once flushed, no callback is pending, so the list can be read below without the lock.
    platform.Bridge().Flush();
    EXPECT_EQ(listener->answers,
              (std::vector<std::string>{
                  "failed: offline",
                  R"({"consents":[{"templateId":"t\u000a1","status":true}],"shouldCollectConsent":true})",
                  R"({"consents":[{"templateId":"t\u000a1","status":true}],"shouldCollectConsent":false})"}));
    EXPECT_EQ(platform.Bridge().Methods(),
              (std::vector<std::string>{"getInstance", "showFirstLayerIfNeeded", "getInstance", "showFirstLayerIfNeeded",
                                        "getInstance", "showSecondLayer"}));
    // Each show records getInstance first, so index 1 is the first showFirstLayerIfNeeded.
    EXPECT_EQ(platform.Bridge().Calls()[1].arguments, (std::vector<std::string>{"listener", "true", "2", "false"}));
    ResetSimulatedVendors();
}

// The platform over the device's storage: each StartRun is a new process of the app on the same device, the
// persistent folder being the application's as the test directory sets it.
class ConsentPlatformStoreTest : public ::testing::Test {
protected:
    ConsentPlatformStoreTest() { ResetSimulatedVendors(); }
    // The body runs before the members are destroyed, so the platform lets go of the folder while
    // the temporary directory still exists.
    ~ConsentPlatformStoreTest() override { ResetSimulatedVendors(); }

    // `choices`: what the device's vendor file says the user picks when the dialog is shown.
    void StartRun(std::vector<ConsentTemplateDecision> choices)
    {
        // The order matters: KeepDecisionsIn comes last so that stored decisions replace
        // `choices`. Configuring afterwards would put the choices over what the file held.
        platform.Reset();
        platform.Configure({.decisions = std::move(choices)});
        platform.KeepDecisionsIn(Folder());
    }
    std::string FirstLayer() { return Answer([&] { platform.showFirstLayerIfNeeded(listener, true, 0, false); }); }
    std::string SecondLayer() { return Answer([&] { platform.showSecondLayer(listener, true); }); }

    static std::filesystem::path Folder() { return Application::PersistentDataPath(); }
    static std::filesystem::path File() { return Folder() / ConsentPlatform::DecisionsFileName; }
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before the platform reads it.
    static void WriteFile(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    static std::string ReadFile()
    {
        // A missing file reads as empty text here, so tests that care about its absence ask for
        // exists() instead.
        std::ifstream stream(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }
    static std::string Json(const std::vector<ConsentTemplateDecision>& decisions, bool shouldCollect)
    {
        return ConsentPlatform::AnswerJson(decisions, shouldCollect);
    }

    // Both lists hold the same ids in the same order, but the first and last statuses are flipped
    // in `changed`, so an answer shows which list it came from.
    const std::vector<ConsentTemplateDecision> shipped{
        {"42vRvlulK96R-F", true}, {"Gx9iMF__f", true}, {"9dchbL797", false}};
    const std::vector<ConsentTemplateDecision> changed{
        {"42vRvlulK96R-F", false}, {"Gx9iMF__f", true}, {"9dchbL797", true}};
    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
    ConsentPlatform& platform = ConsentPlatform::getInstance();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();

private:
    template <typename F>
    std::string Answer(F show)
    {
        show();
        // The flush must precede the lock: the listener takes the same mutex in its callback, and
        // waiting for it while holding that mutex would never end.
        platform.Bridge().Flush();
        std::lock_guard lock(listener->mutex);
        return listener->answers.empty() ? std::string("(no answer)") : listener->answers.back();
    }
};

TEST_F(ConsentPlatformStoreTest, AFreshDeviceAsksOnceAndTheNextRunAnswersTheStoredDecisionsWithoutTheDialog)
{
    StartRun(shipped);
    EXPECT_FALSE(platform.KeptDecisions());
    // Naming the folder writes nothing; the file appears with the first successful answer.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(FirstLayer(), Json(shipped, true));
    EXPECT_EQ(FirstLayer(), Json(shipped, false)) << "the same run no longer needs the dialog";
    EXPECT_TRUE(std::filesystem::exists(File()));

    // What the user would pick now does not matter: the dialog is not shown again.
    StartRun(changed);
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(platform.KeptDecisions());
    EXPECT_EQ(platform.KeptDecisions()->size(), shipped.size());
    EXPECT_EQ(FirstLayer(), Json(shipped, false));
    EXPECT_TRUE(log.Contains(LogType::Info, "decisions of an earlier run (3) loaded"));
    // The first run started without a file, so this also shows that a missing file is not worth a
    // warning.
    EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0U);
}

TEST_F(ConsentPlatformStoreTest, DecisionsChangedOnTheSettingsScreenAreTheOnesKept)
{
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(shipped, true));
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(shipped, false));
    // The user changes them on the settings screen of that run.
    platform.Configure({.decisions = changed});
    // Configure leaves the run decided, so the flag stays false, while the differing list makes
    // Store rewrite the file. The next run, configured with `shipped`, must then answer `changed`.
    EXPECT_EQ(SecondLayer(), Json(changed, false));
    EXPECT_EQ(FirstLayer(), Json(changed, false));
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(changed, false));
    // The settings screen shown before any decision asks as the dialog does, and decides too.
    std::filesystem::remove(File());
    // With the file gone the run starts undecided, so `changed` is this run's own choice and the
    // second layer reports true.
    StartRun(changed);
    EXPECT_EQ(SecondLayer(), Json(changed, true));
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(changed, false));
}

TEST_F(ConsentPlatformStoreTest, AFailedAnswerDecidesNothingAndResetLeavesTheDeviceFileInPlace)
{
    StartRun(shipped);
    platform.ScriptNext({.failure = "offline"});
    EXPECT_EQ(FirstLayer(), "failed: offline");
    // A failed answer must not write the file either, or the next run would skip the dialog.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(FirstLayer(), Json(shipped, true));
    const std::string stored = ReadFile();
    ResetSimulatedVendors(); // as rovanta does at its exit
    EXPECT_EQ(ReadFile(), stored);
    EXPECT_FALSE(platform.KeptDecisions()) << "the new process has loaded nothing yet";
    // Without a folder named (a test that never launches the app), decisions last for the run only.
    platform.Configure({.decisions = changed});
    // Reset cleared the decision, so the flag is true again; with no folder named, Store returns
    // early and the file keeps the earlier text.
    EXPECT_EQ(FirstLayer(), Json(changed, true));
    EXPECT_EQ(ReadFile(), stored);
}

TEST_F(ConsentPlatformStoreTest, TemplateIdsOfAnyBytesComeBackAsGiven)
{
    // The ids cover a blank, a literal "%20" that must not turn into a blank (it is stored as
    // "%2520"), a newline, a control byte, a two-byte UTF-8 character, an empty id and a lone
    // percent sign.
    const std::vector<ConsentTemplateDecision> odd{{"a b%20\nc\x01\xc3\xa9", true}, {"", false}, {"%", true}};
    StartRun(odd);
    EXPECT_EQ(FirstLayer(), Json(odd, true));
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(odd, false));
    EXPECT_EQ(log.Count(LogType::Warning), 0U);
}

// `name` becomes the last part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct DamagedFile {
    const char* name;
    std::string text;
};

class ConsentPlatformDamagedFileTest : public ConsentPlatformStoreTest,
                                       public ::testing::WithParamInterface<DamagedFile> {};

// Whatever lies in the file's place, the user is asked again and nothing counts as granted that this run's user
// did not grant; the next decision replaces the file.
TEST_P(ConsentPlatformDamagedFileTest, CountsAsNoDecisionLoggedOnceAndIsReplacedByTheNextDecision)
{
    const std::string& text = GetParam().text;
    // The text "(folder)" is a marker, not content: a folder takes the file's place, which can
    // neither be read as a file nor be replaced by renaming a file over it.
    if (text == "(folder)") {
        std::filesystem::create_directories(File() / "inside");
    } else {
        WriteFile(text);
    }
    // Everything is denied here, so a grant leaking out of a damaged file, such as the two in
    // CountTooHigh, would show in the answer.
    const std::vector<ConsentTemplateDecision> denied{{"42vRvlulK96R-F", false}, {"Gx9iMF__f", false}};
    StartRun(denied);
    EXPECT_FALSE(platform.KeptDecisions());
    EXPECT_EQ(FirstLayer(), Json(denied, true));
    EXPECT_EQ(SecondLayer(), Json(denied, false));
    // Still one warning after two shows, because the file is judged only when the folder is named.
    EXPECT_EQ(log.Count(LogType::Warning), 1U);
    EXPECT_TRUE(log.Contains(LogType::Warning, "counts as no decision"));
    if (text == "(folder)") {
        EXPECT_TRUE(log.Contains(LogType::Error, "cannot store the user's decisions")) << "kept for the run only";
        // The failed store does not undo the decision, so the same run no longer asks.
        EXPECT_EQ(FirstLayer(), Json(denied, false));
        return;
    }
    // Configured with grants, this run still answers the denials, which proves that the damaged
    // file was replaced by a readable one.
    StartRun(shipped);
    EXPECT_EQ(FirstLayer(), Json(denied, false));
}

// Repeats the platform's first line, which is local to its source file, so a change there has to
// be made here too. It is defined above the suite because the parameters below are built from it.
const std::string Header = "rovanta consent platform decisions 1\n";

// Most cases break one rule of the format: CountTooHigh claims 3 decisions over 2 lines, and
// CarriageReturns already fails at "count 1\r". Binary passes its length, 3 + 7 = 10 bytes,
// because its leading zero byte would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Files, ConsentPlatformDamagedFileTest,
    ::testing::Values(DamagedFile{"Empty", ""}, DamagedFile{"OtherProgram", "{\"consents\":[]}\n"},
                      DamagedFile{"OtherVersion", "rovanta consent platform decisions 2\ncount 0\n"},
                      DamagedFile{"CountTooHigh", Header + "count 3\ngranted 42vRvlulK96R-F\ngranted Gx9iMF__f\n"},
                      DamagedFile{"LastLineCut", Header + "count 1\ngranted Gx9iMF__f"},
                      DamagedFile{"UnknownStatus", Header + "count 1\nmaybe Gx9iMF__f\n"},
                      DamagedFile{"BadEscape", Header + "count 1\ngranted Gx9%G1\n"},
                      DamagedFile{"CutEscape", Header + "count 1\ngranted Gx9%4\n"},
                      DamagedFile{"RawBlankInId", Header + "count 1\ngranted Gx9 iMF\n"},
                      DamagedFile{"CarriageReturns", Header + "count 1\r\ngranted Gx9iMF__f\r\n"},
                      DamagedFile{"Binary", std::string("\0\xff\x01granted", 10)},
                      DamagedFile{"AFolderInItsPlace", "(folder)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Platform::Vendors
