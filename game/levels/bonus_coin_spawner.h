// BonusCoinSpawnerManager and BonusCoinPackSpawner: coin packs scattered over a level. Each spawn point either gets
// a pack at once or, as a common point, registers with the manager; one second of real time after its start the
// manager places "COIN_PACK_TO_SPAWN" packs (remote configuration; the scene's `CoinPackToSpawned` when absent, none
// when it does not parse) on distinct registered points chosen at random — never more packs than points. The
// manager is a scene component; the last one created is `instance`.
//
//   {"type": "Rovanta.BonusCoinSpawnerManager", "coinPackObject": "Templates/Objects/coin_pack.json", "CoinPackToSpawned": 2}
//   {"type": "Rovanta.BonusCoinPackSpawner", "isCommonPack": true}
//   // given: Platform::Transform& point;
//   if (auto manager = Rovanta::BonusCoinSpawnerManager::instance) manager->SpawnObj(point);
//
// Points must start before the manager's wait ends; a registration after the spawn is never used. In the playground
// the packs go with the attractions (IUpgrades::AddToLoadedUpgrade). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"

namespace Rovanta {

class BonusCoinSpawnerManager final : public Platform::Component {
public:
    static constexpr const char* RemoteKey = "COIN_PACK_TO_SPAWN";
    static constexpr float SpawnDelay = 1.0f; // s of real time after start
    static Platform::Ref<BonusCoinSpawnerManager> instance;

    std::vector<Platform::Ref<Platform::Transform>> coinSpawns;
    std::shared_ptr<Platform::Template> coinPackObject;
    int CoinPackToSpawned = 0;

    void AddCoinSpawn(Platform::Transform& point) { coinSpawns.emplace_back(&point); }
    // A pack at the point's position and rotation, outside every parent; null without a template.
    Platform::GameObject* SpawnObj(const Platform::Transform& point);
    // `CoinPackToSpawned` packs over distinct registered points, each point used at most once.
    void SpawnCoinsKitforms();

protected:
    void Awake() override;
    void Start() override;
};

class BonusCoinPackSpawner final : public Platform::Component {
public:
    bool isCommonPack = false;

protected:
    void Start() override;
};

} // namespace Rovanta
