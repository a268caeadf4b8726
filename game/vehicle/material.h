// Material: the named float properties of a material that game code switches (a brake light's "_Intensity").
// Nothing is rendered headless; the values are kept so that they can be checked and, later, drawn.
//
//   auto stop = std::make_shared<Rovanta::Material>();
//   stop->SetFloat("_Intensity", 2.0f);
//   float now = stop->GetFloat("_Intensity");        // 0 for a property never set
//
// Shared between the objects that use it, as materials are. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Rovanta {

class Material {
public:
    void SetFloat(std::string_view name, float value) { floats.insert_or_assign(std::string(name), value); }
    float GetFloat(std::string_view name) const
    {
        const auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
    bool HasProperty(std::string_view name) const { return floats.find(name) != floats.end(); }

private:
    std::map<std::string, float, std::less<>> floats;
};

} // namespace Rovanta
