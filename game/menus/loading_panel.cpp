/*
 * Waking makes the object persistent first, then publishes it for managers that wake later.
 */
#include "game/menus/loading_panel.h"

#include "platform/engine/game_object.h"

namespace Rovanta {

Platform::Ref<LoadingPanel> LoadingPanel::instance;

void LoadingPanel::Awake()
{
    Platform::DontDestroyOnLoad(GetGameObject());
    instance = this;
}

} // namespace Rovanta
