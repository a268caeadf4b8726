// The pacing of the vehicle offer on the real frame loop: the default step table over a dozen openings of the offer
// panel, remote lists, the parse of those lists, and stored counters that point past them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/input/remote_values_test_support.h"
#include "game/menus/menu_manager.h"
#include "game/screens/summary_screen.h"
#include "game/screens/vehicle_offer_delay.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Rovanta {
namespace {

// The summary is there for its canSkipVehicle flag, which the offer sets through the screen's
// instance; the menus supply the event that counts an opening.
class VehicleOfferDelayTest : public ::Testing::FrameworkTest {
protected:
    VehicleOfferDelayTest()
    {
        StartFrameworkWithScriptedRemote(Registry(), directory);
        menus = &Make("Menus").AddComponent<MenuManager>();
        summary = &Make("Summary").AddComponent<SummaryScreen>();
    }
    ~VehicleOfferDelayTest() override { Mirvalen::Core::Reset(); }

    // The offer panel made now, so it reads what the store and the remote values hold at this point.
    VehicleOfferDelay& MakeOffer()
    {
        auto& panel = Make("Offer");
        // Inactive while the fields are wired: activation runs Awake, which reads the stored
        // counters and switches off the animators assigned here. A test must therefore fill the
        // store and the remote values before calling this.
        panel.SetActive(false);
        auto& made = panel.AddComponent<VehicleOfferDelay>();
        made.bar = &Make("Bar").AddComponent<Platform::UI::Image>();
        made.progressBarParent = &Make("BarGroup");
        made.getVehicleForVideoButton = &Make("Take");
        made.flashBehindVehicle = &Make("Flash").AddComponent<Platform::Animator>();
        made.vehicleAnim = &Make("Vehicle").AddComponent<Platform::Animator>();
        panel.SetActive(true);
        // Waits 0.1 s past the remote read, so the lists are in place before the first opening.
        AdvanceSeconds(VehicleOfferDelay::RemoteReadDelay + 0.1);
        return made;
    }

    // One opening of the offer panel, and its bar's animation to the end; whether the offer was reached.
    bool Open(VehicleOfferDelay& offer)
    {
        menus->menuOpened()("NEW_VEHICLE_AVAILABLE");
        AdvanceSeconds(VehicleOfferDelay::BarTime + 0.1);
        const bool reached = offer.getVehicleForVideoButton->ActiveSelf();
        // The flag is set when the bar starts and the button appears when it ends, so the two
        // agree only after the wait above.
        EXPECT_EQ(summary->canSkipVehicle, reached) << "leaving skips the vehicle exactly when it is offered";
        EXPECT_TRUE(!reached || offer.vehicleAnim->IsEnabled()) << "on until the next level is won";
        EXPECT_EQ(offer.progressBarParent->ActiveSelf(), !reached);
        return reached;
    }

    // A result of -1 means the key was never stored, as the counters expected here are not
    // negative.
    static int Stored(const char* key) { return Platform::StoredSettings::Current()->GetInt(key, -1); }

    MenuManager* menus = nullptr;
    SummaryScreen* summary = nullptr;
};

TEST_F(VehicleOfferDelayTest, TheDefaultStepsOfferAtEveryOpeningFiveTimesThenAtEverySecond)
{
    struct Case { bool reached; float start, fill; int offerTmp, stepCounter, activeStep; };
    // The counters are those stored after the opening. The fifth offer completes step 0, so the
    // counter returns to 0 and step 1 begins; from then on the bar goes from 0 to 0.5 and from 0.5
    // to 1, offering at openings 7, 9 and 11.
    const Case openings[12] = {
        {true, 0.0f, 1.0f, 0, 1, 0},   {true, 0.0f, 1.0f, 0, 2, 0},   {true, 0.0f, 1.0f, 0, 3, 0},
        {true, 0.0f, 1.0f, 0, 4, 0},   {true, 0.0f, 1.0f, 0, 0, 1},   {false, 0.0f, 0.5f, 1, 0, 1},
        {true, 0.5f, 1.0f, 0, 1, 1},   {false, 0.0f, 0.5f, 1, 1, 1},  {true, 0.5f, 1.0f, 0, 2, 1},
        {false, 0.0f, 0.5f, 1, 2, 1},  {true, 0.5f, 1.0f, 0, 3, 1},   {false, 0.0f, 0.5f, 1, 3, 1},
    };
    auto& offer = MakeOffer();
    EXPECT_FALSE(offer.flashBehindVehicle->IsEnabled()) << "off until an offer is reached";
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "opening " << i + 1);
        const Case& c = openings[i];
        EXPECT_EQ(Open(offer), c.reached);
        EXPECT_FLOAT_EQ(offer.startingValue, c.start);
        EXPECT_FLOAT_EQ(offer.bar->fillAmount, c.fill);
        EXPECT_EQ(Stored(VehicleOfferDelay::OfferTmpKey), c.offerTmp);
        EXPECT_EQ(Stored(VehicleOfferDelay::StepCounterKey), c.stepCounter);
        EXPECT_EQ(Stored(VehicleOfferDelay::ActiveStepKey), c.activeStep);
        offer.RefreshData(); // the next level won
        EXPECT_FALSE(offer.getVehicleForVideoButton->ActiveSelf());
        EXPECT_FALSE(offer.vehicleAnim->IsEnabled());
    }
}

TEST_F(VehicleOfferDelayTest, RemoteListsSetTheStepsAndTheLastStepRepeats)
{
    struct Case { const char* delays; const char* steps; std::vector<int> offeredAt; };
    // "2 4" with "3 1" offers three times at every second opening, at 2, 4 and 6, then at every
    // fourth, at 10 and 14. With "1 2 3" and "1" just the first pair counts, so the delay stays at
    // 1.
    const Case cases[] = {
        {"2 4", "3 1", {2, 4, 6, 10, 14}},
        {"0 -1", "2 1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, // fewer than one opening counts as one
        {"a b", "3", {1, 2, 3, 4, 5, 7, 9, 11, 13}},                        // nothing valid: both defaults
        {"1 2 3", "1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},   // lists of different lengths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delays);
        ScriptedRemote::values = {{"STEP_LVLS", c.delays}, {"STEP_REPEATING", c.steps}};
        // The store outlives the offer made for a case, so the counters must go back to 0 or the
        // next case would begin in the middle of a step.
        for (const char* key : {VehicleOfferDelay::OfferTmpKey, VehicleOfferDelay::StepCounterKey, VehicleOfferDelay::ActiveStepKey})
            Platform::StoredSettings::Current()->SetInt(key, 0);
        auto& offer = MakeOffer();
        std::vector<int> offeredAt;
        for (int opening = 1; opening <= 14; ++opening) {
            if (Open(offer)) offeredAt.push_back(opening);
            ASSERT_TRUE(std::isfinite(offer.startingValue));
        }
        EXPECT_EQ(offeredAt, c.offeredAt);
        // The old offer listens to the same menu event and would count the next case's openings
        // into the same stored keys, so it has to go first. The frame lets the destruction take
        // effect.
        Platform::Destroy(offer.GetGameObject());
        Frame();
    }
}

TEST_F(VehicleOfferDelayTest, AStoredStepBeyondTheListsCountsAsTheLastStep)
{
    // Step 7 is brought down to 2, the last index of the default lists, where an offer takes three
    // openings. The stored counter of 2 then becomes 3 with that offer.
    Platform::StoredSettings::Current()->SetInt(VehicleOfferDelay::ActiveStepKey, 7);
    Platform::StoredSettings::Current()->SetInt(VehicleOfferDelay::StepCounterKey, 2);
    auto& offer = MakeOffer();
    EXPECT_EQ(offer.activeStep, 7) << "read as stored";
    EXPECT_FALSE(Open(offer)) << "the last default step takes three openings";
    EXPECT_FLOAT_EQ(offer.bar->fillAmount, 1.0f / 3.0f);
    EXPECT_EQ(Stored(VehicleOfferDelay::ActiveStepKey), 2);
    EXPECT_FALSE(Open(offer));
    EXPECT_TRUE(Open(offer));
    EXPECT_EQ(Stored(VehicleOfferDelay::StepCounterKey), 3);
}

TEST(VehicleOfferDelayListTest, OnlySpaceSeparatedIntegersAreTakenAndTheRestIsLogged)
{
    struct Case { const char* text; std::vector<int> list; std::size_t errors; };
    // A tab does not separate, so a text with one between two digits is a single invalid piece and
    // one error. "+4" is read as 4, and 99999999999 does not fit 32 bits. Runs of spaces give
    // empty pieces, which are skipped without an error.
    const Case cases[] = {
        {"1 x 3", {1, 3}, 1},        {"  2   4 ", {2, 4}, 0}, {"", {}, 0},
        {"-3 +4", {-3, 4}, 0},       {"1\t2", {}, 1},         {"99999999999 5", {5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ::Testing::LogCapture log;
        // Starts with an entry to show that old content is cleared, even for an empty text.
        std::vector<int> list{42};
        EXPECT_EQ(VehicleOfferDelay::GetIntsFromString(c.text, list), c.list);
        EXPECT_EQ(log.Count(Platform::LogType::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Value in string was not an int."));
        }
    }
}

} // namespace
} // namespace Rovanta
