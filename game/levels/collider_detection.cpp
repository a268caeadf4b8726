/*
 * A contact passes two filters before it costs a life. The vehicle part drops exempt layers and
 * contacts outside a started level, then the manager drops hits while protection runs or no life
 * is left. An accepted hit starts the protection, gives feedback and takes one life through the
 * game manager.
 */
#include "game/levels/collider_detection.h"

#include <string>

#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/rules_seams.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<ColliderDetectionManager> ColliderDetectionManager::instance;

int RuleLayers::PlayerVehicle() { return Platform::Layers::NameToLayer("PlayerVehicle"); }
int RuleLayers::NotCauseVehicleHit() { return Platform::Layers::NameToLayer("NotCauseVehicleHit"); }
int RuleLayers::NotCauseVehicleHitBall() { return Platform::Layers::NameToLayer("NotCauseVehicleHit_ball"); }

bool RuleLayers::IsPlayerVehicle(const Platform::Collider& collider)
{
    const int layer = PlayerVehicle();
    // An undefined layer is -1, so without this layer in the project nothing counts as the
    // vehicle.
    if (layer < 0) return false;
    if (collider.GetGameObject().Layer() == layer) return true;
    // A part's collider may sit on another layer than the vehicle, so the body it belongs to is
    // checked too.
    const Platform::Rigidbody* body = collider.AttachedRigidbody();
    return body && body->GetGameObject().Layer() == layer;
}

namespace {

Platform::Routine ProtectAfterHit(Platform::Ref<ColliderDetectionManager> manager)
{
    co_await Platform::WaitForSecondsRealtime{ColliderDetectionManager::ProtectionSeconds};
    if (manager) manager->vehicleCanHit = true;
}

} // namespace

void ColliderDetectionManager::Awake() { instance = this; }

void ColliderDetectionManager::VehicleHit(std::string_view what)
{
    auto rules = GameManager::instance;
    if (!vehicleCanHit || !rules || rules->playerLives <= 0) return;
    auto* feedback = FindSeam<IGameFeedback>();
    if (feedback) feedback->PerformVibration(HapticImpact::LightImpact);
    // Disarmed before the life is taken, so further contacts of the same crash, even in the same
    // step, cost nothing until the routine arms hits again.
    vehicleCanHit = false;
    if (feedback) feedback->PlayOnce(SoundCue::vehiclHit);
    StartRoutine(ProtectAfterHit(this));
    std::string cause = "a hit on '";
    cause += what;
    cause += "'";
    rules->DecreaseLive(cause);
}

void ColliderDetectCollision::Awake() { ReadFirstHit(); }

void ColliderDetectCollision::Start()
{
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(
            loader->OnLevelLoaded, [self = Platform::Ref<ColliderDetectCollision>(this)](const std::string&) {
                if (self) self->ReadFirstHit();
            });
    }
}

// Runs at Awake and after every level load, so the stored value replaces what the flag held in
// memory; a missing key reads as 0, meaning no hit yet.
void ColliderDetectCollision::ReadFirstHit()
{
    isFirstHit = Platform::StoredSettings::Current()->GetInt(FirstHitKey, 0) == 1;
}

void ColliderDetectCollision::OnCollisionEnter(const Platform::Collision& collision)
{
    const int layer = collision.GetGameObject().Layer();
    if (layer == RuleLayers::PlayerVehicle() || layer == RuleLayers::NotCauseVehicleHit() ||
        layer == RuleLayers::NotCauseVehicleHitBall())
        return;
    auto manager = ColliderDetectionManager::instance;
    auto rules = GameManager::instance;
    // Contacts before the level starts leave isFirstHit alone, so they do not use up the reverse
    // hint.
    if (!manager || !rules || !rules->isLevelStarted) return;
    if (!isFirstHit) {
        isFirstHit = true;
        // The hint comes ahead of the manager's decision and shows even when the hit costs no
        // life.
        if (auto* hud = FindSeam<IHud>()) hud->ShowReverse();
    }
    manager->VehicleHit(collision.GetGameObject().Name());
}

} // namespace Rovanta
