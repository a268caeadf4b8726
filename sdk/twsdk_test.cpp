#include "sdk/twsdk.h"

#include <gtest/gtest.h>

#include "testing/engine_fixture.h"

namespace {

using Quorvex::Tidewell::TWSDK;

class TWSDKTest : public Testing::EngineTest {
protected:
    void SetUp() override { TWSDK::Reset(); }
    void TearDown() override { TWSDK::Reset(); }
};

TEST_F(TWSDKTest, StartsOnceOnAnObjectThatSurvivesSceneLoads)
{
    TWSDK::StartTWSDK();
    TWSDK* first = TWSDK::Instance();
    ASSERT_NE(first, nullptr);
    TWSDK::StartTWSDK();
    EXPECT_EQ(TWSDK::Instance(), first);
    EXPECT_EQ(Platform::FindObjectsOfType<TWSDK>().size(), 1u);
    EXPECT_EQ(first->GetGameObject().GetScene().Name(), Platform::SceneManager::PersistentSceneName);
}

TEST_F(TWSDKTest, DestroyedFacadeNeverStartsAgain)
{
    TWSDK::StartTWSDK();
    Platform::Destroy(TWSDK::Instance()->GetGameObject());
    Frame();
    EXPECT_EQ(TWSDK::Instance(), nullptr);
    TWSDK::StartTWSDK();
    EXPECT_EQ(Platform::FindObjectOfType<TWSDK>(), nullptr);
}

TEST_F(TWSDKTest, WithoutMechanismsRequestsRaiseNoOutcome)
{
    TWSDK::StartTWSDK();
    int outcomes = 0;
    for (auto* event : {&TWSDK::VideoSuccessEvent(), &TWSDK::VideoCancelEvent(), &TWSDK::VideoFailEvent(),
                        &TWSDK::InterstitialCloseEvent(), &TWSDK::InterstitialFailEvent()})
        event->Add([&] { ++outcomes; });
    EXPECT_FALSE(TWSDK::IsRewardedReady("VIDEO_FOR_COINS", false));
    TWSDK::ShowRewarded("VIDEO_FOR_COINS");
    TWSDK::ShowInterstitial("LEVEL_END");
    Frames(3);
    EXPECT_EQ(outcomes, 0);
}

} // namespace
