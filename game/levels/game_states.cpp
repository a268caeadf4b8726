#include "game/levels/game_states.h"

#include "game/levels/level_loader.h"
#include "platform/engine/time.h"

namespace Rovanta {

Platform::Routine GameState::ProcessLoad()
{
    // A game scene without a level loader has no level to wait for.
    if (!LevelLoader::instance) co_return;
    const float until = Platform::Time::RealtimeSinceStartup() + MaximumLevelWait;
    co_await Platform::WaitUntil{[until] {
        const auto loader = LevelLoader::instance;
        return (loader && loader->LevelInPlay()) || Platform::Time::RealtimeSinceStartup() >= until;
    }};
}

} // namespace Rovanta
