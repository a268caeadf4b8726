#include "game/levels/bonus_coin.h"

#include <random>

#include "game/economy/store_fast.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/rules_seams.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

Platform::Event<int>& BonusCoin::BonusCoinCollected()
{
    static Platform::Event<int> collected;
    return collected;
}

void BonusCoin::OnTriggerEnter(Platform::Collider& other)
{
    const Platform::Rigidbody* body = other.AttachedRigidbody();
    if (run->taken || !body || !body->GetGameObject().CompareTag(PlayerTag)) return;
    run->taken = true;
    Collect();
    SetState(false);
    BonusCoinCollected()(value);
}

void BonusCoin::Collect()
{
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->PerformVibration(HapticImpact::LightImpact);
    if (auto condition = BonusLevelWinningCondition::instance) condition->IncreaseCollectedCounter(value);
    else if (auto wallet = StoreFast::instance) wallet->IncreaseCoins(value);
}

void BonusCoin::SetState(bool on)
{
    for (auto* collider : GetGameObject().GetComponents<Platform::Collider>()) collider->SetEnabled(on);
    for (int i = 0; i < GetTransform().ChildCount(); ++i) GetTransform().GetChild(i)->GetGameObject().SetActive(on);
}

void SetActiveRandomObjectFromList::Start()
{
    if (objects.empty()) return;
    static std::mt19937 random{std::random_device{}()};
    const auto chosen = std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]) objects[i]->SetActive(i == chosen);
    }
    auto condition = BonusLevelWinningCondition::instance;
    if (!condition || !objects[chosen]) return;
    std::vector<Platform::Ref<BonusCoin>> coins;
    for (auto* coin : objects[chosen]->GetComponentsInChildren<BonusCoin>()) coins.emplace_back(coin);
    condition->SetAmountOfCoinsBasedOnList(std::move(coins));
}

} // namespace Rovanta
