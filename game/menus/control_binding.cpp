#include "game/menus/control_binding.h"

#include <typeindex>

#include "core/reflection/type_registry.h"
#include "platform/log/engine_log.h"

namespace Rovanta {
namespace {

using Mirvalen::Reflection::TypeInfo;

const ControlOperation* FindOperation(const TypeInfo& type, const std::string& name)
{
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
    const std::string where = "ControlBinding on '" + GetGameObject().Name() + "': ";
    auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
    const TypeInfo* type = registry.Find(component);
    if (!type) {
        Platform::EngineLog::Error(where + "no component type '" + component + "'");
        return;
    }
    Platform::GameObject* object = target ? target.Get() : nullptr;
    for (int i = 0; object && i < object->ComponentCount() && !run->bound; ++i) {
        Platform::Component& candidate = object->ComponentAt(i);
        const TypeInfo* actual = registry.Find(std::type_index(typeid(candidate)));
        if (actual && actual->IsAssignableTo(type)) run->bound = &candidate;
    }
    if (!run->bound) {
        Platform::EngineLog::Error(where + "no " + component + " on its target");
        return;
    }
    auto resolve = [&](const std::string& name, Call& call) {
        if (name.empty()) return;
        if (const ControlOperation* operation = FindOperation(*type, name)) call = operation->call;
        else Platform::EngineLog::Error(where + component + " has no operation '" + name + "'");
    };
    resolve(onPress, run->press);
    resolve(onRelease, run->release);
    resolve(onClick, run->click);
}

void ControlBinding::Run(const Call& call) const
{
    if (Platform::Component* bound = run->bound.Get(); bound && call) call(*bound);
}

void ControlBinding::OnPointerDown(const Platform::PointerEventData&) { Run(run->press); }

void ControlBinding::OnPointerUp(const Platform::PointerEventData&) { Run(run->release); }

void ControlBinding::OnPointerClick(const Platform::PointerEventData&) { Run(run->click); }

} // namespace Rovanta
