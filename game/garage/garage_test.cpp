// The garage over a small catalogue on the real frame loop, with the level loader, a vehicle spawner and the wallet
// beside it: the rows from the catalogue and the stored ownership, purchases at and below the balance, the selection
// across a re-created garage, the owned vehicle put back when the garage closes over a previewed shop vehicle, and the
// vehicle offer taken after a level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/content/content_types.h"
#include "core/json/serializer/register_json_types.h"
#include "core/services/register_service_types.h"
#include "game/economy/saved_on_disk_test_support.h"
#include "game/economy/store_fast.h"
#include "game/garage/garage.h"
#include "game/garage/register_garage_types.h"
#include "game/input/register_input_types.h"
#include "game/levels/level_loader.h"
#include "game/levels/register_level_types.h"
#include "game/levels/vehicle_loader.h"
#include "game/vehicle/register_vehicle_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/stored_settings.h"
#include "presentation/localization/register_localization_types.h"
#include "presentation/states/register_states.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Ids = std::vector<std::string>;

// Builds a fresh catalogue for each test and offers helpers that assemble the scene around it.
// Catalogue positions matter throughout, because they form the stored keys: cars are basic 0,
// sport 1, coupe 2 and van 3; trucks are hauler 0 and tipper 1. Basic and hauler are defaults, and
// sport is the one video vehicle.
class GarageTest : public ::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        // The buttons are copies of a template: their parts are retargeted through the registered fields.
        auto& registry = Registry();
        Mirvalen::Serialization::Json::RegisterJsonTypes(registry);
        Mirvalen::RegisterServiceTypes(registry);
        Mirvalen::States::RegisterStatesTypes(registry);
        Mirvalen::Content::RegisterContentTypes(registry);
        Mirvalen::Localization::RegisterLocalizationTypes(registry);
        RegisterInputTypes(registry);
        RegisterVehicleTypes(registry);
        RegisterLevelTypes(registry);
        RegisterGarageTypes(registry);

        camera = std::make_shared<Platform::Template>("Camera");
        // Every vehicle shares this camera. It needs the follower because the garage does not load
        // a vehicle whose button has none.
        camera->Root().AddComponent<CameraFollower>();
        catalogue = std::make_shared<VehicleConfig>();
        // The prices are chosen around the balances used below: 200 pays for coupe but not for
        // van, and 300 pays for either one. Sport sits between basic and coupe, so an owned
        // position and a catalogue position differ for every car after it.
        catalogue->VehiclesDefinition = {Car("basic", 0, false, true), Car("sport", 1500, true), Car("coupe", 200, false),
                                         Car("van", 300, false)};
        catalogue->TrucksDefinitions = {Car("hauler", 0, false, true, vehicleType::truck),
                                        Car("tipper", 400, false, false, vehicleType::truck)};
        levels = std::make_shared<LevelsConfig>();
        // One level of each kind, so that a level can ask the garage for cars or for trucks.
        for (vehicleType kind : {vehicleType::car, vehicleType::truck}) {
            LevelDefinition level;
            level.levelID = "level_" + VehicleTypeName(kind);
            level.type = kind;
            levels->levels.push_back(level);
        }
    }

    // Makes trucks as well, through `kind`. Each vehicle gets its own body template named after
    // its id, which is how CarInPlay can tell which one was placed.
    Vehicle Car(const std::string& id, int price, bool byVideo, bool isDefault = false,
                vehicleType kind = vehicleType::car)
    {
        Vehicle vehicle;
        vehicle.vehicleID = id;
        vehicle.type = kind;
        vehicle.price = price;
        vehicle.canBeBoughtByVideo = byVideo;
        vehicle.isDefaultVehicle = isDefault;
        vehicle.vehicleIcon = Sprite{"icon_" + id, 128, 64};
        auto body = std::make_shared<Platform::Template>(id);
        // CarInPlay recognises a vehicle by this component.
        body->Root().AddComponent<Platform::Rigidbody>();
        vehicle.vehicleKitform = body;
        vehicle.vehicleCamera = camera;
        return vehicle;
    }

    // The game scene's wallet, level loader and the level's spawner, reading what the store holds now; the spawner
    // places the garage's selection half a second after it starts.
    void MakeLevel(int coins)
    {
        // Stored before the wallet is created, which reads its balance from there.
        Platform::StoredSettings::Current()->SetInt(StoreFast::CoinsKey, coins);
        wallet = &Make("Wallet").AddComponent<StoreFast>();
        auto& loaderObject = Make("LevelSystem");
        // Inactive while the configs are assigned, so that the loader does not wake up without
        // them.
        loaderObject.SetActive(false);
        loader = &loaderObject.AddComponent<LevelLoader>();
        loader->levelsConfig = levels;
        loader->vehicleConfig = catalogue;
        loaderObject.SetActive(true);
        // The garage has to exist before the spawner asks it for the selected vehicle. Stored
        // ownership and positions that a test relies on must therefore be set before MakeLevel is
        // called.
        garage = MakeGarage();
        Make("Spawn").AddComponent<VehicleLoader>();
        // Just past the spawner's half second, so the vehicle stands in the level when the test
        // goes on.
        AdvanceSeconds(0.6);
    }

    Platform::GameObject& Child(const std::string& name, Platform::GameObject& parent, bool active = true)
    {
        auto& made = Platform::GameObject::Create(name, &parent.GetTransform());
        made.SetActive(active);
        return made;
    }

    // Parts that the garage or the button switches on later start inactive here, so finding one
    // active shows that the code did it.
    Platform::GameObject& ButtonTemplate(const std::string& name, Platform::GameObject& parent)
    {
        auto& root = Child(name, parent);
        auto& button = root.AddComponent<GarageVehicleButton>();
        button.vehiclePrice = Child("Price", root).AddComponent<Platform::UI::Text>();
        button.dimmerLocked = Child("Dimmer", root, false);
        button.selectedBackground = Child("Selected", root, false).AddComponent<Platform::UI::Image>();
        button.vehicleIcon = Child("Icon", root).AddComponent<IconImage>();
        button.videoIcon = Child("Video", root, false);
        // Copied from the fixture, so `notice` must be made before any template.
        button.notEnoughCoins = notice;
        return root;
    }

    // A garage panel as the game scene lays it out: two rows, their templates, the notice and the shop controls.
    Platform::Ref<Garage> MakeGarage()
    {
        auto& root = Make("Garage");
        root.SetActive(false);
        // Left active on purpose: hiding it is up to the garage's Awake.
        notice = Child("NotEnoughCoins", root);
        // An inactive parent keeps the templates themselves from running as buttons; the copies go
        // under the two Content objects instead.
        auto& templates = Child("Templates", root, false);
        auto& made = root.AddComponent<Garage>();
        made.garageObjectList = Child("Owned", root);
        made.garageParent = Child("Content", *made.garageObjectList).GetTransform();
        made.shopObjectList = Child("Shop", root, false);
        made.shopParent = Child("Content", *made.shopObjectList).GetTransform();
        made.vehicleButtonKitform = ButtonTemplate("OwnedButton", templates);
        made.vehicleShopButtonKitform = ButtonTemplate("ShopButton", templates);
        made.notEnoughCoins = notice;
        made.shopButton = Child("OpenShop", root);
        made.shopReminder = Child("Reminder", *made.shopButton, false);
        made.unlockButton = Child("Unlock", root, false);
        // A child of the unlock button, but the tests read its own active flag, which does not
        // depend on the parent being shown.
        made.blockedUnlockImage = Child("Blocked", *made.unlockButton, false);
        made.vehiclesIconOnGarageButton = Child("GarageButtonIcon", root).AddComponent<IconImage>();
        // The two pictures differ in size, so the icon's width reveals whether the native size was
        // taken again after a switch.
        made.vehicleIcon = Sprite{"cars", 96, 48};
        made.trucksIcon = Sprite{"trucks", 120, 60};
        // Activated last, when every reference is bound, because Awake already uses some of them.
        root.SetActive(true);
        return made;
    }

    static Ids RowIds(const std::vector<Garage::Button>& row)
    {
        Ids ids;
        // A destroyed button gives a placeholder, so a stale row fails the comparison instead of
        // crashing the test.
        for (const auto& button : row) ids.push_back(button ? button->vehicle.vehicleID : "(gone)");
        return ids;
    }

    // The vehicle standing in the level: the level's object with a rigid body.
    std::string CarInPlay() const
    {
        // Names are joined with "+", so a vehicle left behind beside the new one gives something
        // like "basic+coupe" and fails the check. An empty result means no vehicle was placed.
        std::string name;
        for (const auto& object : loader->levelKitforms) {
            if (object && object->GetComponent<Platform::Rigidbody>()) name += (name.empty() ? "" : "+") + object->Name();
        }
        return name;
    }

    // The default of -1 tells a key that was never written from one stored as 0.
    static int Stored(const std::string& key) { return Platform::StoredSettings::Current()->GetInt(key, -1); }

    std::shared_ptr<Platform::Template> camera;
    std::shared_ptr<VehicleConfig> catalogue;
    std::shared_ptr<LevelsConfig> levels;
    Platform::Ref<StoreFast> wallet;
    Platform::Ref<LevelLoader> loader;
    Platform::Ref<Garage> garage;
    Platform::Ref<Platform::GameObject> notice;
};

TEST_F(GarageTest, RowsComeFromTheCatalogueOfTheKindAndTheStoredOwnership)
{
    struct Case {
        const char* name;
        vehicleType kind;
        const char* boughtKey; // stored as 1, or nothing
        Ids owned, shop;
    };
    // The fourth case keeps the two key families apart: "vehicle_bought_1" belongs to sport and
    // must not make tipper, also at position 1, owned. In the third, a stored 1 brings the video
    // car into the owned row although it is never in the shop.
    const Case cases[] = {
        {"fresh install", vehicleType::car, nullptr, {"basic"}, {"coupe", "van"}},
        {"a shop car bought", vehicleType::car, "vehicle_bought_3", {"basic", "van"}, {"coupe"}},
        {"a video car taken", vehicleType::car, "vehicle_bought_1", {"basic", "sport"}, {"coupe", "van"}},
        {"trucks count their own", vehicleType::truck, "vehicle_bought_1", {"hauler"}, {"tipper"}},
        {"a truck bought", vehicleType::truck, "trucks_bought_1", {"hauler", "tipper"}, {}},
    };
    MakeLevel(250);
    for (const Case& c : cases) {
        auto settings = Platform::StoredSettings::Current();
        // Clears what the previous case stored, so that each case starts from the defaults alone.
        for (const char* key : {"vehicle_bought_1", "vehicle_bought_3", "trucks_bought_1"}) settings->DeleteKey(key);
        if (c.boughtKey) settings->SetInt(c.boughtKey, 1);
        garage->SwitchGarageType(c.kind);
        // Needed because consecutive cases share a kind, and switching to the kind already shown
        // would keep the rows built from the old keys.
        garage->RefreshDataBasedOnActualVehType();
        EXPECT_EQ(RowIds(garage->garageVehicles()), c.owned) << c.name;
        EXPECT_EQ(RowIds(garage->shopVehicles()), c.shop) << c.name;
    }
    // The last case was a truck one, so the garage still shows trucks here.
    EXPECT_EQ(garage->vehiclesIconOnGarageButton->sprite.name, "trucks");
    EXPECT_FLOAT_EQ(garage->vehiclesIconOnGarageButton->width, 120.0f) << "the garage button's icon at its native size";

    // Each button shows its vehicle: a shop vehicle is locked, its price red while the balance does not cover it.
    garage->SwitchGarageType(vehicleType::car);
    // Refers to the garage's live row. Nothing below rebuilds it, so the reference and its
    // positions stay good to the end.
    const auto& shop = garage->shopVehicles();
    ASSERT_EQ(RowIds(shop), (Ids{"coupe", "van"}));
    EXPECT_EQ(shop[0]->vehiclePrice->text, "200");
    EXPECT_EQ(shop[0]->vehiclePrice->color, GarageVehicleButton::AffordableColor());
    // The balance is 250: enough for coupe at 200, not for van at 300.
    EXPECT_EQ(shop[1]->vehiclePrice->color, GarageVehicleButton::TooExpensiveColor());
    EXPECT_TRUE(shop[0]->dimmerLocked->ActiveSelf());
    EXPECT_FALSE(garage->garageVehicles()[0]->dimmerLocked->ActiveSelf());
    EXPECT_EQ(shop[0]->vehicleIcon->sprite.name, "icon_coupe");
    EXPECT_NE(shop[0]->vehiclePrice.Get(), garage->shopVehicles()[1]->vehiclePrice.Get()) << "each copy has its own parts";
    wallet->IncreaseCoins(50); // 300, while the shop row is hidden
    EXPECT_TRUE(garage->shopReminder->ActiveSelf()) << "the balance covers a shop vehicle";
    garage->ShowShop();
    Frame(); // the shown buttons start and follow the wallet from here
    EXPECT_EQ(shop[1]->vehiclePrice->color, GarageVehicleButton::AffordableColor()) << "300 covers the van";
    // Leaves 200, exactly coupe's price and below van's, so the two colours differ again.
    wallet->DecreaseCoins(100);
    EXPECT_EQ(shop[0]->vehiclePrice->color, GarageVehicleButton::AffordableColor());
    EXPECT_EQ(shop[1]->vehiclePrice->color, GarageVehicleButton::TooExpensiveColor());
}

TEST_F(GarageTest, SwitchingToTheKindShownRebuildsNothing)
{
    MakeLevel(0);
    ASSERT_EQ(garage->actualVehicleType, vehicleType::car) << "the spawner's level asked for its cars";
    // A copy, because the accessor returns the live row and would otherwise be compared with
    // itself.
    const std::vector<Garage::Button> before = garage->garageVehicles();
    garage->SwitchGarageType(vehicleType::car);
    // Compares the buttons, not their ids: a rebuild would give the same ids on new buttons and
    // fail here.
    EXPECT_EQ(garage->garageVehicles(), before);
    garage->SwitchGarageType(vehicleType::truck);
    EXPECT_EQ(RowIds(garage->garageVehicles()), Ids{"hauler"});
    EXPECT_NE(garage->garageVehicles(), before);
}

TEST_F(GarageTest, APurchaseAtExactlyTheBalanceSucceedsAndOneCoinLessShowsTheNoticeForOneAndAHalfSeconds)
{
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{200, true}, Case{199, false}}) {
        SCOPED_TRACE(c.coins);
        // Removes the coupe bought in the first case, which the second expects to find in the
        // shop.
        Platform::StoredSettings::Current()->DeleteAll();
        MakeLevel(c.coins);
        ASSERT_EQ(CarInPlay(), "basic");
        garage->OpenGarageMenu();
        garage->ShowShop();
        EXPECT_EQ(CarInPlay(), "coupe") << "the shop's first vehicle is previewed";
        // Only the preview has happened so far: the image depends on the balance against the price
        // and is hidden when they are equal.
        EXPECT_EQ(garage->blockedUnlockImage->ActiveSelf(), !c.bought);
        // Must exist before the purchase to observe its save. It notes the stored ownership at
        // each save of the coins: a single 1 means one payment that already included the vehicle,
        // and an empty list means no payment took place.
        Rovanta::DiskAtCoinSaves ownedWhenPaid("vehicle_bought_2");
        garage->TryToBuySpecificVehicle();
        Frame();
        EXPECT_EQ(wallet->coins, c.bought ? 0 : c.coins);
        // Coupe is at catalogue position 2. After a refused purchase the key must be absent, not
        // 0.
        EXPECT_EQ(Stored("vehicle_bought_2"), c.bought ? 1 : -1);
        // The coins and the vehicle in one save: when the payment is on disk the vehicle is too, and stays.
        EXPECT_EQ(ownedWhenPaid.values, c.bought ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(Stored(StoreFast::CoinsKey), c.bought ? 0 : c.coins);
        if (c.bought) {
            EXPECT_EQ(Rovanta::SavedInt("vehicle_bought_2"), 1);
            EXPECT_EQ(RowIds(garage->garageVehicles()), (Ids{"basic", "coupe"}));
            EXPECT_EQ(RowIds(garage->shopVehicles()), Ids{"van"});
            // Coupe follows basic in the owned row, so its position there is 1 although its key
            // ends in 2.
            EXPECT_EQ(garage->selectedVehicleIndex, 1);
            EXPECT_EQ(Stored("index_Selected_remembered_car"), 1);
            EXPECT_EQ(Stored(Garage::SelectedIndexKey), 1);
            EXPECT_TRUE(garage->garageVehicles()[1]->isSelected);
            EXPECT_TRUE(garage->garageObjectList->ActiveSelf()) << "back to the owned row";
            EXPECT_EQ(CarInPlay(), "coupe");
            EXPECT_FALSE(notice->ActiveSelf());
        } else {
            EXPECT_EQ(RowIds(garage->shopVehicles()), (Ids{"coupe", "van"}));
            EXPECT_TRUE(notice->ActiveSelf());
            // With the 0.2 seconds below, this checks both sides of the one and a half seconds:
            // still shown at about 1.4, gone by about 1.6.
            AdvanceSeconds(1.4);
            EXPECT_TRUE(notice->ActiveSelf());
            AdvanceSeconds(0.2);
            EXPECT_FALSE(notice->ActiveSelf());
        }
        // The next case builds a whole new scene, so the wallet, loader, garage and spawner of
        // this one must not stay beside it.
        Platform::Destroy(wallet->GetGameObject());
        Platform::Destroy(loader->GetGameObject());
        Platform::Destroy(garage->GetGameObject());
        Platform::Destroy(VehicleLoader::instance->GetGameObject());
        // Lets the destruction take effect before the next case creates its objects.
        Frame();
    }
}

// Owned positions keep the catalogue's order, so the stored position still names the bought vehicle after the garage
// is made again (a restart): with van owned, buying coupe puts it between basic and van.
TEST_F(GarageTest, TheBoughtVehicleIsStillOwnedAndSelectedInARecreatedGarageAndSpawnsThere)
{
    Platform::StoredSettings::Current()->SetInt("vehicle_bought_3", 1);
    MakeLevel(200);
    garage->OpenGarageMenu();
    garage->ShowShop();
    garage->TryToBuySpecificVehicle();
    ASSERT_EQ(Stored("vehicle_bought_2"), 1);
    EXPECT_EQ(RowIds(garage->garageVehicles()), (Ids{"basic", "coupe", "van"}));
    // Van held position 1 until the purchase. Had coupe been appended after it, the stored
    // position would be 2 and would name van once the rows were built again in catalogue order.
    EXPECT_EQ(Stored("index_Selected_remembered_car"), 1);

    Platform::Destroy(garage->GetGameObject());
    Frame();
    // The new garage starts with no kind and empty rows, so everything checked below comes from
    // the stored values.
    garage = MakeGarage();
    // The next level: its template replaces the level's objects, then its spawner places the selection.
    for (const auto& object : loader->levelKitforms) {
        if (object) Platform::Destroy(*object);
    }
    loader->levelKitforms.clear();
    // Called directly, since this spawner's own start is long past. It makes the garage build its
    // rows and hand over the selection.
    VehicleLoader::instance->LoadVehicle();
    Frame();
    EXPECT_EQ(RowIds(garage->garageVehicles()), (Ids{"basic", "coupe", "van"}));
    EXPECT_EQ(garage->selectedVehicleIndex, 1);
    EXPECT_EQ(CarInPlay(), "coupe");
}

TEST_F(GarageTest, LeavingTheGarageWhileAShopVehicleIsPreviewedPutsTheSelectedOwnedVehicleBack)
{
    Platform::StoredSettings::Current()->SetInt("vehicle_bought_3", 1);
    // Position 1 in the owned row of basic and van, hence van.
    Platform::StoredSettings::Current()->SetInt("index_Selected_remembered_car", 1);
    // No coins at all: a preview in the shop must work without being able to pay.
    MakeLevel(0);
    ASSERT_EQ(CarInPlay(), "van");
    garage->OpenGarageMenu();
    garage->ShowShop();
    Frame();
    ASSERT_EQ(CarInPlay(), "coupe");
    garage->HideGarageMenu();
    Frame();
    EXPECT_EQ(CarInPlay(), "van");
    // The preview must not have been stored; otherwise the next level would spawn by a position
    // that was never chosen.
    EXPECT_EQ(Stored("index_Selected_remembered_car"), 1);
    EXPECT_EQ(wallet->coins, 0);
}

TEST_F(GarageTest, StoredPositionsPastTheOwnedRowSelectTheFirstVehicle)
{
    // Only basic is owned, so 7 lies past the row under both keys.
    Platform::StoredSettings::Current()->SetInt("index_Selected_remembered_car", 7);
    Platform::StoredSettings::Current()->SetInt(Garage::SelectedIndexKey, 7);
    MakeLevel(0);
    EXPECT_EQ(CarInPlay(), "basic");
    // The corrected position is written back, not just used once.
    EXPECT_EQ(Stored("index_Selected_remembered_car"), 0);
    garage->OpenGarageMenu();
    EXPECT_TRUE(garage->garageVehicles()[0]->isSelected);
}

// After a rewarded video the level loader marks the offered vehicle owned, has the garage rebuild and selects it.
TEST_F(GarageTest, TakingAVehicleOfferAddsItToTheOwnedRowAndSelectsIt)
{
    MakeLevel(0);
    ASSERT_EQ(loader->vehiclesAvailableFromVideo.size(), 1u);
    ASSERT_EQ(loader->vehiclesAvailableFromVideo[0].vehicleID, "sport");
    // Points at sport, the only vehicle on offer.
    loader->nextVehicleIndex = 0;
    loader->UnlockActualVehicleOffer(vehicleType::car);
    // Sport's catalogue position is 1, and the offer marks it with the same key as a purchase
    // would.
    EXPECT_EQ(Stored("vehicle_bought_1"), 1);
    EXPECT_EQ(Rovanta::SavedInt("vehicle_bought_1"), 1);
    EXPECT_EQ(RowIds(garage->garageVehicles()), (Ids{"basic", "sport"}));
    EXPECT_EQ(garage->selectedVehicleIndex, 1);
    // Reads the position from the store again, so this also shows that the selection was stored
    // and not only held in memory.
    const Vehicle* next = garage->GetSelectedVeh();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->vehicleID, "sport");
}

} // namespace
} // namespace Rovanta
