// The garage as the shipped game carries it, started as rovanta starts it: its button on the HUD from the second
// level until the first drive, and the shipped script assets/InputScripts/garage_purchase.json pressing it, the
// shop, the buy control and the close control by name through the real raycast — with coins the stored state holds
// (exactly the shop car's price, or one coin less) — and the next level spawning what the garage left selected.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/course_test_session.h"
#include "game/economy/store_fast.h"
#include "game/garage/garage.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"

namespace {

using namespace Rovanta;
using Rovanta::Testing::Assets;
using Rovanta::Testing::ReadText;

// The shop car of the shipped catalogue (assets/Data/vehicles.json): its id, its position among the cars, its price.
constexpr const char* ShopCar = "car_coupe";
constexpr int ShopCarIndex = 2;
constexpr int ShopCarPrice = 200;
constexpr const char* DefaultCar = "car_basic";

std::string CarInPlay()
{
    auto drive = RearWheelDrive::Instance();
    return drive ? drive->GetGameObject().Name() : std::string("(none)");
}

float GarageButtonX()
{
    auto garage = Garage::instance;
    auto* rect = garage && garage->garageOpenButton ? garage->garageOpenButton->GetComponent<Platform::RectTransform>() : nullptr;
    return rect ? rect->anchoredPosition.x : 0.0f;
}

class GarageButtonRunTest : public Rovanta::Testing::CourseSession {};

TEST_F(GarageButtonRunTest, TheHudsGarageButtonComesInFromTheSecondLevelAndGoesWithTheFirstDrivePress)
{
    ASSERT_TRUE(StartCourse(1));
    ASSERT_TRUE(Garage::instance);
    pump.AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(GarageButtonX(), HUD::ButtonShownX);
    EXPECT_TRUE(input.ElementTouchPoint("Hud/GarageButton", true).has_value());
    Platform::InputScript script;
    script.steps = {DrivePress()};
    PlayScript(std::move(script));
    ASSERT_TRUE(PressDrive()) << Story();
    pump.AdvanceSeconds(2.4); // a second's wait, then a slide of 1.25 s
    EXPECT_FLOAT_EQ(GarageButtonX(), HUD::ButtonHiddenX);
    EXPECT_FALSE(input.ElementTouchPoint("Hud/GarageButton", true).has_value());
}

// The drive control stays free while the garage is open: its first press closes the garage, the previewed shop car
// gives way to the owned one, the steering comes back and that car drives.
TEST_F(GarageButtonRunTest, TheFirstDrivePressClosesAnOpenGarageAndDrivesTheOwnedCar)
{
    ASSERT_TRUE(StartCourse(1));
    Platform::InputScript script;
    script.steps = {{0.0, Platform::InputEvent::PointerDown(2, {}), "Hud/GarageButton"},
                    {0.1, Platform::InputEvent::PointerUp(2, {}), "Hud/GarageButton"},
                    {1.0, Platform::InputEvent::PointerDown(2, {}), "Menus/Garage/ShopButton"},
                    {1.1, Platform::InputEvent::PointerUp(2, {}), "Menus/Garage/ShopButton"},
                    {2.0, Platform::InputEvent::PointerDown(1, {}), DriveControl}};
    PlayScript(std::move(script));
    ASSERT_TRUE(RunUntil([] { return CarInPlay() == ShopCar; }, 10.0)) << "the shop previews its car";
    EXPECT_FALSE(HUD::instance->inputSurface->ActiveSelf()) << "no steering while the garage is open";
    ASSERT_TRUE(RunUntil([] { return HUD::instance->driveClicked; }, 10.0));
    pump.Frames(2);
    EXPECT_EQ(CarInPlay(), DefaultCar);
    EXPECT_TRUE(HUD::instance->inputSurface->ActiveSelf());
    EXPECT_TRUE(rules->isLevelStarted);
    ASSERT_TRUE(RearWheelDrive::Instance());
    EXPECT_TRUE(RearWheelDrive::Instance()->IsDriving());
    EXPECT_EQ(StoreFast::instance->coins, 0);
}

TEST_F(GarageButtonRunTest, TheFirstLevelHasNoGarageButton)
{
    ASSERT_TRUE(StartCourse(0));
    pump.AdvanceSeconds(2.5);
    EXPECT_FLOAT_EQ(GarageButtonX(), HUD::ButtonHiddenX);
    EXPECT_FALSE(input.ElementTouchPoint("Hud/GarageButton", true).has_value());
}

struct Purchase {
    int coins;
    bool bought;
    friend void PrintTo(const Purchase& p, std::ostream* out) { *out << p.coins << " coins"; }
};

class GarageRunTest : public Rovanta::Testing::CourseSession, public ::testing::WithParamInterface<Purchase> {};

TEST_P(GarageRunTest, TheShippedScriptBuysWithTheStoredCoinsAndTheNextLevelSpawnsTheSelectedCar)
{
    const Purchase purchase = GetParam();
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(StoreFast::CoinsKey, purchase.coins);
    ASSERT_TRUE(StartCourse(1));
    auto garage = Garage::instance;
    ASSERT_TRUE(garage);
    const auto& cars = LevelLoader::instance->vehicleConfig->VehiclesDefinition;
    ASSERT_GT(cars.size(), static_cast<std::size_t>(ShopCarIndex));
    ASSERT_EQ(cars[ShopCarIndex].vehicleID, ShopCar);
    ASSERT_EQ(cars[ShopCarIndex].price, ShopCarPrice);
    EXPECT_EQ(CarInPlay(), DefaultCar);

    auto script = ReadInputScript(ReadText(Assets / "InputScripts" / "garage_purchase.json"));
    ASSERT_EQ(script.error, "");
    PlayScript(std::move(script.script));
    bool opened = false, previewed = false, noticeShown = false;
    ASSERT_TRUE(RunUntil([&] {
        opened = opened || MenuManager::instance->ActivePanelName() == Garage::PanelName;
        previewed = previewed || CarInPlay() == ShopCar;
        noticeShown = noticeShown || garage->notEnoughCoins->ActiveSelf();
        return !input.IsPlaying();
    }, 20.0));
    pump.AdvanceSeconds(1.0); // the close control's slide
    EXPECT_TRUE(opened);
    EXPECT_TRUE(previewed) << "the shop shows its car in the level";
    EXPECT_EQ(noticeShown, !purchase.bought);
    EXPECT_FALSE(garage->notEnoughCoins->ActiveSelf());
    EXPECT_EQ(StoreFast::instance->coins, purchase.bought ? 0 : purchase.coins);
    EXPECT_EQ(settings->GetInt(Garage::BoughtKey(vehicleType::car, ShopCarIndex), 0), purchase.bought ? 1 : 0);
    const std::string selected = purchase.bought ? ShopCar : DefaultCar;
    EXPECT_EQ(CarInPlay(), selected) << "closing the garage leaves the selected car, bought or owned";
    EXPECT_TRUE(HUD::instance->inputSurface->ActiveSelf()) << "the steering is back";

    // The level won, and the next one loaded as the summary's collect does.
    const auto before = RearWheelDrive::Instance();
    rules->isLevelStarted = true;
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    LevelManager::instance->LoadLevel(false);
    ASSERT_TRUE(RunUntil([&] {
        auto drive = RearWheelDrive::Instance();
        return LevelLoader::instance->actualLevelIndex == 2 && drive && drive != before && !before;
    }, 10.0));
    EXPECT_EQ(CarInPlay(), selected);
}

INSTANTIATE_TEST_SUITE_P(AtAndBelowThePrice, GarageRunTest,
                         ::testing::Values(Purchase{ShopCarPrice, true}, Purchase{ShopCarPrice - 1, false}),
                         [](const auto& info) { return info.param.bought ? "ExactlyThePrice" : "OneCoinLess"; });

} // namespace
