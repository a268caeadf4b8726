// ComponentObjectPool<T>: a pool of components of type T, all on one scene object of their own (Propnode, named
// after the pool with "Root" appended). Getting makes a new T there when none is inactive; destroying removes it.
//
//   // given: struct Blip : Platform::Component {};
//   Mirvalen::ComponentObjectPool<Blip> blips;
//   Platform::Ref<Blip> blip = blips.Get();
//   blips.Release(blip);
//
// Counting and refusals as in BaseObjectPool (object_pool.h). Main thread only; needs a running engine.
#pragma once

#include <string>
#include <typeinfo>

#include "core/pools/object_pool.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace Mirvalen {

template <typename T>
class ComponentObjectPool : public ForwardingObjectPool<Platform::Ref<T>, ObjectPool<Platform::Ref<T>>> {
public:
    using Element = Platform::Ref<T>;

    ComponentObjectPool() : ComponentObjectPool(Platform::Ref<Platform::GameObject>(&Platform::GameObject::Create(PoolName() + "Root"))) {}

    Platform::GameObject* Propnode() const { return propnode.Get(); }

    Element Get() override { return this->inner.Get(); }
    void Release(Element element) override { this->inner.Release(std::move(element)); }

private:
    using Base = ForwardingObjectPool<Element, ObjectPool<Element>>;

    explicit ComponentObjectPool(Platform::Ref<Platform::GameObject> node)
        : Base([node] { return node ? Element(&node->template AddComponent<T>()) : Element(); },
               [](Element& component) {
                   if (T* live = component.Get()) Platform::Destroy(*live);
               }),
          propnode(node)
    {
    }

    static std::string PoolName()
    {
        const auto* type = Reflection::TypeRegistry::Current().TypeOf<T>();
        return "Mirvalen.ComponentObjectPool[" + (type ? type->FullName() : std::string(typeid(T).name())) + "]";
    }

    Platform::Ref<Platform::GameObject> propnode;
};

} // namespace Mirvalen
