/*
 * Keeps one pool for each origin window and hands out copies of the origin. A show goes through
 * GetPooledWindowInstance to the pool, which reuses or creates an instance, and OnObjectTaken
 * registers it; once hidden, the window comes back through ReleasePooledWindow and
 * OnObjectReturned takes it out of its hierarchy. WindowsPools owns the pools in one list and
 * notes in a second one which pool each handed-out instance came from. The second list holds plain
 * pointers, so its entries must go before their pool does. Initialize has to run first for the
 * pools to get their common parent.
 */
#include "presentation/ui/windows_pools.h"

#include <algorithm>
#include <string>
#include <typeindex>

#include "core/exception_types.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/string_format.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"
#include "presentation/ui/hierarchy.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI {

namespace {

Window& RequireWindow(IWindow* window)
{
    // The cast also gives null for a null pointer, so a missing window ends in the same exception
    // as one of another class.
    auto* concrete = dynamic_cast<Window*>(window);
    if (!concrete) throw ArgumentException("WindowPool works only with Window class type.");
    return *concrete;
}

std::string TypeNameOf(const Window& window)
{
    const auto* type = Reflection::TypeRegistry::Current().Find(std::type_index(typeid(window)));
    return type ? type->FullName() : std::string(typeid(window).name());
}

// Offsets zero: the instance fills its parent.
void FillParent(Platform::GameObject& object)
{
    if (auto* rect = object.GetComponent<Platform::RectTransform>()) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
}

} // namespace

// WindowPool.

WindowPool::WindowPool(IWindow* origin, Platform::GameObject& parent)
    : originWindow(&RequireWindow(origin)), poolParent(&parent)
{
    Window& window = *originWindow;
    Platform::Transform& transform = window.GetTransform();
    // Scale and offsets are read before the move and written back after it, so the change of
    // parent leaves the origin's layout as it was.
    const Platform::Vector3 scale = transform.LocalScale();
    auto* rect = window.GetGameObject().GetComponent<Platform::RectTransform>();
    const Platform::Vector2 offsetMin = rect ? rect->OffsetMin() : Platform::Vector2{};
    const Platform::Vector2 offsetMax = rect ? rect->OffsetMax() : Platform::Vector2{};
    transform.SetParent(&parent.GetTransform(), false);
    transform.SetLocalScale(scale);
    if (rect) {
        rect->SetOffsetMin(offsetMin);
        rect->SetOffsetMax(offsetMax);
    }
}

std::vector<IWindow*> WindowPool::InstancesInUse() const
{
    std::vector<IWindow*> instances;
    for (const auto& instance : inUse) {
        // Windows destroyed in the meantime are left out of the result, though their entries stay
        // in inUse. The order is the order in which the instances were taken.
        if (Window* window = instance.Get()) instances.push_back(window);
    }
    return instances;
}

Window* WindowPool::LastInstanceInUse() const
{
    for (auto it = inUse.rbegin(); it != inUse.rend(); ++it) {
        if (Window* window = it->Get()) return window;
    }
    return nullptr;
}

IWindow* WindowPool::GetInstance() { return Get().Get(); }

void WindowPool::ReleaseInstance(IWindow* instance)
{
    Window& window = RequireWindow(instance);
    Release(Platform::Ref<Window>(&window));
}

void WindowPool::RemovePool()
{
    while (!inUse.empty()) {
        // A copy, because the release erases this entry from inUse while the reference is still
        // needed. Each pass shortens the list, either through that erase or through the pop below,
        // and that is what ends the loop.
        Platform::Ref<Window> newest = inUse.back();
        if (newest) {
            Release(newest);
        } else {
            inUse.pop_back();
        }
    }
    if (Platform::GameObject* parent = poolParent.Get()) Platform::Destroy(*parent);
}

Platform::Ref<Window> WindowPool::CreateElement()
{
    Platform::GameObject* parent = poolParent.Get();
    Window* origin = originWindow.Get();
    // An empty reference means failure. OnObjectTaken ignores it, GetInstance returns null, no
    // entry is noted, and Window::NewPooledInstance turns the null into an exception.
    if (!parent || !origin) return {};
    Platform::GameObject& copy = Platform::Instantiate(origin->GetGameObject(), &parent->GetTransform(), false);
    auto* instance = copy.GetComponent<Window>();
    if (!instance) return {};
    // The copy also inherits useWindowPool, so until this flag is set it counts as a pool origin,
    // and binding it would ask for a pool of its own.
    instance->SetIsInstance(true);
    // The next running number whose key no other window holds.
    const auto ui = Core::UI();
    std::string key;
    do {
        // The counter only grows, and skipped numbers are not tried again. If another window holds
        // Toast1, the first instance becomes Toast2 and the next new one starts at 3. Without a UI
        // service the first number is taken unchecked.
        key = origin->Key() + std::to_string(++created);
    } while (ui && ui->GetWindow(key));
    instance->SetKey(key);
    return Platform::Ref<Window>(instance);
}

void WindowPool::OnObjectTaken(Platform::Ref<Window>& instance)
{
    Window* window = instance.Get();
    if (!window) return;
    inUse.push_back(instance);
    // Needed on each take and not just the first, because a return removes the window from its
    // hierarchy. Scale and offsets are set afterwards, so they have the last word on the layout.
    if (const auto ui = Core::UI()) ui->RegisterWindow(window);
    if (Window* origin = originWindow.Get()) window->GetTransform().SetLocalScale(origin->GetTransform().LocalScale());
    FillParent(window->GetGameObject());
}

void WindowPool::OnObjectReturned(Platform::Ref<Window>& instance)
{
    // Done before the null check, so the entry of a destroyed instance is dropped as well.
    inUse.erase(std::remove(inUse.begin(), inUse.end(), instance), inUse.end());
    Window* window = instance.Get();
    if (!window) return;
    window->SetSourceScene({});
    // This takes the key out of the hierarchy while the window itself keeps it, so a later take
    // registers the instance under the same key.
    if (Hierarchy* hierarchy = window->ParentHierarchy()) hierarchy->RemoveWindow(window->Key());
    if (Platform::GameObject* parent = poolParent.Get()) window->GetTransform().SetParent(&parent->GetTransform(), false);
}

// WindowsPools.

WindowsPools::~WindowsPools() = default;

void WindowsPools::Initialize()
{
    Platform::GameObject& parent = Platform::GameObject::Create(PoolsParentName);
    // The pools outlive scene changes. Since the parent is switched off in the next step, whatever
    // is parked below it is inactive too.
    Platform::DontDestroyOnLoad(parent);
    parent.SetActive(false);
    poolsParent = &parent;
}

void WindowsPools::Deinitialize()
{
    if (Platform::GameObject* parent = poolsParent.Get()) Platform::Destroy(*parent);
    poolsParent = nullptr;
    pools.clear();
    instancesFromPools.clear();
}

WindowPool* WindowsPools::PoolOfOrigin(const IWindow* origin) const
{
    for (const auto& [key, pool] : pools)
        if (key == origin) return pool.get();
    return nullptr;
}

WindowPool* WindowsPools::PoolOfInstance(const IWindow* instance) const
{
    for (const auto& [key, pool] : instancesFromPools)
        if (key == instance) return pool;
    return nullptr;
}

IWindowPool& WindowsPools::RegisterPooledWindow(IWindow* originWindow)
{
    // A second registration of the same origin is an error. Callers that accept an existing pool
    // go through GetOrCreateWindowPool.
    if (auto* window = dynamic_cast<Window*>(originWindow); window && PoolOfOrigin(originWindow)) {
        throw ArgumentException(Utility::Format("WindowPool with the same origin window is already registered. Type "
                                                "of origin window: {0}, key of origin window: {1}.",
                                                TypeNameOf(*window), window->Key()));
    }
    Window& window = RequireWindow(originWindow);
    Platform::GameObject* parent = poolsParent.Get();
    Platform::GameObject& poolObject = Platform::GameObject::Create(window.GetGameObject().Name() + " Pool",
                                                                    parent ? &parent->GetTransform() : nullptr);
    // Each pool sits behind a unique_ptr, so its address stays the same when the list changes;
    // instancesFromPools relies on that address.
    pools.emplace_back(originWindow, std::make_unique<WindowPool>(originWindow, poolObject));
    return *pools.back().second;
}

IWindow* WindowsPools::GetPooledWindowInstance(IWindow* originWindow)
{
    // An instance is accepted here as well as an origin, since the lookup tries instances first:
    // passing Popup1 yields another window from the pool of Popup.
    auto* pool = dynamic_cast<WindowPool*>(GetOrCreateWindowPool(originWindow));
    if (!pool) {
        auto* window = dynamic_cast<Window*>(originWindow);
        throw ArgumentException("Could not create window pool for origin window with key: " +
                                (window ? window->Key() : std::string()) + ".");
    }
    IWindow* instance = pool->GetInstance();
    if (instance) instancesFromPools.emplace_back(instance, pool);
    return instance;
}

void WindowsPools::ReleasePooledWindow(IWindow* window)
{
    if (WindowPool* pool = PoolOfInstance(window)) {
        // The entry goes before the release, so code running during the return no longer finds the
        // window listed. A repeated call for the same instance matches neither list and returns
        // without effect.
        instancesFromPools.erase(std::find_if(instancesFromPools.begin(), instancesFromPools.end(),
                                              [&](const auto& entry) { return entry.first == window; }));
        pool->ReleaseInstance(window);
        return;
    }
    const auto origin = std::find_if(pools.begin(), pools.end(), [&](const auto& entry) { return entry.first == window; });
    if (origin == pools.end()) return;
    // Reached when the window is an origin. The pool is taken out of both lists before it releases
    // its instances, so lookups made meanwhile do not find it, and this local pointer keeps it
    // alive until RemovePool is done.
    std::unique_ptr<WindowPool> pool = std::move(origin->second);
    pools.erase(origin);
    std::erase_if(instancesFromPools, [&](const auto& entry) { return entry.second == pool.get(); });
    pool->RemovePool();
}

IWindowPool* WindowsPools::GetWindowPool(IWindow* window)
{
    if (WindowPool* pool = PoolOfInstance(window)) return pool;
    return PoolOfOrigin(window);
}

IWindowPool* WindowsPools::GetOrCreateWindowPool(IWindow* window)
{
    if (IWindowPool* pool = GetWindowPool(window)) return pool;
    return &RegisterPooledWindow(window);
}

} // namespace Mirvalen::UI
