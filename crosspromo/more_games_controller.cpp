#include "crosspromo/more_games_controller.h"

#include "core/logging/log.h"

namespace Mirvalen::CrossPromo {

std::shared_ptr<IAd> MoreGamesController::GetAdForPlacement(const std::string&)
{
    Log::InfoFormat("{0} hostHtmlLocalPath is null, MoreGames is not available, this can happen if MoreGames  queue "
                    "failed to download, or if MoreGames are disabled in the waterfall source (check if UseMoreGames "
                    "is true)",
                    std::string(LogPreamble));
    return nullptr;
}

} // namespace Mirvalen::CrossPromo
