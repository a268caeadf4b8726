/*
 * Reads and edits the current engine's table of layer names; masks are built through the same name
 * lookup.
 */
#include "platform/engine/layers.h"

#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"

namespace Platform {

int Layers::NameToLayer(std::string_view name)
{
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // unnamed layer.
    if (name.empty()) return -1;
    const auto& names = Engine::Current().layerNames;
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < Count; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer)
{
    if (layer < 0 || layer >= Count) return {};
    return Engine::Current().layerNames[static_cast<std::size_t>(layer)];
}

void Layers::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= Count) {
        EngineLog::Error("Layer " + std::to_string(layer) + " is out of range [0...31]; its name is not set.");
        return;
    }
    Engine::Current().layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // With the starting names, "Default" and "UI" give bits 0 and 5, so the mask is 1 | 32 =
        // 33. The unsigned 1 keeps the shift valid for layer 31.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

} // namespace Platform
