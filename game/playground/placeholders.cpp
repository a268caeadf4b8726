/*
 * Switches off the listed placeholder objects whose line name equals the given one, skipping empty
 * entries; the manager that awoke last answers as instance.
 */
#include "game/playground/placeholders.h"

#include "platform/engine/game_object.h"

namespace Rovanta {

Platform::Ref<PlaceholdersManager> PlaceholdersManager::instance;

void PlaceholdersManager::Awake() { instance = this; }

void PlaceholdersManager::HidePlaceholder(std::string_view name)
{
    for (const auto& placeholder : placeholders) {
        if (placeholder && placeholder->upgradeDefinitionName == name) placeholder->GetGameObject().SetActive(false);
    }
}

} // namespace Rovanta
