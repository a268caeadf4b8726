/*
 * Runs the framework's start and stop through the Core facade with fake services and checks
 * service order, failure handling, restarts, configuration lookup and back-request routing. A
 * typical test registers fake types and sets configuration values first, because discovery happens
 * inside Core::Initialize, then starts the framework and compares what was recorded with an
 * expected list. The fakes and the tests share one ServiceScript: tests put answers, raises and
 * deferrals into it before the start, and fakes append events such as "start:T.S1" to it. Tests
 * that loop over a table reset the framework and register the types again for each case.
 */
#include "core/services/core_initializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/services/core_test_fixture.h"
#include "core/services/service_ordering.h"
#include "core/utility/extension_methods.h"
#include "testing/framework/ui_service_stub.h"

namespace Mirvalen::Testing {

// Looks the service up by its run-time class, so a fake passed by its base reference still yields
// its own registered name, such as "T.S1". A class missing from the current registry gives "?"
// instead of a null dereference. It stays outside the unnamed namespace and so keeps external
// linkage.
std::string RegisteredName(const ICoreServiceBase& service)
{
    const auto* type = Reflection::TypeRegistry::Current().Find(std::type_index(typeid(service)));
    return type ? type->FullName() : "?";
}

namespace {

using Names = std::vector<std::string>;

// One service of a scenario: a keyless synchronous fake "T.S<N>" known by its interface "T.I<N>" (or by itself).
struct Declared {
    // The constructor is not explicit, so the tables and RegisterFake calls can write a service as
    // a plain braced list. std::nullopt and an empty list differ: nullopt leaves the attribute off
    // the class, while Names{} attaches an attribute that lists nothing.
    Declared(std::optional<Names> requires_ = std::nullopt, std::optional<Names> after = std::nullopt,
             bool fail = false, bool identifyingInterface = true)
        : requires_(std::move(requires_)), after(std::move(after)), fail(fail),
          identifyingInterface(identifyingInterface)
    {
    }
    std::optional<Names> requires_;
    std::optional<Names> after;
    bool fail;
    // When false, RegisterFake leaves ServiceIdentifyingTypeAttribute off the interface.
    bool identifyingInterface;
};

// A second class known by T.I3.
struct SecondI3 : SyncFake<3> {};

// Records no events; the tests detect it through Core::Input() and GetService instead.
struct FakeInput : CoreService, virtual Input::IInputService {
    Platform::EventSystem* EventSystem() const override { return nullptr; }
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

// A service that restarts the framework from inside its own method, as a profile switch does, and then keeps
// using its own fields.
class RestartingService : public AsyncCoreService, public virtual ITestService<7> {
public:
    // Both lifecycle methods below answer at once, so the whole stop and the following start
    // finish inside the Deinitialize call. The two writes after it therefore run on an instance
    // that has already been replaced, and they rely on stopped instances being kept until
    // ReleaseRetiredInstances.
    void SwitchProfile()
    {
        Core::Deinitialize([] { Core::Initialize(); });
        ++switches;
        profile = "second";
    }
    int switches = 0;
    std::string profile = "first";

protected:
    // Answering synchronously keeps the restart within one call stack. A deferred answer would let
    // SwitchProfile return before the new instance had started.
    void OnInitialize(std::function<void(bool)> done) override { done(true); }
    void OnDeinitialize(std::function<void()> done) override { done(); }
};

// Registers the interface "T.I<N>" and a class "T.S<N>" implementing it, so RegisterFake<2> yields
// T.I2 and T.S2. Calls must be made in the order the test wants as registry order, since
// unconstrained services start in that order.
template <int N>
void RegisterFake(Reflection::TypeRegistry& registry, const Declared& d, bool async = false)
{
    const std::string n = std::to_string(N);
    auto interface = registry.Interface<ITestService<N>>("T.I" + n, "Tests").template Implements<ICoreService>();
    if (d.identifyingInterface) interface.Attribute(ServiceIdentifyingTypeAttribute{});
    // Generic because the builders for AsyncFake and SyncFake have different types. An attribute
    // is attached only when the declaration asks for it.
    auto add = [&](auto builder) {
        if (d.requires_) builder.Attribute(RequiredServicesAttribute{*d.requires_});
        if (d.after) builder.Attribute(InitializeAfterServicesAttribute{*d.after});
        // With this attribute, a start that answers false or raises ends the start-up, unless the
        // type is on the ignore list. Without it the failure is tolerated and the next service
        // starts.
        if (d.fail) builder.Attribute(ServiceInitializationConfigurationAttribute{true});
    };
    if (async) {
        add(registry.Class<AsyncFake<N>>("T.S" + n, "Tests").template Base<AsyncCoreService>().template Implements<ITestService<N>>());
    } else {
        add(registry.Class<SyncFake<N>>("T.S" + n, "Tests").template Implements<ITestService<N>>());
    }
}

// Reduces the event list to the names of started services, in order: "start:T.S1" becomes "T.S1"
// once the six-character prefix is cut, and "stop:T.S1" is dropped. Calling rfind with position 0
// matches at the beginning of the string only.
Names Starts(const std::vector<std::string>& events)
{
    Names starts;
    for (const auto& e : events) {
        if (e.rfind("start:", 0) == 0) starts.push_back(e.substr(6));
    }
    return starts;
}

TEST_F(CoreTest, StartOrderFollowsRequirementsAndInitializeAfterDeclarations)
{
    struct Case {
        const char* name;
        std::vector<Declared> services;  // S1..S4, registered in this order
        Names order;
    };
    // In the chain case S1 needs I2 and S2 needs I4, so visiting S1 first places S4, then S2, then
    // S1, and S3 follows as the one left over. In the initialize-after case the list says I4
    // before I2, yet S2 comes out before S4: the targets keep registry order, not the order of the
    // list.
    const std::vector<Case> cases = {
        {"empty lists keep registry order", {{Names{}}, {Names{}}, {Names{}}, {Names{}}}, {"T.S1", "T.S2", "T.S3", "T.S4"}},
        {"a requirement moves its target first",
         {{Names{"T.I3"}}, {Names{}}, {Names{}}, {Names{}}}, {"T.S3", "T.S1", "T.S2", "T.S4"}},
        {"initialize-after alone orders too",
         {{std::nullopt, Names{"T.I4", "T.I2"}}, {Names{}}, {Names{}}, {Names{}}}, {"T.S2", "T.S4", "T.S1", "T.S3"}},
        {"an absent initialize-after target is skipped",
         {{std::nullopt, Names{"T.Missing"}}, {Names{}}, {Names{}}, {Names{}}}, {"T.S1", "T.S2", "T.S3", "T.S4"}},
        {"requirement by implementation class", {{Names{"T.S2"}}, {Names{}}, {Names{}}, {Names{}}}, {"T.S2", "T.S1", "T.S3", "T.S4"}},
        {"chains resolve depth first",
         {{Names{"T.I2"}}, {Names{"T.I4"}}, {Names{}}, {Names{}}}, {"T.S4", "T.S2", "T.S1", "T.S3"}},
    };
    for (const Case& c : cases) {
        // Each case needs its own registry contents, configuration and empty event list, or the
        // starts of the preceding case would show up in its order. The reset comes first, and the
        // types are registered after it.
        framework.Reset();
        RegisterServiceTypes(Registry());
        RegisterFake<1>(Registry(), c.services[0]);
        RegisterFake<2>(Registry(), c.services[1]);
        RegisterFake<3>(Registry(), c.services[2]);
        RegisterFake<4>(Registry(), c.services[3]);
        config = FreshConfig();
        Events().clear();
        bool result = false;
        // These fakes answer at once, so the callback has already written the local by the time
        // Initialize returns.
        Core::Initialize([&](bool ok) { result = ok; });
        EXPECT_TRUE(result) << c.name;
        EXPECT_EQ(Starts(Events()), c.order) << c.name;
    }
}

TEST_F(CoreTest, UnmetRequirementsFailTheStartWithOneComposedMessageAndCreateNothing)
{
    // S1 names a type that does not exist; S3 and S5 are both known as T.I3, which S6 requires.
    RegisterFake<1>(Registry(), {Names{"T.Nowhere", "T.I2"}});
    RegisterFake<2>(Registry(), {Names{}});
    RegisterFake<3>(Registry(), {Names{"T.I1"}});
    // T.S5 gets T.I3 through its base class and declares no interface of its own, which makes two
    // candidates for the one requirement of T.S6.
    Registry().Class<SecondI3>("T.S5", "Tests").Base<SyncFake<3>>().Attribute(RequiredServicesAttribute{{}});
    Registry().Class<SyncFake<6>>("T.S6", "Tests").Implements<ICoreService>()
        .Attribute(RequiredServicesAttribute{{"T.I3"}});

    // An optional tells "callback not called" apart from "called with false": an empty optional
    // does not compare equal to false, so the check below also proves that the callback ran.
    std::optional<bool> result;
    Core::Initialize([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_TRUE(Events().empty()) << "no service was created or started";
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "Cannot Initialize Core. Services required by 'T.S1' are not set up correctly.\nMissing "
                             "required services: ''."));
    // The check does not stop at the first service with a bad requirement: T.S1 has already
    // failed, and T.S6 is still reported during the same start.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "Cannot Initialize Core. Services required by 'T.S6' are not set up correctly.\nRedundant "
                             "implementations found of required service types:\n'T.I3': 'T.S3', 'T.S5', \nCheck Service "
                             "Facade Config Node, install missing services or remove redundant implementations of "
                             "services."));
}

// The start order and the generic sort raise one and the same cycle type, so a catch of it sees either.
TEST_F(CoreTest, ServiceOrderCycleIsTheFrameworksCycleError)
{
    RegisterFake<1>(Registry(), {Names{"T.I2"}});
    RegisterFake<2>(Registry(), {Names{"T.I1"}});
    ServiceOrdering::InitializerList initializers;
    for (const char* name : {"T.S1", "T.S2"}) {
        initializers.push_back(std::make_shared<TypeCoreServiceInitializer>(Registry().Find(name)));
        // No framework start is involved here, so the test prepares each initializer itself before
        // handing the list to Sort.
        initializers.back()->Initialize();
    }
    EXPECT_THROW(ServiceOrdering::Sort(initializers, {}), CyclicDependencyException);
    const std::vector<std::string> self{"A"};
    // An item that is its own dependency is the shortest possible cycle.
    EXPECT_THROW(ExtensionMethods::TopologicalSort(self, [&](const std::string&) { return self; }, true),
                 CyclicDependencyException);
}

TEST_F(CoreTest, CycleReportsFailureReturnsToIdleAndThenRaisesTheError)
{
    RegisterFake<1>(Registry(), {Names{"T.I2"}});
    RegisterFake<2>(Registry(), {Names{"T.I1"}});
    // Has to be in place before the start, since this test expects the error to leave
    // Core::Initialize as an exception.
    config->GetProperty("diagnostics/throwExceptions", "true");
    int failedEvents = 0;
    Core::InitializationFailed().Add([&] { ++failedEvents; });
    std::optional<bool> result;
    try {
        Core::Initialize([&](bool ok) { result = ok; });
        // Reached only if nothing was raised. ADD_FAILURE does not end the test, so the state
        // checks after the catch still run.
        ADD_FAILURE() << "the cycle is raised";
    } catch (const InvalidOperationException& error) {
        // The message names S1 because the walk begins there, follows the requirement to S2 and
        // arrives back at S1.
        EXPECT_EQ(std::string(error.what()),
                  "Core initialization failed. Cyclic dependency between services found. Details can be found in inner "
                  "exception:\n'Cyclic dependency found on item 'S1 - TypeCoreServiceInitializer''");
    }
    // The callback and the failure event have both run before the exception reaches the caller,
    // and the framework is idle again, so a caller that catches the error is not left with a
    // half-finished start.
    EXPECT_EQ(result, false);
    EXPECT_EQ(failedEvents, 1);
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_FALSE(Core::IsInitialized());
    EXPECT_TRUE(Events().empty());
}

TEST_F(CoreTest, FailedStartsFollowTheFailFlagAndTheIgnoreList)
{
    // The flags say how T.S1 is registered and how it fails; started shows how far the sequence
    // got. For a fatal failure that is T.S1 alone, while a tolerated or ignored one also lets T.S2
    // start and the whole start succeed.
    struct Case {
        const char* name;
        bool async;
        bool fail;
        bool ignored;
        bool throws;
        bool succeeds;
        Names started;
    };
    const Case cases[] = {
        {"tolerated failure", false, false, false, false, true, {"T.S1", "T.S2"}},
        {"fatal failure stops the start", false, true, false, false, false, {"T.S1"}},
        {"ignored fatal failure", false, true, true, false, true, {"T.S1", "T.S2"}},
        {"async fatal failure", true, true, false, false, false, {"T.S1"}},
        {"async ignored failure", true, true, true, false, true, {"T.S1", "T.S2"}},
        {"a raising start is a failed start", false, true, false, true, false, {"T.S1"}},
        {"a raising tolerated start goes on", true, false, false, true, true, {"T.S1", "T.S2"}},
    };
    for (const Case& c : cases) {
        framework.Reset();
        RegisterServiceTypes(Registry());
        RegisterFake<1>(Registry(), {Names{}, std::nullopt, c.fail}, c.async);
        // T.S2 requires T.S1 and so comes after it, which makes its presence among the starts the
        // sign that the sequence went past the failure.
        RegisterFake<2>(Registry(), {Names{"T.I1"}});
        config = FreshConfig();
        // The trailing 0 is the index of the first entry in the ignore list.
        if (c.ignored) config->GetProperty("servicesFacade/ignoredInitializationFailureTypes/0", "T.S1");
        // Clears what the preceding case scripted, above all a raise for T.S1, and so must come
        // before the new answers are set.
        Script() = {};
        Script().answers["T.S1"] = false;
        if (c.throws) Script().throws["T.S1"] = true;
        std::optional<bool> result;
        Core::Initialize([&](bool ok) { result = ok; });
        EXPECT_EQ(result, c.succeeds) << c.name << ": the callback always runs";
        EXPECT_EQ(Core::IsInitialized(), c.succeeds) << c.name;
        EXPECT_FALSE(Core::IsInitializing()) << c.name;
        EXPECT_EQ(Starts(Events()), c.started) << c.name;
    }
}

TEST_F(CoreTest, AsynchronousServiceAnsweringLaterResumesTheSequence)
{
    RegisterFake<1>(Registry(), {Names{}}, true);
    RegisterFake<2>(Registry(), {Names{"T.I1"}});
    // T.S1 puts its completion callback into pendingStarts instead of answering, which leaves the
    // start-up suspended when Initialize returns.
    Script().deferred["T.S1"] = true;
    std::vector<std::string> order;
    Core::InitializationSucceeded().Add([&] { order.push_back("succeeded"); });
    Core::Initialize([&](bool ok) { order.push_back(ok ? "callback:true" : "callback:false"); });
    EXPECT_TRUE(Core::IsInitializing());
    EXPECT_EQ(Starts(Events()), Names{"T.S1"});
    EXPECT_NE(Core::GetService<ITestService<2>>(), nullptr) << "every instance exists before the first start";

    // Answering here runs the rest of the sequence inside this call: T.S2 starts, the success
    // event is raised, and the caller's callback comes last.
    Script().pendingStarts["T.S1"](true);
    EXPECT_EQ(Starts(Events()), (Names{"T.S1", "T.S2"}));
    EXPECT_EQ(order, (std::vector<std::string>{"succeeded", "callback:true"}));
    EXPECT_TRUE(Core::IsInitialized());
}

TEST_F(CoreTest, StopRunsLastFirstAndClearsInstances)
{
    RegisterFake<1>(Registry(), {Names{}}, true);
    RegisterFake<2>(Registry(), {Names{"T.I1"}});
    Core::Initialize();
    // A weak pointer, because a shared one would itself keep the instance alive and the final
    // expired() check could not pass.
    std::weak_ptr<ITestService<1>> first = Core::GetService<ITestService<1>>();
    std::vector<std::string> order;
    Core::WillDeinitialize().Add([&] { order.push_back("will"); });
    Core::Deinitialized().Add([&] { order.push_back("done"); });
    Core::Deinitialize([&] { order.push_back("callback"); });
    EXPECT_EQ(Events(), (Names{"start:T.S1", "start:T.S2", "stop:T.S2", "stop:T.S1"}));
    EXPECT_EQ(order, (std::vector<std::string>{"will", "done", "callback"}));
    // The facade forgets the instance as soon as the stop has finished, although the object itself
    // exists until ReleaseRetiredInstances.
    EXPECT_EQ(Core::GetService<ITestService<1>>(), nullptr);
    EXPECT_FALSE(first.expired()) << "kept until the frame ends";
    Core::ReleaseRetiredInstances();
    EXPECT_TRUE(first.expired());
}

TEST_F(CoreTest, RestartFromInsideARunningServiceMakesNewInstances)
{
    Registry().Class<RestartingService>("T.Restarting", "Tests").Base<AsyncCoreService>()
        .Attribute(RequiredServicesAttribute{{}});
    RegisterFake<2>(Registry(), {Names{}});
    Core::Initialize();
    auto before = Core::GetService<RestartingService>();
    ASSERT_NE(before, nullptr);
    // The test gives up its own reference below, so that only the framework's ownership keeps the
    // instance alive during SwitchProfile.
    RestartingService* raw = before.get();
    std::weak_ptr<RestartingService> watch = before;
    before.reset();

    raw->SwitchProfile();
    EXPECT_TRUE(Core::IsInitialized());
    auto after = Core::GetService<RestartingService>();
    ASSERT_NE(after, nullptr);
    // Comparing addresses is meaningful because the old instance has not been released yet, so its
    // memory cannot have been reused for the new one.
    EXPECT_NE(after.get(), raw);
    EXPECT_EQ(raw->switches, 1) << "the old instance lived through its own call";
    Core::ReleaseRetiredInstances();
    EXPECT_TRUE(watch.expired());
    // One T.S2 for each of the two starts. RestartingService records no events, so it does not
    // appear.
    EXPECT_EQ(Starts(Events()), (Names{"T.S2", "T.S2"}));
}

TEST_F(CoreTest, RestartKeepsTheCachedTreeAndReadsItsNodesAfresh)
{
    Set("servicesFacade/waitForRemoteConfig", "false");
    Core::Initialize();
    ASSERT_EQ(Core::Config(), config) << "the start takes ConfigTools' cached tree";
    // Held past the stop, as a service that keeps its node would.
    const auto held = Core::Config()->GetConfigNode<Initialization::ServicesFacadeConfigNode>("servicesFacade");
    ASSERT_EQ(held.get(), &Core::Initializer().ServicesFacadeConfigNode());

    Core::Deinitialize();
    EXPECT_EQ(Core::Config(), nullptr) << "no configuration while stopped";
    // Changes the value in the cached tree while the framework is stopped. The next start uses the
    // same tree but has to build a new node from it to see "true".
    config->GetProperty("servicesFacade/waitForRemoteConfig")->SetValue("true");
    Core::Initialize();
    EXPECT_EQ(Core::Config(), config);
    // The held pointer keeps the first node alive, so a different address proves that a new node
    // was made.
    EXPECT_NE(&Core::Initializer().ServicesFacadeConfigNode(), held.get());
    EXPECT_TRUE(Core::Initializer().ServicesFacadeConfigNode().waitForRemoteConfig);
}

TEST_F(CoreTest, TypeKeyedServicesResolveFromConfigurationOrDefault)
{
    // IInputService's default names a class nobody registered: dropped silently.
    Registry().Class<FakeInput>("T.Input", "Tests").Base<CoreService>().Implements<Input::IInputService>()
        .Attribute(RequiredServicesAttribute{{}});
    Core::Initialize();
    EXPECT_EQ(Core::Input(), nullptr);

    Core::Deinitialize();
    // Set between a stop and a start, because the service types are resolved from the
    // configuration during the start.
    Set("servicesFacade/servicesConfig/inputServiceType", "T.Input");
    Core::Initialize();
    EXPECT_NE(Core::Input(), nullptr);
    EXPECT_EQ(Core::GetService<Input::IInputService>(), Core::Input());

    Core::Deinitialize();
    // Unlike the unregistered default above, a name given in the configuration that cannot be
    // found is logged as an error. The start still goes on and leaves the property null.
    Set("servicesFacade/servicesConfig/inputServiceType", "T.Unknown");
    Core::Initialize();
    EXPECT_EQ(Core::Input(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The reflected type T.Unknown was not found in Assembly."));
}

TEST_F(CoreTest, ConfiguredClassThatIsNotTheInterfaceIsReportedAndKeptOutOfTheProperty)
{
    RegisterFake<1>(Registry(), {Names{}});
    // T.S1 is registered and can be found, but it does not implement IInputService, so this
    // reaches the type check and not the "not found" path.
    Set("servicesFacade/servicesConfig/inputServiceType", "T.S1");
    Set("diagnostics/throwExceptions", "false");
    Core::Initialize();
    EXPECT_EQ(Core::Input(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "'T.S1' is not an implementation of 'Mirvalen.Input.IInputService'. Invalid 'Services "
                             "Facade Config'."));
}

// Records the three calls the tests look for: start-up, shut-down and back request. Everything
// else returns an idle value or does nothing.
struct FakeStates : CoreService, virtual States::IStateService {
    void OnInitialize() override {}
    void OnDeinitialize() override {}
    void StartUp() override { ServiceScript::Current().events.push_back("states:startup"); }
    // Calls done at once, so a caller waiting for the states to shut down would not hang.
    void ShutDown(std::function<void()> done) override
    {
        ServiceScript::Current().events.push_back("states:shutdown");
        done();
    }
    void ProcessBackRequest() override { ServiceScript::Current().events.push_back("states:back"); }

    // The rest of the machine's contract, idle: the facade calls none of it.
    States::IState* Active() const override { return nullptr; }
    States::IState* CurrentState() const override { return nullptr; }
    std::vector<States::IState*> StateStack() const override { return {}; }
    bool IsStarted() const override { return false; }
    bool IsShuttingDown() const override { return false; }
    bool IsSwitchingState() const override { return false; }
    float Progress() const override { return 0.0f; }
    Platform::Event<>& StartSucceeded() override { return none; }
    Platform::Event<>& StartFailed() override { return none; }
    Platform::Event<States::IState*, States::IState*>& ActiveStateWillChange() override { return switched; }
    Platform::Event<States::IState*, States::IState*>& ActiveStateChanged() override { return switched; }
    Platform::Event<>& ScenesWereUpdated() override { return none; }
    Platform::Event<>& StateWasLoaded() override { return none; }
    Platform::Event<float>& ProgressChangedTo() override { return progress; }
    Platform::Event<>& OperationCompleted() override { return none; }
    void EnterState(const std::string&, StateCallback, States::LoadingWindowBehaviour) override {}
    void SwitchState(const std::string&, StateCallback, States::LoadingWindowBehaviour) override {}
    void ReloadCurrentState(States::LoadingWindowBehaviour, std::function<void()>) override {}
    void EnterSubstate(const std::string&, SubstateCallback) override {}
    void UnloadSubstate(const std::string&) override {}
    void UnloadSubstate(States::ISubState*) override {}
    void ExitCurrentState() override {}
    void ExitState(const std::string&) override {}
    void ExitState(States::IState*) override {}

protected:
    std::shared_ptr<States::IState> SwitchStateOfType(const StateType&, StateCallback,
                                                      States::LoadingWindowBehaviour) override
    {
        return nullptr;
    }
    std::shared_ptr<States::ISubState> EnterSubstateOfType(const StateType&, SubstateCallback) override
    {
        return nullptr;
    }
    void ExitStateOfType(const StateType&) override {}

private:
    // The event accessors return references, so these objects must live as long as the service.
    // Several accessors share one object, which is enough while nothing raises them.
    Platform::Event<> none;
    Platform::Event<States::IState*, States::IState*> switched;
    Platform::Event<float> progress;
};

// Differs from a plain WindowStub in also being an IBackRequestHandler, which is what lets it take
// the back request itself.
struct FakeWindow : ::Testing::WindowStub, UI::IBackRequestHandler {
    void ProcessBackRequest() override { ServiceScript::Current().events.push_back("window:back"); }
};

struct FakeUI : CoreService, ::Testing::UIServiceStub {
    void OnInitialize() override {}
    void OnDeinitialize() override {}
    UI::IWindow* GetCurrentFocusedWindow() override { return focused; }
    // Records the call and leaves focused as it is, so a test changes the focus by hand between
    // requests.
    UI::IWindow* HideCurrentFocusedWindow() override
    {
        ServiceScript::Current().events.push_back("ui:hide");
        return nullptr;
    }
    // Not owned; it points at windows local to the test.
    UI::IWindow* focused = nullptr;
};

TEST_F(CoreTest, BackRequestGoesToTheFocusedHandlerElseStatesElseHidesTheWindow)
{
    Core::RequestBack();
    EXPECT_TRUE(Events().empty()) << "nothing to route to";

    auto ui = std::make_shared<FakeUI>();
    FakeWindow handler;
    ::Testing::WindowStub plain;
    Registry().Class<FakeStates>("T.States", "Tests").Base<CoreService>().Implements<States::IStateService>()
        .Attribute(RequiredServicesAttribute{{}});
    Registry().Class<FakeUI>("T.UI", "Tests").Base<CoreService>().Implements<UI::IUIService>()
        .Attribute(RequiredServicesAttribute{{}});
    Set("servicesFacade/servicesConfig/stateServiceType", "T.States");
    Set("servicesFacade/servicesConfig/uiModuleType", "T.UI");
    Core::Initialize();
    // The facade returns the interface; the cast reaches the focused field of the instance that
    // the framework created.
    auto fakeUi = std::dynamic_pointer_cast<FakeUI>(Core::UI());
    ASSERT_NE(fakeUi, nullptr);
    EXPECT_EQ(Events(), Names{"states:startup"});

    fakeUi->focused = &handler;
    Core::RequestBack();
    fakeUi->focused = &plain;
    Core::RequestBack();
    // The focused handler took the first request. The plain window cannot handle the second, so it
    // went to the states, and no "ui:hide" appears because the window is hidden only when there is
    // no state service.
    EXPECT_EQ(Events(), (Names{"states:startup", "window:back", "states:back"}));
}

TEST_F(CoreTest, BackRequestWithAWindowServiceAndNoStatesHidesThePlainWindow)
{
    Registry().Class<FakeUI>("T.UI", "Tests").Base<CoreService>().Implements<UI::IUIService>()
        .Attribute(RequiredServicesAttribute{{}});
    Set("servicesFacade/servicesConfig/uiModuleType", "T.UI");
    Core::Initialize();
    ASSERT_EQ(Core::States(), nullptr);
    auto fakeUi = std::dynamic_pointer_cast<FakeUI>(Core::UI());
    ASSERT_NE(fakeUi, nullptr);
    FakeWindow handler;
    ::Testing::WindowStub plain;
    fakeUi->focused = &handler;
    Core::RequestBack();
    fakeUi->focused = &plain;
    Core::RequestBack();
    // With neither a focused window nor a state service, the request still ends in
    // HideCurrentFocusedWindow, which accounts for the second "ui:hide".
    fakeUi->focused = nullptr;
    Core::RequestBack();
    EXPECT_EQ(Events(), (Names{"window:back", "ui:hide", "ui:hide"}));
}

// A remote-configuration handler that the start-up waits for, answering when the test says so.
struct HeldHandler : Initialization::IRemoteConfigHandler {
    bool IsAwaitable() const override { return true; }
    void Initialize(Callback downloaded) override { Pending() = std::move(downloaded); }
    void Deinitialize(Callback callback) override { callback(); }
    // Static because the framework creates the handler from its registered type, so the test has
    // no instance to ask for the callback.
    static Callback& Pending()
    {
        static Callback pending;
        return pending;
    }
};

TEST_F(CoreTest, AwaitedRemoteConfigHandlerHoldsBackEveryServiceUntilItAnswers)
{
    // The static slot outlives a single test, so it is emptied first; otherwise a leftover
    // callback could satisfy the assertion below.
    HeldHandler::Pending() = {};
    Registry().Class<HeldHandler>("T.HeldHandler", "Tests").Implements<Initialization::IRemoteConfigHandler>();
    RegisterFake<1>(Registry(), {Names{}});
    Set("servicesFacade/remoteConfigHandlerTypeName", "T.HeldHandler");
    Set("servicesFacade/waitForRemoteConfig", "true");
    std::optional<bool> result;
    Core::Initialize([&](bool ok) { result = ok; });
    ASSERT_TRUE(HeldHandler::Pending());
    EXPECT_TRUE(Core::IsInitializing());
    EXPECT_EQ(Core::GetService<ITestService<1>>(), nullptr) << "no service is created while the handler is awaited";
    EXPECT_TRUE(Events().empty());

    // The exchange empties the slot before the callback runs and keeps the callable alive in a
    // temporary until the call returns, so a handler initialized during the call could store a new
    // callback without destroying the running one.
    std::exchange(HeldHandler::Pending(), {})();
    EXPECT_EQ(Events(), Names{"start:T.S1"});
    EXPECT_EQ(result, true);
    EXPECT_TRUE(Core::IsInitialized());
}

TEST_F(CoreTest, ShutDownStopsTheServicesWithoutTheStatesAndIsShuttingDownOnlyMeanwhile)
{
    RegisterFake<1>(Registry(), {Names{}});
    Registry().Class<FakeStates>("T.States", "Tests").Base<CoreService>().Implements<States::IStateService>()
        .Attribute(RequiredServicesAttribute{{}});
    Set("servicesFacade/servicesConfig/stateServiceType", "T.States");
    Core::Initialize();
    ASSERT_TRUE(Core::IsInitialized());
    EXPECT_FALSE(Core::IsShuttingDown());
    std::vector<std::string> order;
    // Both listeners read the flag at the moment of their event, which shows when it changes: it
    // is set while WillDeinitialize is raised and already cleared when Deinitialized is raised.
    Core::WillDeinitialize().Add([&] { order.push_back(Core::IsShuttingDown() ? "will:shutting" : "will"); });
    Core::Deinitialized().Add([&] { order.push_back(Core::IsShuttingDown() ? "done:shutting" : "done"); });
    Core::ShutDown(true, [&] { order.push_back("callback"); });
    EXPECT_EQ(order, (std::vector<std::string>{"will:shutting", "done", "callback"}));
    EXPECT_FALSE(Core::IsShuttingDown());
    EXPECT_FALSE(Core::IsInitialized());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "states:shutdown"), 0) << "the states are not shut down";
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "stop:T.S1"), 1);
    EXPECT_EQ(Core::GetService<ITestService<1>>(), nullptr);
}

} // namespace
} // namespace Mirvalen::Testing
