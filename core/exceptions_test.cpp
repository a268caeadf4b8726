/*
 * Checks when Exceptions::Throw really throws an error and when it only logs it, as decided by the
 * text of a bound value. The decision is process-wide state behind static calls, so the fixture
 * resets it before and after each test. Tests bind a value through Initialize, probe the outcome
 * with Throws() and read the error lines through a LogCapture.
 */
#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/smart_property.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

class ExceptionsTest : public ::testing::Test {
protected:
    void SetUp() override { Exceptions::Reset(); }
    void TearDown() override { Exceptions::Reset(); }

    // True means that the error reached the catch block; false means that Throw returned normally.
    // Another exception type would escape and fail the test.
    static bool Throws()
    {
        try {
            Exceptions::Throw(ArgumentException("bad argument", "value"));
        } catch (const ArgumentException&) {
            return true;
        }
        return false;
    }
};

TEST_F(ExceptionsTest, ConfiguredValueDecidesWhetherErrorsAreThrown)
{
    struct Case {
        std::string value;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"true", true}, {"True", true}, {"TRUE", true}, {"false", false},
        {"False", false}, {"yes", false}, {"1", false}, {"", false},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the count to that case: 0 errors when thrown, 1 when
        // only logged.
        Testing::LogCapture log;
        Exceptions::Initialize(std::make_shared<SmartProperty<std::string>>(c.value));
        EXPECT_EQ(Throws(), c.throws) << "throwExceptions = \"" << c.value << "\"";
        EXPECT_EQ(log.Count(Platform::LogType::Error), c.throws ? 0u : 1u) << c.value;
    }
}

TEST_F(ExceptionsTest, NothingIsThrownBeforeInitialize)
{
    Testing::LogCapture log;
    EXPECT_FALSE(Throws());
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "bad argument"));
}

TEST_F(ExceptionsTest, MissingDiagnosticsValueThrows)
{
    Exceptions::Initialize(nullptr);
    EXPECT_TRUE(Throws());
}

TEST_F(ExceptionsTest, BooleanPropertyBindsByItsText)
{
    Exceptions::Initialize(std::make_shared<SmartProperty<bool>>(true));
    EXPECT_TRUE(Throws());
}

TEST_F(ExceptionsTest, ReportedErrorRaisesWouldThrowThenLogsItsMessage)
{
    Exceptions::Initialize(std::make_shared<SmartProperty<std::string>>("false"));
    Testing::LogCapture log;
    std::vector<std::string> seen;
    // The handler holds references to the locals seen and log, so it is removed by its token
    // before they go out of scope.
    auto token = Exceptions::WouldThrow().Add([&](const std::exception& error) {
        seen.push_back(error.what());
        EXPECT_TRUE(log.Messages().empty()) << "WouldThrow comes before the log line";
    });

    Exceptions::Throw(InvalidOperationException("queue is closed"));

    Exceptions::WouldThrow().Remove(token);
    EXPECT_EQ(seen, std::vector<std::string>{"queue is closed"});
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, Platform::LogType::Error);
    EXPECT_EQ(messages[0].text, "Exception has not been thrown! queue is closed");
}

TEST_F(ExceptionsTest, ThrownErrorKeepsItsType)
{
    Exceptions::Initialize(nullptr);
    EXPECT_THROW(Exceptions::Throw(ArgumentNullException("tree", "Property tree cannot be null")),
                 ArgumentNullException);
    try {
        Exceptions::Throw(ArgumentOutOfRangeException("index", "out of range"));
    } catch (const ArgumentException& error) {
        // Catching the base type by reference avoids slicing, so ParamName still comes from the
        // thrown object.
        EXPECT_EQ(error.ParamName(), "index");
    }
}

TEST_F(ExceptionsTest, LiveChangeOfBoundValueTakesEffectUntilDeinitialize)
{
    Testing::LogCapture log;
    auto value = std::make_shared<SmartProperty<std::string>>("false");
    Exceptions::Initialize(value);
    EXPECT_FALSE(Throws());

    value->SetValue("True");
    EXPECT_TRUE(Throws());

    // The last value seen was "True", so throwing stays on; the later "false" no longer reaches
    // the policy.
    Exceptions::Deinitialize();
    value->SetValue("false");
    EXPECT_TRUE(Throws()) << "after Deinitialize the policy keeps its last state";
}

TEST_F(ExceptionsTest, ReinitializeFollowsOnlyTheNewValue)
{
    Testing::LogCapture log;
    auto first = std::make_shared<SmartProperty<std::string>>("true");
    auto second = std::make_shared<SmartProperty<std::string>>("false");
    Exceptions::Initialize(first);
    Exceptions::Initialize(second);
    // This text would turn throwing back on if the first value were still bound; the empty
    // listener list shows that it was truly dropped.
    first->SetValue("TRUE");
    EXPECT_FALSE(Throws());
    EXPECT_TRUE(first->SmartPropertyValueChanged().Empty());
}

} // namespace
} // namespace Mirvalen
