// Exceptions: the one way framework code raises an error. By the "diagnostics" configuration the error is either
// thrown to the caller or only reported (WouldThrow, then an engine-log error), in which case the caller goes on
// with its own fall-back — so every call site needs a written continuation.
//
//   // given: std::shared_ptr<PropertyTree> tree;
//   if (tree == nullptr) {
//       Mirvalen::Exceptions::Throw(Mirvalen::ArgumentNullException("propertyTree", "Property tree cannot be null"));
//       return nullptr;  // reached when errors are only reported
//   }
//
// Before the first Initialize nothing is thrown. Initialize binds the configuration value "throwExceptions" of the
// "diagnostics" subtree (the framework's start binds it when it starts the services): "true" in any letter case
// throws; anything else reports. Without a value (no "diagnostics" subtree, or one without the key) errors are thrown.
#pragma once

#include <atomic>
#include <concepts>
#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/event.h"

namespace Mirvalen {

class ISmartProperty;
class PropertyTree;

class Exceptions {
public:
    static constexpr std::string_view ThrowExceptionsPropertyPath = "throwExceptions";

    // Throws `error` or reports it, by the bound policy. Safe from any thread.
    template <typename E>
        requires std::derived_from<std::remove_cvref_t<E>, std::exception>
    static void Throw(E&& error)
    {
        if (throwExceptions.load(std::memory_order_acquire)) throw std::forward<E>(error);
        Report(error);
    }

    // Binds the diagnostics value (the "throwExceptions" property of the "diagnostics" node, or null when there is
    // none) and follows its live changes. Main thread.
    static void Initialize(std::shared_ptr<ISmartProperty> throwExceptionsProperty);
    // The same for the configuration's "diagnostics" subtree (null when there is none): binds its "throwExceptions"
    // property, so that a live patch of it takes effect at once. Defined beside PropertyTree
    // (core/json/exceptions_binding.cpp), which this folder does not see.
    static void Initialize(const PropertyTree* diagnosticsConfig);
    // Stops following the bound value; the policy keeps its last state. Main thread.
    static void Deinitialize();
    // Back to the state before the first Initialize: nothing bound, nothing thrown. For a fresh start in tests.
    static void Reset();

    static bool ThrowsExceptions() { return throwExceptions.load(std::memory_order_acquire); }

    // Raised for every error that is not thrown, on the thread that raised it, before the log line is written.
    static Platform::Event<const std::exception&>& WouldThrow();

private:
    static void Report(const std::exception& error);
    static void Evaluate(const ISmartProperty& property);

    static inline std::atomic<bool> throwExceptions{false};
};

} // namespace Mirvalen
