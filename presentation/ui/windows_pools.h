// WindowPool and WindowsPools: the pools of origin windows (windows with useWindowPool). Showing an origin shows a
// fresh instance from its pool — keyed by the origin's key and a running number (Popup1, Popup2, ...), registered
// with the window service while it is in use — which comes back to the pool when it has hidden.
//
//   // given: Mirvalen::UI::WindowsPools& pools; Mirvalen::UI::Window& popup;   // popup.useWindowPool
//   auto* instance = pools.GetPooledWindowInstance(&popup);   // "Popup1", registered
//   pools.ReleasePooledWindow(instance);                     // back in the pool, key unregistered
//
// Idle instances stay in the pool without limit and are reused last in, first out; an instance keeps its key
// across uses. The pools' objects live under "CoreWindowsPools" (kept across scene loads, inactive). Misuse (an
// origin registered twice, a window that is not a Window) throws ArgumentException. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/pools/object_pool.h"
#include "core/services/ui_service_interface.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace Mirvalen::UI {

class Window;

class WindowPool final : public BaseObjectPool<Platform::Ref<Window>>, public IWindowPool {
public:
    // Moves the origin's object under `poolParent`, keeping its local scale and offsets.
    WindowPool(IWindow* originWindow, Platform::GameObject& poolParent);

    std::vector<IWindow*> InstancesInUse() const override;
    IWindow* GetInstance() override;
    void RemovePool() override;
    void ReleaseInstance(IWindow* instance) override;
    void Populate(unsigned size) override { BaseObjectPool::Populate(size); }

    Window* Origin() const { return originWindow.Get(); }
    // The newest instance in use, or null.
    Window* LastInstanceInUse() const;

protected:
    Platform::Ref<Window> CreateElement() override;
    void DestroyElement(Platform::Ref<Window>&) override {}
    void OnObjectTaken(Platform::Ref<Window>& instance) override;
    void OnObjectReturned(Platform::Ref<Window>& instance) override;

private:
    Platform::Ref<Window> originWindow;
    Platform::Ref<Platform::GameObject> poolParent;
    int created = 0;
    std::vector<Platform::Ref<Window>> inUse;
};

class WindowsPools final : public IWindowsPools {
public:
    static constexpr const char* PoolsParentName = "CoreWindowsPools";

    WindowsPools() = default;
    ~WindowsPools() override;
    WindowsPools(const WindowsPools&) = delete;
    WindowsPools& operator=(const WindowsPools&) = delete;

    void Initialize() override;
    void Deinitialize() override;
    IWindow* GetPooledWindowInstance(IWindow* originWindow) override;
    void ReleasePooledWindow(IWindow* window) override;
    IWindowPool* GetWindowPool(IWindow* window) override;
    IWindowPool* GetOrCreateWindowPool(IWindow* window) override;
    IWindowPool& RegisterPooledWindow(IWindow* originWindow);

    Platform::GameObject* PoolsParent() const { return poolsParent.Get(); }

private:
    WindowPool* PoolOfOrigin(const IWindow* origin) const;
    WindowPool* PoolOfInstance(const IWindow* instance) const;

    Platform::Ref<Platform::GameObject> poolsParent;
    std::vector<std::pair<const IWindow*, std::unique_ptr<WindowPool>>> pools;
    std::vector<std::pair<const IWindow*, WindowPool*>> instancesFromPools;
};

} // namespace Mirvalen::UI
