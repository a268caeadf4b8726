// Layers: the engine's table of 32 numbered layers with settable names, and masks built from names.
//
//   int ui = Platform::Layers::NameToLayer("UI");              // -1 when no layer has that name
//   Platform::Layers::SetLayerName(8, "Vehicle");
//   std::uint32_t mask = Platform::Layers::GetMask({"Default", "Vehicle"});
//
// Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are named from the start, as in
// the engine. The table belongs to the current Engine (a fresh engine has a fresh table). Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

class Layers {
public:
    static constexpr int Count = 32;

    static int NameToLayer(std::string_view name);
    // The name of `layer`; empty when it is unnamed or out of range.
    static std::string LayerToName(int layer);
    // Names or renames a layer; an out-of-range layer is refused with an error.
    static void SetLayerName(int layer, std::string name);
    // A bit per named layer; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace Platform
