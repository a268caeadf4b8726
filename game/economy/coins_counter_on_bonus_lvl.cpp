/*
 * Listens for loaded levels and resets the text to "-/-" when the bonus level's id arrives; other
 * ids leave it as it is.
 */
#include "game/economy/coins_counter_on_bonus_lvl.h"

#include "game/levels/level_loader.h"

namespace Rovanta {

Platform::Ref<CoinsCounterOnBonusLvl> CoinsCounterOnBonusLvl::instance;

void CoinsCounterOnBonusLvl::Start()
{
    // Looked up once: a loader created later is not followed.
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(
            loader->OnLevelLoaded, [self = Platform::Ref<CoinsCounterOnBonusLvl>(this)](const std::string& id) {
                if (self) self->HandleLevelLoaded(id);
            });
    }
}

void CoinsCounterOnBonusLvl::HandleLevelLoaded(const std::string& s)
{
    if (s == BonusLevelId) coinsTxt = "-/-";
}

} // namespace Rovanta
