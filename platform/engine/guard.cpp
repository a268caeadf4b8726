/*
 * Runs callbacks so that an exception ends up in the engine log instead of reaching the caller,
 * and builds the readable component names for such messages.
 */
#include "platform/engine/internal/guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Platform::Internal {

std::string TypeName(const Component& component)
{
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence the free deleter; when demangling fails,
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

std::string Describe(const Component& component)
{
    return "'" + component.Name() + "' (" + TypeName(component) + ")";
}

void LogCallbackError(const std::string& what, const char* message)
{
    EngineLog::Error("Exception in " + what + ": " + message);
}

void RunGuarded(const std::string& what, const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        // Keeps the exception's own text; anything not derived from std::exception has none and
        // gets a fixed message.
        LogCallbackError(what, e.what());
    } catch (...) {
        LogCallbackError(what, "unknown exception");
    }
}

} // namespace Platform::Internal
