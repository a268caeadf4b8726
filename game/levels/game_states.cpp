#include "game/levels/game_states.h"

#include "game/levels/level_loader.h"
#include "platform/engine/time.h"

namespace Rovanta {

Platform::Routine GameState::ProcessLoad()
{
    const float until = Platform::Time::RealtimeSinceStartup() + MaximumLevelWait;
    co_await Platform::WaitUntil{[until] {
        const auto loader = LevelLoader::instance;
        return (loader && loader->LevelInPlay()) || Platform::Time::RealtimeSinceStartup() >= until;
    }};
}

} // namespace Rovanta
