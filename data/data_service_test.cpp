#include "data/data_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/utility/thread_utility.h"
#include "data/data_types.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;
using Reflection::TypeRegistry;

class DataServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypeRegistry::ResetCurrent();
        Exceptions::Reset();
        Core::Reset();
        Utility::ThreadUtility::SetMainThreadId();
        RegisterServiceTypes(TypeRegistry::Current());
        RegisterDataTypes(TypeRegistry::Current());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        service = std::make_shared<DataService>();
        Core::SetData(service);
    }
    void TearDown() override
    {
        if (service->IsInitialized()) service->Deinitialize();
        service.reset();
        Core::Reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
        TypeRegistry::ResetCurrent();
    }

    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
    std::shared_ptr<DataService> service;
};

TEST_F(DataServiceTest, RegisteredUnderItsNameAndItsFormerName)
{
    const auto* type = TypeRegistry::Current().Find("Mirvalen.Data.DataService");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Utility::ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Data.Data"), type);
}

TEST_F(DataServiceTest, RequestsBeforeTheStartAreRefusedWithTheirWarning)
{
    struct Case {
        const char* warning;
        std::function<void(std::function<void(bool)>)> request;
    };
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
        std::vector<bool> answers;
        c.request([&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.warning;
        EXPECT_TRUE(log.Contains(LogType::Warning, c.warning)) << c.warning;
    }
}

TEST_F(DataServiceTest, SaveAllDuringTheStartIsRefused)
{
    std::vector<bool> answers;
    service->ContainerInitializationSucceeded().Add([&](const std::string&) {
        service->SaveAll([&](bool ok) { answers.push_back(ok); });
    });
    service->Initialize();
    ASSERT_TRUE(service->IsInitialized());
    EXPECT_FALSE(answers.empty());
    for (bool answer : answers) EXPECT_FALSE(answer);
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
    EXPECT_TRUE(service->IsDataFormatCorrect("Nowhere"));
    EXPECT_TRUE(service->IsContainerInitialized(service->DefaultLocalContainerKey()));
    // No stored identifier: the default profile, whose identifier is the empty one.
    ASSERT_FALSE(service->GetProfilesKeys().empty());
    EXPECT_EQ(service->CurrentProfileKey(), service->GetProfilesKeys().front());
}

TEST_F(DataServiceTest, PropertiesThroughTheCoreInterfaceAreStoredAndSurviveARestart)
{
    service->Initialize();
    std::shared_ptr<IDataService> data = Core::Data();
    auto language = data->GetProperty<std::string>("localeLang", "English", data->DefaultLocalContainerKey());
    ASSERT_NE(language, nullptr);
    language->SetValue("German");
    EXPECT_EQ(data->GetProperty<std::string>("localeLang"), language);
    EXPECT_EQ(data->GetProperty<int>("localeLang"), nullptr);
    std::optional<bool> saved;
    service->SaveImmediately(data->DefaultLocalContainerKey(), [&](const std::string&, bool ok) { saved = ok; });
    ASSERT_EQ(saved, true);
    service->Deinitialize();

    DataConfigNodeExtensions::ResetAllDataContainersCache();
    service = std::make_shared<DataService>();
    Core::SetData(service);
    service->Initialize();
    auto reread = service->GetProperty<std::string>("localeLang");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Value(), "German");
}

TEST_F(DataServiceTest, RemovalRaisesPropertyRemovedThenPropertyDeleted)
{
    service->Initialize();
    std::vector<std::string> events;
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

    moved.reset();
    service->MoveProperties(local, "Internal", [&](bool ok) { moved = ok; });
    // The source is written after the target, serialized on a worker thread: its answer comes back on the main thread.
    for (int turn = 0; turn < 100 && !moved; ++turn) {
        Utility::ThreadUtility::JoinAllThreads();
        Utility::ThreadUtility::InvokeAwaitingCallbacks();
    }
    EXPECT_EQ(moved, true);
    EXPECT_EQ(service->PropertyRegistry().GetPropertyData("coins")->CurrentDataContainerKey(), "Internal");
}

TEST_F(DataServiceTest, SwitchToTheCurrentOrAnUnknownProfileChangesNothing)
{
    service->Initialize();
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
    struct Case {
        const char* name;
        std::function<void(DataService::ResultCallback)> request;
        bool expected;
        std::vector<std::string> remaining;
        const char* warning;
    };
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

// The framework started for real, with two profiles: the second stores under the prefix "p2".
class DataServiceRestartTest : public ::testing::Test {
protected:
    DataServiceRestartTest()
    {
        TypeRegistry::ResetCurrent();
        Exceptions::Reset();
        Core::Reset();
        Utility::ThreadUtility::SetMainThreadId();
        RegisterServiceTypes(TypeRegistry::Current());
        Vantle::RegisterHostTypes(TypeRegistry::Current());
        RegisterDataTypes(TypeRegistry::Current());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath,
                        R"({"data": {"profiles": [{"key": "One", "uniqueIdentifier": ""},
                                                 {"key": "Two", "uniqueIdentifier": "p2"}],
                                    "formerTypeNameDefinitions": [
                                        {"typeName": "Mirvalen.Data.PropertyData", "formerTypeName": "Old.Record"},
                                        {"typeName": "Mirvalen.Data.ProfileDefinition", "formerTypeName": "Old.Record"}]}})");
        pump.Frame();
    }
    ~DataServiceRestartTest() override
    {
        Core::Reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
        TypeRegistry::ResetCurrent();
    }
    std::shared_ptr<DataService> Data() { return std::dynamic_pointer_cast<DataService>(Core::Data()); }

    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
    ::Testing::FramePump pump;
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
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

    const auto first = Data();
    first->SwitchProfile("Two");
    pump.Frames(3);
    ASSERT_TRUE(Core::IsInitialized());
    ASSERT_NE(Data(), first);
    EXPECT_EQ(Data()->CurrentProfileKey(), "Two");
    EXPECT_EQ(Data()->GetProperty<int>("coins", 0, local)->Value(), 0);

    Data()->SwitchProfile("One");
    pump.Frames(3);
    ASSERT_TRUE(Core::IsInitialized());
    EXPECT_EQ(Data()->CurrentProfileKey(), "One");
    EXPECT_EQ(Data()->GetProperty<int>("coins", 0, local)->Value(), 5);
}

} // namespace
} // namespace Mirvalen::Data
