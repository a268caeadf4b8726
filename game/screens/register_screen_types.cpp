/*
 * Makes the components of the screens between levels known to the type registry, so that scene
 * content can name them, set their fields and bind controls to their methods. Each entry ties a
 * string to a member pointer: content writes the string, and the code works with the member.
 * RegisterScreenTypes is the entry point; it registers the payout control and the speedometer
 * first, hands the long list of the summary to a helper, and ends with the vehicle offer.
 */
#include "game/screens/register_screen_types.h"

#include "core/content/content_types.h"
#include "game/menus/control_binding.h"
#include "game/screens/add_coins_for_video.h"
#include "game/screens/play_sound_and_stop.h"
#include "game/screens/set_multiplier_from_speedomete.h"
#include "game/screens/summary_screen.h"
#include "game/screens/vehicle_offer_delay.h"

namespace Rovanta {

namespace {

// Kept apart from the entry point because of its length. It is called after the object references
// of the progress bar, the payout control and the speedometer are registered, since the summary
// has fields that refer to them.
void RegisterSummaryScreen(Mirvalen::Reflection::TypeRegistry& registry)
{
    using S = SummaryScreen;
    using NoArgument = void (S::*)();
    // The strings are the names content uses, odd capitals included, as in
    // progressBarOnstarterKitParent. A C++ member can be renamed while its string stays; changing
    // the string cuts content that uses the old name off from the field. The operations at the end
    // of the chain are the methods a control can be bound to by name. GoToNextOrRestartLevel is
    // cast to NoArgument because a template argument needs one exact signature, and the bare
    // address of an overloaded method would be ambiguous.
    Mirvalen::Content::RegisterComponent<S>(registry, "Rovanta.SummaryScreen", "Rovanta")
        .Field<&S::timeText>("timeText")
        .Field<&S::reward>("reward")
        .Field<&S::levelName>("levelName")
        .Field<&S::levelNameOnVehAvailable>("levelNameOnVehAvailable")
        .Field<&S::levelNameOnCrashPanel>("levelNameOnCrashPanel")
        .Field<&S::rewardNormal>("rewardNormal")
        .Field<&S::rewardMultiplied>("rewardMultiplied")
        .Field<&S::rewardMultiplicator>("rewardMultiplicator")
        .Field<&S::loseItLabel>("loseItLabel")
        .Field<&S::nextButtonObject>("nextButtonObject")
        .Field<&S::multiplierButtonObject>("multiplierButtonObject")
        .Field<&S::restartLevelButton>("restartLevelButton")
        .Field<&S::restartButton>("restartButton")
        .Field<&S::skipButton>("skipButton")
        .Field<&S::loseItToPlayIt>("loseItToPlayIt")
        .Field<&S::soldOutInfo>("soldOutInfo")
        .Field<&S::getVehicleButton>("getVehicleButton")
        .Field<&S::starterKitPanel>("starterKitPanel")
        .Field<&S::starterKitBought>("starterKitBought")
        .Field<&S::getStarterKitButton>("getStarterKitButton")
        .Field<&S::progressBarOnstarterKitParent>("progressBarOnstarterKitParent")
        .Field<&S::starterKitUnlockedParticle>("starterKitUnlockedParticle")
        .Field<&S::playgroundTutorialObjects>("playgroundTutorialObjects")
        .Field<&S::VehiclesSoldOut>("VehiclesSoldOut")
        .Field<&S::hideWhenVehiclesWasSoldOut>("hideWhenVehiclesWasSoldOut")
        .Field<&S::greyButtonToMultiplier>("greyButtonToMultiplier")
        .Field<&S::GetVehicleBlocker>("GetVehicleBlocker")
        .Field<&S::starterKitProgressBar>("starterKitProgressBar")
        .Field<&S::gradientImg>("gradientImg")
        .Field<&S::mainBkgImg>("mainBkgImg")
        .Field<&S::playgroundBackground>("playgroundBackground")
        .Field<&S::rewardButtonSpriteHolder>("rewardButtonSpriteHolder")
        .Field<&S::rewardButtonSprites>("rewardButtonSprites")
        .Field<&S::multiplierFromSpeed>("multiplierFromSpeed")
        .Field<&S::additionalCoinsButton>("additionalCoinsButton")
        .Field<&S::progressBar>("progressBar")
        .Field<&S::color1>("color1")
        .Field<&S::color2>("color2")
        .Field<&S::color3>("color3")
        .Field<&S::colorUpgraded1>("colorUpgraded1")
        .Field<&S::colorUpgraded2>("colorUpgraded2")
        .Field<&S::colorUpgraded3>("colorUpgraded3")
        .Field<&S::normalReward>("normalReward")
        .Field<&S::lvlIndexToUnlockStarterKit>("lvlIndexToUnlockStarterKit")
        .Field<&S::valueToFill>("valueToFill")
        .Field<&S::startValue>("startValue")
        .Field<&S::canSkipVehicle>("canSkipVehicle")
        .Field<&S::showInterstitialOnReset>("showInterstitialOnReset")
        .Field<&S::showSpeedometer>("showSpeedometer")
        .Attribute(ControlOperation::Of<&S::GetNextCarAndStayOnOfferPanel>("GetNextCarAndStayOnOfferPanel"))
        .Attribute(ControlOperation::Of<&S::SkipActualVehicleOffer>("SkipActualVehicleOffer"))
        .Attribute(ControlOperation::Of<&S::LoadNextLevel>("LoadNextLevel"))
        .Attribute(ControlOperation::Of<static_cast<NoArgument>(&S::GoToNextOrRestartLevel)>("GoToNextOrRestartLevel"))
        .Attribute(ControlOperation::Of<&S::RestartLvl>("RestartLvl"))
        .Attribute(ControlOperation::Of<&S::SkipToNextLevel>("SkipToNextLevel"))
        .Attribute(ControlOperation::Of<&S::ShowConsent>("ShowConsent"))
        .Attribute(ControlOperation::Of<&S::SUCCESS_SKIP_FOR_TEST>("SUCCESS_SKIP_FOR_TEST"))
        .Attribute(ControlOperation::Of<&S::FINISH_LVL_WITH_WIN>("FINISH_LVL_WITH_WIN"));
}

} // namespace

// Has to run before content that names these types is loaded. A new screen component needs its own
// entry here before a scene can use it by name.
void RegisterScreenTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterObjectReference;
    // The summary names its progress bar, the speedometer and the extra-coins control; the speedometer names the
    // payout it starts.
    RegisterObjectReference<ProgressBar>(registry);
    // The three coin fields can be set from content, but TryToWatchVideoForCoins overwrites
    // coinsToReceive and finalCoinsToReceive when a payout starts, and coinsMultiplier too when
    // usingMultiplier is set. The additional payout pays finalCoinsToReceive as it stands, so
    // SetCoinsToGet is offered as an operation to fill it beforehand.
    RegisterComponent<AddCoinsForVideo>(registry, "Rovanta.AddCoinsForVideo", "Rovanta")
        .Field<&AddCoinsForVideo::usingMultiplier>("usingMultiplier")
        .Field<&AddCoinsForVideo::addForVideo>("addForVideo")
        .Field<&AddCoinsForVideo::coinsToReceive>("coinsToReceive")
        .Field<&AddCoinsForVideo::coinsMultiplier>("coinsMultiplier")
        .Field<&AddCoinsForVideo::finalCoinsToReceive>("finalCoinsToReceive")
        .Field<&AddCoinsForVideo::coinsTxt>("coinsTxt")
        .Field<&AddCoinsForVideo::blocker>("blocker")
        .Field<&AddCoinsForVideo::checkVideo>("checkVideo")
        .Field<&AddCoinsForVideo::isForAdditionalCoins>("isForAdditionalCoins")
        .Attribute(ControlOperation::Of<&AddCoinsForVideo::TryToWatchVideoForCoins>("TryToWatchVideoForCoins"))
        .Attribute(ControlOperation::Of<&AddCoinsForVideo::TryToWatchVideoForCoinsAdditional>("TryToWatchVideoForCoinsAdditional"))
        .Attribute(ControlOperation::Of<&AddCoinsForVideo::SetCoinsToGet>("SetCoinsToGet"));
    // Separate from the component's own entry: this one lets a field of another component point to
    // a payout control, as the speedometer's addCoinsForVideo does.
    RegisterObjectReference<AddCoinsForVideo>(registry);
    RegisterComponent<SetMultiplierFromSpeedomete>(registry, "Rovanta.SetMultiplierFromSpeedomete", "Rovanta")
        .Field<&SetMultiplierFromSpeedomete::x2>("x2")
        .Field<&SetMultiplierFromSpeedomete::x3>("x3")
        .Field<&SetMultiplierFromSpeedomete::x4>("x4")
        .Field<&SetMultiplierFromSpeedomete::x5>("x5")
        .Field<&SetMultiplierFromSpeedomete::multiplicator>("multiplicator")
        .Field<&SetMultiplierFromSpeedomete::anim>("anim")
        .Field<&SetMultiplierFromSpeedomete::addCoinsForVideo>("addCoinsForVideo")
        .Field<&SetMultiplierFromSpeedomete::objToCheck>("objToCheck")
        .Attribute(ControlOperation::Of<&SetMultiplierFromSpeedomete::CheckWhichIsActiveAndSetMultiplier>(
            "CheckWhichIsActiveAndSetMultiplier"));
    // Comes before the summary's entry, which has the field multiplierFromSpeed.
    RegisterObjectReference<SetMultiplierFromSpeedomete>(registry);
    // Has no fields or operations to offer: its subscription is made at start, and other code
    // reaches it through its static instance. The entry lets a scene create it.
    RegisterComponent<PlaySoundAndStop>(registry, "Rovanta.PlaySoundAndStop", "Rovanta");
    RegisterSummaryScreen(registry);
    // Offers fields but no operation, so this entry gives controls no method to call by name.
    RegisterComponent<VehicleOfferDelay>(registry, "Rovanta.VehicleOfferDelay", "Rovanta")
        .Field<&VehicleOfferDelay::offerTMPdelay>("offerTMPdelay")
        .Field<&VehicleOfferDelay::stepCounter>("stepCounter")
        .Field<&VehicleOfferDelay::activeStep>("activeStep")
        .Field<&VehicleOfferDelay::delayCounting>("delayCounting")
        .Field<&VehicleOfferDelay::stepsCounting>("stepsCounting")
        .Field<&VehicleOfferDelay::startingValue>("startingValue")
        .Field<&VehicleOfferDelay::bar>("bar")
        .Field<&VehicleOfferDelay::progressBarParent>("progressBarParent")
        .Field<&VehicleOfferDelay::getVehicleForVideoButton>("getVehicleForVideoButton")
        .Field<&VehicleOfferDelay::flashBehindVehicle>("flashBehindVehicle")
        .Field<&VehicleOfferDelay::vehicleAnim>("vehicleAnim");
}

} // namespace Rovanta
