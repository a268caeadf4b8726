// The vehicle catalogue of the LevelLoader and the bookkeeping of the vehicle offered for a video after a level.

#include "game/levels/level_loader.h"

#include <algorithm>

#include "game/economy/save_payment.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_seams.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

namespace {

// The stored ownership keys count the position among the vehicles of one kind, so the asset order must stay stable.
std::string BoughtKey(vehicleType type, std::size_t index)
{
    // Index is zero-based: the third truck gets "trucks_bought_2", the first car
    // "vehicle_bought_0". A type other than truck takes the vehicle prefix.
    return (type == vehicleType::truck ? "trucks_bought_" : "vehicle_bought_") + std::to_string(index);
}

const char* AvailableIndexKey(vehicleType type)
{
    return type == vehicleType::truck ? "truckAvailableIndex" : "vehicleAvailableIndex";
}

// Appends without clearing, so the caller must hand in an emptied list. A key that was not stored
// yet reads as 0 and counts as not owned. Positions in `available` differ from those in `kind` as
// soon as one entry is left out.
void FillAvailable(const std::vector<Vehicle>& kind, vehicleType type, std::vector<Vehicle>& available)
{
    auto settings = Platform::StoredSettings::Current();
    for (std::size_t i = 0; i < kind.size(); ++i) {
        if (kind[i].canBeBoughtByVideo && settings->GetInt(BoughtKey(type, i), 0) != 1) available.push_back(kind[i]);
    }
}

} // namespace

void LevelLoader::InitializeVehicles()
{
    // Without a catalogue the lists stay as they were. With one they are rebuilt from nothing, so
    // a second call adds no duplicates.
    if (!vehicleConfig) return;
    allVehs = vehicleConfig->VehiclesDefinition;
    allVehs.insert(allVehs.end(), vehicleConfig->TrucksDefinitions.begin(), vehicleConfig->TrucksDefinitions.end());
    vehiclesFromConfigList.clear();
    trucksFromConfigList.clear();
    vehiclesAvailableFromVideo.clear();
    trucksAvailableFromVideo.clear();
    for (const Vehicle& vehicle : allVehs) {
        if (vehicle.type == vehicleType::car) vehiclesFromConfigList.push_back(vehicle);
        else if (vehicle.type == vehicleType::truck) trucksFromConfigList.push_back(vehicle);
    }
    // Must follow the split above, because the ownership keys are built from the positions in
    // these per-kind lists.
    FillAvailable(vehiclesFromConfigList, vehicleType::car, vehiclesAvailableFromVideo);
    FillAvailable(trucksFromConfigList, vehicleType::truck, trucksAvailableFromVideo);
}

// The index is read on each call, so the offer and its answer refer to the same kind of vehicle as
// long as the unlocked level's type does not change in between.
const LevelDefinition* LevelLoader::OfferLevel() const
{
    auto manager = LevelManager::instance;
    return manager ? Level(manager->unlockedLevelIndex) : nullptr;
}

void LevelLoader::SetIconToImage(IconImage& image, const Sprite& sprite)
{
    image.sprite = sprite;
    // The size is reset from the new sprite before it is doubled, so showing one icon after
    // another does not keep enlarging the image.
    image.SetNativeSize();
    image.width *= 2.0f;
    image.height *= 2.0f;
}

bool LevelLoader::isNextVehicleAvailable()
{
    auto manager = LevelManager::instance;
    const LevelDefinition* level = OfferLevel();
    if (!level) return false;
    // A non-null level implies that the manager exists, so it needs no check of its own.
    const int n = manager->unlockedLevelIndex;
    // With 10, the indices 10, 20 and 30 bring no offer. Index 0 is a multiple too, so it is let
    // through by n > 0, and a value of 0 or less turns the rule off before the modulo could divide
    // by zero.
    if (firstTruckLevel > 0 && n > 0 && n % firstTruckLevel == 0) return false;
    if (level->type == vehicleType::none) return false;
    const bool truck = level->type == vehicleType::truck;
    const auto& available = truck ? trucksAvailableFromVideo : vehiclesAvailableFromVideo;
    int& availableIndex = truck ? truckAvailableIndex : vehicleAvailableIndex;
    int& next = truck ? nextTruckIndex : nextVehicleIndex;
    if (available.empty()) {
        next = -1;
        return false;
    }
    // Taking an offer shortens the list but leaves this index alone, so the following vehicle
    // slides into its place. If the last of three was taken, index 2 is past the new size of 2 and
    // starts over at 0.
    if (availableIndex < 0 || availableIndex >= static_cast<int>(available.size())) {
        availableIndex = 0;
        Platform::StoredSettings::Current()->SetInt(AvailableIndexKey(level->type), availableIndex);
    }
    next = availableIndex;
    if (auto icon = nextVehIcon) SetIconToImage(*icon, available[static_cast<std::size_t>(next)].vehicleIcon);
    return true;
}

void LevelLoader::UnlockNextVehicle()
{
    if (const LevelDefinition* level = OfferLevel()) UnlockActualVehicleOffer(level->type);
}

// Takes the offer that isNextVehicleAvailable put in `next`: finds the vehicle in the full list of
// its kind by ID, selects it, stores it as bought and drops it from the available list.
void LevelLoader::UnlockActualVehicleOffer(vehicleType type)
{
    if (type == vehicleType::none) return;
    const bool truck = type == vehicleType::truck;
    auto& available = truck ? trucksAvailableFromVideo : vehiclesAvailableFromVideo;
    const auto& kind = truck ? trucksFromConfigList : vehiclesFromConfigList;
    int& next = truck ? nextTruckIndex : nextVehicleIndex;
    int& selected = truck ? truckIndex : vehicleIndex;
    // The offer is an entry of the available list, so that list bounds it; a taken offer is gone until chosen anew.
    if (next < 0 || next >= static_cast<int>(available.size())) return;
    const auto offered = available.begin() + next;
    auto settings = Platform::StoredSettings::Current();
    auto* garage = FindSeam<IGarage>();
    for (std::size_t i = 0; i < kind.size(); ++i) {
        if (kind[i].vehicleID != offered->vehicleID) continue;
        // The selection and the key need the position in the full list, not the one in the
        // available list. With cars A, B, C and A owned, C is offer 1 but has selection 2 and key
        // "vehicle_bought_2".
        selected = static_cast<int>(i);
        settings->SetInt(truck ? "truckIndex" : "vehicleIndex", selected);
        const std::string key = BoughtKey(type, i);
        // The player has watched the video for it: owned on disk before the garage shows it.
        std::string what = "vehicle ";
        what += offered->vehicleID;
        what += " as ";
        what += key;
        SavePayment(what, [&key](Platform::StoredSettings& store) { store.SetInt(key, 1); });
        if (garage) {
            garage->RefreshDataBasedOnActualVehType();
            garage->SetVehicleSelected(selected);
        }
    }
    // Erased after the loop, which still reads the ID through this iterator.
    available.erase(offered);
    next = -1;
}

void LevelLoader::SkipNextVehicle()
{
    if (const LevelDefinition* level = OfferLevel()) SkipActualOffer(level->type);
}

// Moves on without removing anything, so a skipped vehicle returns after the others: with three
// entries the index runs 0, 1, 2, 0.
void LevelLoader::SkipActualOffer(vehicleType type)
{
    if (type == vehicleType::none) return;
    const bool truck = type == vehicleType::truck;
    const auto& available = truck ? trucksAvailableFromVideo : vehiclesAvailableFromVideo;
    int& availableIndex = truck ? truckAvailableIndex : vehicleAvailableIndex;
    ++availableIndex;
    // The size is cast before 1 is subtracted. An empty list then gives -1 and the index falls to
    // 0, whereas the unsigned size would wrap to a huge number.
    if (availableIndex > static_cast<int>(available.size()) - 1) availableIndex = 0;
    Platform::StoredSettings::Current()->SetInt(AvailableIndexKey(type), availableIndex);
}

} // namespace Rovanta
