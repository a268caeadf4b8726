/*
 * Applies configuration patches to a small JSON document in a temporary directory and checks the
 * live tree, the stored patch, its counter-patch (the original values that undo it) and the
 * identifiers kept in the stored settings. SetUp loads the document and hands the tree to Core;
 * ConfigTools::ApplyPatch then changes that tree, and Restart loads everything again as a new
 * process would. The fixture's `config` must stay the tree given to Core::SetConfig, because Live
 * reads what the patches changed through it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config/config_tools.h"
#include "core/config/register_config_types.h"
#include "core/json/json.h"
#include "core/services/core.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen {
namespace {

namespace fs = std::filesystem;
using Platform::LogType;

class ConfigPatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterConfigTypes(framework.Registry());
        StartWithDocument(directory, R"({"a": 1, "b": 2, "arr": [1, 2, 3]})");
    }

    // The looping tests call this with a directory of their own for each case and take the default
    // document, which has no `arr`.
    void StartWithDocument(const Testing::TemporaryDirectory& folder, std::string_view document = R"({"a": 1, "b": 2})")
    {
        folder.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, document);
        Start();
    }
    void Start()
    {
        // The tree the framework's start-up would hand to Core; patches go to Core::Config().
        config = ConfigTools::LoadConfig(true);
        Core::SetConfig(config);
    }
    // A new process: the stored settings are read back from their file and the document is loaded again.
    void Restart()
    {
        // Has to come before Start: the load judges the stored patch by these settings, and values
        // left in memory would hide a missing save.
        Platform::StoredSettings::Install(nullptr);
        Start();
    }

    std::string Live(const char* key) const
    {
        auto property = config->GetProperty(key);
        return property ? property->Value() : "<none>";
    }
    static fs::path Stored(std::string_view name) { return Platform::Application::PersistentDataPath() / name; }
    // Binary mode keeps the bytes exact for text and checksum comparisons. A missing file reads as
    // an empty string, just like an empty one.
    static std::string ReadStored(std::string_view name)
    {
        std::ifstream in(Stored(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Setting(std::string_view key) { return Platform::StoredSettings::Current()->GetString(key); }

    // The stored state is either complete and current, or absent.
    static void ExpectConsistentState()
    {
        // A directory under the file's name counts as absent here.
        const bool patch = fs::is_regular_file(Stored(ConfigTools::LastPatchFilename));
        const bool counter = fs::is_regular_file(Stored(ConfigTools::LastCounterPatchFilename));
        // A patch id promises the rest: both files exist, the id is the checksum of the patch
        // file's text, and the stored hash matches the present configuration.
        if (!Setting(ConfigTools::LastPatchIdKey).empty()) {
            EXPECT_TRUE(patch && counter);
            EXPECT_EQ(Setting(ConfigTools::LastPatchIdKey),
                      ConfigTools::GetChecksum(ReadStored(ConfigTools::LastPatchFilename)));
            EXPECT_EQ(Setting(ConfigTools::PatchedConfigHashKey), ConfigTools::GetConfigHash());
        } else {
            // Without an id, a leftover counter-patch is accepted only while the stored hash
            // differs from the present one.
            EXPECT_FALSE(counter && Setting(ConfigTools::PatchedConfigHashKey) == ConfigTools::GetConfigHash());
        }
    }

    // Members are built in this order and destroyed in reverse, so the directory exists before the
    // framework and outlives it.
    Testing::TemporaryDirectory directory;
    Testing::CleanFramework framework;
    Testing::LogCapture log;
    std::shared_ptr<Config> config;
};

TEST_F(ConfigPatchTest, PatchSequencesSurviveRestarts)
{
    // One patch and what must hold after it: the live values of a and b, and the exact text of the
    // counter-patch file.
    struct Step {
        const char* patch;
        const char* a;
        const char* b;
        const char* counter;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // Patches replace each other instead of adding up. After {"a": 5}, the patch {"b": 7} first
    // puts a back to 1, then sets b, leaving the counter-patch {"b":2}. When a goes from 5 to 6,
    // the counter-patch still says 1, the document's value, not 5.
    const Sequence sequences[] = {
        {"new key replaces the previous patch",
         {{R"({"a": 5})", "5", "2", R"({"a":1})"}, {R"({"b": 7})", "1", "7", R"({"b":2})"}}},
        {"same key keeps the original value", {{R"({"a": 5})", "5", "2", R"({"a":1})"}, {R"({"a": 6})", "6", "2", R"({"a":1})"}}},
        {"emptied patch restores the original", {{R"({"a": 5, "b": 8})", "5", "8", R"({"a":1,"b":2})"}, {"{}", "1", "2", "{}"}}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Testing::TemporaryDirectory fresh;
        StartWithDocument(fresh);
        for (const auto& step : sequence.steps) {
            SCOPED_TRACE(step.patch);
            ConfigTools::ApplyPatch(step.patch, true);
            EXPECT_EQ(Live("a"), step.a);
            EXPECT_EQ(Live("b"), step.b);
            EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), step.counter);
            // The patch is stored exactly as passed, spaces included; its id is computed from this
            // text.
            EXPECT_EQ(ReadStored(ConfigTools::LastPatchFilename), step.patch);
            // Restarting after each step makes the next patch build on what was read back from
            // disk.
            Restart();
            EXPECT_EQ(Live("a"), step.a);
            EXPECT_EQ(Live("b"), step.b);
            ExpectConsistentState();
        }
    }
    // The log is not cleared in this test, so this covers every step and restart.
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(ConfigPatchTest, IdenticalPatchIsIgnoredUnlessItsFileIsGone)
{
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    // Marks the live tree: if the identical patch were applied again, a would return to 5.
    config->GetProperty("a")->Update("40");
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    EXPECT_TRUE(log.Contains(LogType::Info, "New patch is identical to currently applied one"));
    EXPECT_EQ(Live("a"), "40");

    // The id in the settings still matches, but without the file the patch counts as new and is
    // applied and stored again.
    fs::remove(Stored(ConfigTools::LastPatchFilename));
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    EXPECT_EQ(Live("a"), "5");
    EXPECT_TRUE(fs::is_regular_file(Stored(ConfigTools::LastPatchFilename)));
}

TEST_F(ConfigPatchTest, AddedKeyIsTakenBackAsNull)
{
    ConfigTools::ApplyPatch(R"({"c": 3})", true);
    // The document has no c, so its original value is recorded as null. Undoing therefore leaves c
    // present with null instead of removing it.
    EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), R"({"c":null})");
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    EXPECT_EQ(Live("c"), "null");
    EXPECT_EQ(Live("a"), "5");
}

TEST_F(ConfigPatchTest, ArrayIsPatchedElementByElement)
{
    // Only the indexes in the patch change: [1, 2, 3] becomes 9, 8, 3. The counter-patch is an
    // object keyed by index, so it can name just the replaced elements.
    ConfigTools::ApplyPatch(R"({"arr": [9, 8]})", true);
    EXPECT_EQ(Live("arr/0"), "9");
    EXPECT_EQ(Live("arr/1"), "8");
    EXPECT_EQ(Live("arr/2"), "3");
    EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), R"({"arr":{"0":1,"1":2}})");
}

TEST_F(ConfigPatchTest, CounterPatchDoesNotFollowTheLiveTree)
{
    // The first tree only selects the key; its 0 does not appear in the result. The counter-patch
    // must hold its own copy of the value, or the update to 77 would overwrite the original 1
    // needed for undoing.
    auto counter = ConfigTools::ThreeWayMerge(*Serialization::Json::GetPropertyTreeFromJson(R"({"a":0})"),
                                              config.get(), config.get());
    config->GetProperty("a")->Update("77");
    EXPECT_EQ(counter->GetProperty("a")->Value(), "1");
}

TEST_F(ConfigPatchTest, NonPermanentPatchChangesOnlyTheLiveTree)
{
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    const std::string counter = ReadStored(ConfigTools::LastCounterPatchFilename);
    // The temporary patch also displaces the permanent one in the live tree, so a returns to 1.
    // The files still describe {"a": 5}, which the restart brings back.
    ConfigTools::ApplyPatch(R"({"b": 7})", false);
    EXPECT_EQ(Live("a"), "1");
    EXPECT_EQ(Live("b"), "7");
    EXPECT_EQ(ReadStored(ConfigTools::LastPatchFilename), R"({"a": 5})");
    EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), counter);
    Restart();
    EXPECT_EQ(Live("a"), "5");
    EXPECT_EQ(Live("b"), "2");
}

TEST_F(ConfigPatchTest, RefusedPatchLeavesTreeAndStoredStateAlone)
{
    // `prepare` runs after {"a": 5} was stored and before the patch that must be refused.
    struct Case {
        const char* name;
        void (*prepare)();
        const char* error;
    };
    const Case cases[] = {
        {"invalid patch", [] {}, "Unable to apply patch. Invalid json format. Details in exception:\n"},
        {"emptied counter-patch",
         [] { std::ofstream(Stored(ConfigTools::LastCounterPatchFilename), std::ios::trunc).flush(); },
         "Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryDirectory fresh;
        StartWithDocument(fresh);
        ConfigTools::ApplyPatch(R"({"a": 5})", true);
        c.prepare();
        // Read after `prepare`, so in the second case this is the emptied file, which the refusal
        // must leave empty.
        const std::string counter = ReadStored(ConfigTools::LastCounterPatchFilename);
        log.Clear();
        // The patch is chosen by the case's name, so renaming "invalid patch" would change what is
        // tested.
        ConfigTools::ApplyPatch(std::string_view(c.name) == "invalid patch" ? R"({"b": })" : R"({"b": 7})", true);
        EXPECT_TRUE(log.Contains(LogType::Error, c.error));
        EXPECT_EQ(Live("a"), "5");
        EXPECT_EQ(Live("b"), "2");
        EXPECT_EQ(ReadStored(ConfigTools::LastPatchFilename), R"({"a": 5})");
        EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), counter);
        // Loading gives a = 5 even with an emptied counter-patch: its content matters for
        // replacing a patch, not for starting with one.
        Restart();
        EXPECT_EQ(Live("a"), "5");
        ExpectConsistentState();
    }
}

TEST_F(ConfigPatchTest, StoredPatchOfAnotherBuildIsDiscarded)
{
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    Platform::StoredSettings::Current()->SetString(ConfigTools::PatchedConfigHashKey, "another build");
    // Restart drops the settings object, so the changed hash must be on disk first.
    Platform::StoredSettings::Current()->Save();
    Restart();
    EXPECT_EQ(Live("a"), "1");
    EXPECT_FALSE(fs::exists(Stored(ConfigTools::LastPatchFilename)));
    EXPECT_FALSE(fs::exists(Stored(ConfigTools::LastCounterPatchFilename)));
    EXPECT_EQ(Setting(ConfigTools::LastPatchIdKey), "");
    EXPECT_EQ(Setting(ConfigTools::PatchedConfigHashKey), "");
}

TEST_F(ConfigPatchTest, DamagedStoredPatchIsDiscardedAndTheStartGoesOn)
{
    const char* damages[] = {R"({"a": )", R"({"a": 6})"}; // unparsable; not the patch its id names
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        Testing::TemporaryDirectory fresh;
        StartWithDocument(fresh);
        ConfigTools::ApplyPatch(R"({"a": 5})", true);
        // Only the patch file is damaged; the counter-patch and the settings stay as the
        // successful patch left them.
        fresh.Write(Stored(ConfigTools::LastPatchFilename), damage);
        log.Clear();
        ASSERT_NO_THROW(Restart());
        EXPECT_EQ(Live("a"), "1");
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_FALSE(fs::exists(Stored(ConfigTools::LastPatchFilename)));
        EXPECT_EQ(Setting(ConfigTools::LastPatchIdKey), "");
    }
}

TEST_F(ConfigPatchTest, FailedWriteLeavesNoHalfStoredPatch)
{
    // A directory where the patch file goes makes its replacement fail after the counter-patch was written.
    ConfigTools::ApplyPatch(R"({"a": 5})", true);
    // The file must go first, since a directory cannot be created under its name.
    fs::remove(Stored(ConfigTools::LastPatchFilename));
    directory.Write(Stored(ConfigTools::LastPatchFilename) / "blocker", "x");
    log.Clear();

    ConfigTools::ApplyPatch(R"({"b": 7})", true);
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not save patch on the disk because of I/O Exception"));
    EXPECT_EQ(Live("b"), "7"); // the live update still happens
    ExpectConsistentState();

    Restart();
    // The earlier patch is lost along with the failed one, so the start falls back to the plain
    // document.
    EXPECT_EQ(Live("a"), "1");
    EXPECT_EQ(Live("b"), "2");
    ExpectConsistentState();

    // The directory is not empty, so fs::remove would fail on it. Once it is gone, the same patch
    // is stored normally, with b's original 2 in the counter-patch and no trace of a.
    fs::remove_all(Stored(ConfigTools::LastPatchFilename));
    ConfigTools::ApplyPatch(R"({"b": 7})", true);
    EXPECT_EQ(ReadStored(ConfigTools::LastCounterPatchFilename), R"({"b":2})");
    Restart();
    EXPECT_EQ(Live("b"), "7");
}

} // namespace
} // namespace Mirvalen
