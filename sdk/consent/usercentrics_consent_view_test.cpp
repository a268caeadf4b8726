/*
 * Drives both consent views against a scripted device side and identifier service and checks what
 * each request ends with. A test sets up the device's answer, calls Show and waits with Await; the
 * answer passes through the bridge on the way, so its parsing, its hop to the main thread and its
 * single use of the callback are covered too. The log is checked as well, because a busy view
 * returns no error in its result and a repeated answer reaches no caller.
 */
#include "sdk/consent/usercentrics_consent_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/consent/consent_test_fixture.h"
#include "sdk/consent/usercentrics_consent_result.h"

namespace Mirvalen::Consent::Testing {
namespace {

class UsercentricsConsentViewTest : public ConsentTest {
protected:
    UsercentricsConsentViewTest()
    {
        // These values come back as text in the first test, where the device call carries "false",
        // "3" and "true".
        Configure(R"("usercentrics":{"popupLayout":3,"shouldPauseVantle":false,"forcePopupDisplay":true})");
        Start();
    }
};

TEST_F(UsercentricsConsentViewTest, TwoTemplatesBecomeGrantedAndDeniedOnTheMainThread)
{
    Device().Configure({.decisions = {{"42vRvlulK96R-F", true}, {"Gx9iMF__f", false}}, .delayMilliseconds = 10});
    UsercentricsConsentView view;
    const auto task = view.Show();
    bool onMainThread = false;
    // The 10 ms delay leaves the task pending while this is attached, so it records the thread
    // that completes the request.
    task.Then([&](const auto&) { onMainThread = Utility::ThreadUtility::IsMainThread(); });
    const ConsentViewResult& result = Await(task);
    EXPECT_TRUE(onMainThread);
    ASSERT_FALSE(result.HasError());
    EXPECT_EQ(*result.Consents(), (std::vector<Consent>{{ConsentType::Legal, "42vRvlulK96R-F", ConsentStatus::Granted},
                                                        {ConsentType::Legal, "Gx9iMF__f", ConsentStatus::Denied}}));
    // The "usercentrics" node's switches reach the device side.
    const auto calls = Device().Bridge().Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "showFirstLayerIfNeeded");
    // The order is the proxy's: listener, shouldPauseVantle, popupLayout, forcePopupDisplay.
    EXPECT_EQ(calls[1].arguments, (std::vector<std::string>{"listener", "false", "3", "true"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "shouldCollectConsent: True count: 2"));
}

TEST_F(UsercentricsConsentViewTest, UnusableAnswersEndTheRequestWithAnError)
{
    // Covers text that is no JSON, a wrong top level, wrong types for the list, its elements and
    // their fields, and answers cut off in the middle.
    const std::vector<std::string> answers = {
        "",
        "not json",
        "[]",
        R"({"consents":{"templateId":"a","status":true}})",
        R"({"consents":[{"templateId":5,"status":true}]})",
        R"({"consents":[{"templateId":"a","status":"yes"}]})",
        R"({"consents":["a"]})",
        R"({"consents":[],"shouldCollectConsent":"no"})",
        R"({"consents":[{"templateId":"a","status":tr)",
        R"({"consents":[{"templateId":"a")",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        Device().ScriptNext({.text = answer});
        UsercentricsConsentView view;
        const ConsentViewResult& result = Await(view.Show());
        EXPECT_TRUE(result.HasError());
        EXPECT_FALSE(result.Consents());
    }
}

TEST_F(UsercentricsConsentViewTest, AnEmptyConsentListIsAnEmptySuccess)
{
    // Here Consents() holds an empty list; for an unreadable answer it holds nothing.
    Device().ScriptNext({.text = R"({"consents":[],"shouldCollectConsent":false})"});
    UsercentricsConsentView view;
    const ConsentViewResult& result = Await(view.Show());
    EXPECT_FALSE(result.HasError());
    ASSERT_TRUE(result.Consents());
    EXPECT_TRUE(result.Consents()->empty());
}

TEST_F(UsercentricsConsentViewTest, ASecondShowWhilePendingAnswersAtOnceWithTheBusyError)
{
    // The 30 ms delay keeps the first request open while the second Show runs.
    Device().Configure({.decisions = {{"a", true}}, .delayMilliseconds = 30});
    UsercentricsConsentView view;
    const auto first = view.Show();
    const auto second = view.Show();
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(second.Result().HasError());
    EXPECT_TRUE(second.Result().Consents()->empty());
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "UsercentricsConsentView is unable to show consent view, this instance is already busy "
                             "showing another view."));
    // The refused call must leave the first request untouched, so its one consent still arrives.
    EXPECT_EQ(Await(first).Consents()->size(), 1u);
    // Once answered, the same view shows again.
    EXPECT_EQ(Await(view.ShowLegalConsentManagement()).Consents()->size(), 1u);
}

TEST_F(UsercentricsConsentViewTest, ADoubleAnswerCompletesOnceAndTheSecondIsLogged)
{
    Device().ScriptNext({.text = R"({"consents":[{"templateId":"a","status":true}]})", .delivery = {.count = 2}});
    UsercentricsConsentView view;
    int completions = 0;
    const auto task = view.Show();
    task.Then([&](const auto&) { ++completions; });
    Await(task);
    Device().Bridge().Flush();
    // The second answer takes its own hop to the main thread, so completions are counted only
    // after its warning shows that it was handled.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains(Platform::LogType::Warning, "no request waiting"); }));
    EXPECT_EQ(completions, 1);
}

TEST_F(UsercentricsConsentViewTest, TheIdentifierViewReportsTheServicesStatusAndOffersNoManagement)
{
    Identifier().Configure({.id = "abc", .limitAdTracking = true});
    AdvertisingIdentifierConsentView view;
    const ConsentViewResult& result = Await(view.Show());
    EXPECT_EQ(*result.Consents(), std::vector<Consent>{Consent(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied)});
    // The exception leaves the call itself; no faulted task is returned.
    EXPECT_THROW(view.ShowLegalConsentManagement(), std::logic_error);
}

} // namespace
} // namespace Mirvalen::Consent::Testing
