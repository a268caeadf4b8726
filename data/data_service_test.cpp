/*
 * Checks the data service from two starting points. DataServiceTest builds a DataService directly
 * and leaves it stopped, so a test can act before, during or after Initialize(), while
 * DataServiceRestartTest writes a configuration to disk and lets Core::Initialize() start the
 * whole framework from it. Requests report through callbacks, which the tests collect in local
 * variables and compare afterwards. Many answers arrive before the request returns; those that
 * depend on a worker thread need Settle(), and a framework restart needs pumped frames. Whether
 * data was really stored is judged by reading it again from a new service instance.
 */
#include "data/data_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/json/json.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/utility/thread_utility.h"
#include "data/data_service_test_support.h"
#include "data/data_types.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;
using Reflection::TypeRegistry;

// The service is made and set as Core::Data() but not started. A test calls Initialize() itself,
// which leaves room to check refusals before the start or to subscribe to events that fire during
// it.
class DataServiceTest : public DataServiceFixture {
protected:
    // The base step comes first because it registers the service and data types and empties the
    // container cache, and the service is to be built on that clean state.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        MakeService();
    }

    // A new instance over the same stored data, as the next start of the framework makes.
    void Restart()
    {
        // The old instance is stopped while it is still the one in Core::Data(), and the container
        // cache is emptied before the new one starts, so values read afterwards come from storage
        // and not from containers left in memory. Property and service pointers taken before this
        // call still belong to the stopped instance, so tests must ask `service` again.
        service->Deinitialize();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        service = std::make_shared<DataService>();
        Core::SetData(service);
        service->Initialize();
    }
    // Runs worker-thread serializations and their main-thread answers until `answered` holds.
    static void Settle(const std::function<bool()>& answered)
    {
        // Joining comes first so that finished workers have queued their answers before the
        // callbacks are run. The loop repeats because a callback may start further work. If the
        // answer is already there, no turn is run; if it never comes, the loop gives up after 100
        // turns instead of hanging, so the caller must still check the result.
        for (int turn = 0; turn < 100 && !answered(); ++turn) {
            Utility::ThreadUtility::JoinAllThreads();
            Utility::ThreadUtility::InvokeAwaitingCallbacks();
        }
    }

};

// Stored data and configurations may name the type by its former name, so both names have to lead
// to the same registered type object.
TEST_F(DataServiceTest, RegisteredUnderItsNameAndItsFormerName)
{
    const auto* type = TypeRegistry::Current().Find("Mirvalen.Data.DataService");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Utility::ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Data.Data"), type);
}

TEST_F(DataServiceTest, RequestsBeforeTheStartAreRefusedWithTheirWarning)
{
    // `request` reduces service calls with different callback shapes to one form that reports a
    // single bool, so that one loop can check them all.
    struct Case {
        const char* warning;
        std::function<void(std::function<void(bool)>)> request;
    };
    // Callbacks that also receive a key are wrapped in a lambda that drops the key and passes on
    // only the result.
    const std::vector<Case> cases{
        {"Cannot save all data until 'DataService' is initialized.", [&](auto done) { service->SaveAll(done); }},
        {"Cannot save data container 'Local' until 'DataService' is initialized.",
         [&](auto done) { service->Save("Local", [done](const std::string&, bool ok) { done(ok); }); }},
        {"Cannot save property 'coins' until 'DataService' is initialized.",
         [&](auto done) { service->SavePropertyImmediately("coins", [done](const std::string&, bool ok) { done(ok); }); }},
        {"Cannot initialize data container 'Local'. Data module is not yet initialized.",
         [&](auto done) { service->InitializeDataContainer("Local", done); }},
        {"Cannot deinitialize data container 'Local'. Data module is not initialized.",
         [&](auto done) { service->DeinitializeDataContainer("Local", done); }},
        {"Cannot save data of data container 'Local' until all data containers are initialized",
         [&](auto done) { service->CanSave("Local", [done](const std::string&, bool ok) { done(ok); }); }},
    };
    for (const auto& c : cases) {
        // A list rather than a single flag, so that a missing answer and a repeated answer both
        // fail the comparison with one `false`.
        std::vector<bool> answers;
        c.request([&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.warning;
        // The log is not cleared between cases; this works because each case has a warning text of
        // its own.
        EXPECT_TRUE(log.Contains(LogType::Warning, c.warning)) << c.warning;
    }
}

TEST_F(DataServiceTest, SaveAllDuringTheStartIsRefused)
{
    std::vector<bool> answers;
    // Subscribed before Initialize(), because the event fires inside it. At that moment a
    // container is ready but the service as a whole is not, so SaveAll() has to refuse.
    service->ContainerInitializationSucceeded().Add([&](const std::string&) {
        service->SaveAll([&](bool ok) { answers.push_back(ok); });
    });
    service->Initialize();
    ASSERT_TRUE(service->IsInitialized());
    // Without this check the loop below would also pass if the event had never fired and no save
    // had been tried.
    EXPECT_FALSE(answers.empty());
    for (bool answer : answers) EXPECT_FALSE(answer);
    // The refusals must leave nothing blocked: once the start is over, the same service accepts a
    // full save and answers before the call returns.
    std::optional<bool> later;
    service->SaveAllImmediately([&](bool ok) { later = ok; });
    EXPECT_EQ(later, true);
}

TEST_F(DataServiceTest, StartedServiceAnswersContainerQuestionsFromTheBuiltInConfiguration)
{
    service->Initialize();
    ASSERT_TRUE(service->IsInitialized());
    EXPECT_EQ(service->InternalContainerKey(), "Internal");
    EXPECT_TRUE(service->HasContainer("Internal"));
    EXPECT_FALSE(service->HasContainer("Nowhere"));
    EXPECT_FALSE(service->IsContainerAvailable("Nowhere"));
    // An unknown container has no data that could be in a wrong format, so this question answers
    // true where the two above answer false.
    EXPECT_TRUE(service->IsDataFormatCorrect("Nowhere"));
    EXPECT_TRUE(service->IsContainerInitialized(service->DefaultLocalContainerKey()));
    // No stored identifier: the default profile, whose identifier is the empty one.
    ASSERT_FALSE(service->GetProfilesKeys().empty());
    EXPECT_EQ(service->CurrentProfileKey(), service->GetProfilesKeys().front());
}

TEST_F(DataServiceTest, PropertiesThroughTheCoreInterfaceAreStoredAndSurviveARestart)
{
    service->Initialize();
    // The same object as `service`, seen through the interface that other modules use, so changes
    // made here are visible through both.
    std::shared_ptr<IDataService> data = Core::Data();
    auto language = data->GetProperty<std::string>("localeLang", "English", data->DefaultLocalContainerKey());
    ASSERT_NE(language, nullptr);
    language->SetValue("German");
    // A repeated request by key alone finds the existing property in its container and returns the
    // same object. With another value type, as on the next line, the result is null and not a
    // converted value.
    EXPECT_EQ(data->GetProperty<std::string>("localeLang"), language);
    EXPECT_EQ(data->GetProperty<int>("localeLang"), nullptr);
    std::optional<bool> saved;
    // The immediate form answers before it returns, so `saved` can be checked without Settle().
    service->SaveImmediately(data->DefaultLocalContainerKey(), [&](const std::string&, bool ok) { saved = ok; });
    ASSERT_EQ(saved, true);
    Restart();
    // Read through `service`, since `data` and `language` still point to the instance that
    // Restart() stopped. No default is given here, so "German" can only come from storage.
    auto reread = service->GetProperty<std::string>("localeLang");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Value(), "German");
}

// The typed forms the interface builds on its two type-erased entries: a temporary property is never written, and a
// property asked for in a named container lands there.
TEST_F(DataServiceTest, TemporaryAndContainerKeyedPropertiesThroughTheCoreInterface)
{
    service->Initialize();
    std::shared_ptr<IDataService> data = Core::Data();
    const std::string local = data->DefaultLocalContainerKey();
    auto hint = data->GetTemporaryProperty<int>("hintShown", 2);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Value(), 2);
    // The default counts only when the property is created: the second request passes 9 but gets
    // the first object back, whose value is still 2.
    EXPECT_EQ(data->GetTemporaryProperty<int>("hintShown", 9), hint);
    EXPECT_EQ(data->GetTemporaryProperty<bool>("hintShown"), nullptr);
    // The ContainerKey wrapper marks the second argument as a container. Without it, that position
    // is the default value, as in the request with 7 below, which finds the existing property and
    // ignores the 7.
    auto coins = data->GetProperty<int>("coins", ContainerKey{local});
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(data->GetProperty<int>("coins", 7), coins);
    EXPECT_EQ(service->PropertyRegistry().GetPropertyData("coins")->CurrentDataContainerKey(), local);
    EXPECT_TRUE(data->GetProperties(local).Contains("coins"));
    EXPECT_FALSE(data->GetProperties(local).Contains("hintShown"));
    // Both values are changed before the save, so the only difference that decides what survives
    // the restart is that `hint` is temporary: its key is gone afterwards, while `coins` comes
    // back as 4.
    hint->SetValue(3);
    coins->SetValue(4);
    std::optional<bool> saved;
    data->SaveAllImmediately([&](bool ok) { saved = ok; });
    ASSERT_EQ(saved, true);
    Restart();
    EXPECT_FALSE(service->ContainsPropertyKey("hintShown"));
    EXPECT_EQ(service->GetProperty<int>("coins")->Value(), 4);
}

TEST_F(DataServiceTest, RemovalRaisesPropertyRemovedThenPropertyDeleted)
{
    service->Initialize();
    std::vector<std::string> events;
    // Creation is recorded in the same list as the two removal events, so the comparison at the
    // end fixes the order of all three and shows that none is raised twice.
    service->PropertyCreated().Add([&](const std::string& key) { events.push_back("created " + key); });
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    service->PropertyRemoved().Add([&](const std::string& key) { events.push_back("removed " + key); });
    service->PropertyDeleted().Add([&](const std::string& key) { events.push_back("deleted " + key); });
    service->GetProperty<int>("coins", 3, service->DefaultLocalContainerKey());
    EXPECT_TRUE(service->RemoveProperty("coins"));
#pragma GCC diagnostic pop
    EXPECT_EQ(events, (std::vector<std::string>{"created coins", "removed coins", "deleted coins"}));
}

// The target is checked before anything is moved, so a refused move leaves both the property's
// container and the list of moved properties as they were.
TEST_F(DataServiceTest, MoveToAContainerWithoutControllerIsRefusedAndMovesNothing)
{
    service->Initialize();
    const std::string local = service->DefaultLocalContainerKey();
    service->GetProperty<int>("coins", 3, local);
    std::optional<bool> moved;
    service->MoveProperties(local, "Nowhere", [&](bool ok) { moved = ok; });
    EXPECT_EQ(moved, false);
    EXPECT_EQ(service->PropertyRegistry().GetPropertyData("coins")->CurrentDataContainerKey(), local);
    EXPECT_TRUE(service->PropertyRegistry().MovedProperties().empty());

    // Cleared because the first move already left `false` here. Settle() stops as soon as `moved`
    // has a value, so it would return at once with the old answer.
    moved.reset();
    service->MoveProperties(local, "Internal", [&](bool ok) { moved = ok; });
    // The source is written after the target, serialized on a worker thread: its answer comes back on the main thread.
    Settle([&] { return moved.has_value(); });
    EXPECT_EQ(moved, true);
    EXPECT_EQ(service->PropertyRegistry().GetPropertyData("coins")->CurrentDataContainerKey(), "Internal");
}

TEST_F(DataServiceTest, SwitchToTheCurrentOrAnUnknownProfileChangesNothing)
{
    service->Initialize();
    // Counts announced property saves. A real switch saves pending changes first, so a count of 0
    // shows that both requests were turned down before that step.
    int saves = 0;
    service->WillSaveProperty().Add([&](const std::string&) { ++saves; });
    service->SwitchProfile(service->GetProfilesKeys().front());
    EXPECT_TRUE(log.Contains(LogType::Warning, "Profile already set to '" + service->GetProfilesKeys().front() + "'"));
    service->SwitchProfile("nobody");
    EXPECT_TRUE(log.Contains(LogType::Warning, "Profile does not exist 'nobody'"));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(service->IsInitialized());
}

TEST_F(DataServiceTest, DeletesAnswerByWhetherTheStoredDataLostTheProperty)
{
    service->Initialize();
    const std::string local = service->DefaultLocalContainerKey();
    // `remaining` is the sorted list of keys that must still be in the local container once the
    // request has been answered.
    struct Case {
        const char* name;
        std::function<void(DataService::ResultCallback)> request;
        bool expected;
        std::vector<std::string> remaining;
        const char* warning;
    };
    // Deleting several keys is all or nothing. In the "listed twice" row the second "coins" no
    // longer counts as an existing property, so the request answers false and "coins" itself stays
    // too. The temporary property answers false without an expected warning, because it has no
    // stored copy that could be deleted.
    const std::vector<Case> cases{
        {"one", [&](auto done) { service->DeletePropertyAndSaveImmediately("coins", done); }, true, {"gems", "spare"}, ""},
        {"missing", [&](auto done) { service->DeletePropertyAndSaveImmediately("nothing", done); }, false,
         {"coins", "gems", "spare"}, "Unable to remove property 'nothing'.Properties does not exist."},
        {"listed twice", [&](auto done) { service->DeletePropertiesAndSaveImmediately({"coins", "coins"}, done); }, false,
         {"coins", "gems", "spare"}, "Unable to remove all properties. Trying to remove properties that do not exist."},
        {"several", [&](auto done) { service->DeletePropertiesAndSaveImmediately({"gems", "coins"}, done); }, true,
         {"spare"}, ""},
        {"temporary", [&](auto done) { service->DeletePropertyAndSaveImmediately("session", done); }, false,
         {"coins", "gems", "spare"}, ""},
    };
    for (const auto& c : cases) {
        // Puts back what the previous case deleted. Keys that still exist are only looked up, so
        // each case starts with the same three properties: after "one", for example, just "coins"
        // is made anew.
        for (const char* key : {"coins", "gems", "spare"}) service->GetProperty<int>(key, 1, local);
        service->PropertyRegistry().GetTemporaryProperty<int>("session", 1);
        std::vector<bool> answers;
        c.request([&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{c.expected}) << c.name;
        std::vector<std::string> remaining;
        for (const auto& [key, holder] : service->PropertyRegistry().GetProperties(local)) remaining.push_back(key);
        std::sort(remaining.begin(), remaining.end()); // re-created records join at the end
        EXPECT_EQ(remaining, c.remaining) << c.name;
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(LogType::Warning, c.warning)) << c.name;
        }
    }
}

TEST_F(DataServiceTest, EveryPropertyFormMakesItsPropertyInItsContainerWithItsDefault)
{
    service->Initialize();
    std::shared_ptr<IDataService> core = Core::Data();
    // The registered type of the value itself. The untyped forms take it as an argument, and
    // GetPropertyValueType() must return this same pointer.
    const auto* integer = TypeRegistry::Current().TypeOf<int>();
    using Get = std::function<std::shared_ptr<ISmartProperty>(const std::string&)>;
    // `key` is both the label in failure messages and the property's key, so each row creates a
    // property of its own and cannot pick up one made by another row.
    struct Case {
        const char* key;
        Get get;
        int value;
        const char* container;
    };
    // Leaving out the default gives 0 for an int, and leaving out the container puts the property
    // in "Local". The rows cover these choices for the typed, the untyped and the interface forms.
    const std::vector<Case> cases{
        {"key", [&](const std::string& k) { return service->GetProperty<int>(k); }, 0, "Local"},
        {"key, container", [&](const std::string& k) { return service->GetProperty<int>(k, ContainerKey{"Internal"}); },
         0, "Internal"},
        {"key, default", [&](const std::string& k) { return service->GetProperty<int>(k, 7); }, 7, "Local"},
        {"key, default, container", [&](const std::string& k) { return service->GetProperty<int>(k, 7, "Internal"); },
         7, "Internal"},
        {"untyped", [&](const std::string& k) { return service->GetProperty(k, integer, std::any(7), "Internal"); }, 7,
         "Internal"},
        {"untyped, no container", [&](const std::string& k) { return service->GetProperty(k, integer, std::any(7)); },
         7, "Local"},
        {"temporary", [&](const std::string& k) { return service->GetTemporaryProperty<int>(k, 7); }, 7, ""},
        {"core, key", [&](const std::string& k) { return core->GetProperty<int>(k); }, 0, "Local"},
        {"core, key, default, container", [&](const std::string& k) { return core->GetProperty<int>(k, 7, "Internal"); },
         7, "Internal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto made = c.get(c.key);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(std::any_cast<int>(made->UntypedValue()), c.value);
        EXPECT_EQ(service->PropertyRegistry().GetPropertyData(c.key)->CurrentDataContainerKey(), c.container);
        // The same form asked a second time must find the property and not make another one.
        EXPECT_EQ(c.get(c.key), made);
        EXPECT_EQ(service->GetPropertyValueType(c.key), integer);
    }
    // GetProperties() lists keys in the order they were created. The current profile's identifier
    // comes first because the start has already put it there; the four rows that name "Internal"
    // follow in table order. A new row for that container must be added to this list as well.
    std::vector<std::string> internal;
    for (const auto& [key, holder] : service->GetProperties("Internal")) internal.push_back(key);
    EXPECT_EQ(internal, (std::vector<std::string>{DataService::CurrentProfileIdentifierPropertyKey, "key, container",
                                                  "key, default, container", "untyped",
                                                  "core, key, default, container"}));

    for (const auto& other : std::vector<Get>{[&](const std::string& k) { return service->GetProperty<std::string>(k); },
                                             [&](const std::string& k) { return core->GetProperty<std::string>(k); }}) {
        // Both forms log the same text, so the log is emptied before each one; otherwise the first
        // error would satisfy the check for the second.
        log.Clear();
        EXPECT_EQ(other("key"), nullptr);
        EXPECT_TRUE(log.Contains(LogType::Error, "Property with Key 'key' was already created with different type"));
    }
    // Asking for the type of an unknown key gives null and must not create the property, which the
    // next line confirms.
    EXPECT_EQ(service->GetPropertyValueType("absent"), nullptr);
    EXPECT_FALSE(service->ContainsPropertyKey("absent"));
}

TEST_F(DataServiceTest, DeprecatedFormsWorkAsTheirReplacementsIncludingThreadedSaves)
{
    service->Initialize();
    const std::string local = service->DefaultLocalContainerKey();
    for (const char* key : {"gems", "spare"}) service->GetProperty<int>(key, 1, local);
    std::vector<bool> answers;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Creates the property when it is missing and then sets its value, so no GetProperty() call is
    // needed first.
    service->SetPropertyValue<int>("coins", 4, local);
    service->SetPropertyValue<std::string>("coins", "four", local); // another type: nothing changes
    // This older query returns the type of the property object, SmartProperty<int>, while
    // GetPropertyValueType() returns that of the value, int.
    EXPECT_EQ(service->GetPropertyType("coins"), TypeRegistry::Current().TypeOf<SmartProperty<int>>());
    EXPECT_EQ(service->GetPropertyType("absent"), nullptr);
    EXPECT_TRUE(service->IsPersistanceSupported(local));
    EXPECT_FALSE(service->IsPersistanceSupported("Nowhere"));
    EXPECT_EQ(service->GetProperty<int>("coins")->Value(), 4);

    // These forms save on a worker thread, so their answers are not there yet when the calls
    // return. Settle() has to run before `answers` is read.
    service->DeleteProperty("coins", [&](bool ok) { answers.push_back(ok); });
    service->DeleteProperties({"gems", "spare"}, [&](bool ok) { answers.push_back(ok); });
#pragma GCC diagnostic pop
    Settle([&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    for (const char* key : {"coins", "gems", "spare"}) EXPECT_FALSE(service->ContainsPropertyKey(key)) << key;
}

TEST_F(DataServiceTest, ProfileQueriesAnswerByProfileAndContainer)
{
    service->Initialize();
    const std::string profile = service->GetProfilesKeys().front();
    // A stored property gives the profile some content in "Local"; without it, the rows that
    // expect a state that is not empty would fail.
    service->GetProperty<int>("coins", 5, "Local");
    std::optional<bool> saved;
    service->SaveImmediately("Local", [&](const std::string&, bool ok) { saved = ok; });
    ASSERT_EQ(saved, true);

    // A copy of what the callback delivered, so that the checks can run after the state object is
    // gone.
    struct Answer {
        bool success = false;
        std::string key;
        bool empty = false;
    };
    struct Case {
        const char* name;
        std::function<void(ProfileStateCallback)> ask;
        Answer expected;
        const char* warning;
    };
    // Failures deliver a state too, carrying the profile key that was asked for. For an unknown
    // profile, the query over all containers reports a state that is not empty, while the query
    // for one container reports an empty one. "Internal" is shared between profiles, so it
    // succeeds with an empty state even though the container holds data.
    const std::vector<Case> cases{
        {"unknown profile", [&](auto done) { service->GetProfileState("nobody", done); }, {false, "nobody", false},
         "Profile does not exist 'nobody'"},
        {"unknown profile in a container", [&](auto done) { service->GetProfileState("nobody", "Local", done); },
         {false, "nobody", true}, "Profile does not exist 'nobody'"},
        {"unknown container", [&](auto done) { service->GetProfileState(profile, "Nowhere", done); },
         {false, profile, true}, "Data Container 'Nowhere' does not exist."},
        {"all containers", [&](auto done) { service->GetProfileState(profile, done); }, {true, profile, false}, ""},
        {"profiled container", [&](auto done) { service->GetProfileState(profile, "Local", done); },
         {true, profile, false}, ""},
        {"shared container", [&](auto done) { service->GetProfileState(profile, "Internal", done); },
         {true, profile, true}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Answer> answers;
        // A null state is recorded with an empty key. As the rows expect a real key, this also
        // proves that a state object was passed.
        c.ask([&](bool success, ProfileStatePtr state) {
            answers.push_back({success, state ? state->Key() : "", state && state->IsEmpty()});
        });
        // Exactly one answer, given before the query returned. This also has to hold before
        // answers[0] may be read.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].success, c.expected.success);
        EXPECT_EQ(answers[0].key, c.expected.key);
        EXPECT_EQ(answers[0].empty, c.expected.empty);
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(LogType::Warning, c.warning));
        }
    }

    // An unknown profile and an unknown container are each refused with one `false` and no further
    // answer.
    std::vector<bool> cleared;
    service->ClearProfileData("nobody", [&](bool ok) { cleared.push_back(ok); });
    service->ClearProfileData("nobody", "Local", [&](bool ok) { cleared.push_back(ok); });
    service->ClearProfileData(profile, "Nowhere", [&](bool ok) { cleared.push_back(ok); });
    EXPECT_EQ(cleared, (std::vector<bool>{false, false, false}));
}

// The default profile stores under bare keys, like the internal container: clearing it must not take the internal
// container's entries (the current profile's identifier among them) along.
TEST_F(DataServiceTest, ClearingAProfileDeletesItsStoredDataButNotTheSharedContainer)
{
    service->Initialize();
    const std::string profile = service->GetProfilesKeys().front();
    // The values differ from the default of 0, so after the restart a 0 means that the entry was
    // deleted and a 7 that it was kept.
    service->GetProperty<int>("coins", 0, "Local")->SetValue(5);
    service->GetProperty<int>("marker", 0, "Internal")->SetValue(7);
    std::vector<bool> answers;
    const auto record = [&](bool ok) { answers.push_back(ok); };
    service->SaveImmediately("Local", [&](const std::string&, bool ok) { record(ok); });
    service->SaveImmediately("Internal", [&](const std::string&, bool ok) { record(ok); });
    // Clearing a profile in the shared container answers true but deletes nothing there: `marker`
    // is still 7 after the restart.
    service->ClearProfileData(profile, "Internal", record);
    std::vector<bool> empties;
    // Adds one entry to `answers` per call and one entry to `empties` per profile. With the single
    // default profile, the two calls give {false, true}: content before the clearing, none after
    // it.
    const auto states = [&] {
        service->GetProfilesStates([&](bool ok, std::vector<ProfileStatePtr> all) {
            record(ok);
            for (const auto& state : all) empties.push_back(state->IsEmpty());
        });
    };
    states();
    service->ClearProfileData(profile, record);
    states();
    // Six successes in call order: two saves, the clearing of "Internal", the first state query,
    // the clearing of the whole profile, and the second state query.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(empties, (std::vector<bool>{false, true}));

    // Reading from a new instance shows what is left in storage; the old one could still answer
    // from memory.
    Restart();
    EXPECT_EQ(service->GetProperty<int>("coins", 0, "Local")->Value(), 0);
    EXPECT_EQ(service->GetProperty<int>("marker", 0, "Internal")->Value(), 7);
}

// Clearing must also drop the live property records, not just the stored data, or a later save
// could write the old values back.
TEST_F(DataServiceTest, ClearAllEmptiesTheRegistry)
{
    service->Initialize();
    service->GetProperty<int>("coins", 3, service->DefaultLocalContainerKey());
    std::optional<bool> cleared;
    service->ClearAll([&](bool ok) { cleared = ok; });
    EXPECT_EQ(cleared, true);
    EXPECT_FALSE(service->ContainsPropertyKey("coins"));
}

} // namespace
} // namespace Mirvalen::Data

namespace Mirvalen::Data {
namespace {

// The two former-name entries clash on purpose: both claim "Old.Record" for different types, so
// the first is kept and the second only causes a warning.
constexpr const char* TwoProfilesConfiguration =
    R"({"data": {"profiles": [{"key": "One", "uniqueIdentifier": ""},
                             {"key": "Two", "uniqueIdentifier": "p2"}],
                "formerTypeNameDefinitions": [
                    {"typeName": "Mirvalen.Data.PropertyData", "formerTypeName": "Old.Record"},
                    {"typeName": "Mirvalen.Data.ProfileDefinition", "formerTypeName": "Old.Record"}]}})";

// The framework started for real, by default with two profiles: the second stores under the prefix "p2".
class DataServiceRestartTest : public ::Testing::FrameworkTest {
protected:
    // Types are registered and the configuration file is written here, before the test body calls
    // Core::Initialize(), which reads both. A derived fixture passes another configuration to
    // start from.
    explicit DataServiceRestartTest(const char* configuration = TwoProfilesConfiguration)
    {
        Exceptions::Reset();
        RegisterServiceTypes(Registry());
        Vantle::RegisterHostTypes(Registry());
        RegisterDataTypes(Registry());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, configuration);
        Frame();
    }
    // The container cache and the exception state outlive a single test, so they are reset here
    // for the next one as well.
    ~DataServiceRestartTest() override
    {
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
    }
    // Looked up on each call, because a restart replaces the service. The result is null when Core
    // holds no service or one of another class.
    std::shared_ptr<DataService> Data() { return std::dynamic_pointer_cast<DataService>(Core::Data()); }

    ::Testing::LogCapture log;
    Vantle::FrameworkFrameHooks hooks{Engine()};
};

// Every start registers the configured former names again: the same pair is a no-op, and a former name that another
// type already holds keeps its first mapping with a warning, so neither fails the restart.
TEST_F(DataServiceRestartTest, SwitchProfileSavesPendingChangesAndRestartsUnderTheNewProfile)
{
    bool started = false;
    Core::Initialize([&](bool ok) { started = ok; });
    ASSERT_TRUE(started);
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Utility::ReflectionUtility::GetTypeIncludingFormerNames("Old.Record"),
              TypeRegistry::Current().Find("Mirvalen.Data.PropertyData"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Former type name 'Old.Record' already names another type"));
    EXPECT_EQ(Data()->CurrentProfileKey(), "One");
    const std::string local = Data()->DefaultLocalContainerKey();
    Data()->GetProperty<int>("coins", 0, local)->SetValue(5); // never saved explicitly

    // Holding the old service keeps its address in use, so the later comparison with `first`
    // reliably shows that a new instance was made.
    const auto first = Data();
    first->SwitchProfile("Two");
    // The restart is not finished when SwitchProfile() returns; it is carried out over the
    // following frames.
    pump.Frames(3);
    ASSERT_TRUE(Core::IsInitialized());
    ASSERT_NE(Data(), first);
    EXPECT_EQ(Data()->CurrentProfileKey(), "Two");
    // The 5 belongs to profile "One". Profile "Two" has its own storage and no "coins" yet, so the
    // default of 0 is returned.
    EXPECT_EQ(Data()->GetProperty<int>("coins", 0, local)->Value(), 0);

    Data()->SwitchProfile("One");
    pump.Frames(3);
    ASSERT_TRUE(Core::IsInitialized());
    EXPECT_EQ(Data()->CurrentProfileKey(), "One");
    // Nothing but the first switch could have stored this 5, which proves that pending changes are
    // saved before the profile changes.
    EXPECT_EQ(Data()->GetProperty<int>("coins", 0, local)->Value(), 5);
}

TEST_F(DataServiceRestartTest, ClearAndQuitFormsClearThenRestartTheFramework)
{
    // `clear` receives the service as an argument, because each case runs on a different instance:
    // the second starts with the one that the first case's restart created.
    struct Case {
        const char* name;
        std::function<void(DataService&)> clear;
    };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const std::vector<Case> cases{
        {"all containers", [](DataService& data) { data.ClearAllAndQuit(); }},
        {"one container", [](DataService& data) { data.ClearAndQuit(data.DefaultLocalContainerKey()); }},
    };
#pragma GCC diagnostic pop
    Core::Initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Core::IsInitialized());
        const auto before = Data();
        const std::string local = before->DefaultLocalContainerKey();
        before->GetProperty<int>("coins", 0, local)->SetValue(5);
        // The value must be in storage before it is cleared. Otherwise the 0 read after the
        // restart would only show that the 5 had never been written.
        std::optional<bool> saved;
        before->SaveImmediately(local, [&](const std::string&, bool ok) { saved = ok; });
        ASSERT_EQ(saved, true);
        c.clear(*before);
        pump.Frames(3);
        ASSERT_TRUE(Core::IsInitialized());
        ASSERT_NE(Data(), before);
        EXPECT_EQ(Data()->GetProperty<int>("coins", 0, local)->Value(), 0);
    }
}

// One container that saves only when asked, until a live configuration update makes it Minimal.
class DataServiceLiveConfigTest : public DataServiceRestartTest {
protected:
    // The container saves on the calling thread and has profile support turned off, so neither
    // worker threads nor profiles affect when it is saved.
    DataServiceLiveConfigTest()
        : DataServiceRestartTest(R"({"data": {"dataContainers": [{
              "key": "Progress", "uniqueDataIdentifier": "7", "savingMode": "ManualOnly", "serializeOnThread": false,
              "dataContainerDefinitionHistory": [{"providerTypeName": "Mirvalen.Data.KeepboxDataProvider",
                                                  "formatterTypeName": "Mirvalen.Data.DictionaryContainerFormatter",
                                                  "serializationFormat": "Json", "enableProfileSupport": false}]}]}})")
    {
    }
};

TEST_F(DataServiceLiveConfigTest, UpdateThatMakesAManualContainerMinimalMakesPauseSaveIt)
{
    Core::Initialize();
    ASSERT_TRUE(Core::IsInitialized());
    const auto node = Core::Config()->GetConfigNode<DataConfigNode>(DataConfigNode::ConfigKey);
    ASSERT_EQ(node->dataContainers.size(), 1u);
    // The running service is the one subscriber, and through this event it learns of changes made
    // to the configuration while it runs.
    EXPECT_EQ(node->UpdatedExternally.Count(), 1u);
    std::vector<std::string> saved;
    Data()->WillSaveContainer().Add([&](const std::string& key) { saved.push_back(key); });
    // The same pause before the update, as a comparison: a ManualOnly container must not be saved
    // by it. The pause is then ended so that the later SetPaused(true) is a real change of state
    // again.
    pump.Engine().SetPaused(true);
    pump.Engine().SetPaused(false);
    EXPECT_TRUE(saved.empty());

    // Containers are addressed by their position in the list, here "0", and only `savingMode` is
    // given. The key "Progress" and the other settings stay as they were, as the save seen below
    // shows for the key.
    Core::Config()->Update(*::Mirvalen::Serialization::Json::GetPropertyTreeFromJson(
        R"({"data": {"dataContainers": {"0": {"savingMode": "Minimal"}}}})"));
    pump.Engine().SetPaused(true);
    EXPECT_EQ(saved, std::vector<std::string>{"Progress"});

    // The stop leaves the node, which the configuration keeps for the next start.
    Core::Deinitialize();
    EXPECT_EQ(node->UpdatedExternally.Count(), 0u);
}

} // namespace
} // namespace Mirvalen::Data
