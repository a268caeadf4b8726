#include "game/levels/bonus_coin_spawner.h"

#include <string>

#include "game/input/remote_value.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "platform/math/random.h"

namespace Rovanta {

namespace {

Platform::Routine SpawnLater(Platform::Ref<BonusCoinSpawnerManager> manager)
{
    co_await Platform::WaitForSecondsRealtime{BonusCoinSpawnerManager::SpawnDelay};
    if (manager) manager->SpawnCoinsKitforms();
}

} // namespace

Platform::Ref<BonusCoinSpawnerManager> BonusCoinSpawnerManager::instance;

void BonusCoinSpawnerManager::Awake()
{
    instance = this;
    ReadRemoteValue(RemoteKey, CoinPackToSpawned, 0);
}

void BonusCoinSpawnerManager::Start() { StartRoutine(SpawnLater(this)); }

Platform::GameObject* BonusCoinSpawnerManager::SpawnObj(const Platform::Transform& point)
{
    if (!coinPackObject) return nullptr;
    Platform::GameObject& pack = Platform::Instantiate(coinPackObject->Root(), point.Position(), point.Rotation());
    // Outside every parent, the pack would outlive its level and stand in the next one of the same scenery: it goes
    // with the playground's attractions, or else with the level's own objects.
    if (auto* upgrades = FindSeam<IUpgrades>()) upgrades->AddToLoadedUpgrade(pack);
    else if (auto loader = LevelLoader::instance) loader->levelKitforms.emplace_back(&pack);
    return &pack;
}

void BonusCoinSpawnerManager::SpawnCoinsKitforms()
{
    // A count of zero or below places nothing; a count above the points stops when they run out.
    for (int placed = 0; placed < CoinPackToSpawned && !coinSpawns.empty(); ++placed) {
        const auto pick = static_cast<std::size_t>(Platform::Random::Shared().Range(0, static_cast<int>(coinSpawns.size())));
        const Platform::Ref<Platform::Transform> point = coinSpawns[pick];
        coinSpawns.erase(coinSpawns.begin() + static_cast<std::ptrdiff_t>(pick));
        if (point) SpawnObj(*point);
    }
}

void BonusCoinPackSpawner::Start()
{
    auto manager = BonusCoinSpawnerManager::instance;
    if (!manager) return;
    if (isCommonPack) manager->AddCoinSpawn(GetTransform());
    else manager->SpawnObj(GetTransform());
}

} // namespace Rovanta
