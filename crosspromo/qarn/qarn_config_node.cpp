/*
 * Moves a node off the legacy base address by exact match; other addresses stay.
 */
#include "crosspromo/qarn/qarn_config_node.h"

namespace Mirvalen::CrossPromo::Qarn {

bool QarnConfigNode::UpgradeVersion()
{
    if (serviceUrl != LegacyServiceUrl) return false;
    serviceUrl = std::string(DefaultServiceUrl);
    return true;
}

} // namespace Mirvalen::CrossPromo::Qarn
