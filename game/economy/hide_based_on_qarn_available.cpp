#include "game/economy/hide_based_on_qarn_available.h"

#include "core/services/core.h"
#include "crosspromo/cross_promo_service.h"

namespace Rovanta {

void HideBasedOnQarnAvailable::Update()
{
    using Mirvalen::CrossPromo::AdUnit;
    using Mirvalen::CrossPromo::CrossPromoService;
    // Looked up each frame rather than kept: the framework may stop or restart under the scene.
    const auto service = Mirvalen::Core::GetService<CrossPromoService>();
    const bool available = service && service->IsAdAvailable(AdUnit::EmbeddedSquare);
    for (const auto& object : objectsToHide) {
        if (object) object->SetActive(available);
    }
}

} // namespace Rovanta
