// The logger configured from the configuration tree: the node's defaults, its category filters, live patches and the
// output class it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/logging/configurator/logger_configurator_output_loader.h"
#include "core/logging/configurator/logger_configurator_service.h"
#include "core/logging/configurator/register_logger_configurator_types.h"
#include "core/logging/log.h"
#include "core/logging/log_events.h"
#include "core/logging/logger.h"
#include "core/logging/console_output.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::FilteredLoggerConfigurator {
namespace {

using FilteredLogger::LogEvents;
using Platform::LogType;
using Utility::ReflectionUtility;

constexpr const char* NodeKey = "Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode";

// Each test puts a configuration document in place, lets the next message build the logger from
// it, and compares what the engine log received with what the filters should let through.
class LoggerConfiguratorTest : public ::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        // The service types go first, because the logger's types are registered on top of them.
        RegisterServiceTypes(Registry());
        RegisterLoggerConfiguratorTypes(Registry());
    }

    // The configuration document with `node` as the logger's node (none: no node at all); the framework's tree is
    // the one the logger loads when the next message builds it.
    void Start(const std::string& node)
    {
        // A node of "{}" gives a document with the node's key and no settings, while an empty
        // string gives a document without the key.
        const std::string document = node.empty() ? "{}" : std::string("{\"") + NodeKey + "\": " + node + "}";
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, document);
        // A tree cached earlier would hide the document just written, so the cache goes before the
        // load.
        ConfigTools::ResetConfigCache();
        Core::SetConfig(ConfigTools::LoadConfig());
    }

    // The texts the engine log got, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : log.Messages()) texts.push_back(message.text);
        return texts;
    }

    // One message of each severity, from LogEvents (categories Mirvalen.FilteredLogger.LogEvents.*) and from here.
    static void LogEverySeverity()
    {
        LogEvents::Info("events info");
        LogEvents::Warning("events warning");
        LogEvents::Error("events error");
        Log::Info("own info");
        Log::Warning("own warning");
        Log::Error("own error");
    }

    Testing::LogCapture log;
};

// The release settings start with Warning | Error, so two of the six messages, both infos, are
// dropped. The end of the test covers how long the shared node lives.
TEST_F(LoggerConfiguratorTest, WithoutLoggerSettingsOnlyWarningsAndErrorsReachTheEngineLog)
{
    Start("");
    // The comparison below is exact, so anything logged during the start must not count.
    log.Clear();

    LogEverySeverity();

    EXPECT_EQ(Texts(), (std::vector<std::string>{"events warning", "events error", "own warning", "own error"}));
    const auto node = LoggerConfiguratorOutputLoader::ConfigNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->OutputProviderType().fullName, "Mirvalen.FilteredLogger.Output.VantleOutput");
    EXPECT_TRUE(Log::AutogenerateCategories());
    EXPECT_EQ(Log::Logger()->OutputConfigurations().size(), 1u) << "the node replaces the built-in output";
    EXPECT_EQ(LoggerConfiguratorService().LoggerOutputConfig(), node);

    // The reset lets go of the logger's loader, and the destructor of the last loader empties the
    // shared slot. The local pointer still owns the node, so the null below speaks of the slot and
    // not of the object.
    Log::Reset();
    EXPECT_EQ(LoggerConfiguratorService().LoggerOutputConfig(), nullptr) << "no logger follows the node any more";
}

// As the expected lists show, filter 7 lets all three severities through, 4 errors only, 3 infos
// and warnings, and 0 nothing.
TEST_F(LoggerConfiguratorTest, CategoryFiltersFromTheNodeDecidePerCaller)
{
    struct Case {
        const char* name;
        const char* node;
        std::vector<std::string> shown;
    };
    // In the second case a LogEvents warning falls under both filters and takes the deeper one, 7,
    // so it is shown; info and error fall under the 0 alone and are hidden. The own messages stay
    // visible although this namespace starts with the same letters as Mirvalen.FilteredLogger, so
    // a filter has to match whole dotted parts. In the last case there is no category for the 0 to
    // match, so type filter 3 decides for both callers.
    const Case cases[] = {
        {"errors only from LogEvents, all else shown",
         R"({"releaseBuildFilterSettings": {"typeFilter": 7},
             "customCategories": [{"category": "Mirvalen.FilteredLogger.LogEvents", "logTypeFilter": 4}]})",
         {"events error", "own info", "own warning", "own error"}},
        {"the deeper category wins",
         R"({"releaseBuildFilterSettings": {"typeFilter": 7},
             "customCategories": [{"category": "Mirvalen.FilteredLogger", "logTypeFilter": 0},
                                  {"category": "Mirvalen.FilteredLogger.LogEvents.Warning", "logTypeFilter": 7}]})",
         {"events warning", "own info", "own warning", "own error"}},
        {"predefined before groups: the first of a duplicate wins",
         R"({"releaseBuildFilterSettings": {"typeFilter": 7},
             "predefinedCategories": {"name": "Predefined Categories",
                                      "categories": [{"category": "Mirvalen.FilteredLogger.LogEvents", "logTypeFilter": 4}]},
             "groupedCategories": [{"name": "mine",
                                    "categories": [{"category": "Mirvalen.FilteredLogger.LogEvents", "logTypeFilter": 7}]}]})",
         {"events error", "own info", "own warning", "own error"}},
        {"categories not derived: no category filter applies",
         R"({"releaseBuildFilterSettings": {"typeFilter": 3, "autogenerateCategories": false},
             "customCategories": [{"category": "Mirvalen.FilteredLogger.LogEvents", "logTypeFilter": 0}]})",
         {"events info", "events warning", "own info", "own warning"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has to follow the reset: a loader that finds no registered node type returns null,
        // and the case would then run on the built-in output.
        framework.Reset();
        SetUp();
        Start(c.node);
        log.Clear();
        LogEverySeverity();
        EXPECT_EQ(Texts(), c.shown);
    }
}

// The merged list holds Mirvalen.Assets three times, from the predefined group, a and b, and a
// single warning has to cover them all.
TEST_F(LoggerConfiguratorTest, DuplicateCategoriesAreReportedOnceWhenTheNodeIsLoaded)
{
    Start(R"({"predefinedCategories": {"categories": [{"category": "Mirvalen.Assets"}]},
              "groupedCategories": [{"name": "a", "categories": [{"category": "Mirvalen.Assets"}]},
                                    {"name": "b", "categories": [{"category": "Mirvalen.Assets"}]}]})");
    // This first message builds the logger, which loads the node and looks through its categories.
    Log::Warning("built");

    std::size_t warnings = 0;
    for (const auto& text : Texts()) {
        // The text pins the name to the first line of the reported list, and a message adds one to
        // the count however often it holds the name.
        if (text.find("contains duplicate categories:\nMirvalen.Assets\n") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
}

// Both patches reach a logger that is already running. The second one adds to a category list that
// may already be merged, so it works only if the update also clears the node's kept list.
TEST_F(LoggerConfiguratorTest, LivePatchesChangeTheRunningFilter)
{
    Start("{}");
    // Builds the logger with the default filter of warnings and errors, so this info is dropped.
    Log::Info("before");
    ConfigTools::ApplyPatch(std::string(R"({")") + NodeKey + R"(": {"releaseBuildFilterSettings": {"typeFilter": 7}}})",
                            false);
    Log::Info("after the filter opened");
    // This patch names only customCategories. The type filter of 7 from the first patch has to
    // survive it, which the last info message checks.
    ConfigTools::ApplyPatch(std::string(R"({")") + NodeKey +
                                R"(": {"customCategories": [{"category": "Mirvalen.FilteredLogger.LogEvents",
                                                             "logTypeFilter": 4}]}})",
                            false);
    LogEvents::Info("hidden by the added category");
    LogEvents::Error("shown by the added category");
    Log::Info("still shown");

    const auto texts = Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "before"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "after the filter opened"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "hidden by the added category"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "shown by the added category"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "still shown"), 1);
    EXPECT_EQ(Log::Logger()->OutputConfigurations().size(), 1u) << "re-added, never twice";
}

// A name that resolves to an output class puts the node in force. An unknown name, an empty one
// and a class that is no ILoggerOutput all give a type without a creator, and the logger then
// refuses the node.
TEST_F(LoggerConfiguratorTest, OnlyRegisteredOutputClassesAreCreated)
{
    // Gives the class a second name for the "Old.Console" case; the settings still report its
    // current full name.
    ReflectionUtility::AddFormerTypeName(Registry().TypeOf<FilteredLogger::Output::ConsoleOutput>(), "Old.Console");
    struct Case {
        const char* outputType;
        const char* created;  // the output in force, or nullptr when the built-in output stays
    };
    const Case cases[] = {
        {"Mirvalen.FilteredLogger.Output.ConsoleOutput", "Mirvalen.FilteredLogger.Output.ConsoleOutput"},
        {"Old.Console", "Mirvalen.FilteredLogger.Output.ConsoleOutput"},
        {"Nowhere.Output", nullptr},
        {"", nullptr},
        // Registered, but not an output.
        {"Mirvalen.FilteredLoggerConfigurator.CategoryGroup", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputType);
        // The logger of the case before would go on with its own output, so it is dropped and the
        // probe builds a new one from the new document.
        Log::Reset();
        Start(std::string(R"({"releaseBuildFilterSettings": {"typeFilter": 7, "outputType": ")") + c.outputType +
              "\"}}");
        log.Clear();
        Log::Info("probe");
        const auto entries = Log::Logger()->OutputConfigurations();
        // One entry is right for both outcomes: the node in place of the built-in output, or the
        // built-in output alone.
        ASSERT_EQ(entries.size(), 1u);
        if (c.created) {
            EXPECT_EQ(entries[0]->outputProviderType.fullName, c.created);
            EXPECT_FALSE(log.Contains(LogType::Info, "probe")) << "the console output writes to stdout";
        } else {
            // The node answers true to this question, so false shows that the entry is not the
            // node.
            EXPECT_FALSE(entries[0]->disableBuiltInOutput) << "the built-in output stays";
            EXPECT_TRUE(log.Contains(LogType::Info, "probe")) << "nothing is lost";
        }
    }
}

// Start is left out on purpose: it would load the broken document itself, whereas here the loader
// has to meet the error and catch it.
TEST_F(LoggerConfiguratorTest, UnreadableConfigurationKeepsTheBuiltInOutput)
{
    directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, "{\"a\": [1,}");
    Log::Info("shown");
    // The node's default filter would drop an info, so seeing it proves that the built-in output
    // is at work.
    EXPECT_TRUE(log.Contains(LogType::Info, "shown"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "The logger configuration could not be read"));
    EXPECT_EQ(LoggerConfiguratorOutputLoader::ConfigNode(), nullptr);
}

// The current full name and both former names have to lead to the same type object, since pointers
// are compared.
TEST_F(LoggerConfiguratorTest, TheServiceIsFoundUnderItsFormerNames)
{
    const auto* service = Registry().TypeOf<LoggerConfiguratorService>();
    for (const char* name : {"Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorService",
                             "FilteredLoggerConfigurator.LoggerConfigurator",
                             "FilteredLoggerConfigurator.LoggerConfiguratorService"}) {
        EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(name), service) << name;
    }
}

} // namespace
} // namespace Mirvalen::FilteredLoggerConfigurator
