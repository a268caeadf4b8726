// The object pools: IObjectPool<T> is what users of a pool see; BaseObjectPool<T> keeps the inactive elements on a
// stack and the handed-out ones in a list; ObjectPool<T> makes, destroys and resets its elements with the functions
// it is given. The window and canvas pools and the template pools (kitform_object_pool.h) build on them.
//
//   Mirvalen::ObjectPool<std::shared_ptr<std::string>> buffers(
//       [] { return std::make_shared<std::string>(); }, nullptr, [](auto& text) { text->clear(); }, 4u);
//   auto buffer = buffers.Get();        // one of the four made up front
//   buffers.Release(buffer);            // reset, then back on the stack
//
// Counting: Count is the number of elements that exist (inactive plus in use), Inactive the stack's size and Active
// the rest. An element is handed out only from the stack or freshly made, so one instance is never out twice; a
// Release of an element that is not out (never taken, or released already) is refused with a warning and changes
// nothing. An element released while the stack already holds MaximumInactiveElements (0: no limit) is destroyed and
// no longer counted; Clear destroys the inactive elements and leaves the ones in use counted. A null or destroyed
// element (a pointer, a shared pointer or a scene-object Ref that reads empty) found on the stack is dropped and
// another taken; a creator that yields one hands it out uncounted. Main thread only.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/logging/log.h"

namespace Mirvalen {

template <typename T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual int Count() const = 0;
    virtual int Active() const = 0;
    virtual int Inactive() const = 0;
    virtual std::uint32_t MaximumInactiveElements() const = 0;
    virtual void SetMaximumInactiveElements(std::uint32_t value) = 0;
    virtual T Get() = 0;
    virtual void Release(T element) = 0;
    virtual void Clear() = 0;
    virtual void Populate(std::uint32_t size) = 0;
};

namespace PoolDetail {
// The pool's form of "equals the default of T": an empty pointer-like element (a destroyed scene object's Ref reads
// empty). Plain values never count as empty.
template <typename T>
bool IsNullOrDestroyed(const T& element)
{
    if constexpr (!std::is_arithmetic_v<T> && std::is_constructible_v<bool, const T&>) {
        return !static_cast<bool>(element);
    } else {
        return false;
    }
}
} // namespace PoolDetail

template <typename T>
class BaseObjectPool : public IObjectPool<T> {
public:
    int Count() const override { return count; }
    int Active() const override { return count - Inactive(); }
    int Inactive() const override { return static_cast<int>(stack.size()); }
    std::uint32_t MaximumInactiveElements() const override { return maximumInactiveElements; }
    void SetMaximumInactiveElements(std::uint32_t value) override { maximumInactiveElements = value; }

    T Get() override
    {
        T element{};
        for (;;) {
            if (stack.empty()) {
                element = CreateElement();
                if (PoolDetail::IsNullOrDestroyed(element)) return element;
                ++count;
                break;
            }
            element = std::move(stack.back());
            stack.pop_back();
            if (!PoolDetail::IsNullOrDestroyed(element)) break;
            --count;
        }
        objectsInUse.push_back(element);
        OnObjectTaken(element);
        return element;
    }

    void Release(T element) override
    {
        const auto found = std::find(objectsInUse.begin(), objectsInUse.end(), element);
        if (found == objectsInUse.end()) {
            Log::Warning("Object pool: the released element is not in use from this pool; the release is ignored.");
            return;
        }
        objectsInUse.erase(found);
        const bool full = maximumInactiveElements != 0 && stack.size() >= maximumInactiveElements;
        if (full || PoolDetail::IsNullOrDestroyed(element)) {
            OnObjectReturned(element);
            DestroyElement(element);
            --count;
            return;
        }
        stack.push_back(element);
        OnObjectReturned(stack.back());
    }

    void Clear() override
    {
        while (!stack.empty()) {
            T element = std::move(stack.back());
            stack.pop_back();
            DestroyElement(element);
        }
        count = static_cast<int>(objectsInUse.size());
    }

    void Populate(std::uint32_t size) override
    {
        while (stack.size() < size) {
            T element = CreateElement();
            if (PoolDetail::IsNullOrDestroyed(element)) return;
            stack.push_back(std::move(element));
            ++count;
        }
    }

protected:
    BaseObjectPool() = default;
    virtual T CreateElement() = 0;
    virtual void DestroyElement(T& element) = 0;
    virtual void OnObjectTaken(T&) {}
    virtual void OnObjectReturned(T&) {}

private:
    std::vector<T> stack;
    std::vector<T> objectsInUse;
    int count = 0;
    std::uint32_t maximumInactiveElements = 0;
};

// A pool seen through another element type: the counting is the inner pool's; Get and Release convert.
template <typename T, typename Inner>
class ForwardingObjectPool : public IObjectPool<T> {
public:
    int Count() const override { return inner.Count(); }
    int Active() const override { return inner.Active(); }
    int Inactive() const override { return inner.Inactive(); }
    std::uint32_t MaximumInactiveElements() const override { return inner.MaximumInactiveElements(); }
    void SetMaximumInactiveElements(std::uint32_t value) override { inner.SetMaximumInactiveElements(value); }
    void Clear() override { inner.Clear(); }
    void Populate(std::uint32_t size) override { inner.Populate(size); }

protected:
    template <typename... Args>
    explicit ForwardingObjectPool(Args&&... args) : inner(std::forward<Args>(args)...)
    {
    }
    Inner inner;
};

template <typename T>
class ObjectPool : public BaseObjectPool<T> {
public:
    using Creator = std::function<T()>;
    using Action = std::function<void(T&)>;

    ObjectPool() = default;
    ObjectPool(Creator creator, Action destructor)
        : elementCreator(std::move(creator)), elementDestructor(std::move(destructor))
    {
    }
    ObjectPool(Creator creator, Action destructor, Action resetter)
        : elementCreator(std::move(creator)), elementDestructor(std::move(destructor)),
          elementResetter(std::move(resetter))
    {
    }
    ObjectPool(Creator creator, Action destructor, std::uint32_t initialSize)
        : ObjectPool(std::move(creator), std::move(destructor))
    {
        this->Populate(initialSize);
    }
    ObjectPool(Creator creator, Action destructor, Action resetter, std::uint32_t initialSize)
        : ObjectPool(std::move(creator), std::move(destructor), std::move(resetter))
    {
        this->Populate(initialSize);
    }

protected:
    T CreateElement() override
    {
        if (elementCreator) return elementCreator();
        if constexpr (requires { typename T::element_type; std::make_shared<typename T::element_type>(); }) {
            return std::make_shared<typename T::element_type>();
        } else {
            return T{};
        }
    }
    void DestroyElement(T& element) override
    {
        if (elementDestructor) elementDestructor(element);
    }
    void OnObjectReturned(T& element) override
    {
        if (elementResetter) elementResetter(element);
    }

private:
    Creator elementCreator;
    Action elementDestructor;
    Action elementResetter;
};

} // namespace Mirvalen
