/*
 * Hands out icons from a placement's queue so that two live icons do not carry the same bundle
 * identifier. GetAdForPlacement picks an ad, enters a new icon in the icons map and moves the
 * queue on; the entry blocks its game until the icon's Destroy comes back through OnAdUnloaded.
 * The map owns the icons while they point back weakly, so no ownership cycle arises.
 */
#include "crosspromo/interactive_icons_controller.h"

#include <utility>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"

namespace Mirvalen::CrossPromo {
namespace {

std::weak_ptr<InteractiveIconsController>& Live()
{
    static std::weak_ptr<InteractiveIconsController> live;
    return live;
}

} // namespace

InteractiveIconsController::~InteractiveIconsController() = default;

std::shared_ptr<InteractiveIconsController> InteractiveIconsController::Controller()
{
    return Live().lock();
}

void InteractiveIconsController::Initialize()
{
    Live() = weak_from_this();
    if (const auto host = Core::ScriptletHost()) {
        focus = Platform::ScopedSubscription(host->ApplicationFocus(), [self = weak_from_this()](bool focused) {
            if (const auto controller = self.lock()) controller->OnResume(focused);
        });
    }
}

void InteractiveIconsController::Deinitialize()
{
    // Clears the slot only if it still names this controller; one that was initialized later stays
    // in place.
    if (Live().lock().get() == this) Live().reset();
}

void InteractiveIconsController::OnResume(bool) {}

bool InteractiveIconsController::IsShownByAnIcon(const std::string& bundleId) const
{
    // An entry counts from hand-out to Destroy, whether or not its icon is visible.
    for (const auto& [id, icon] : icons) {
        if (icon->AdInfo().bundleId == bundleId) return true;
    }
    return false;
}

std::shared_ptr<IAd> InteractiveIconsController::GetAdForPlacement(const std::string& placement)
{
    if (!IsAvailable()) return nullptr;
    AdQueue* queue = Queue(placement);
    if (!queue) return nullptr;
    std::shared_ptr<AdData> element = queue->GetNextReadyQueueElement(false, true);
    if (!element) return nullptr;
    // With "one" live and the queue offering "one-again" of the same bundle, the search below
    // passes over both and can reach "two".
    if (IsShownByAnIcon(element->bundleId)) {
        // Another game in its place; it must be as ready and as allowed as the rotation's own choice would be.
        element = queue->FirstReadyElement(false, true, [this](const AdData& ad) { return !IsShownByAnIcon(ad.bundleId); });
        if (!element) return nullptr;
    }
    auto icon = std::make_shared<InteractiveIcon>(element->localContentAssetUrl,
                                                  DisplayedAdInfo::FromAdData(*element, placement), weak_from_this(),
                                                  Context());
    icons.Add(icon->Id(), icon);
    Log::InfoFormat("[CP] Add icon id to icons. Id: {0} {1}", icon->Id(), icon->Asset());
    AdvanceQueue(placement);
    return icon;
}

void InteractiveIconsController::OnAdUnloaded(const std::string& adId)
{
    Log::InfoFormat("Icon with id {0} has been unloaded.", adId);
    icons.Remove(adId);
}

} // namespace Mirvalen::CrossPromo
