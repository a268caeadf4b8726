// KitformObjectPool<>: a pool of copies of one object template (the kitform), given as the template itself or as a
// resource path (a template file under the resources folder, "UI/Windows/Toast" for "UI/Windows/Toast.json").
// KitformObjectPool<T> is the same pool seen through a component T that the template's root carries (its callbacks
// get the copy's T).
//
//   // given: struct Toast : Platform::Component {};
//   Mirvalen::KitformObjectPool<Toast> toasts("UI/Windows/Toast", nullptr, false,
//       {.objectTaken = [](Toast& t) { t.GetGameObject().SetActive(true); },
//        .objectReturned = [](Toast& t) { t.GetGameObject().SetActive(false); }});
//   Platform::Ref<Toast> toast = toasts.Get();
//   toasts.Release(toast);
//
// A copy is made at the origin with no rotation, under the parent object when one is given (keeping its world
// placement), with the template's local scale when applyKitformScale; then objectCreated runs. The pool neither
// activates nor deactivates copies: the callbacks do what the owner needs.
// A missing template, or one without a T on its root, is raised through Exceptions::Throw; with errors only reported
// the pool exists, logs an error on every Get and hands out empty elements. Counting as in BaseObjectPool. Main
// thread only; needs a running engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/pools/object_pool.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/ref.h"

namespace Mirvalen {

// The template file a resource path names, built by the content loader over the resources folder; null when there
// is none or it does not load (the loader's errors are logged). Resource paths never leave the resources folder.
std::shared_ptr<Platform::Template> LoadKitform(std::string_view resourcePath);

namespace PoolDetail {
// Raises the error of a template whose root lacks the pool's component type.
void ReportMissingComponent(const std::string& shortTypeName);
} // namespace PoolDetail

// KitformObjectPool<> is the untyped pool of template copies; KitformObjectPool<T> the pool seen through T.
template <typename T = void>
class KitformObjectPool;

// The owner's callbacks on an element, each optional: after a copy is made, before it is destroyed, when it is
// taken and when it is returned.
template <typename Target>
struct KitformCallbacks {
    std::function<void(Target&)> objectCreated;
    std::function<void(Target&)> willDestroyObject;
    std::function<void(Target&)> objectTaken;
    std::function<void(Target&)> objectReturned;
};

template <>
class KitformObjectPool<void> : public BaseObjectPool<Platform::Ref<Platform::GameObject>> {
public:
    using Element = Platform::Ref<Platform::GameObject>;
    using Callback = std::function<void(Platform::GameObject&)>;
    using Callbacks = KitformCallbacks<Platform::GameObject>;

    explicit KitformObjectPool(std::string_view kitformResourcePath, Platform::GameObject* parentPropnode = nullptr,
                               bool applyKitformScale = false, Callbacks callbacks = {});
    explicit KitformObjectPool(std::shared_ptr<Platform::Template> kitform,
                               Platform::GameObject* parentPropnode = nullptr, bool applyKitformScale = false,
                               Callbacks callbacks = {});

    // The template's root; null when the pool has none.
    Platform::GameObject* Kitform() const { return kitform ? &kitform->Root() : nullptr; }

protected:
    Element CreateElement() override;
    void DestroyElement(Element& element) override;
    void OnObjectTaken(Element& element) override;
    void OnObjectReturned(Element& element) override;

private:
    void Setup(Platform::GameObject* parentPropnode, bool applyKitformScale, Callbacks given);

    std::shared_ptr<Platform::Template> kitform;
    Platform::Ref<Platform::GameObject> parent;
    bool applyScale = false;
    Callbacks callbacks;
};

template <typename T>
class KitformObjectPool : public ForwardingObjectPool<Platform::Ref<T>, KitformObjectPool<>> {
public:
    using Element = Platform::Ref<T>;
    using Callback = std::function<void(T&)>;
    using Callbacks = KitformCallbacks<T>;

    explicit KitformObjectPool(std::string_view kitformResourcePath, Platform::GameObject* parentPropnode = nullptr,
                               bool applyKitformScale = false, Callbacks callbacks = {})
        : Base(kitformResourcePath, parentPropnode, applyKitformScale, Untyped(std::move(callbacks)))
    {
        Validate();
    }
    explicit KitformObjectPool(std::shared_ptr<Platform::Template> kitform,
                               Platform::GameObject* parentPropnode = nullptr, bool applyKitformScale = false,
                               Callbacks callbacks = {})
        : Base(std::move(kitform), parentPropnode, applyKitformScale, Untyped(std::move(callbacks)))
    {
        Validate();
    }

    Platform::GameObject* Kitform() const { return this->inner.Kitform(); }

    Element Get() override
    {
        const auto object = this->inner.Get();
        return object ? Element(object->template GetComponent<T>()) : Element();
    }
    void Release(Element element) override
    {
        this->inner.Release(element ? Platform::Ref<Platform::GameObject>(&element->GetGameObject())
                                    : Platform::Ref<Platform::GameObject>());
    }

private:
    using Base = ForwardingObjectPool<Element, KitformObjectPool<>>;

    static typename KitformObjectPool<>::Callback Typed(Callback callback)
    {
        if (!callback) return {};
        return [callback = std::move(callback)](Platform::GameObject& object) {
            if (T* component = object.GetComponent<T>()) callback(*component);
        };
    }
    static typename KitformObjectPool<>::Callbacks Untyped(Callbacks given)
    {
        return {Typed(std::move(given.objectCreated)), Typed(std::move(given.willDestroyObject)),
                Typed(std::move(given.objectTaken)), Typed(std::move(given.objectReturned))};
    }
    void Validate()
    {
        const Platform::GameObject* root = this->inner.Kitform();
        if (root && !root->GetComponent<T>()) {
            const auto* type = Reflection::TypeRegistry::Current().TypeOf<T>();
            PoolDetail::ReportMissingComponent(type ? type->Name() : std::string(typeid(T).name()));
        }
    }
};

} // namespace Mirvalen
