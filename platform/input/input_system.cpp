/*
 * Turns queued events into the key flags, touch list and handler calls of one frame. Post and a
 * playing script both fill the same queue, and BeginFrame ages the old state before Apply changes
 * it. Touches and pointer targets are separate lists matched by id: a touch stays one more frame
 * as Ended for polling code, while its targets are dropped as soon as the finger lifts. Targets
 * are fixed at the press, so later moves reach the same objects wherever the finger goes.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/pointer_handlers.h"
#include "platform/log/engine_log.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace Platform {
namespace {

// Not owned: the constructor sets it and the destructor clears it.
InputSystem* current = nullptr;

// The first object from `object` up its parents with an enabled component implementing Handler.
template <typename Handler>
GameObject* HandlerObject(GameObject* object)
{
    // An object whose matching components are all disabled is passed over, and the search goes on
    // to its parent.
    for (; object; object = object->GetTransform().Parent() ? &object->GetTransform().Parent()->GetGameObject() : nullptr) {
        for (int i = 0; i < object->ComponentCount(); ++i) {
            Component& c = object->ComponentAt(i);
            if (dynamic_cast<Handler*>(&c) && c.IsActiveAndEnabled()) return object;
        }
    }
    return nullptr;
}

// Calls `call` on every enabled Handler of `target`, each guarded so one throwing handler spares the others.
template <typename Handler, typename Call>
void Deliver(const Ref<GameObject>& target, const char* what, Call&& call)
{
    GameObject* object = target.Get();
    if (!object) return;
    // Refs are collected before the first call because a handler may add, remove or destroy
    // components, which would upset a walk by index. One destroyed meanwhile yields null, the cast
    // of null is null, and it is skipped.
    std::vector<Ref<Component>> components;
    for (int i = 0; i < object->ComponentCount(); ++i) components.emplace_back(&object->ComponentAt(i));
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        auto* handler = dynamic_cast<Handler*>(c);
        if (!handler || !c->IsActiveAndEnabled()) continue;
        Internal::RunGuarded(std::string(what) + " of " + object->Name(), [&] { call(*handler); });
    }
}

// The object at `path` ("Root/Child/..."), searched from the root objects of the loaded scenes in load order.
GameObject* FindByPath(std::string_view path)
{
    // "Hud/Drive" splits into root "Hud" and rest "Drive"; a path without a slash is all root name
    // and leaves rest empty. A root that has the name but not the child does not end the search,
    // so a later root of the same name can still match.
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneManager& scenes = Engine::Current().Scenes();
    for (int i = 0; i < scenes.SceneCount(); ++i) {
        for (GameObject* root : scenes.GetSceneAt(i).GetRootGameObjects()) {
            if (root->Name() != rootName) continue;
            if (rest.empty()) return root;
            if (Transform* found = root->GetTransform().Find(rest)) return &found->GetGameObject();
        }
    }
    return nullptr;
}

bool IsSelfOrChild(const GameObject* candidate, const GameObject& of)
{
    for (const Transform* t = candidate ? &candidate->GetTransform() : nullptr; t; t = t->Parent()) {
        if (&t->GetGameObject() == &of) return true;
    }
    return false;
}

} // namespace

InputSystem::InputSystem(Engine& engine) : engine(engine)
{
    // Thrown before current is changed, so the system that is already current stays so.
    if (current) throw std::logic_error("an InputSystem is current already");
    current = this;
    frameStarted = engine.FrameStarted().Subscribe([this] { BeginFrame(); });
}

InputSystem::~InputSystem()
{
    if (current == this) current = nullptr;
}

InputSystem* InputSystem::TryCurrent() { return current; }

InputSystem& InputSystem::Current()
{
    if (!current) throw std::logic_error("no InputSystem is current");
    return *current;
}

void InputSystem::Post(const InputEvent& event) { queued.push_back(event); }

void InputSystem::Play(InputScript script)
{
    player.emplace(std::move(script));
    playStart = Time::UnscaledTimeAsDouble();
    waitingAt.reset();
}

const InputSystem::Key& InputSystem::KeyState(KeyCode key) const
{
    const auto index = static_cast<std::size_t>(key);
    // A key code outside the array reads slot 0 instead of memory past the end.
    return keys[index < keys.size() ? index : 0];
}

float InputSystem::KeyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const
{
    const bool positive = GetKey(plus) || GetKey(plusAlt);
    const bool negative = GetKey(minus) || GetKey(minusAlt);
    // Opposite keys held together cancel out, 1 - 1 = 0, and holding both keys of one side still
    // gives 1.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float InputSystem::GetAxis(std::string_view axisName) const
{
    if (axisName == "Horizontal") return KeyAxis(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
    if (axisName == "Vertical") return KeyAxis(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
    EngineLog::Error("Input axis '" + std::string(axisName) + "' is not set up");
    return 0.0f;
}

void InputSystem::BeginFrame()
{
    // Ended touches must go before the loop below, which would otherwise turn them into Stationary
    // fingers that never lift.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (Key& k : keys) k.down = k.up = false;
    if (player) {
        // If a step at 2.0 is waiting when now is 10.0, playStart becomes 8.0 and the elapsed time
        // stays 2.0. Once it is played in that frame, a step at 2.5 comes due half a second later.
        const double now = Time::UnscaledTimeAsDouble();
        // A waiting step holds the script's clock at its time, up to the frame that plays it.
        if (waitingAt) playStart = now - *waitingAt;
        // PostStep only appends to the queue, so events posted earlier are applied before the
        // script's steps of this frame.
        waitingAt = player->Advance(now - playStart, [this](const InputScriptStep& step) { return PostStep(step); });
    }
    // Handlers may post more events; those wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queued);
    for (const InputEvent& e : events) Apply(e);
}

std::optional<Vector2> InputSystem::ElementTouchPoint(std::string_view element, bool press) const
{
    GameObject* object = FindByPath(element);
    if (!object) return std::nullopt;
    const auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie on a diagonal, so their midpoint is the centre: (100, 50) and (300, 150)
    // give (200, 100).
    const Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    // A finger reaches only what is on the screen: a control slid off it waits until it is back.
    const bool onScreen = centre.x >= 0.0f && centre.y >= 0.0f && centre.x < static_cast<float>(Screen::Width()) &&
                          centre.y < static_cast<float>(Screen::Height());
    // Only a press has to pass these tests. A drag or release needs just the element and its
    // rectangle, so a gesture already begun can finish off screen or over another element.
    if (press && (!onScreen || !object->ActiveInHierarchy() || !IsSelfOrChild(UI::RaycastTopmost(centre), *object)))
        return std::nullopt;
    return centre;
}

bool InputSystem::PostStep(const InputScriptStep& step)
{
    InputEvent event = step.event;
    const bool finger = event.kind == InputEvent::Kind::PointerDown || event.kind == InputEvent::Kind::Drag ||
                        event.kind == InputEvent::Kind::PointerUp;
    if (finger && !step.element.empty()) {
        const auto at = ElementTouchPoint(step.element, event.kind == InputEvent::Kind::PointerDown);
        // False makes Advance keep this step and hold back all later ones; the touch point is
        // worked out anew at the next offer.
        if (!at) return false;
        event.position = *at;
    }
    queued.push_back(event);
    return true;
}

void InputSystem::Apply(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::PointerDown: PointerDown(event.pointerId, event.position); break;
    case InputEvent::Kind::Drag: Drag(event.pointerId, event.position); break;
    case InputEvent::Kind::PointerUp: PointerUp(event.pointerId, event.position); break;
    case InputEvent::Kind::KeyDown: {
        Key& k = keys[static_cast<std::size_t>(event.key) % keys.size()];
        // Repeated downs of a held key are ignored, so down marks only the press itself. A down
        // and an up in one frame leave both flags set and held false, so a quick tap is still
        // seen.
        if (event.key != KeyCode::None && !k.held) k.held = k.down = true;
        break;
    }
    case InputEvent::Kind::KeyUp: {
        Key& k = keys[static_cast<std::size_t>(event.key) % keys.size()];
        if (k.held) {
            k.held = false;
            k.up = true;
        }
        break;
    }
    case InputEvent::Kind::Close: engine.Quit(); break;
    }
}

Touch* InputSystem::FindTouch(int id)
{
    // Ended touches are skipped because a finger may lift and press again under the same id within
    // one frame, leaving two entries.
    auto it = std::find_if(touches.begin(), touches.end(),
                           [id](const Touch& t) { return t.fingerId == id && t.phase != TouchPhase::Ended; });
    return it == touches.end() ? nullptr : &*it;
}

void InputSystem::PointerDown(int id, Vector2 at)
{
    // A second down for a finger that is still down lifts it first, as a device that lost an up would.
    if (FindTouch(id)) PointerUp(id, at);
    touches.push_back({id, at, {}, TouchPhase::Began, at});

    GameObject* hit = UI::RaycastTopmost(at);
    PointerTargets targets{id, at, at, HandlerObject<IPointerDownHandler>(hit), HandlerObject<IDragHandler>(hit),
                           HandlerObject<IPointerClickHandler>(hit)};
    // Stored before the handlers run; delivery uses the local copy, so it does not depend on the
    // vector's storage.
    pointers.push_back(targets);
    const PointerEventData data{id, at, {}, at};
    Deliver<IPointerDownHandler>(targets.press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void InputSystem::Drag(int id, Vector2 to)
{
    Touch* touch = FindTouch(id);
    if (!touch) return;
    // The touch sums up the frame's moves while each OnDrag gets its own part: from x 0 to 5 and
    // then 8, deltaPosition.x ends at 8 and the handlers see 5 and 3.
    touch->deltaPosition += to - touch->position;
    touch->position = to;
    // A finger pressed and moved in the same frame stays Began, so code that polls touches does
    // not miss the press.
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;

    auto it = std::find_if(pointers.begin(), pointers.end(), [id](const PointerTargets& p) { return p.pointerId == id; });
    if (it == pointers.end()) return;
    const PointerEventData data{id, to, to - it->lastPosition, it->pressPosition};
    it->lastPosition = to;
    const Ref<GameObject> target = it->drag;
    Deliver<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void InputSystem::PointerUp(int id, Vector2 at)
{
    Touch* touch = FindTouch(id);
    if (!touch) return;
    touch->deltaPosition += at - touch->position;
    touch->position = at;
    touch->phase = TouchPhase::Ended;

    auto it = std::find_if(pointers.begin(), pointers.end(), [id](const PointerTargets& p) { return p.pointerId == id; });
    if (it == pointers.end()) return;
    const PointerTargets targets = *it;
    // Erased before any handler runs, so the id is free for a new press whatever they do.
    pointers.erase(it);
    const PointerEventData data{id, at, at - targets.lastPosition, targets.pressPosition};
    // The press target was chosen by IPointerDownHandler, so an object with only an
    // IPointerUpHandler does not become the target of the up.
    Deliver<IPointerUpHandler>(targets.press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the release over the object that took the press's click.
    if (targets.click && HandlerObject<IPointerClickHandler>(UI::RaycastTopmost(at)) == targets.click.Get()) {
        // The hit is taken after OnPointerUp, so an up handler that disables the click handler
        // also prevents the click. The null test on click matters too: a press and a release over
        // nothing would otherwise compare equal.
        Deliver<IPointerClickHandler>(targets.click, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

} // namespace Platform
