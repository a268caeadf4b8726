/*
 * Both clicks move on to the success panel through one helper, which does nothing without a menu
 * manager. Rating also records the answer beforehand.
 */
#include "game/menus/rate_us_button.h"

#include "crosspromo/url_opener.h"
#include "crosspromo/url_policy.h"
#include "game/levels/game_manager.h"
#include "game/menus/menu_manager.h"

namespace Rovanta {

namespace {

void ShowSuccessPanel()
{
    if (auto menus = MenuManager::instance) menus->ShowPanelBasedOnName("END_WITH_SUCCESS");
}

} // namespace

std::string RateUsButton::StorePageAddress()
{
    std::string address = "https://";
    address += Mirvalen::CrossPromo::UrlPolicy::DefaultStoreWebHost;
    address += "/store/apps/details?id=";
    address += ApplicationIdentifier;
    return address;
}

void RateUsButton::RateUsClick()
{
    if (auto rules = GameManager::instance) rules->ChangeRateUs(true);
    ShowSuccessPanel();
    // Opened last, once the answer is recorded and the switch to the success panel has been
    // started.
    Mirvalen::CrossPromo::UrlOpener::Open(StorePageAddress());
}

void RateUsButton::CancelRateUS() { ShowSuccessPanel(); }

} // namespace Rovanta
