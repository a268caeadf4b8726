// Material: the named float properties of a material that game code switches (a brake light's "_Intensity"), its
// render queue (the order in which it is drawn) and the offsets of its named textures (scrolling water).
// Nothing is rendered headless; the values are kept so that they can be checked and, later, drawn.
//
//   auto stop = std::make_shared<Rovanta::Material>();
//   stop->SetFloat("_Intensity", 2.0f);
//   float now = stop->GetFloat("_Intensity");        // 0 for a property never set
//   stop->SetTextureOffset("_MainTex", {0.5f, 0.0f});
//
// Shared between the objects that use it, as materials are. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math/vector2.h"

namespace Rovanta {

class Material {
public:
    static constexpr int DefaultRenderQueue = 2000;

    int renderQueue = DefaultRenderQueue;

    void SetFloat(std::string_view name, float value) { floats.insert_or_assign(std::string(name), value); }
    float GetFloat(std::string_view name) const
    {
        const auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
    bool HasProperty(std::string_view name) const { return floats.find(name) != floats.end(); }
    void SetTextureOffset(std::string_view name, Platform::Vector2 offset)
    {
        offsets.insert_or_assign(std::string(name), offset);
    }
    // (0, 0) for a texture never moved.
    Platform::Vector2 GetTextureOffset(std::string_view name) const
    {
        const auto it = offsets.find(name);
        return it == offsets.end() ? Platform::Vector2{} : it->second;
    }
    friend bool operator==(const Material&, const Material&) = default;

private:
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Platform::Vector2, std::less<>> offsets;
};

} // namespace Rovanta
