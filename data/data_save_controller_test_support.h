// Test support for saving: a stand-in provider whose saves a test can hold back, fail or refuse, and a fixture that
// starts containers over it with a save controller and a running host on a manual clock.
//
//   class RoutingTest : public SaveTest {};
//   Start({Container("Local")});  Provider().holding.insert("Local");
//   saves->SaveContainer("Local", false, Answer());  ReleaseHeld();  EXPECT_EQ(Take(), (Trace{...}));
//
// Each container's data identifier is its key, so the provider's script is keyed by container key. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/host/scriptlet_host_service.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "data/data_conflict_controller.h"
#include "data/data_save_controller.h"
#include "data/data_types.h"
#include "data/providers/keepbox_data_provider.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {

// What the stand-in provider does, by data identifier, and what it wrote.
struct ProviderScript {
    std::set<std::string> holding;  // saves wait until ReleaseHeld
    std::set<std::string> failing;  // saves answer false
    std::set<std::string> refusing; // CanSave answers false
    std::vector<std::string> writes; // the data identifier of every save, in the order they reached the provider
    std::vector<std::function<void()>> held;

    static ProviderScript& Current()
    {
        static ProviderScript script;
        return script;
    }
};

class StandInProvider final : public KeepboxDataProvider {
public:
    void CanSave(ResultCallback callback) override
    {
        if (callback) callback(!ProviderScript::Current().refusing.contains(DataIdentifier()));
    }
    void SaveAll(ResultCallback callback) override
    {
        Run([this](ResultCallback done) { KeepboxDataProvider::SaveAll(std::move(done)); }, std::move(callback));
    }
    void SaveProperties(const std::vector<std::string>& keys, ResultCallback callback) override
    {
        Run([this, keys](ResultCallback done) { KeepboxDataProvider::SaveProperties(keys, std::move(done)); },
            std::move(callback));
    }
    void SaveProperty(const std::string& key, ResultCallback callback) override
    {
        Run([this, key](ResultCallback done) { KeepboxDataProvider::SaveProperty(key, std::move(done)); },
            std::move(callback));
    }

private:
    void Run(std::function<void(ResultCallback)> save, ResultCallback callback)
    {
        auto& script = ProviderScript::Current();
        script.writes.push_back(DataIdentifier());
        if (script.failing.contains(DataIdentifier())) {
            if (callback) callback(false);
        } else if (script.holding.contains(DataIdentifier())) {
            script.held.push_back([save = std::move(save), callback = std::move(callback)] { save(callback); });
        } else {
            save(std::move(callback));
        }
    }
};

class SaveTest : public ::Testing::FrameworkTest {
protected:
    using Trace = std::vector<std::string>;

    SaveTest()
    {
        auto& registry = Registry();
        RegisterServiceTypes(registry);
        RegisterDataTypes(registry);
        Vantle::RegisterHostTypes(registry);
        registry.Class<StandInProvider>("Test.StandInProvider", "Tests").Implements<IDataProvider>();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        ProviderScript::Current() = {};
        pump.Frame();
        host = std::make_shared<Vantle::ScriptletHostService>();
        host->Initialize();
        Core::SetScriptletHost(host);
    }
    ~SaveTest() override
    {
        // Held saves refer to providers that go with the controllers; they are dropped unanswered.
        ProviderScript::Current() = {};
        saves.reset();
        controllers.reset();
        if (host->IsInitialized()) host->Deinitialize();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }

    static DataContainerConfiguration Container(std::string key, bool batching = false, float duration = 0.0333f)
    {
        DataContainerConfiguration configuration;
        configuration.uniqueDataIdentifier = key;
        configuration.key = std::move(key);
        configuration.serializeOnThread = false;
        configuration.enableSaveBatching = batching;
        configuration.saveBatchingDuration = duration;
        configuration.dataContainerDefinitionHistory = {
            {"Test.StandInProvider", "Mirvalen.Data.DictionaryContainerFormatter", SerializationFormat::Json, false}};
        return configuration;
    }

    // Starts the containers and the save controller, and records the seven save events into the trace.
    void Start(std::vector<DataContainerConfiguration> containers, const std::string& batcher = "TaskSaveRequestBatcher",
               const std::string& internalKey = "Internal")
    {
        saves.reset();
        controllers.reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        auto node = std::make_shared<DataConfigNode>();
        node->dataContainers = containers;
        properties = std::make_shared<Properties>();
        properties->Initialize(node);
        controllers = std::make_unique<DataContainerControllers>(properties, conflicts);
        DataContainerConfigurations configurations;
        for (const auto& c : containers) configurations.push_back(std::make_shared<DataContainerConfiguration>(c));
        controllers->InitializeDataContainerControllers(configurations, "");
        saves = std::make_unique<DataSaveController>(properties, *controllers);
        saves->Initialize(internalKey, batcher);
        Record(saves->WillSaveContainer(), "will save");
        Record(saves->SavingContainerSucceeded(), "saved");
        Record(saves->SavingContainerFailed(), "failed");
        Record(saves->WillSaveProperty(), "will save property");
        Record(saves->SavingPropertySucceeded(), "saved property");
        Record(saves->SavingPropertyFailed(), "failed property");
        saves->DataSaveError().Add([this](const std::string&) { trace.push_back("error"); });
    }

    std::shared_ptr<PropertyData> Property(const std::string& key, const std::string& containerKey, int value = 1)
    {
        properties->GetProperty<int>(key, 0, ContainerKey{containerKey})->SetValue(value);
        return properties->GetPropertyData(key);
    }

    // A callback that puts "answer <key> <result>" into the trace.
    SaveRequestBatcher::ContainerCallback Answer()
    {
        return [this](const std::string& key, bool success) {
            trace.push_back("answer " + key + (success ? " true" : " false"));
        };
    }
    DataSaveController::ResultCallback AnswerAll(std::string name = "all")
    {
        return [this, name](bool success) { trace.push_back("answer " + name + (success ? " true" : " false")); };
    }

    static ProviderScript& Provider() { return ProviderScript::Current(); }
    static void ReleaseHeld()
    {
        auto& script = ProviderScript::Current();
        while (!script.held.empty()) {
            auto held = std::exchange(script.held, {});
            for (auto& save : held) save();
        }
    }
    Trace Take() { return std::exchange(trace, {}); }
    static Trace Writes() { return std::exchange(ProviderScript::Current().writes, {}); }

    ::Testing::LogCapture log;
    Vantle::FrameworkFrameHooks hooks{Engine()};
    std::shared_ptr<Vantle::ScriptletHostService> host;
    std::shared_ptr<Properties> properties;
    Profiles profiles;
    DataConflictController conflicts{profiles};
    std::unique_ptr<DataContainerControllers> controllers;
    std::unique_ptr<DataSaveController> saves;
    Trace trace;

private:
    void Record(Platform::Event<const std::string&>& event, std::string name)
    {
        event.Add([this, name = std::move(name)](const std::string& key) { trace.push_back(name + " " + key); });
    }
};

} // namespace Mirvalen::Data
