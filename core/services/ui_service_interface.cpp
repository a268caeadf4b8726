/*
 * Looks up registered windows by a type known only at run time; both lookups share one test, which
 * the first hands to FindWindow and the second applies to GetWindows(), keeping its order.
 */
#include "core/services/ui_service_interface.h"

#include <typeindex>

#include "core/reflection/type_registry.h"

namespace Mirvalen::UI {

namespace {

bool IsOfType(const IWindow& window, const Reflection::TypeInfo* windowType)
{
    // typeid on the reference gives the window's most derived class, so a window whose own class
    // is unregistered never matches, even if its base is registered; a null windowType matches
    // nothing.
    const Reflection::TypeInfo* type = Reflection::TypeRegistry::Current().Find(std::type_index(typeid(window)));
    return type && windowType && type->IsAssignableTo(windowType);
}

} // namespace

IWindow* IUIService::GetWindow(const Reflection::TypeInfo* windowType)
{
    return FindWindow([windowType](IWindow& window) { return IsOfType(window, windowType); });
}

std::vector<IWindow*> IUIService::GetWindows(const Reflection::TypeInfo* windowType)
{
    std::vector<IWindow*> found;
    for (IWindow* window : GetWindows()) {
        if (IsOfType(*window, windowType)) found.push_back(window);
    }
    return found;
}

} // namespace Mirvalen::UI
