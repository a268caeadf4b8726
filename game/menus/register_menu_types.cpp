/*
 * Makes the menu components known to the registry, so that scene content can name them by type,
 * fill their fields and bind controls to their methods. Panels and popups go through one helper
 * because their common fields come from a shared base class; the others are registered directly. A
 * field entry ties a content key to a member, an attribute ties an operation name to a method, and
 * an object reference registration lets another component's field point at the type. The enum and
 * the reference types come ahead of the components shown here to use them.
 */
#include "game/menus/register_menu_types.h"

#include "core/content/content_types.h"
#include "game/menus/control_binding.h"
#include "game/menus/hud.h"
#include "game/menus/intro_txt_banner.h"
#include "game/menus/loading_panel.h"
#include "game/menus/menu_manager.h"
#include "game/menus/menu_panel.h"
#include "game/menus/progress_bar.h"
#include "game/menus/rate_us_button.h"
#include "game/menus/show_after_menu_loaded.h"
#include "game/menus/tutorial.h"
#include "game/menus/turn_off_on_click.h"

namespace Rovanta {
namespace {

// The fields panels and popups share; the caller adds the name field.
template <typename T>
Mirvalen::Reflection::ClassBuilder<T> RegisterScreen(Mirvalen::Reflection::TypeRegistry& registry, const char* fullName)
{
    auto builder = Mirvalen::Content::RegisterComponent<T>(registry, fullName, "Rovanta");
    // The builder's type depends on T, so `template` is needed for the compiler to read `<` as the
    // start of an argument list.
    builder.template Field<&T::rectTrans>("rectTrans")
        .template Field<&T::isActive>("isActive")
        .template Field<&T::showingPosition>("showingPosition")
        .template Field<&T::hidingPosition>("hidingPosition")
        .template Field<&T::menuAnimationType>("menuAnimationType");
    // The chained calls above changed this builder itself, so the caller can go on adding fields
    // to it.
    return builder;
}

} // namespace

void RegisterMenuTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterObjectReference;
    // Content writes the animation type by these names, as in "menuAnimationType": "slideIn". A
    // new enumerator needs a Member line here to get a name.
    registry.Enum<MenuAnimationType>("Rovanta.MenuAnimationType", "Rovanta")
        .Member("slideIn", MenuAnimationType::slideIn)
        .Member("showUp", MenuAnimationType::showUp);
    // The name field is separate because panels and popups keep it in different members; the
    // manager compares it exactly, including case.
    RegisterScreen<MenuPanel>(registry, "Rovanta.MenuPanel").Field<&MenuPanel::menuPanelName>("menuPanelName");
    // MenuManager's panel list and ProgressBar's `panel` hold references to this type.
    RegisterObjectReference<MenuPanel>(registry);
    RegisterScreen<MenuPopup>(registry, "Rovanta.MenuPopup").Field<&MenuPopup::menuPopupName>("menuPopupName");
    RegisterObjectReference<MenuPopup>(registry);
    // The loading panel before the manager: a manager of the same scene looks it up when it wakes.
    RegisterComponent<LoadingPanel>(registry, "Rovanta.LoadingPanel", "Rovanta");
    // HideActivePanel can be bound to a control because it takes no argument; the show methods
    // need a panel or a name.
    RegisterComponent<MenuManager>(registry, "Rovanta.MenuManager", "Rovanta")
        .Field<&MenuManager::menuPanels>("menuPanels")
        .Field<&MenuManager::menuPopups>("menuPopups")
        .Field<&MenuManager::panelTimeShow>("panelTimeShow")
        .Attribute(ControlOperation::Of<&MenuManager::HideActivePanel>("HideActivePanel"));
    // These strings are what a control binding's onClick holds, so renaming one means changing the
    // content that uses it, even if the method keeps its name.
    RegisterComponent<RateUsButton>(registry, "Rovanta.RateUsButton", "Rovanta")
        .Attribute(ControlOperation::Of<&RateUsButton::RateUsClick>("RateUsClick"))
        .Attribute(ControlOperation::Of<&RateUsButton::CancelRateUS>("CancelRateUS"));
    // The flag is registered next to the object it describes, and the two operations change it;
    // content that sets it should agree with the object's own active state.
    RegisterComponent<TurnOffOnClick>(registry, "Rovanta.TurnOffOnClick", "Rovanta")
        .Field<&TurnOffOnClick::objectToTurnOff>("objectToTurnOff")
        .Field<&TurnOffOnClick::objectIsTurnedOff>("objectIsTurnedOff")
        .Attribute(ControlOperation::Of<&TurnOffOnClick::TurnOffObj>("TurnOffObj"))
        .Attribute(ControlOperation::Of<&TurnOffOnClick::TurnOnObj>("TurnOnObj"));
    // The delayed buttons name the video check of their panel.
    RegisterObjectReference<CheckVideoAvailable>(registry);
    // menuToHandle holds a panel's name, not a reference, so it has to match that panel's
    // menuPanelName.
    RegisterComponent<ShowAfterMenuLoaded>(registry, "Rovanta.ShowAfterMenuLoaded", "Rovanta")
        .Field<&ShowAfterMenuLoaded::menuToHandle>("menuToHandle")
        .Field<&ShowAfterMenuLoaded::objects>("objects")
        .Field<&ShowAfterMenuLoaded::checkVideo>("checkVideo");
    // The keys repeat the member names letter by letter, including `exitplayground` in lower case.
    // A key is plain text that the compiler does not compare with its member, so a renamed member
    // leaves the key as it was.
    RegisterComponent<HUD>(registry, "Rovanta.HUD", "Rovanta")
        .Field<&HUD::levelText>("levelText")
        .Field<&HUD::progressBar>("progressBar")
        .Field<&HUD::oneHeart>("oneHeart")
        .Field<&HUD::twoHeart>("twoHeart")
        .Field<&HUD::threeHeart>("threeHeart")
        .Field<&HUD::gearReverse>("gearReverse")
        .Field<&HUD::gearForward>("gearForward")
        .Field<&HUD::inputSurface>("inputSurface")
        .Field<&HUD::steeringWheel>("steeringWheel")
        .Field<&HUD::tutorialHoldToDrive>("tutorialHoldToDrive")
        .Field<&HUD::tutorialReleaseToBrake>("tutorialReleaseToBrake")
        .Field<&HUD::tutorialReverse>("tutorialReverse")
        .Field<&HUD::controlSwitchButton>("controlSwitchButton")
        .Field<&HUD::playgroundButton>("playgroundButton")
        .Field<&HUD::timeTxt>("timeTxt")
        .Field<&HUD::heartParent>("heartParent")
        .Field<&HUD::exitplayground>("exitplayground")
        .Field<&HUD::ballsCounter>("ballsCounter")
        .Field<&HUD::textAboveCounter>("textAboveCounter")
        .Field<&HUD::coinsCounterNormal>("coinsCounterNormal")
        .Field<&HUD::coinsCounterBonusLvl>("coinsCounterBonusLvl")
        .Field<&HUD::qarnObj>("qarnObj")
        .Attribute(ControlOperation::Of<&HUD::Drive>("Drive"))
        .Attribute(ControlOperation::Of<&HUD::Brake>("Brake"))
        .Attribute(ControlOperation::Of<&HUD::SwitchDriving>("SwitchDriving"))
        .Attribute(ControlOperation::Of<&HUD::SwitchGearToForward>("SwitchGearToForward"));
    // The order of spritesAvailable matters, since SetProperData takes an index into it: 2 picks
    // the third entry.
    RegisterComponent<IntroTxtBanner>(registry, "Rovanta.IntroTxtBanner", "Rovanta")
        .Field<&IntroTxtBanner::animationSpeed>("animationSpeed")
        .Field<&IntroTxtBanner::timeToShowAndHide>("timeToShowAndHide")
        .Field<&IntroTxtBanner::timeToRemainOnScreen>("timeToRemainOnScreen")
        .Field<&IntroTxtBanner::labelTxtToChange>("labelTxtToChange")
        .Field<&IntroTxtBanner::labelTxtToChange2>("labelTxtToChange2")
        .Field<&IntroTxtBanner::iconSprite>("iconSprite")
        .Field<&IntroTxtBanner::spritesAvailable>("spritesAvailable")
        .Field<&IntroTxtBanner::rectTrans>("rectTrans")
        .Field<&IntroTxtBanner::dimmer>("dimmer");
    // `panel` may be left out, as Start then looks among the parents. currentValue is what the bar
    // fills to if the panel opens before the first Refresh, which overwrites it.
    RegisterComponent<ProgressBar>(registry, "Rovanta.ProgressBar", "Rovanta")
        .Field<&ProgressBar::panel>("panel")
        .Field<&ProgressBar::bar>("bar")
        .Field<&ProgressBar::trucksImage>("trucksImage")
        .Field<&ProgressBar::vehicleImage>("vehicleImage")
        .Field<&ProgressBar::percentText>("percentText")
        .Field<&ProgressBar::currentValue>("currentValue");
    RegisterComponent<Tutorial>(registry, "Rovanta.Tutorial", "Rovanta")
        .Field<&Tutorial::tutorialMessage>("tutorialMessage");
    // The type string keeps the underscore of the class name, as do the two tutorial types below.
    RegisterComponent<Tutorial_Element>(registry, "Rovanta.Tutorial_Element", "Rovanta")
        .Field<&Tutorial_Element::tutorialMessage>("tutorialMessage")
        .Field<&Tutorial_Element::isTriggered>("isTriggered");
    // The boost hint names the boost control.
    RegisterObjectReference<BoostSwitch>(registry);
    RegisterComponent<Tutorial_Boost>(registry, "Rovanta.Tutorial_Boost", "Rovanta")
        .Field<&Tutorial_Boost::tutorialPN>("tutorialPN")
        .Field<&Tutorial_Boost::boostSwitch>("boostSwitch")
        .Field<&Tutorial_Boost::wasTutorialShown>("wasTutorialShown");
    RegisterComponent<Tutorial_Steering>(registry, "Rovanta.Tutorial_Steering", "Rovanta")
        .Field<&Tutorial_Steering::tutorialPN>("tutorialPN")
        .Field<&Tutorial_Steering::failCounter>("failCounter")
        .Field<&Tutorial_Steering::maxFailCount>("maxFailCount")
        .Field<&Tutorial_Steering::levelLoadState>("levelLoadState")
        .Field<&Tutorial_Steering::wasTutorialShown>("wasTutorialShown")
        .Field<&Tutorial_Steering::lastPlayerHealth>("lastPlayerHealth")
        .Field<&Tutorial_Steering::counts>("counts")
        .Field<&Tutorial_Steering::fdata>("fdata");
    // `component` and the three operation fields refer back to strings registered above. For
    // example, "Rovanta.RateUsButton" with an onClick of "RateUsClick" leads to
    // RateUsButton::RateUsClick on the target, so both strings must match their registration.
    RegisterComponent<ControlBinding>(registry, "Rovanta.ControlBinding", "Rovanta")
        .Field<&ControlBinding::target>("target")
        .Field<&ControlBinding::component>("component")
        .Field<&ControlBinding::onPress>("onPress")
        .Field<&ControlBinding::onRelease>("onRelease")
        .Field<&ControlBinding::onClick>("onClick");
}

} // namespace Rovanta
