// Test helpers for the facade: a clean registry, error policy, main-thread queue, Core and folder per test (with an
// empty configuration document, so the start-up takes ConfigTools' tree of it, which the test fills before it starts),
// and fake services that record their starts and stops and answer as the test scripts them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/utility/thread_utility.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Testing {

// What every fake service does, by its registered full name.
struct ServiceScript {
    std::vector<std::string> events;  // "start:<name>", "stop:<name>"
    std::map<std::string, bool> answers;  // start result; absent: true
    std::map<std::string, bool> throws;   // its start raises
    std::map<std::string, bool> deferred; // an asynchronous service answers only when the test says so
    std::map<std::string, std::function<void(bool)>> pendingStarts;
    std::function<void(const std::string&)> onStart;

    static ServiceScript& Current()
    {
        static ServiceScript script;
        return script;
    }
    bool Answer(const std::string& name) const
    {
        auto found = answers.find(name);
        return found == answers.end() || found->second;
    }
    bool Throws(const std::string& name) const { return throws.contains(name); }
};

std::string RegisteredName(const ICoreServiceBase& service);

template <int N>
class ITestService : public virtual ICoreService {};

// A synchronous service with its own flag, so that it can answer false the way services outside CoreService do.
template <int N>
class SyncFake : public virtual ITestService<N> {
public:
    bool IsInitialized() const override { return initialized; }
    void Initialize() override
    {
        auto& script = ServiceScript::Current();
        const std::string name = RegisteredName(*this);
        script.events.push_back("start:" + name);
        if (script.onStart) script.onStart(name);
        if (script.Throws(name)) throw std::runtime_error("start of " + name + " broke");
        initialized = script.Answer(name);
    }
    void Deinitialize() override
    {
        ServiceScript::Current().events.push_back("stop:" + RegisteredName(*this));
        initialized = false;
    }

private:
    bool initialized = false;
};

template <int N>
class AsyncFake : public AsyncCoreService, public virtual ITestService<N> {
protected:
    void OnInitialize(std::function<void(bool)> done) override
    {
        auto& script = ServiceScript::Current();
        const std::string name = RegisteredName(*this);
        script.events.push_back("start:" + name);
        if (script.onStart) script.onStart(name);
        if (script.Throws(name)) throw std::runtime_error("start of " + name + " broke");
        if (script.deferred.contains(name)) {
            script.pendingStarts[name] = std::move(done);
            return;
        }
        done(script.Answer(name));
    }
    void OnDeinitialize(std::function<void()> done) override
    {
        ServiceScript::Current().events.push_back("stop:" + RegisteredName(*this));
        done();
    }
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest()
    {
        Exceptions::Reset();
        // An empty main-thread queue; the clean start names this thread the main thread again.
        Utility::ThreadUtility::Reset();
        framework.Reset();
        ServiceScript::Current() = {};
        RegisterServiceTypes(Registry());
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, "{}");
        config = FreshConfig();
    }
    ~CoreTest() override
    {
        // The facade first, while the error policy and the scripts its services follow are still in place.
        framework.Reset();
        Exceptions::Reset();
        ServiceScript::Current() = {};
    }

    Reflection::TypeRegistry& Registry() { return framework.Registry(); }
    // A fresh facade over the configuration a fresh process would load; Core's start takes this very tree.
    static std::shared_ptr<Config> FreshConfig()
    {
        Core::Reset();
        return ConfigTools::LoadConfig();
    }
    std::vector<std::string>& Events() { return ServiceScript::Current().events; }
    ServiceScript& Script() { return ServiceScript::Current(); }
    void Set(const std::string& path, const std::string& value) { config->GetProperty(path, "")->SetValue(value); }

    ::Testing::TemporaryDirectory directory;
    ::Testing::CleanFramework framework;
    ::Testing::LogCapture log;
    std::shared_ptr<Config> config;
};

} // namespace Mirvalen::Testing
