// The frame loop's guard around callbacks: an escaping exception is logged as an error naming the callback, the
// object and the component type, and the caller goes on.
#pragma once

#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"

namespace Platform::Internal {

// The readable C++ name of the component's dynamic type.
std::string TypeName(const Component& component);
// "'Car' (Rovanta::Vehicle)".
std::string Describe(const Component& component);
void LogCallbackError(const std::string& what, const char* message);

} // namespace Platform::Internal

namespace Platform {

template <typename Call>
void Engine::Invoke(Component& component, const char* what, Call&& call)
{
    ++component.busy;
    ++callbackDepth;
    try {
        call();
    } catch (const std::exception& e) {
        Internal::LogCallbackError(std::string(what) + " of " + Internal::Describe(component), e.what());
    } catch (...) {
        Internal::LogCallbackError(std::string(what) + " of " + Internal::Describe(component), "unknown exception");
    }
    --callbackDepth;
    --component.busy;
}

} // namespace Platform
