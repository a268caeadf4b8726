#include "data/automatic_save_controller.h"

#include <gtest/gtest.h>

#include "core/services/core.h"
#include "data/data_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {
namespace {

using Platform::LogType;

// The host as the automatic saving sees it: only its pause and quit events matter.
class StandInHost : public Vantle::IScriptletHostService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
    // Update, LateUpdate and Disable share one event, which the tests here don't raise; pause,
    // focus and quit have their own, so their handlers can be counted and invoked separately.
    Platform::Event<>& Update() override { return update; }
    Platform::Event<>& LateUpdate() override { return update; }
    Platform::Event<bool>& ApplicationPause() override { return pause; }
    Platform::Event<bool>& ApplicationFocus() override { return focus; }
    Platform::Event<>& ApplicationQuit() override { return quit; }
    Platform::Event<>& Disable() override { return update; }
    // The callback is dropped, so work put off through the host does not run in these tests.
    void InvokeAfterRealtime(Vantle::CallbackKey, Callback, float) override {}
    void InvokeAfter(Vantle::CallbackKey, Callback, float) override {}
    void CancelInvokeAfter(const Vantle::CallbackKey&) override {}
    Platform::RoutineHandle StartSteplet(Platform::Routine) override { return {}; }
    Platform::RoutineHandle StartSteplet(Platform::Routine, StepletCallback) override { return {}; }
    void StopSteplet(const Platform::RoutineHandle&) override {}

    Platform::Event<> update;
    Platform::Event<bool> pause;
    Platform::Event<bool> focus;
    Platform::Event<> quit;
};

class AutomaticSaveControllerTest : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        RegisterDataTypes(Registry());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        // Must precede Start, whose attachment subscribes to this host's pause and quit events.
        Core::SetScriptletHost(host);
    }
    void TearDown() override
    {
        // Users go before what they use: the automatic saving holds references to both other
        // controllers, and the save controller was built over the container controllers.
        automatic.reset();
        saves.reset();
        controllers.reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }

    static DataContainerConfiguration Container(std::string key, std::string identifier, SavingMode mode)
    {
        DataContainerConfiguration configuration;
        configuration.key = std::move(key);
        configuration.uniqueDataIdentifier = std::move(identifier);
        configuration.savingMode = mode;
        configuration.serializeOnThread = false;
        configuration.dataContainerDefinitionHistory = {{"Mirvalen.Data.KeepboxDataProvider",
                                                         "Mirvalen.Data.DictionaryContainerFormatter",
                                                         SerializationFormat::Json, false}};
        return configuration;
    }
    // Starts the containers, the save controller and the automatic saving, and records every save by key.
    void Start(std::vector<DataContainerConfiguration> containers)
    {
        // Kept as a member because the registry holds this same node, so a test can edit a
        // container's mode in it later.
        node = std::make_shared<DataConfigNode>();
        node->dataContainers = containers;
        properties = std::make_shared<Properties>();
        properties->Initialize(node);
        controllers = std::make_unique<DataContainerControllers>(properties, conflicts);
        configurations.clear();
        // Each controller configuration is a separate copy, so an edit of the node does not reach
        // it.
        for (const auto& c : containers) configurations.push_back(std::make_shared<DataContainerConfiguration>(c));
        controllers->InitializeDataContainerControllers({configurations.begin(), configurations.end()}, "");
        saves = std::make_unique<DataSaveController>(properties, *controllers);
        saves->Initialize("", "TaskSaveRequestBatcher");
        // Both recorders are in place before the attachment, so saves made by attaching would be
        // recorded too. The prefix tells a whole-container save from a single-property one.
        saves->WillSaveContainer().Add([this](const std::string& key) { saved.push_back("container " + key); });
        saves->WillSaveProperty().Add([this](const std::string& key) { saved.push_back("property " + key); });
        automatic = std::make_unique<AutomaticSaveController>(properties, *controllers, *saves);
        automatic->AttachSaveEvents();
    }
    // Leaves the list empty; tests also call it just to discard the saves of their setup.
    std::vector<std::string> TakeSaved() { return std::exchange(saved, {}); }

    Testing::LogCapture log;
    std::shared_ptr<StandInHost> host = std::make_shared<StandInHost>();
    std::shared_ptr<DataConfigNode> node;
    std::shared_ptr<Properties> properties;
    Profiles profiles;
    // Declared after the profiles, since members are initialized in declaration order and this one
    // is built from them.
    DataConflictController conflicts{profiles};
    std::unique_ptr<DataContainerControllers> controllers;
    std::unique_ptr<DataSaveController> saves;
    std::unique_ptr<AutomaticSaveController> automatic;
    std::vector<std::string> saved;
    std::vector<std::shared_ptr<DataContainerConfiguration>> configurations;
};

TEST_F(AutomaticSaveControllerTest, PauseAndQuitSaveMinimalAndAggressiveContainersInRegistryOrder)
{
    Start({Container("Manual", "0", SavingMode::ManualOnly), Container("Eager", "1", SavingMode::Aggresive),
           Container("Local", "2", SavingMode::Minimal)});
    // The minimal keys include the Aggresive container as well, because both modes save on pause
    // and quit; the order is the one given to Start, with the manual container left out.
    EXPECT_EQ(automatic->MinimalContainerKeys(), (std::vector<std::string>{"Eager", "Local"}));
    EXPECT_EQ(automatic->AggressiveContainerKeys(), std::vector<std::string>{"Eager"});

    const std::vector<std::string> both{"container Eager", "container Local"};
    struct Case {
        const char* name;
        std::function<void()> signal;
        std::vector<std::string> expected;
    };
    // The cases run in turn on one host, so quit still saves both containers after a pause and a
    // resume; pause raised with false must save nothing.
    const std::vector<Case> cases{
        {"pause", [&] { host->pause.Invoke(true); }, both},
        {"resume", [&] { host->pause.Invoke(false); }, {}},
        {"quit", [&] { host->quit.Invoke(); }, both},
    };
    for (const auto& c : cases) {
        c.signal();
        EXPECT_EQ(TakeSaved(), c.expected) << c.name;
    }
}

TEST_F(AutomaticSaveControllerTest, OnlyManualContainersSubscribeToNothing)
{
    Start({Container("Manual", "0", SavingMode::ManualOnly)});
    // With no container to save, the host's events get no handler at all, rather than one that
    // finds nothing to do.
    EXPECT_EQ(host->pause.Count(), 0u);
    EXPECT_EQ(host->quit.Count(), 0u);
    host->pause.Invoke(true);
    host->quit.Invoke();
    EXPECT_TRUE(TakeSaved().empty());
    // The attachment is announced even when it has nothing to attach, but the message about
    // minimal containers must be absent.
    EXPECT_TRUE(log.Contains(LogType::Info, "Attaching automatic save events.."));
    EXPECT_FALSE(log.Contains(LogType::Info, "minimal containers"));
}

TEST_F(AutomaticSaveControllerTest, AggressivePropertySavesOnCreateAndEveryChangeUntilRemoved)
{
    Start({Container("Eager", "1", SavingMode::Aggresive), Container("Local", "2", SavingMode::Minimal)});
    auto coins = properties->GetProperty<int>("coins", 1, ContainerKey{"Eager"});
    auto gems = properties->GetProperty<int>("gems", 1, ContainerKey{"Local"});
    // Creating coins saved it at once, while gems, in a Minimal container, left no entry.
    EXPECT_EQ(TakeSaved(), std::vector<std::string>{"property coins"});
    coins->SetValue(2);
    coins->SetValue(3);
    gems->SetValue(5);
    // Two changes give two entries: saves of the same key are not merged, and the change to gems
    // adds none.
    EXPECT_EQ(TakeSaved(), (std::vector<std::string>{"property coins", "property coins"}));
    ASSERT_TRUE(properties->RemoveProperty("coins"));
    // The test's pointer outlives the removal, so the value can still be set; the empty list shows
    // that the watch ended with the removal.
    coins->SetValue(4);
    EXPECT_TRUE(TakeSaved().empty());
}

TEST_F(AutomaticSaveControllerTest, PropertiesStoredBeforeAttachmentAreWatchedOnce)
{
    Start({Container("Eager", "1", SavingMode::Aggresive)});
    auto coins = properties->GetProperty<int>("coins", 1, ContainerKey{"Eager"});
    // Together with Start this makes three attachments. Were earlier handlers left in place, the
    // single change below would be saved more than once and pause would count more than one
    // handler.
    automatic->AttachSaveEvents();
    automatic->AttachSaveEvents();
    TakeSaved();
    coins->SetValue(9);
    EXPECT_EQ(TakeSaved(), std::vector<std::string>{"property coins"});
    EXPECT_EQ(host->pause.Count(), 1u);
}

TEST_F(AutomaticSaveControllerTest, ModeChangeReattachesAndChangedContainerSavesByItsNewMode)
{
    Start({Container("Eager", "1", SavingMode::Aggresive)});
    auto coins = properties->GetProperty<int>("coins", 1, ContainerKey{"Eager"});
    TakeSaved();
    // An update without a mode change must not lose the existing watch.
    automatic->UpdateConfigSettings(); // nothing changed: still watched
    coins->SetValue(2);
    EXPECT_EQ(TakeSaved(), std::vector<std::string>{"property coins"});

    // A configuration patch changes the live configuration in place; the controller keeps its own copy.
    auto& configuration = node->dataContainers.front();
    // The edit takes effect through the next UpdateConfigSettings, which finds that the mode no
    // longer matches the collections.
    configuration.savingMode = SavingMode::Minimal;
    automatic->UpdateConfigSettings();
    // As a Minimal container it no longer saves on a value change, only as a whole at the next
    // pause.
    coins->SetValue(3);
    EXPECT_TRUE(TakeSaved().empty());
    host->pause.Invoke(true);
    EXPECT_EQ(TakeSaved(), std::vector<std::string>{"container Eager"});

    // From Minimal to ManualOnly the container must also leave the pause saving.
    configuration.savingMode = SavingMode::ManualOnly;
    automatic->UpdateConfigSettings();
    host->pause.Invoke(true);
    EXPECT_TRUE(TakeSaved().empty());
}

TEST_F(AutomaticSaveControllerTest, DetachStopsEverySave)
{
    Start({Container("Eager", "1", SavingMode::Aggresive)});
    auto coins = properties->GetProperty<int>("coins", 1, ContainerKey{"Eager"});
    TakeSaved();
    automatic->DetachSaveEvents();
    coins->SetValue(2);
    // Creating a property after the detachment checks that the creation event was left too, beside
    // value changes, pause and quit.
    properties->GetProperty<int>("gems", 1, ContainerKey{"Eager"});
    host->pause.Invoke(true);
    host->quit.Invoke();
    EXPECT_TRUE(TakeSaved().empty());
}

} // namespace
} // namespace Mirvalen::Data
