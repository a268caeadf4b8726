/*
 * Gives scenery props their behaviour: breaking loose at a touch, a fixed draw order and moving
 * water. Destructible records its pose in Awake, before the load event subscribed to in Start can
 * call ResetObject to restore it. Its collision and trigger paths meet in KnockLoose, where a flag
 * lets only the first touch by the vehicle act. PoolWater reads its offsets from the material in
 * Start, then keeps them in its layers and writes them back every frame.
 */
#include "game/levels/level_props.h"

#include "game/levels/collider_detection.h"
#include "game/levels/level_loader.h"
#include "game/levels/mesh_renderer.h"
#include "platform/engine/time.h"
#include "platform/math/random.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

namespace {

// One step of a scrolling offset: on while it lies in [-1, 1), else back to where it wraps to.
float Scroll(float offset, float speed, float wrapTo)
{
    // The range is tested before the step, so an offset can pass the limit for one frame: 0.99 at
    // speed 1 and 0.02 s becomes 1.01, and the next call returns `wrapTo`. A `wrapTo` outside [-1,
    // 1) would hold the offset there for good.
    return offset >= -1.0f && offset < 1.0f ? offset + speed * Platform::Time::DeltaTime() : wrapTo;
}

} // namespace

void Destructible::Awake()
{
    run->canBeDestructed = false;
    run->rigid = GetGameObject().GetComponent<Platform::Rigidbody>();
    run->startingPos = GetTransform().LocalPosition();
    run->startingRot = GetTransform().LocalEulerAngles();
}

void Destructible::Start()
{
    // The loader is looked up once, here; a prop that starts without one is not reset by level
    // loads.
    if (auto loader = LevelLoader::instance) {
        // The subscription is this component's own and goes with it.
        run->levelLoaded = Platform::ScopedSubscription(loader->OnLevelLoaded, [this](const std::string&) { ResetObject(); });
    }
}

void Destructible::ResetObject()
{
    if (run->rigid) run->rigid->SetIsKinematic(true);
    GetTransform().SetLocalPosition(run->startingPos);
    GetTransform().SetLocalEulerAngles(run->startingRot);
}

void Destructible::OnCollisionEnter(const Platform::Collision& collision) { KnockLoose(collision.GetCollider()); }

void Destructible::OnTriggerEnter(Platform::Collider& other) { KnockLoose(other); }

void Destructible::KnockLoose(const Platform::Collider& other)
{
    if (run->canBeDestructed || !RuleLayers::IsPlayerVehicle(other)) return;
    run->canBeDestructed = true;
    if (run->rigid) run->rigid->SetIsKinematic(false);
}

void SetRenderQueue::Awake()
{
    auto* renderer = GetGameObject().GetComponent<MeshRenderer>();
    if (!renderer) return;
    // The shorter list sets the end: further materials keep their queue and further queues are
    // ignored.
    for (std::size_t i = 0; i < renderer->materials.size() && i < m_queues.size(); ++i) {
        renderer->materials[i].renderQueue = m_queues[i];
    }
}

void PoolWater::Start()
{
    auto* renderer = GetGameObject().GetComponent<MeshRenderer>();
    const Material* mat = renderer ? renderer->material() : nullptr;
    if (!mat) return;
    for (TextureLayer& layer : TextureLayers) {
        // The material's own offset replaces the one set on the layer, so scrolling begins from
        // what is drawn.
        layer.vOffset = mat->GetTextureOffset(layer.layerName);
    }
}

void PoolWater::Update()
{
    auto* renderer = GetGameObject().GetComponent<MeshRenderer>();
    Material* mat = renderer ? renderer->material() : nullptr;
    if (!mat) return;
    auto& random = Platform::Random::Shared();
    for (TextureLayer& layer : TextureLayers) {
        // The x speed is drawn from the forward-back range and the y speed from the left-right one, as the water
        // has always scrolled.
        run->lr = random.Range(layer.ForwardBack.x, layer.ForwardBack.y);
        run->fb = random.Range(layer.LeftRight.x, layer.LeftRight.y);
        layer.vOffset.x = Scroll(layer.vOffset.x, run->lr, xVal);
        layer.vOffset.y = Scroll(layer.vOffset.y, run->fb, yVal);
        mat->SetTextureOffset(layer.layerName, layer.vOffset);
    }
}

} // namespace Rovanta
