/*
 * Exercises message filtering, configuration changes, loaders and the two built outputs, first on
 * Logger objects local to a test and then through the process-wide Log front. Test configurations
 * are plain structs whose fields are set before AddConfig, because the logger reads them at that
 * moment. What was written is then read back from a recording output or from the captured engine
 * log. Tests that use the front reset it and the loader registry before and after each run; the
 * others need no cleanup, since their logger ends with the test.
 */
#include "core/logging/logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/console_output.h"
#include "core/logging/log.h"
#include "core/logging/log_events.h"
#include "core/logging/vantle_output.h"
#include "testing/log_capture.h"

namespace Mirvalen::FilteredLogger {
namespace {

using Platform::LogType;

// An output that remembers every line it is handed; safe from any thread.
class RecordingOutput : public ILoggerOutput {
public:
    struct Line {
        std::string text;
        Severity severity;
        // Tells which Log overload was called, not what the context held: a null or empty context
        // still gives true.
        bool withContext;
    };
    void Log(std::string_view message, std::uint32_t, Severity severity, LogContext) override
    {
        Record({std::string(message), severity, true});
    }
    void Log(std::string_view message, std::uint32_t, Severity severity) override
    {
        Record({std::string(message), severity, false});
    }
    // Returns a copy made under the lock, so a test can inspect the lines without holding up
    // threads that still log.
    std::vector<Line> Lines() const
    {
        std::lock_guard lock(mutex);
        return lines;
    }

private:
    void Record(Line line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

// A configuration made of plain fields. Left as it is, it filters nothing, has no categories and
// writes through VantleOutput, so its messages turn up in LogCapture beside those of the built-in
// output.
class TestConfig : public ILoggerOutputConfig {
public:
    std::optional<std::vector<CategoryConfig>> Categories() const override { return categories; }
    Severity TypeFilter() const override { return typeFilter; }
    LoggerOutputType OutputProviderType() const override { return outputType; }
    bool DisableBuiltInOutput() const override { return disableBuiltInOutput; }

    // Writes to `output` (one shared instance per output class name).
    TestConfig& To(std::shared_ptr<RecordingOutput> output, std::string className = "Test.RecordingOutput")
    {
        // The factory hands out the captured instance instead of making a new one, which lets the
        // test read the lines afterwards. The logger shares outputs by class name, so
        // configurations meant to have separate outputs need different names here.
        outputType = {std::move(className), [output] { return output; }};
        return *this;
    }

    std::optional<std::vector<CategoryConfig>> categories;
    Severity typeFilter = UnsetSeverityFilter;
    LoggerOutputType outputType = LoggerOutputType::Of<Output::VantleOutput>();
    bool disableBuiltInOutput = false;
};

// A loader driven by its fields: a null config stands for a source with nothing to load, and a
// test raises changed itself to play a later configuration change.
class TestLoader : public ILoggerOutputConfigLoader {
public:
    ConfigChangedEvent& LoggerOutputConfigChangedFrom() override { return changed; }
    bool AutogenerateCategories() const override { return autogenerate; }
    std::shared_ptr<ILoggerOutputConfig> Load() override
    {
        // Logs from inside Load, which runs while the logger is still being built, to exercise
        // that re-entry.
        if (logWhileLoading) Log::Warning("loading logger config");
        ++loads;
        return config;
    }

    ConfigChangedEvent changed;
    std::shared_ptr<ILoggerOutputConfig> config;
    bool autogenerate = false;
    bool logWhileLoading = false;
    int loads = 0;
};

// Lists the configurations in force by address and in logger order, so that an expectation checks
// both identity and position. The pointers do not own anything; use them while the configurations
// are alive.
std::vector<const ILoggerOutputConfig*> ConfigsOf(const Logger& logger)
{
    std::vector<const ILoggerOutputConfig*> configs;
    for (const auto& entry : logger.OutputConfigurations()) configs.push_back(entry->config.get());
    return configs;
}

// A logger without loaders has just its built-in configuration, so three calls must give exactly
// three entries. The priority 4000000000 does not fit a signed 32-bit integer, whose maximum is
// 2147483647, and would turn negative if it were narrowed to one.
TEST(LoggerTest, BuiltInOutputWritesEverySeverityAndPriorityOnceToTheEngineLog)
{
    Testing::LogCapture log;
    Logger logger;
    logger.Log("i", 0, Severity::Info);
    logger.Log("w", 7, Severity::Warning);
    logger.Log("e", 4000000000u, Severity::Error, LogContext{});
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, LogType::Info);
    EXPECT_EQ(messages[1].type, LogType::Warning);
    EXPECT_EQ(messages[2].type, LogType::Error);
    EXPECT_EQ(messages[2].text, "e") << "nothing is added to the text";
}

TEST(LoggerTest, SeverityPriorityAndCategoryDecideWhatIsShown)
{
    const CategoryList loadResource =
        CallerCategories::Parse("void Mirvalen::Assets::AssetsService::LoadResource(const std::string&)");
    const CategoryList otherAssets = CallerCategories::Parse("void Mirvalen::Assets::Cache::Clean()");
    const CategoryList ui = CallerCategories::Parse("void Mirvalen::UI::Window::Show()");
    // A list that is present but empty, unlike null: null asks the logger to derive categories
    // from the caller, while this says there are none to match.
    const auto empty = std::make_shared<const std::vector<std::string>>();
    const std::vector<CategoryConfig> categories = {
        {.category = "Mirvalen.Assets", .logTypeFilter = Severity::Warning},
        {.category = "Mirvalen.Assets.AssetsService"},
        {.category = "Mirvalen.UI.Window.Show", .minimumPriority = 5},
    };
    struct Case {
        Severity typeFilter;
        bool withCategories;
        Severity severity;
        std::uint32_t priority;
        CategoryList caller;
        bool shown;
    };
    // For otherAssets the deepest match is Mirvalen.Assets, so Info is hidden and Warning passes;
    // loadResource also matches the deeper AssetsService entry, which sets no filter, so its Info
    // passes. The minimum priority is inclusive: with 5 set, 4 is hidden and 5 is shown. A caller
    // matching no entry, such as Mirvalen.Net, is shown. In the last row the category alone would
    // let the Warning through, but the type filter has already refused it.
    const std::vector<Case> cases = {
        {Severity::Warning | Severity::Error, false, Severity::Info, 0, nullptr, false},
        {Severity::Warning | Severity::Error, false, Severity::Error, 0, nullptr, true},
        {UnsetSeverityFilter, false, Severity::Info, 0, otherAssets, true},
        {UnsetSeverityFilter, true, Severity::Info, 0, loadResource, true},   // deepest category wins
        {UnsetSeverityFilter, true, Severity::Info, 0, otherAssets, false},   // Mirvalen.Assets: warnings only
        {UnsetSeverityFilter, true, Severity::Warning, 0, otherAssets, true},
        {UnsetSeverityFilter, true, Severity::Info, 4, ui, false},            // below the minimum priority
        {UnsetSeverityFilter, true, Severity::Info, 5, ui, true},
        {UnsetSeverityFilter, true, Severity::Info, 0, CallerCategories::Parse("void Mirvalen::Net::Get()"), true},
        {UnsetSeverityFilter, true, Severity::Info, 0, empty, true},
        {Severity::Error, true, Severity::Warning, 0, otherAssets, false},    // type filter before categories
    };
    Testing::LogCapture log;
    Logger logger;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A new configuration per case, added after its fields are set and removed at the end,
        // keeps one case from affecting the next.
        auto config = std::make_shared<TestConfig>();
        config->typeFilter = c.typeFilter;
        if (c.withCategories) config->categories = categories;
        logger.AddConfig(config);
        // Copied because CanDisplayLog takes the list by non-const reference and may fill in a
        // null one.
        CategoryList callerCategories = c.caller;
        // A null entry answers yes to everything, so if the configuration had not been added, the
        // cases expecting false would fail.
        const auto entry = logger.FindConfiguration(*config);
        EXPECT_EQ(logger.CanDisplayLog(entry.get(), c.priority, c.severity, callerCategories), c.shown)
            << "case " << i;
        logger.RemoveConfig(config);
    }
}

TEST(LoggerTest, CategoriesAreDerivedOnlyWhenACategoryFilterAsks)
{
    Logger logger;
    auto config = std::make_shared<TestConfig>();
    config->typeFilter = Severity::Warning | Severity::Error;
    config->categories = std::vector<CategoryConfig>{{.category = "Mirvalen"}};
    logger.AddConfig(config);
    const auto entry = logger.FindConfiguration(*config);

    // Starts null and is passed to both calls, so it shows which of them derived the categories.
    CategoryList categories;
    EXPECT_FALSE(logger.CanDisplayLog(entry.get(), 0, Severity::Info, categories));
    EXPECT_EQ(categories, nullptr) << "an Info message is dropped before categories are looked at";

    EXPECT_TRUE(logger.CanDisplayLog(entry.get(), 0, Severity::Error, categories));
    ASSERT_NE(categories, nullptr);
    // The last element is the full path down to the calling function. The caller here is the test
    // body, which GoogleTest places in a class named after the suite and the test, so renaming
    // this test changes the expected text.
    EXPECT_EQ(categories->back(),
              "Mirvalen.FilteredLogger.LoggerTest_CategoriesAreDerivedOnlyWhenACategoryFilterAsks_Test.TestBody")
        << "derived from the caller and handed back";
}

TEST(LoggerTest, ReplacingConfigTakesTheBuiltInOutputOutUntilItIsRemoved)
{
    Testing::LogCapture log;
    Logger logger;
    // Noted before the replacing configuration takes the built-in one out of the list, to
    // recognise the same object when it returns.
    const auto* builtIn = ConfigsOf(logger).at(0);
    auto output = std::make_shared<RecordingOutput>();
    auto replacing = std::make_shared<TestConfig>();
    replacing->To(output).disableBuiltInOutput = true;
    auto extra = std::make_shared<TestConfig>();
    // A second class name with the same output object behind it: one message passing both
    // configurations is recorded twice, which is why two lines are expected below.
    extra->To(output, "Test.Other");

    logger.AddConfig(extra);
    logger.AddConfig(replacing);
    // The list goes from built-in, extra to extra, replacing: the built-in entry leaves and the
    // others keep the order in which they were added.
    EXPECT_EQ(ConfigsOf(logger), (std::vector<const ILoggerOutputConfig*>{extra.get(), replacing.get()}));
    EXPECT_EQ(logger.DefaultOutputConfiguration()->config, replacing);
    logger.Log("quiet", 0, Severity::Info);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(output->Lines().size(), 2u);

    logger.RemoveConfig(replacing);
    EXPECT_EQ(ConfigsOf(logger), (std::vector<const ILoggerOutputConfig*>{extra.get(), builtIn}))
        << "the built-in output comes back at the end";
    EXPECT_EQ(logger.DefaultOutputConfiguration()->config.get(), builtIn);
    logger.RemoveConfig(replacing);  // not in force: nothing happens
    EXPECT_EQ(ConfigsOf(logger).size(), 2u);
}

TEST(LoggerTest, ConfigurationsNamingTheSameOutputClassShareOneOutput)
{
    Logger logger;
    int created = 0;
    auto makeConfig = [&] {
        auto config = std::make_shared<TestConfig>();
        // Counts factory calls. Both configurations carry their own factory object but the same
        // name, and the name is what decides whether an existing output is reused.
        config->outputType = {"Test.Counted", [&created] {
                                  ++created;
                                  return std::make_shared<RecordingOutput>();
                              }};
        return config;
    };
    auto first = makeConfig();
    auto second = makeConfig();
    logger.AddConfig(first);
    logger.AddConfig(second);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(logger.FindConfiguration(*first)->output, logger.FindConfiguration(*second)->output);
}

TEST(LoggerTest, DuplicateCategoriesWarnOnceAndTheFirstIsUsed)
{
    Testing::LogCapture log;
    Logger logger;
    auto config = std::make_shared<TestConfig>();
    // Five entries shrink to two. Mirvalen.Assets occurs three times and its first filter, Error,
    // survives; it then sorts ahead of Mirvalen because it is one level deeper.
    config->categories = std::vector<CategoryConfig>{
        {.category = "Mirvalen"},
        {.category = "Mirvalen.Assets", .logTypeFilter = Severity::Error},
        {.category = "Mirvalen.Assets", .logTypeFilter = Severity::All},
        {.category = "Mirvalen"},
        {.category = "Mirvalen.Assets"},
    };
    logger.AddConfig(config);

    const auto entry = logger.FindConfiguration(*config);
    ASSERT_EQ(entry->sortedCategories.size(), 2u);
    EXPECT_EQ(entry->sortedCategories[0].category, "Mirvalen.Assets");
    EXPECT_EQ(entry->sortedCategories[0].logTypeFilter, Severity::Error);
    EXPECT_EQ(entry->sortedCategories[1].category, "Mirvalen");
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, LogType::Warning);
    // Each duplicated category is listed once, deepest first, although Mirvalen comes first in the
    // input and Mirvalen.Assets has two surplus entries. The text also holds the full C++ name of
    // TestConfig, so moving or renaming that class changes it.
    EXPECT_EQ(messages[0].text,
              "Output config 'Mirvalen.FilteredLogger.(anonymous namespace).TestConfig' contains duplicate "
              "categories:\nMirvalen.Assets\nMirvalen\nFirst found category will be used and duplicates will be "
              "removed. Remove duplicates from config to get rid of this warning.");
}

TEST(LoggerTest, ConfigAddedTwiceWarnsAndChangesNothing)
{
    Testing::LogCapture log;
    Logger logger;
    auto config = std::make_shared<TestConfig>();
    logger.AddConfig(config);
    logger.AddConfig(config);
    // Two means the built-in configuration plus one copy of config; the second call leaves a
    // warning and no entry.
    EXPECT_EQ(ConfigsOf(logger).size(), 2u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "You are trying to load already loaded config."));
}

TEST(LoggerTest, UnknownOutputClassKeepsTheBuiltInOutput)
{
    Testing::LogCapture log;
    Logger logger;
    auto config = std::make_shared<TestConfig>();
    // The empty factory marks a class name that nothing can create. The configuration is refused
    // as a whole, so its wish to disable the built-in output must not take effect either, or
    // messages would have nowhere to go.
    config->outputType = {"Mirvalen.FilteredLogger.Output.NoSuchOutput", nullptr};
    config->disableBuiltInOutput = true;
    logger.AddConfig(config);

    EXPECT_EQ(ConfigsOf(logger).size(), 1u);
    EXPECT_EQ(logger.FindConfiguration(*config), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, "NoSuchOutput"));
    logger.Log("still shown", 0, Severity::Info);
    EXPECT_TRUE(log.Contains(LogType::Info, "still shown"));
}

TEST(LoggerTest, MessageBuilderRunsOnlyForOutputsThatWrite)
{
    Testing::LogCapture log;
    Logger logger;
    int built = 0;
    auto builder = [&built] {
        ++built;
        return std::string("built");
    };
    auto output = std::make_shared<RecordingOutput>();
    auto silent = std::make_shared<TestConfig>();
    // With the filter at Error and the built-in output disabled, no configuration accepts the Info
    // message, so the builder must not run.
    silent->To(output).typeFilter = Severity::Error;
    silent->disableBuiltInOutput = true;
    logger.AddConfig(silent);

    logger.Log(builder, 0, Severity::Info);
    EXPECT_EQ(built, 0);

    auto second = std::make_shared<TestConfig>();
    second->To(output);
    auto third = std::make_shared<TestConfig>();
    third->To(output);
    logger.AddConfig(second);
    logger.AddConfig(third);
    logger.Log(builder, 0, Severity::Info);
    // The silent configuration is still in force and keeps the built-in output away, so just
    // second and third write. The builder runs once for each configuration that writes, even
    // though both share one output object.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(output->Lines().size(), 2u);
}

// Calls the output directly, without a logger. A null context must neither lose nor double the
// message, and Severity::None writes nothing, which leaves one entry from two calls.
TEST(LoggerTest, NullContextThroughVantleContextFormIsWrittenOnce)
{
    Testing::LogCapture log;
    Output::VantleOutput output;
    output.Log("attached", 0, Severity::Warning, LogContext(nullptr));
    output.Log("none", 0, Severity::None);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, LogType::Warning);
}

TEST(LoggerTest, ContextFormsReachTheOutputsContextForm)
{
    Logger logger;
    auto output = std::make_shared<RecordingOutput>();
    auto config = std::make_shared<TestConfig>();
    config->To(output).disableBuiltInOutput = true;
    logger.AddConfig(config);
    logger.Log("plain", 0, Severity::Info);
    // The context is empty, yet the overload taken by the caller decides which form the output
    // sees.
    logger.Log("attached", 0, Severity::Info, LogContext{});
    const auto lines = output->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].withContext);
    EXPECT_TRUE(lines[1].withContext);
}

TEST(LoggerTest, ConsoleOutputWritesOneLinePerMessage)
{
    // Capturing has to start before the first write. The Error line is expected on standard output
    // as well, in call order, while the None message leaves no trace.
    testing::internal::CaptureStdout();
    Output::ConsoleOutput output;
    output.Log("first", 0, Severity::Info);
    output.Log("second", 0, Severity::Error, LogContext{});
    output.Log("never", 0, Severity::None);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\nsecond\n");
}

TEST(LoggerTest, LoadersConfigureTheLoggerAndSwapConfigsOnChange)
{
    Testing::LogCapture log;
    auto output = std::make_shared<RecordingOutput>();
    auto loaded = std::make_shared<TestConfig>();
    loaded->To(output).disableBuiltInOutput = true;
    auto withConfig = std::make_shared<TestLoader>();
    withConfig->config = loaded;
    auto empty = std::make_shared<TestLoader>();
    // Gives no configuration but asks for derived categories. That wish is ignored while the
    // logger is built and takes effect at the first change event.
    empty->autogenerate = true;

    {
        Logger logger({withConfig, empty});
        EXPECT_EQ(withConfig->loads, 1);
        EXPECT_FALSE(logger.AutogenerateCategories()) << "only loaders that gave a config count at build time";
        EXPECT_EQ(ConfigsOf(logger), (std::vector<const ILoggerOutputConfig*>{loaded.get()}));

        auto replacement = std::make_shared<TestConfig>();
        replacement->To(output);
        // Raised by the loader that did not supply the old configuration: the swap finds it by
        // identity, whichever source reports it. Removing loaded restores the built-in output, and
        // replacement does not disable it, hence two entries.
        empty->changed.Invoke(replacement, loaded);
        EXPECT_EQ(ConfigsOf(logger).size(), 2u) << "old one removed (built-in back), new one added";
        EXPECT_NE(logger.FindConfiguration(*replacement), nullptr);
        EXPECT_TRUE(logger.AutogenerateCategories()) << "after a change every loader's wish counts";
    }
    EXPECT_TRUE(withConfig->changed.Empty()) << "the logger unsubscribes when it goes";
    EXPECT_TRUE(Logger().AutogenerateCategories()) << "without loaders categories are derived";
}

// Log keeps one logger for the whole process, so it and the registered loaders are cleared around
// each test. Clearing afterwards matters too: a registered factory may refer to locals of a test
// that has ended.
class LogFrontTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Log::Reset();
        LoggerOutputInitializer::ClearLoaders();
    }
};

TEST_F(LogFrontTest, MessageLoggedWhileTheLoggerIsBuiltGoesToTheEngineLog)
{
    Testing::LogCapture log;
    auto loader = std::make_shared<TestLoader>();
    loader->logWhileLoading = true;
    // Starts as true so that the check for false also fails if the factory was never run.
    bool createdDuringBuild = true;
    LoggerOutputInitializer::RegisterLoader([&] {
        createdDuringBuild = Log::IsCreated();
        return loader;
    });

    // This first message triggers the build, which runs the factory and then Load. The message
    // logged inside Load is written at once and so comes first; one load in total shows that it
    // did not start a second build.
    Log::Info("first message");

    EXPECT_FALSE(createdDuringBuild);
    EXPECT_TRUE(Log::IsCreated());
    EXPECT_EQ(loader->loads, 1);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "loading logger config");
    EXPECT_EQ(messages[1].text, "first message");
}

TEST_F(LogFrontTest, CallerCategoriesFilterMessagesEndToEnd)
{
    Testing::LogCapture log;
    auto config = std::make_shared<TestConfig>();
    config->categories = std::vector<CategoryConfig>{
        {.category = "Mirvalen.FilteredLogger.LogEvents", .logTypeFilter = Severity::Error}};
    // Without this the built-in output, which has no filters, would still write the hidden
    // message.
    config->disableBuiltInOutput = true;
    Log::AddConfig(config);

    LogEvents::Info("hidden");
    LogEvents::Error("shown");
    // Its caller is the test body, outside the LogEvents category, so the Error filter does not
    // apply to it.
    Log::Info("from a test");

    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "shown");
    EXPECT_EQ(messages[1].text, "from a test");
}

TEST_F(LogFrontTest, FrontFormsPassPriorityAndContext)
{
    auto output = std::make_shared<RecordingOutput>();
    auto config = std::make_shared<TestConfig>();
    config->To(output).disableBuiltInOutput = true;
    config->categories = std::vector<CategoryConfig>{{.category = "Mirvalen", .minimumPriority = 3}};
    Log::AddConfig(config);
    // The minimum priority belongs to the category Mirvalen, so it can hold back a message whose
    // categories are known. Deriving them from the caller puts these calls under that category.
    Log::SetAutogenerateCategories(true);

    Log::Warning("low", 2);
    // Priority 3 meets the minimum of 3, where 2 above falls short. The explicit null selects the
    // context form.
    Log::Warning("high", 3, nullptr);
    Log::Error(std::runtime_error("error text"), 9);
    // Asks about the default configuration, which is the replacing one here, so 2 is again below
    // the minimum.
    EXPECT_FALSE(Log::CanDisplayLog(2, Severity::Info));
    EXPECT_TRUE(Log::CanDisplayLog(*config, 3, Severity::Info));
    EXPECT_TRUE(Log::CanDisplayLog(TestConfig{}, 0, Severity::Info)) << "a config not in force answers yes";

    const auto lines = output->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "high");
    EXPECT_TRUE(lines[0].withContext);
    EXPECT_EQ(lines[1].text, "error text");
    EXPECT_FALSE(lines[1].withContext);
}

TEST_F(LogFrontTest, ConcurrentLoggingWhileConfigsChangeLosesNothingShown)
{
    Testing::LogCapture log;
    auto output = std::make_shared<RecordingOutput>();
    auto steady = std::make_shared<TestConfig>();
    steady->To(output);
    // Added before the threads start and never removed, so both the old and the new list of any
    // change contain it and each message must reach its output.
    Log::AddConfig(steady);

    constexpr int threads = 4;
    constexpr int perThread = 500;
    // Holds the threads back until all are created, so that their logging overlaps the
    // configuration changes below.
    std::atomic<bool> go{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < threads; ++t) {
        loggers.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) Log::Info([i] { return "line " + std::to_string(i); });
        });
    }
    go = true;
    for (int round = 0; round < 100; ++round) {
        auto changing = std::make_shared<TestConfig>();
        changing->To(std::make_shared<RecordingOutput>(), "Test.Changing");
        // Even rounds also take the built-in output out and bring it back, odd rounds leave it in
        // place, so both kinds of list change run against the loggers.
        changing->disableBuiltInOutput = round % 2 == 0;
        changing->categories = std::vector<CategoryConfig>{{.category = "Mirvalen", .logTypeFilter = Severity::Error}};
        Log::AddConfig(changing);
        Log::RemoveConfig(changing);
    }
    // Joining first makes the count final: 4 threads times 500 messages gives 2000 lines.
    for (auto& thread : loggers) thread.join();
    EXPECT_EQ(output->Lines().size(), static_cast<std::size_t>(threads * perThread));
}

} // namespace
} // namespace Mirvalen::FilteredLogger
