/*
 * A pick-up runs once per coin: the trigger entry of a tagged body marks the coin taken, plays the
 * effects, pays, hides the coin and then raises the event shared by all coins. Payment goes to the
 * bonus level's condition if there is one, otherwise to the wallet. Awake sets value and text,
 * while Start begins the wait for the camera that the text will face. The layout chooser at the
 * end gives the coins of the chosen object to the same condition.
 */
#include "game/levels/bonus_coin.h"

#include <string>

#include "game/economy/store_fast.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/level_loader.h"
#include "game/settings/sound_manager.h"
#include "game/settings/vibration_start_and_stop.h"
#include "game/vehicle/camera_follower.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/text_mesh.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

namespace {

Platform::Routine TakeCameraLater(Platform::Ref<BonusCoin> coin)
{
    co_await Platform::WaitForSecondsRealtime{BonusCoin::CameraDelay};
    // A coin taken before this wait ends gets no camera from here; with none set elsewhere, its
    // text keeps the rotation it had.
    if (coin && CameraFollower::instance) coin->SetTransformFromCamera(CameraFollower::instance->GetTransform());
}

Platform::Routine ShowText(Platform::Ref<Platform::TextMesh> text, Platform::Ref<Platform::Transform> camera)
{
    if (!text) co_return;
    Platform::Transform& at = text->GetTransform();
    if (camera) at.SetRotation(Platform::Quaternion::LookRotation(camera->Position() - at.Position()));
    text->GetGameObject().SetActive(true);
    co_await Platform::WaitForSecondsRealtime{BonusCoin::TextSeconds};
    // The text can be destroyed during the wait, so the reference is tested again.
    if (text) text->GetGameObject().SetActive(false);
}

} // namespace

Platform::Event<int>& BonusCoin::BonusCoinCollected()
{
    static Platform::Event<int> collected;
    return collected;
}

void BonusCoin::Awake()
{
    SetState(true);
    CalculateValue();
}

void BonusCoin::Start() { StartRoutine(TakeCameraLater(this)); }

void BonusCoin::CalculateValue()
{
    const auto loader = LevelLoader::instance;
    if (isBonusChest && loader) {
        const int index = loader->actualLevelIndex;
        // Index 3 reads level 2, while index 0 stays at 0 instead of reading -1. The cast below
        // drops the fraction: a reward of 99 gives about 59.4, so the chest holds 59.
        if (const LevelDefinition* level = loader->Level(index == 0 ? 0 : index - 1)) {
            value = static_cast<int>(static_cast<float>(level->levelReward) * ChestShare);
        }
    }
    if (!textWithAnim) return;
    std::string text = "+";
    text += std::to_string(value);
    textWithAnim->text = std::move(text);
}

void BonusCoin::OnTriggerEnter(Platform::Collider& other)
{
    // Several colliders of one vehicle can enter in the same step: the first takes the coin, the rest find it taken.
    const Platform::Rigidbody* body = other.AttachedRigidbody();
    // The tag is read from the body's object, not the collider's, so a collider without a body
    // never takes a coin.
    if (run->taken || !body || !body->GetGameObject().CompareTag(playerTag)) return;
    run->taken = true;
    Collect();
    SetState(false);
    BonusCoinCollected()(value);
}

void BonusCoin::Collect()
{
    if (collectedParticle) collectedParticle->Play();
    if (textWithAnim) StartRoutine(ShowText(textWithAnim, cameraTransform));
    PlayPickUpSound();
    if (auto vibration = VibrationStartAndStop::instance) vibration->PerformVibration(VibrationForce::LightImpact);
    if (auto condition = BonusLevelWinningCondition::instance) condition->IncreaseCollectedCounter(value);
    else if (auto wallet = StoreFast::instance) wallet->IncreaseCoins(value);
}

void BonusCoin::PlayPickUpSound() const
{
    const auto sounds = SoundManager::instance;
    if (!sounds) return;
    const SoundManager::Source& source = value < 2 ? sounds->coins_one : sounds->coinsChest;
    if (!source) return;
    // A sound still running from an earlier coin is cut off, so each pick-up is heard from its
    // beginning.
    if (source->IsPlaying()) source->Stop();
    source->Play();
}

void BonusCoin::SetState(bool on)
{
    if (graphics) graphics->SetActive(on);
    if (trigger) {
        // An assigned trigger is the only collider switched; the coin's other colliders keep their
        // state.
        trigger->SetEnabled(on);
        return;
    }
    for (auto* collider : GetGameObject().GetComponents<Platform::Collider>()) collider->SetEnabled(on);
}

void SetActiveRandomObjectFromList::RandomizeObjectFromList()
{
    if (listOfAvailableObjects.empty()) return;
    const auto count = static_cast<int>(listOfAvailableObjects.size());
    const auto chosen = static_cast<std::size_t>(Platform::Random::Shared().Range(0, count));
    for (std::size_t i = 0; i < listOfAvailableObjects.size(); ++i) {
        if (listOfAvailableObjects[i]) listOfAvailableObjects[i]->SetActive(i == chosen);
    }
    auto condition = BonusLevelWinningCondition::instance;
    // A null entry can be drawn: the others are hidden by then, and the condition keeps the list
    // it had.
    if (!condition || !listOfAvailableObjects[chosen]) return;
    std::vector<Platform::Ref<BonusCoin>> coins;
    for (auto* coin : listOfAvailableObjects[chosen]->GetComponentsInChildren<BonusCoin>()) coins.emplace_back(coin);
    condition->SetAmountOfCoinsBasedOnList(std::move(coins));
}

} // namespace Rovanta
