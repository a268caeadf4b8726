// EffectGroup: plays the show and hide transitions of one window element. It gathers the transition effects in the
// element's part of the scene (not those inside a nested element) and moves them together from 0 to 1 (show) or from
// 1 to 0 (hide) over the transition time, then reports success; a play in the other direction turns the running one
// around where it is and fails it.
//
//   // given: Platform::Component& element; void Shown(); void Interrupted();
//   Mirvalen::Effects::EffectGroup group(element);
//   group.ShowTransitionTime = 0.3f;
//   group.PlayShowTransition([] { Shown(); }, [] { Interrupted(); });
//
// The transition routine runs on the root component (it ends with it) and advances by the unscaled frame time, at
// most 0.1 s per frame. Effects take part in a show when their controlMode is Transition or TransitionShow, in a hide
// when it is Transition or TransitionHide; the others are held at their shown state. Callbacks are called at most
// once, on the main thread, after the group's own state is updated (so they may start another transition); empty
// callbacks are allowed. Which component counts as a nested element is the obscuring test given at construction
// (the window layer gives its element type). Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "presentation/effects/effect.h"

namespace Mirvalen::Effects {

class EffectGroup {
public:
    using Callback = std::function<void()>;
    // Whether a component marks a nested element whose effects are its own.
    using ObscuringTest = std::function<bool(const Platform::Component&)>;

    explicit EffectGroup(Platform::Component& scriptlet, ObscuringTest isObscuring = {});
    ~EffectGroup();
    EffectGroup(const EffectGroup&) = delete;
    EffectGroup& operator=(const EffectGroup&) = delete;

    float ShowTransitionTime = 0.0f;
    float HideTransitionTime = 0.0f;

    void PlayShowTransition(Callback success, Callback fail);
    void PlayHideTransition(Callback success, Callback fail);
    void PlayImmediateShowTransition();
    void PlayImmediateHideTransition();
    // Ends the running transition at once, leaving the effects where they are; the success callback is called.
    void StopTransition();
    void RecacheEffects();

    EffectState CurrentTransitionMode() const { return currentTransitionMode; }
    float TransitionProgress() const { return progress; }
    const std::vector<Platform::Ref<Effect>>& Effects() const { return effects; }

    static bool ShouldApplyEffect(const Effect& effect, EffectState mode);
    // The T components under `component` that are not inside another obscuring component's part of the tree.
    template <typename T>
    static std::vector<T*> GetComponentsNotObscuredBy(const Platform::Component* component, const ObscuringTest& obscuring);

private:
    friend Platform::Routine RunTransition(EffectGroup* group, Platform::Ref<Platform::Component> root);

    void StartTransition(EffectState mode, Callback success, Callback fail);
    void FinalizeEffect(bool setProgress);
    void Place(float p);
    bool Step();
    void StopRunningRoutine();

    Platform::Ref<Platform::Component> rootBehaviour;
    ObscuringTest isObscuring;
    float progress = 0.0f;
    EffectState currentTransitionMode = EffectState::Idle;
    Callback successCallback;
    Callback failCallback;
    std::vector<Platform::Ref<Effect>> effects;
    Platform::RoutineHandle transitionEnumerator;
    bool firstStepDone = false;
};

template <typename T>
std::vector<T*> EffectGroup::GetComponentsNotObscuredBy(const Platform::Component* component,
                                                        const ObscuringTest& obscuring)
{
    std::vector<T*> found;
    if (!component) return found;
    const Platform::GameObject& root = component->GetGameObject();
    auto obscures = [&](const Platform::GameObject& object) {
        if (!obscuring) return false;
        for (int i = 0; i < object.ComponentCount(); ++i) {
            if (obscuring(object.ComponentAt(i))) return true;
        }
        return false;
    };
    int obscuringCount = 0;
    for (const Platform::Component* c : root.GetComponentsInChildren<Platform::Component>()) {
        if (obscuring && obscuring(*c)) ++obscuringCount;
    }
    if (obscuringCount == 1) return root.GetComponentsInChildren<T>();
    for (T* own : root.GetComponents<T>()) found.push_back(own);
    // Depth first over the children in order, inactive ones included, leaving out every nested element's part.
    std::vector<const Platform::Transform*> objects{&root.GetTransform()};
    std::vector<int> next{0};
    while (!objects.empty()) {
        const Platform::Transform* parent = objects.back();
        const int index = next.back()++;
        if (index >= parent->ChildCount()) {
            objects.pop_back();
            next.pop_back();
            continue;
        }
        const Platform::Transform* child = parent->GetChild(index);
        if (obscures(child->GetGameObject())) continue;
        for (T* match : child->GetGameObject().GetComponents<T>()) found.push_back(match);
        objects.push_back(child);
        next.push_back(0);
    }
    return found;
}

} // namespace Mirvalen::Effects
