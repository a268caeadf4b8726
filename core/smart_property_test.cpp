/*
 * Checks what a SmartProperty tells its subscribers, in which order, and when it stays silent,
 * through both its typed interface and the untyped ISmartProperty one. Most tests subscribe first,
 * then set a value and compare the recorded lines or counts with an exact expectation, so an extra
 * notification fails as surely as a missing one. The conversion test also switches the Exceptions
 * state, and resets it before and after each case so that no case inherits the mode of another.
 */
#include "core/smart_property.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/exception_types.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

// Records every notification of a property as one line, in order.
template <typename T>
class RecordingProperty : public SmartProperty<T> {
public:
    using SmartProperty<T>::SmartProperty;

    // Subscribes one recorder to each of the three events. The lambdas capture `this`, so the
    // property must stay where it is while it can still notify, and a second call would record
    // every event twice. The returned vector is a copy taken at subscription time; the tests read
    // `events` itself to see later lines.
    std::vector<std::string> Record()
    {
        this->ValueChanged().Add([this](const T& v) { events.push_back("changed " + ValueTraits<T>::ToString(v)); });
        this->ValueChangedFrom().Add([this](const T& now, const T& before) {
            events.push_back("from " + ValueTraits<T>::ToString(now) + " " + ValueTraits<T>::ToString(before));
        });
        this->SmartPropertyValueChanged().Add(
            [this](ISmartProperty& p) { events.push_back("untyped " + p.ToString()); });
        return events;
    }
    // Shared by the hook and the three handlers, so the order between different kinds of
    // notification shows as well as their number.
    std::vector<std::string> events;

protected:
    // An override rather than a subscription, so "hook" is recorded even when Record() was not
    // called.
    void ValueChange() override { events.push_back("hook"); }
};

TEST(SmartPropertyTest, ChangeNotifiesHookThenTypedThenFromThenUntyped)
{
    RecordingProperty<int> property(1);
    property.Record();
    property.SetValue(5);
    EXPECT_EQ(property.Value(), 5);
    EXPECT_EQ(property.events, (std::vector<std::string>{"hook", "changed 5", "from 5 1", "untyped 5"}));
}

TEST(SmartPropertyTest, EqualValueRaisesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RecordingProperty<float> number(nan);
    number.Record();
    // In C++ NaN == NaN is false, so a comparison by plain == would report a change here and again
    // on each later NaN.
    number.SetValue(std::nanf("2"));
    EXPECT_TRUE(number.events.empty()) << "NaN equals NaN";

    RecordingProperty<std::string> text("a");
    text.Record();
    text.SetValue("a");
    EXPECT_TRUE(text.events.empty());

    auto object = std::make_shared<int>(3);
    RecordingProperty<std::shared_ptr<int>> reference(object);
    reference.Record();
    reference.SetValue(object);
    EXPECT_TRUE(reference.events.empty()) << "the same object";
    // Shared pointers are compared by the object they point to, not by its content. Four lines are
    // one full round: hook, typed, from and untyped.
    reference.SetValue(std::make_shared<int>(3));
    EXPECT_EQ(reference.events.size(), 4u) << "another object with an equal content is a change";
}

TEST(SmartPropertyTest, SmallestDenormalIsAChange)
{
    SmartProperty<float> property(0.0f);
    int changes = 0;
    property.ValueChanged().Add([&](const float&) { ++changes; });
    // The smallest positive float, about 1.4e-45. A comparison with a tolerance would take it for
    // zero and miss both this step and the one back to 0.
    property.SetValue(std::numeric_limits<float>::denorm_min());
    property.SetValue(0.0f);
    EXPECT_EQ(changes, 2);
    // Equality goes by value and not by bit pattern: the two zeros differ in their sign bit only.
    EXPECT_TRUE(ValueTraits<float>::Equals(0.0f, -0.0f));
}

TEST(SmartPropertyTest, UpdateStoresSilentlyAndSendUpdateEventNotifiesLater)
{
    RecordingProperty<int> property(1);
    property.Record();
    // Update answers whether the stored value changed: 1 over 1 gives false, 2 over 1 gives true
    // and is stored, in both cases without a notification.
    EXPECT_FALSE(property.Update(1));
    EXPECT_TRUE(property.Update(2));
    EXPECT_EQ(property.Value(), 2);
    EXPECT_TRUE(property.events.empty());

    // The argument is passed on as the previous value just as given. 7 was never stored, yet the
    // round reports "from 2 7", while the new value is read from the property.
    property.SendUpdateEvent(7);
    EXPECT_EQ(property.events, (std::vector<std::string>{"hook", "changed 2", "from 2 7", "untyped 2"}));
}

TEST(SmartPropertyTest, HandlerThatChangesTheValueKeepsEachRoundConsistent)
{
    SmartProperty<int> property(0);
    std::vector<std::string> seen;
    property.ValueChanged().Add([&](const int& v) {
        seen.push_back("changed " + std::to_string(v));
        // Sets the value again from inside a notification. The condition ends the nesting, because
        // the inner round arrives with 2.
        if (v == 1) property.SetValue(2);
    });
    property.ValueChangedFrom().Add([&](const int& now, const int& before) {
        seen.push_back(std::to_string(before) + "->" + std::to_string(now));
    });
    property.SetValue(1);
    EXPECT_EQ(property.Value(), 2);
    // The inner round runs to its end before the outer one goes on: "changed 1" triggers
    // SetValue(2), which records "changed 2" and "1->2", and then the outer round finishes with
    // its own pair "0->1", although the property already holds 2. Handlers therefore may see an
    // older pair after a newer one.
    EXPECT_EQ(seen, (std::vector<std::string>{"changed 1", "changed 2", "1->2", "0->1"}));
}

TEST(SmartPropertyTest, ToStringGivesNullForEmptyValueElseTheValuesText)
{
    EXPECT_EQ(SmartProperty<std::shared_ptr<int>>().ToString(), "null");
    // A shared pointer is written as the text of the object it points to, not as an address.
    EXPECT_EQ(SmartProperty<std::shared_ptr<int>>(std::make_shared<int>(4)).ToString(), "4");
    EXPECT_EQ(SmartProperty<bool>(true).ToString(), "True");
    EXPECT_EQ(SmartProperty<float>(0.1f).ToString(), "0.1");
    EXPECT_EQ(SmartProperty<std::string>("text").ToString(), "text");
}

TEST(SmartPropertyTest, UntypedSetConvertsOrReportsAConversionError)
{
    struct Case {
        std::any value;
        bool converts;
        int expected;
    };
    // 2.5 gives 2 and 3.5 gives 4, so halves are rounded to the even neighbour. Blanks around a
    // number are accepted but trailing letters are not, and 1e12 is beyond the range of a 32-bit
    // int.
    const std::vector<Case> cases = {
        {std::any(5), true, 5},
        {std::any(std::string("42")), true, 42},
        {std::any(std::string(" -3 ")), true, -3},
        {std::any(2.5), true, 2},
        {std::any(3.5f), true, 4},
        {std::any(std::string("4x")), false, 0},
        {std::any(1e12), false, 0},
        {std::any(std::vector<int>{}), false, 0},
    };
    for (const auto& c : cases) {
        Exceptions::Reset();
        Testing::LogCapture log;
        SmartProperty<int> property(0);
        ISmartProperty& untyped = property;
        untyped.SetUntypedValue(c.value);
        // A failed conversion leaves the property at its initial 0, which is why the failing cases
        // expect 0.
        EXPECT_EQ(property.Value(), c.expected) << c.value.type().name();
        EXPECT_EQ(log.Count(Platform::LogType::Error), c.converts ? 0u : 1u) << c.value.type().name();

        // From here on the same failed conversion must throw. In the reset state above it returned
        // normally and logged a single error.
        Exceptions::Initialize(nullptr);
        if (!c.converts) {
            EXPECT_THROW(untyped.SetUntypedValue(c.value), InvalidCastException);
        }
        Exceptions::Reset();
    }
}

// The events of a property are made at the first subscription; subscribers racing to be first must all be kept.
TEST(SmartPropertyTest, ConcurrentFirstSubscribersAreAllNotified)
{
    constexpr int Threads = 8;
    // Each round needs a new property, since the race for the first subscription can happen only
    // once per object.
    for (int round = 0; round < 20; ++round) {
        SmartProperty<int> property(0);
        std::atomic<int> typed{0};
        std::atomic<int> untyped{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            // `t` is captured by value because the loop goes on changing it while the thread
            // starts. Even numbers subscribe to the typed event and odd ones to the untyped event,
            // four threads each.
            threads.emplace_back([&, t] {
                if (t % 2 == 0) {
                    property.ValueChanged().Add([&](const int&) { ++typed; });
                } else {
                    property.SmartPropertyValueChanged().Add([&](ISmartProperty&) { ++untyped; });
                }
            });
        }
        // Every subscription must be finished before the value changes; otherwise a late
        // subscriber would miss the notification and the counts below would fail without an error
        // in the property.
        for (auto& thread : threads) thread.join();
        property.SetValue(1);
        ASSERT_EQ(typed.load(), Threads / 2) << "round " << round;
        ASSERT_EQ(untyped.load(), Threads / 2) << "round " << round;
    }
}

TEST(SmartPropertyTest, UntypedViewReadsTheValue)
{
    SmartProperty<std::string> property("on");
    const ISmartProperty& untyped = property;
    EXPECT_EQ(std::any_cast<std::string>(untyped.UntypedValue()), "on");
    EXPECT_EQ(untyped.ValueType(), typeid(std::string));
    EXPECT_EQ(std::any_cast<std::string>(property.ContentObject()), "on");

    SmartProperty<std::string> text;
    // The untyped setter converts towards the property's own type, so a bool given to a string
    // property is stored as its text.
    static_cast<ISmartProperty&>(text).SetUntypedValue(std::any(true));
    EXPECT_EQ(text.Value(), "True");
}

} // namespace
} // namespace Mirvalen
