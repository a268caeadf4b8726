/*
 * Connects pointer events on a control to operations of a component that is found by type name.
 * Start looks the type up, takes the first component on the target that is assignable to it, and
 * copies the named operations into run. The pointer handlers then hand the stored press, release
 * or click to Run, so no name is looked up per event. When a step in Start fails, the calls it
 * would have filled stay empty and Run passes over them.
 */
#include "game/menus/control_binding.h"

#include <typeindex>

#include "core/reflection/type_registry.h"
#include "platform/log/engine_log.h"

namespace Rovanta {
namespace {

using Mirvalen::Reflection::TypeInfo;

const ControlOperation* FindOperation(const TypeInfo& type, const std::string& name)
{
    // Walks from the type itself towards its bases, so an operation declared on a derived type
    // hides one of the same name on a base.
    for (const TypeInfo* t = &type; t; t = t->BaseType()) {
        for (const ControlOperation* operation : t->Attributes().GetAll<ControlOperation>()) {
            if (operation->name == name) return operation;
        }
    }
    return nullptr;
}

} // namespace

void ControlBinding::Start()
{
    // Built piecewise: GCC 12 at -O2 warns falsely on "lit" + string + "lit".
    std::string where = "ControlBinding on '";
    where += GetGameObject().Name();
    where += "': ";
    auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
    const TypeInfo* type = registry.Find(component);
    if (!type) {
        std::string line = where;
        line += "no component type '";
        line += component;
        line += "'";
        Platform::EngineLog::Error(line);
        return;
    }
    Platform::GameObject* object = target ? target.Get() : nullptr;
    // The first match in component order wins, and a null target skips the loop and ends in the
    // error below.
    for (int i = 0; object && i < object->ComponentCount() && !run->bound; ++i) {
        Platform::Component& candidate = object->ComponentAt(i);
        const TypeInfo* actual = registry.Find(std::type_index(typeid(candidate)));
        if (actual && actual->IsAssignableTo(type)) run->bound = &candidate;
    }
    if (!run->bound) {
        std::string line = where;
        line += "no ";
        line += component;
        line += " on its target";
        Platform::EngineLog::Error(line);
        return;
    }
    auto resolve = [&](const std::string& name, Call& call) {
        if (name.empty()) return;
        // The search starts at the type named in the binding, not at the bound component's actual
        // type, so operations declared just on a more derived type are not found.
        if (const ControlOperation* operation = FindOperation(*type, name)) call = operation->call;
        else {
            std::string line = where;
            line += component;
            line += " has no operation '";
            line += name;
            line += "'";
            Platform::EngineLog::Error(line);
        }
    };
    resolve(onPress, run->press);
    resolve(onRelease, run->release);
    resolve(onClick, run->click);
}

void ControlBinding::Run(const Call& call) const
{
    // Both tests matter: the reference may no longer give a component, and calling an empty
    // std::function throws.
    if (Platform::Component* bound = run->bound.Get(); bound && call) call(*bound);
}

void ControlBinding::OnPointerDown(const Platform::PointerEventData&) { Run(run->press); }

void ControlBinding::OnPointerUp(const Platform::PointerEventData&) { Run(run->release); }

void ControlBinding::OnPointerClick(const Platform::PointerEventData&) { Run(run->click); }

} // namespace Rovanta
