/*
 * Exercises conflict handling from a provider's report to the final outcome by raising the
 * providers' conflict events by hand. A test begins a check, reports conflicts and ends the check;
 * once no check is open, the controller signals what it gathered and the test chooses a side. The
 * scripted choices only record a tag, so the test must raise the outcome reports itself. One
 * fixture joins a bare controller to a registry of two containers, another goes through the whole
 * data service, and a last test calls the selection utility directly. Results are checked right
 * after each call, with no waiting.
 */
#include "data/data_conflict_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/exceptions.h"
#include "core/json/json.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "data/data_config_node_extensions.h"
#include "data/data_container_controllers.h"
#include "data/data_container_utility.h"
#include "data/data_service.h"
#include "data/data_service_test_support.h"
#include "data/data_types.h"
#include "data/dictionary_data_container.h"
#include "data/providers/keepbox_data_provider.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;
using Reflection::TypeRegistry;

// The configurations find the provider and the formatter by these strings. The JSON in
// DataServiceConflictTest spells both out again, so a change here must be made there too.
constexpr const char* ReportingProvider = "Mirvalen.Data.ReportingDataProvider";
constexpr const char* Formatter = "Mirvalen.Data.DictionaryContainerFormatter";

// A provider over the stored settings whose conflict reports the test scripts; it can refuse to open.
class ReportingDataProvider : public KeepboxDataProvider {
public:
    using KeepboxDataProvider::KeepboxDataProvider;
    using KeepboxDataProvider::Initialize;
    void Initialize(bool readOnly, ResultCallback callback) override
    {
        // A refusal answers at once and never reaches the base class, so a failed opening is
        // complete when this call returns. The callback may be empty, hence the check.
        if (refuseOpening) {
            if (callback) callback(false);
            return;
        }
        KeepboxDataProvider::Initialize(readOnly, std::move(callback));
    }
    // Read at each opening, not at construction: changing it affects the next Initialize and
    // leaves a provider that is already open as it is.
    bool refuseOpening = false;
};

// Must run before a registry or service makes its containers, because their configurations name
// the provider only by its registered string.
void RegisterReportingProvider(TypeRegistry& registry)
{
    registry.Class<ReportingDataProvider>(ReportingProvider, "Tests").Implements<IDataProvider>();
}

// Reports conflicts of the containers' own providers against alternative copies in a store of their own, and
// records which of the provider's actions the application's choices ran.
class ConflictScript {
public:
    using ProviderLookup = std::function<std::shared_ptr<IDataProvider>(const std::string& key)>;
    // Keeps a lookup instead of the providers themselves, because a fixture may replace its
    // registry in the middle of a test; each call then reaches the provider in use at that moment.
    explicit ConflictScript(ProviderLookup lookup) : lookup(std::move(lookup)) {}

    // Gives null when the key's provider is of another type. The methods below use the result
    // unchecked, so they need the key of a container that exists and was configured with the
    // reporting provider.
    std::shared_ptr<ReportingDataProvider> Provider(const std::string& key) const
    {
        return std::dynamic_pointer_cast<ReportingDataProvider>(lookup(key));
    }
    // Each Begin needs its End: the controller counts open checks and holds its signal back until
    // the count is down to zero.
    void Begin(const std::string& key) const { Provider(key)->WillCheckDataConflict().Invoke(); }
    void End(const std::string& key) const { Provider(key)->DataConflictChecked().Invoke(); }
    void Finish(const std::string& key, bool requiresCoreRestart, const std::string& error) const
    {
        // Nothing ties this to the choice made before it. The recorded actions report no outcome,
        // so the outcome stays open until a test calls Finish as often as there are conflicting
        // containers.
        Provider(key)->DataConflictResolutionFinished().Invoke(requiresCoreRestart, error);
    }
    // One conflict of `key` for each profile identifier; the actions record "<tag> current" and so on.
    void Report(const std::string& key, const std::string& tag, const std::vector<std::string>& profileIdentifiers = {""})
    {
        // The container's own provider is the current side for every profile identifier; only the
        // alternative is made anew for each.
        auto own = Provider(key);
        ConflictingDataProvidersMap providers;
        for (const auto& identifier : profileIdentifiers) {
            auto alternative = std::make_shared<ReportingDataProvider>(AlternativeStore());
            // Takes the same data identifier as the own provider but lives in the other store, so
            // the two copies never overwrite each other.
            alternative->Setup(own->DataIdentifier(), identifier, SerializationFormat::Json, nullptr);
            // Covers alternatives made after the switch was set; RefuseAlternativeOpening itself
            // updates those made before.
            alternative->refuseOpening = refuseAlternativeOpening;
            alternatives.push_back(alternative);
            // Keyed by the profile's identifier, not by its key: the profile "Two" of the tests
            // below is entered as "p2". A repeated identifier would replace the earlier entry.
            providers[identifier] = std::make_shared<ConflictingDataProviders>(own, alternative);
        }
        // The actions may run long after Report has returned, so they copy the tag. They also hold
        // `this`, so the script must outlive any conflict whose actions can still be run.
        own->DataUpdateConflict().Invoke(
            providers, [this, tag] { actions.push_back(tag + " current"); },
            [this, tag] { actions.push_back(tag + " alternative"); }, [this, tag] { actions.push_back(tag + " failed"); });
    }
    // Sets the switch for later reports and also changes the alternatives already handed out,
    // because a pending conflict keeps the providers it was reported with and tries to open those
    // same ones again.
    void RefuseAlternativeOpening(bool refuse)
    {
        refuseAlternativeOpening = refuse;
        for (const auto& alternative : alternatives) alternative->refuseOpening = refuse;
    }
    std::shared_ptr<Platform::StoredSettings> AlternativeStore()
    {
        // Opened on first use: the script is a fixture member and so is built before SetUp runs,
        // when the application's data path may not be the test's yet. All alternatives then share
        // the one store.
        if (!alternativeStore) {
            alternativeStore = Platform::StoredSettings::Open(Platform::Application::PersistentDataPath() / "Other.sqlite");
        }
        return alternativeStore;
    }

    // Tags in the order the actions ran, so a test can check both which action ran and that no
    // second one followed.
    std::vector<std::string> actions;

private:
    ProviderLookup lookup;
    bool refuseAlternativeOpening = false;
    std::shared_ptr<Platform::StoredSettings> alternativeStore;
    // Grows with every report and is not emptied by Start; it is kept so that the refusal can be
    // switched on providers the controller already holds.
    std::vector<std::shared_ptr<ReportingDataProvider>> alternatives;
};

// The key also serves as the data identifier, so "Local" and "Cloud" keep separate data. Each
// configuration has a single definition in its history, which names the scripted provider.
std::shared_ptr<DataContainerConfiguration> Configuration(const std::string& key, bool initializeConflictingContainers)
{
    auto configuration = std::make_shared<DataContainerConfiguration>();
    configuration->key = key;
    configuration->uniqueDataIdentifier = key;
    // The tests look at results straight after raising an event, so no work may be left to another
    // thread.
    configuration->serializeOnThread = false;
    configuration->initializeConflictingContainers = initializeConflictingContainers;
    configuration->dataContainerDefinitionHistory = {{ReportingProvider, Formatter, SerializationFormat::Json, true}};
    return configuration;
}

// The conflict controller with a registry of containers "Local" (opened before the signal) and "Cloud" (not).
class DataConflictControllerTest : public ::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        // Done before and after each test, so that state kept there neither reaches this test from
        // an earlier one nor leaks into the next.
        Exceptions::Reset();
        RegisterDataTypes(framework.Registry());
        RegisterReportingProvider(framework.Registry());
    }
    void TearDown() override
    {
        // The registry goes first because it was built with a reference to the conflict
        // controller.
        registry.reset();
        conflicts.reset();
        Exceptions::Reset();
    }
    // Builds everything afresh and may be called several times in one test. An empty
    // `currentProfile` stands for the first profile's key, std::nullopt for no current profile,
    // and any other value is used as the key itself: with profiles "One" and "Two", "" gives
    // "One".
    void Start(std::vector<ProfileDefinition> profileDefinitions = {}, std::optional<std::string> currentProfile = "",
               bool subscribe = true)
    {
        registry.reset();
        // Must come before the profiles are replaced below, since the controller holds a reference
        // to that very object.
        conflicts.reset();
        // The lists start empty for each run, but `finished` is left alone; a test that counts
        // outcomes over several rounds clears it itself.
        signalled.clear();
        order.clear();
        script.actions.clear();
        profiles = Profiles();
        profiles.Initialize(profileDefinitions);
        properties = std::make_shared<Properties>();
        // front() needs at least one key, so this relies on the profiles providing one even when
        // the definition list is empty.
        if (currentProfile && currentProfile->empty()) currentProfile = profiles.GetProfilesKeys().front();
        const DataContainerConfigurations configurations{Configuration("Local", true), Configuration("Cloud", false)};
        auto node = std::make_shared<DataConfigNode>();
        // Drops whatever a new node starts with, so the properties describe exactly the two
        // containers below.
        node->dataContainers.clear();
        for (const auto& configuration : configurations) node->dataContainers.push_back(*configuration);
        properties->Initialize(node);
        // Captures the key by value, because the controller calls this source long after Start's
        // parameter is gone.
        conflicts = std::make_unique<DataConflictController>(profiles, [currentProfile] { return currentProfile; });
        // Comes before the registry makes its containers, so the controller already knows which of
        // them to open before a signal.
        conflicts->Initialize(configurations);
        registry = std::make_unique<DataContainerControllers>(properties, *conflicts);
        registry->InitializeDataContainerControllers(configurations, "");
        // Leaves both events without a handler, for the test of what the controller logs in that
        // case.
        if (!subscribe) return;
        conflicts->DataConflict().Add([this](std::shared_ptr<IDataConflict> conflict) {
            signalled.push_back(conflict);
            // The legacy handler writes to the same list, which makes the order between the two
            // events visible.
            order.push_back("conflict");
        });
        conflicts->DataConflictResolutionFinished().Add(
            [this](std::shared_ptr<const IDataConflictResolutionStatus> status) { finished.push_back(status); });
    }
    // One check of "Local" with a conflict per profile identifier, signalled at its end.
    std::shared_ptr<IDataConflict> SignalLocal(const std::vector<std::string>& profileIdentifiers = {""})
    {
        script.Begin("Local");
        script.Report("Local", "local", profileIdentifiers);
        script.End("Local");
        // Gives the newest conflict signalled since Start, which need not come from this check:
        // null means nothing has been signalled at all. A test that expects silence should look at
        // `signalled` itself.
        return signalled.empty() ? nullptr : signalled.back();
    }

    ::Testing::LogCapture log;
    std::shared_ptr<Properties> properties;
    // Declared before the conflict controller, which refers to it, so that it is destroyed after
    // it.
    Profiles profiles;
    std::unique_ptr<DataConflictController> conflicts;
    std::unique_ptr<DataContainerControllers> registry;
    // Looks through the `registry` member at the time of the call, so it follows each Start. Once
    // the registry has been reset the script can't be used, and a test must have fetched its
    // provider beforehand.
    ConflictScript script{[this](const std::string& key) { return registry->GetDataProvider(key); }};
    std::vector<std::shared_ptr<IDataConflict>> signalled;
    std::vector<std::shared_ptr<const IDataConflictResolutionStatus>> finished;
    std::vector<std::string> order;
};

// The open checks count 1, 2, then 1 after "Local" ends and 0 after "Cloud" ends, and only the
// last step signals.
TEST_F(DataConflictControllerTest, OverlappingChecksSignalOnceWithBothContainersAndTheLaterReportWins)
{
    Start();
    script.Begin("Local");
    script.Begin("Cloud");
    script.Report("Local", "early");
    script.Report("Cloud", "cloud");
    script.Report("Local", "late");
    script.End("Local");
    EXPECT_TRUE(signalled.empty());
    // Reports alone don't count as resolving: three have arrived, but the status is made only when
    // the last check ends.
    EXPECT_FALSE(conflicts->IsResolvingConflict());
    script.End("Cloud");
    ASSERT_EQ(signalled.size(), 1u);
    const auto conflict = signalled.front();
    std::vector<std::string> keys;
    for (const auto& [key, containerConflict] : conflict->DataContainersConflicts()) keys.push_back(key);
    // "Local" stays first although its second report came after the one of "Cloud": a later report
    // replaces the conflict but keeps its place.
    EXPECT_EQ(keys, (std::vector<std::string>{"Local", "Cloud"}));
    EXPECT_TRUE(conflicts->IsResolvingConflict());

    // Only the configuration that asks for it has its containers opened before the signal.
    EXPECT_TRUE(conflict->GetAlternativeReadOnlyDataContainer("Local")->IsInitialized());
    EXPECT_FALSE(conflict->GetAlternativeReadOnlyDataContainer("Cloud")->IsInitialized());
    // The current side is the container that serves the key, not a copy of it.
    const auto& own = (*registry->Controllers().Find("Local"))->GetDataContainer();
    EXPECT_EQ(std::static_pointer_cast<IReadonlyDataContainer>(own), conflict->GetCurrentReadOnlyDataContainer("Local"));

    conflict->UseAlternativeData();
    EXPECT_TRUE(conflict->IsResolved());
    // The actions of the replaced report are gone with it, so "early alternative" never shows up.
    // A choice for the whole conflict visits the containers in the order of the keys above.
    EXPECT_EQ(script.actions, (std::vector<std::string>{"late alternative", "cloud alternative"}));

    // A check that finds nothing afterwards signals nothing.
    script.Begin("Cloud");
    script.End("Cloud");
    EXPECT_EQ(signalled.size(), 1u);
}

// The first choice settles a container's conflict, whether it was made on the container or on the
// whole conflict; later choices are ignored without running an action.
TEST_F(DataConflictControllerTest, EachContainerConflictRunsOneProviderActionWhateverIsChosenAfter)
{
    struct Case {
        const char* name;
        std::function<void(IDataConflict&)> choose;
        std::vector<std::string> actions;
    };
    const std::vector<Case> cases{
        {"current twice, then alternative",
         [](IDataConflict& c) {
             auto local = *c.DataContainersConflicts().Find("Local");
             local->UseCurrentData();
             local->UseCurrentData();
             local->UseAlternativeData();
         },
         {"local current"}},
        {"failed, then current on the whole conflict",
         [](IDataConflict& c) {
             (*c.DataContainersConflicts().Find("Local"))->ConflictResolutionFailed();
             c.UseCurrentData();
         },
         {"local failed"}},
        {"whole conflict twice",
         [](IDataConflict& c) {
             c.UseAlternativeData();
             c.ConflictResolutionFailed();
         },
         {"local alternative"}},
    };
    Start();
    // No case reports an outcome, so the previous round is still being resolved when the next
    // check ends. The new conflict must be signalled all the same and arrive unresolved.
    for (const auto& c : cases) {
        script.actions.clear();
        auto conflict = SignalLocal();
        ASSERT_NE(conflict, nullptr) << c.name;
        EXPECT_FALSE(conflict->IsResolved()) << c.name;
        c.choose(*conflict);
        EXPECT_TRUE(conflict->IsResolved()) << c.name;
        EXPECT_EQ(script.actions, c.actions) << c.name;
    }
}

// Two containers conflict, so the first report must leave the outcome open and the second must
// complete it, whichever containers they name.
TEST_F(DataConflictControllerTest, OutcomeCountsReportsAndKeepsErrorsAndTheRestartRequest)
{
    struct Report {
        const char* key;
        bool restart;
        const char* error;
    };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        bool successful;
        bool restart;
    };
    const std::vector<Case> cases{
        {"both clean", {{"Local", false, ""}, {"Cloud", false, ""}}, true, false},
        {"restart asked first", {{"Local", true, ""}, {"Cloud", false, ""}}, true, true},
        {"one error", {{"Local", false, "disk full"}, {"Cloud", false, ""}}, false, false},
        // Reports are counted, not containers: a second report of one container completes the outcome.
        {"one container twice", {{"Local", false, ""}, {"Local", false, ""}}, true, false},
    };
    Start();
    for (const auto& c : cases) {
        finished.clear();
        // Only "Local" runs a check, yet the conflict of "Cloud" joins it: reports are gathered
        // from any container while a check is open.
        script.Begin("Local");
        script.Report("Local", "local");
        script.Report("Cloud", "cloud");
        script.End("Local");
        signalled.back()->UseCurrentData();
        script.Finish(c.reports[0].key, c.reports[0].restart, c.reports[0].error);
        EXPECT_TRUE(finished.empty()) << c.name;
        EXPECT_TRUE(conflicts->IsResolvingConflict()) << c.name;
        script.Finish(c.reports[1].key, c.reports[1].restart, c.reports[1].error);
        ASSERT_EQ(finished.size(), 1u) << c.name;
        EXPECT_FALSE(conflicts->IsResolvingConflict()) << c.name;
        const auto& status = *finished.front();
        EXPECT_EQ(status.IsSuccessful(), c.successful) << c.name;
        EXPECT_EQ(status.IsCoreRestartRequired(), c.restart) << c.name;
        // Lists the containers that conflicted, not those that reported: "Cloud" is there even in
        // the case where "Local" reports twice.
        EXPECT_EQ(status.ConflictingDataContainersKeys(), (std::vector<std::string>{"Local", "Cloud"})) << c.name;
        // The cases put their error on "Local" only, so its result equals the overall one.
        EXPECT_EQ(status.IsDataContainerConflictResolutionSuccessful("Local"), c.successful) << c.name;
        // Holds for a container that never reported as well, as only a recorded error counts as
        // failure.
        EXPECT_TRUE(status.IsDataContainerConflictResolutionSuccessful("Cloud")) << c.name;
        // An empty error text means success and reads back as no value, not as an empty string.
        EXPECT_EQ(status.GetDataContainerConflictResolutionError("Local"),
                  c.successful ? std::nullopt : std::optional<std::string>("disk full"))
            << c.name;
    }
    // With nothing being resolved, a report is logged and dropped.
    script.Finish("Local", false, "");
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "DataContainerControllerOnDataConflictResolutionFinished status object is null. This should "
                             "never happen"));
    EXPECT_EQ(finished.size(), 1u);
}

// A container that won't open stops the signal and runs the failure action of the provider, but
// the gathered conflict is kept for the next check.
TEST_F(DataConflictControllerTest, FailedOpeningRunsTheFailureActionsAndKeepsTheConflictPending)
{
    Start();
    script.RefuseAlternativeOpening(true);
    EXPECT_EQ(SignalLocal(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Failed to initialize container during conflict resolution."));
    EXPECT_EQ(script.actions, std::vector<std::string>{"local failed"});
    // True although no handler has seen the conflict, so this can't be taken to mean that the
    // application was told.
    EXPECT_TRUE(conflicts->IsResolvingConflict());

    // The next check that ends signals the conflict still pending, now that its containers open.
    script.RefuseAlternativeOpening(false);
    script.Begin("Cloud");
    // "Cloud" reported nothing; ending its check brings the count back to zero, and that alone
    // makes the controller try the kept conflict again.
    script.End("Cloud");
    ASSERT_EQ(signalled.size(), 1u);
    EXPECT_NE(signalled.front()->GetAlternativeReadOnlyDataContainer("Local"), nullptr);
    EXPECT_TRUE(signalled.front()->GetAlternativeReadOnlyDataContainer("Local")->IsInitialized());
}

// Conflicts are reported by identifier ("" and "p2") but looked up by profile key ("One" and
// "Two"), so the lookup has to translate: "Two" leads to the entry under "p2".
TEST_F(DataConflictControllerTest, ReadOnlyContainersAreFoundByProfileKey)
{
    Start({{"One", ""}, {"Two", "p2"}});
    auto conflict = SignalLocal({"", "p2"});
    ASSERT_NE(conflict, nullptr);
    auto local = *conflict->DataContainersConflicts().Find("Local");
    // Compares alternatives because Report makes a separate one per profile, while both profiles
    // share one provider as their current side.
    EXPECT_EQ(local->GetAlternativeReadOnlyDataContainer("Two"), conflict->GetAlternativeReadOnlyDataContainer("Local", "Two"));
    EXPECT_NE(local->GetAlternativeReadOnlyDataContainer("Two"), local->GetAlternativeReadOnlyDataContainer());
    EXPECT_EQ(local->GetCurrentReadOnlyDataContainer("One"), local->GetCurrentReadOnlyDataContainer());
    EXPECT_TRUE(local->ProfileConflictExists("Two"));
    // "Cloud" has no conflict here, and asking for it gives null instead of failing.
    EXPECT_EQ(conflict->GetCurrentReadOnlyDataContainer("Cloud"), nullptr);

    EXPECT_EQ(conflict->GetCurrentReadOnlyDataContainer("Local", "nobody"), nullptr);
    EXPECT_FALSE(local->ProfileConflictExists("nobody"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Profile with id 'nobody' not found. Unable to get container."));
}

// The legacy event knows no profiles, so it is raised only for conflicts that contain the current
// one. In the other cases an error is logged and DataConflict still follows.
TEST_F(DataConflictControllerTest, LegacyHandlerIsCalledPerContainerOnlyForTheCurrentProfile)
{
    struct Case {
        const char* name;
        std::vector<ProfileDefinition> profiles;
        std::optional<std::string> currentProfile;
        std::vector<std::string> conflictProfiles;
        std::vector<std::string> order;
        const char* error;
    };
    const char* multipleProfiles =
        "Unable to resolve conflict. DataConflictLegacy does not support projects with multiple profiles. Use "
        "DataConflict instead.";
    const std::vector<Case> cases{
        {"default profile", {}, "", {""}, {"legacy Local", "legacy Cloud", "conflict"}, nullptr},
        {"another profile's conflict", {{"One", ""}, {"Two", "p2"}}, "One", {"p2"}, {"conflict"}, multipleProfiles},
        {"no current profile", {}, std::nullopt, {""}, {"conflict"}, "Profile with id '' not found. Unable to get container."},
    };
    for (const auto& c : cases) {
        // The capture keeps adding up, so without this an error from an earlier case could satisfy
        // the check of a later one.
        log.Clear();
        Start(c.profiles, c.currentProfile);
        std::vector<ConflictAction> useCurrent;
        // The handler refers to variables of this turn of the loop. It ends with its controller at
        // the next Start, so Start has to stay inside the loop.
        conflicts->DataConflictLegacy().Add([&](const std::string& key, std::shared_ptr<IReadonlyDataContainer> current,
                                               std::shared_ptr<IReadonlyDataContainer> alternative, ConflictAction chooseCurrent,
                                               ConflictAction) {
            // Both sides are open by the time the handler sees them, whatever the configuration says.
            EXPECT_TRUE(current && current->IsInitialized()) << c.name;
            EXPECT_TRUE(alternative && alternative->IsInitialized()) << c.name;
            order.push_back("legacy " + key);
            useCurrent.push_back(chooseCurrent);
        });
        script.Begin("Local");
        script.Report("Local", "local", c.conflictProfiles);
        script.Report("Cloud", "cloud", c.conflictProfiles);
        script.End("Local");
        EXPECT_EQ(order, c.order) << c.name;
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.name;
        }
        for (const auto& action : useCurrent) action();
        // The second round must change nothing. In the first case two handlers' choices are run
        // twice, four calls in all, and leave two recorded actions; in the other cases both
        // numbers are zero.
        for (const auto& action : useCurrent) action();
        EXPECT_EQ(script.actions.size(), useCurrent.size()) << c.name;
    }
}

TEST_F(DataConflictControllerTest, UnsubscribedEventsAreReportedAndTheRecordDropped)
{
    Start({}, "", /*subscribe=*/false);
    SignalLocal();
    EXPECT_TRUE(log.Contains(LogType::Error, "DataService SignalPendingDataConflict Data Conflict occured, but "
                                             "DataConflict event is not subscribed to."));
    // One container conflicts, so this single report completes the outcome; the pending status is
    // then dropped even though no handler received it.
    script.Finish("Local", false, "");
    EXPECT_TRUE(log.Contains(LogType::Error, "DataService DataContainerControllerOnDataConflictResolutionFinished Data "
                                             "Conflict occured, but DataConflictResolutionFinished event is not "
                                             "subscribed to."));
    EXPECT_FALSE(conflicts->IsResolvingConflict());
}

TEST_F(DataConflictControllerTest, StoppedControllersNoLongerReachTheConflictController)
{
    Start();
    // The registry itself stays and still finds the provider, so SignalLocal really raises the
    // events; they just no longer have the conflict controller as a listener.
    registry->DeinitializeDataContainerControllers();
    SignalLocal();
    EXPECT_TRUE(signalled.empty());
}

// Keeps a container controller and its provider past the end of the conflict controller, then
// raises all four conflict events. The subscriptions must have ended with the conflict controller,
// or these calls would reach a destroyed object.
TEST_F(DataConflictControllerTest, ControllersOutlivingTheConflictControllerNoLongerReachIt)
{
    Start();
    const auto local = *registry->Controllers().Find("Local");
    const auto provider = script.Provider("Local");
    registry.reset();
    conflicts.reset();
    ConflictingDataProvidersMap providers;
    // Nobody is left to look at the sides, so one provider can stand on both and the actions can
    // be null.
    providers[""] = std::make_shared<ConflictingDataProviders>(provider, provider);
    provider->WillCheckDataConflict().Invoke();
    provider->DataUpdateConflict().Invoke(providers, nullptr, nullptr, nullptr);
    provider->DataConflictChecked().Invoke();
    provider->DataConflictResolutionFinished().Invoke(false, "");
    EXPECT_TRUE(signalled.empty());
}

// A side without a provider becomes a null container, and the own provider as the current side
// gives the container itself.
TEST_F(DataConflictControllerTest, ContainerBuildsItsConflictSidesFromTheReportedProviders)
{
    Start();
    auto own = (*registry->Controllers().Find("Local"))->GetDataContainer();
    auto elsewhere = std::make_shared<ReportingDataProvider>(script.AlternativeStore());
    elsewhere->Setup("Local", "p2", SerializationFormat::Json, nullptr);
    ConflictingDataProvidersMap providers;
    providers[""] = std::make_shared<ConflictingDataProviders>(own->Provider(), nullptr);
    providers["p2"] = std::make_shared<ConflictingDataProviders>(elsewhere, own->Provider());
    std::optional<ConflictingDataContainersMap> reported;
    // Copies the map, since the reference is only good for the duration of the call.
    own->DataConflict().Add([&](const ConflictingDataContainersMap& containers, ConflictAction, ConflictAction,
                                ConflictAction) { reported = containers; });
    own->Provider()->DataUpdateConflict().Invoke(providers, nullptr, nullptr, nullptr);
    ASSERT_TRUE(reported);
    const auto& first = *reported->Find("");
    EXPECT_EQ(first.CurrentDataContainer, own);
    EXPECT_EQ(first.AlternativeDataContainer, nullptr);
    // Another provider gets a new container of the same kind and formatter, even when it is the own one's copy.
    const auto& second = *reported->Find("p2");
    ASSERT_NE(second.CurrentDataContainer, nullptr);
    EXPECT_EQ(second.CurrentDataContainer->Provider(), elsewhere);
    EXPECT_NE(std::dynamic_pointer_cast<DictionaryDataContainer>(second.CurrentDataContainer), nullptr);
    EXPECT_EQ(second.CurrentDataContainer->FormatterTypeName(), Formatter);
    ASSERT_NE(second.AlternativeDataContainer, nullptr);
    // The own provider is on the alternative side here and still gets a container of its own,
    // unlike on the current side above.
    EXPECT_NE(second.AlternativeDataContainer, own);

    // A provider that outlives its container reports into nothing.
    const auto provider = own->Provider();
    // The copied map holds the container too. It, `own`, the registry and the conflict controller
    // must all let go before the container is really destroyed and the last report can show
    // anything.
    reported.reset();
    own.reset();
    registry.reset();
    conflicts.reset(); // it holds the container of the conflict it gathered
    provider->DataUpdateConflict().Invoke(providers, nullptr, nullptr, nullptr);
    EXPECT_FALSE(reported);
}

// Covers the four combinations of open and closed sides for one profile; when both are closed, the
// alternative has to come first.
TEST(DataContainerUtilityTest, SelectUninitializedDataContainersTakesTheClosedSidesAlternativeFirst)
{
    ::Testing::TemporaryDirectory directory;
    ::Testing::CleanFramework framework;
    RegisterDataTypes(framework.Registry());
    const auto container = [](bool open) {
        auto made = std::make_shared<DictionaryDataContainer>();
        auto provider = std::make_shared<KeepboxDataProvider>();
        provider->Setup("0", "", SerializationFormat::Json, nullptr);
        made->SetupProvider(provider, Formatter, SerializationFormat::Json);
        if (open) made->Initialize([](bool) {});
        return made;
    };
    struct Case {
        bool currentOpen;
        bool alternativeOpen;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {false, false, {"alternative", "current"}},
        {false, true, {"current"}},
        {true, false, {"alternative"}},
        {true, true, {}},
    };
    for (const auto& c : cases) {
        ConflictingDataContainersMap map;
        map[""] = {container(c.currentOpen), container(c.alternativeOpen)};
        std::vector<std::string> selected;
        for (const auto& closed : DataContainerUtility::SelectUninitializedDataContainers(map)) {
            // Tells the sides apart by pointer, and whatever isn't the current container counts as
            // the alternative.
            selected.push_back(closed == map[""].CurrentDataContainer ? "current" : "alternative");
        }
        EXPECT_EQ(selected, c.expected) << c.currentOpen << c.alternativeOpen;
    }
}

// The data service started over two reporting containers, with the conflict seen only through its surface.
class DataServiceConflictTest : public DataServiceFixture {
protected:
    // The provider type and the configuration must be in place before the service is made.
    // Initialize is left to the test.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        RegisterReportingProvider(TypeRegistry::Current());
        const auto tree = ::Mirvalen::Serialization::Json::GetPropertyTreeFromJson(R"({"data": {"dataContainers": [
            {"key": "Local", "uniqueDataIdentifier": "1", "serializeOnThread": false,
             "initializeConflictingContainers": true,
             "dataContainerDefinitionHistory": [{"providerTypeName": "Mirvalen.Data.ReportingDataProvider",
                 "formatterTypeName": "Mirvalen.Data.DictionaryContainerFormatter", "serializationFormat": 1,
                 "enableProfileSupport": true}]},
            {"key": "Cloud", "uniqueDataIdentifier": "2", "serializeOnThread": false,
             "dataContainerDefinitionHistory": [{"providerTypeName": "Mirvalen.Data.ReportingDataProvider",
                 "formatterTypeName": "Mirvalen.Data.DictionaryContainerFormatter", "serializationFormat": 1,
                 "enableProfileSupport": true}]}]}})");
        Core::SetConfig(std::make_shared<::Mirvalen::Config>(std::move(*tree)));
        MakeService();
    }

    ConflictScript script{[this](const std::string& key) { return service->GetDataProvider(key); }};
};

// "Local" asks to be opened before the signal, which lets the handler read the alternative's value
// at once.
TEST_F(DataServiceConflictTest, ReportedConflictRunsGatherSignalChooseAndFinish)
{
    service->Initialize();
    ASSERT_TRUE(service->IsInitialized());
    ASSERT_NE(script.Provider("Local"), nullptr);
    ASSERT_NE(script.Provider("Cloud"), nullptr);

    // The alternative copy of "Local" holds its own coins.
    {
        // Uses the identifier "1" that the configuration gives "Local", in the store the script
        // later hands to its alternatives. The provider that Report makes therefore finds what is
        // written here.
        auto other = std::make_shared<ReportingDataProvider>(script.AlternativeStore());
        other->Setup("1", "", SerializationFormat::Json, nullptr);
        auto writer = std::make_shared<DictionaryDataContainer>();
        writer->SetupProvider(other, Formatter, SerializationFormat::Json);
        // Opened for writing, unlike the containers of a conflict, which are opened read-only.
        writer->Initialize(false, nullptr);
        auto record = std::make_shared<PropertyData>();
        record->Key = "coins";
        record->SetProperty(std::make_shared<SmartProperty<int>>(40));
        std::optional<bool> saved;
        writer->SaveAll({{"coins", record}}, true, [&](bool ok, auto) { saved = ok; });
        ASSERT_EQ(saved, true);
    }

    std::shared_ptr<IDataConflict> received;
    std::optional<int> alternativeCoins;
    service->DataConflict().Add([&](std::shared_ptr<IDataConflict> conflict) {
        received = conflict;
        // The fallback of -1 keeps a missing value apart from the stored 40.
        alternativeCoins = conflict->GetAlternativeReadOnlyDataContainer("Local")->GetPropertyValue<int>("coins", -1);
        (*conflict->DataContainersConflicts().Find("Local"))->UseAlternativeData();
        (*conflict->DataContainersConflicts().Find("Cloud"))->UseCurrentData();
    });
    std::shared_ptr<const IDataConflictResolutionStatus> outcome;
    service->DataConflictResolutionFinished().Add(
        [&](std::shared_ptr<const IDataConflictResolutionStatus> status) { outcome = status; });

    script.Begin("Local");
    script.Begin("Cloud");
    script.Report("Local", "local");
    script.Report("Cloud", "cloud");
    // The checks end in the opposite order to the one they began in; only the count matters, so
    // "Cloud" ending first signals nothing.
    script.End("Cloud");
    EXPECT_EQ(received, nullptr);
    script.End("Local");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(alternativeCoins, 40);
    EXPECT_TRUE(received->IsResolved());
    EXPECT_EQ(script.actions, (std::vector<std::string>{"local alternative", "cloud current"}));
    EXPECT_TRUE(service->IsResolvingConflict());

    // The restart request comes with the first report and must survive the second, which asks for
    // none.
    script.Finish("Local", true, "");
    EXPECT_EQ(outcome, nullptr);
    script.Finish("Cloud", false, "");
    ASSERT_NE(outcome, nullptr);
    EXPECT_TRUE(outcome->IsSuccessful());
    EXPECT_TRUE(outcome->IsCoreRestartRequired());
    EXPECT_FALSE(service->IsResolvingConflict());
}

} // namespace
} // namespace Mirvalen::Data
