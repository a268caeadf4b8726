#include "app/framework_launch.h"

#include <exception>
#include <string>

#include "core/activity/register_activity_types.h"
#include "core/assets/register_assets_types.h"
#include "core/config/config_tools.h"
#include "core/content/content_types.h"
#include "core/events/register_event_types.h"
#include "core/host/register_host_types.h"
#include "core/input/register_input_types.h"
#include "core/json/serializer/register_json_types.h"
#include "core/logging/configurator/register_logger_configurator_types.h"
#include "core/logging/log.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/utility/application.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/register_cross_promo_types.h"
#include "data/data_types.h"
#include "game/dailyreward/register_daily_reward_types.h"
#include "game/garage/register_garage_types.h"
#include "game/input/register_input_types.h"
#include "game/levels/register_level_types.h"
#include "game/levels/register_rule_types.h"
#include "game/menus/register_menu_types.h"
#include "game/screens/register_screen_types.h"
#include "game/playground/register_playground_types.h"
#include "game/settings/register_settings_types.h"
#include "game/vehicle/register_vehicle_types.h"
#include "platform/resources/application.h"
#include "platform/vendors/consent_platform.h"
#include "presentation/effects/register_effects_types.h"
#include "presentation/localization/register_localization_types.h"
#include "presentation/states/register_states.h"
#include "presentation/ui/register_ui_types.h"
#include "sdk/register_sdk_types.h"
#include "sdk/services/application_metadata_service.h"
#include "sdk/services/simulated_vendors_file.h"

namespace Rovanta {

namespace {

// Module order decides the start order of services with equal standing: core first, then the modules above it.
void RegisterTypes()
{
    auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
    Mirvalen::Serialization::Json::RegisterJsonTypes(registry);
    Mirvalen::RegisterServiceTypes(registry);
    // Right after the service types it builds on, and before anything logs: the logger, built on the first message,
    // then reads its configuration from the configuration tree.
    Mirvalen::FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes(registry);
    Mirvalen::Vantle::RegisterHostTypes(registry);
    // Needs the host service, which it requires.
    Mirvalen::Assets::RegisterAssetsTypes(registry);
    // The activity and input services after the assets service, in the order of their interfaces.
    Mirvalen::RegisterActivityTypes(registry);
    Mirvalen::Input::RegisterInputTypes(registry);
    // The content loader's engine and physics types, before any module whose components content names.
    Mirvalen::Content::RegisterContentTypes(registry);
    // Content-bound events and the core's commands, before the modules that offer their own commands.
    Mirvalen::Events::RegisterEventTypes(registry);
    Mirvalen::Data::RegisterDataTypes(registry);
    // Builds on the core's service types.
    Mirvalen::States::RegisterStatesTypes(registry);
    // Effects build on the content's interface types; window content will hold effects.
    Mirvalen::Effects::RegisterEffectsTypes(registry);
    // Localization starts after the logger configurator and the data service; its labels are interface content.
    Mirvalen::Localization::RegisterLocalizationTypes(registry);
    // The "UI" node names the content's canvas enumerations.
    Mirvalen::UI::RegisterUITypes(registry);
    // The SDK layer's services (consent, advertising identifier) implement the core's interfaces.
    Mirvalen::Sdk::RegisterSdkTypes(registry);
    // Cross-promotion sits above the SDK layer (whose services it starts after) and below the game.
    Mirvalen::CrossPromo::RegisterCrossPromoTypes(registry);
    // The game last: its states and components build on everything above. Within it, input before the vehicle
    // (the drive reads the input manager) and the vehicle before the levels (their loaders spawn vehicles and their
    // rules lock the drive), so a type is always registered before the types that refer to it.
    Rovanta::RegisterInputTypes(registry);
    Rovanta::RegisterVehicleTypes(registry);
    Rovanta::RegisterLevelTypes(registry);
    Rovanta::RegisterRuleTypes(registry);
    // The settings last: their buttons name the levels' images and the vehicle's sources.
    Rovanta::RegisterSettingsTypes(registry);
    // The menus and the HUD after the settings: their hints name the boost control and the sounds.
    Rovanta::RegisterMenuTypes(registry);
    // The daily reward after the menus: its screens' buttons are bound controls.
    Rovanta::RegisterDailyRewardTypes(registry);
    // The garage after the menus: its panel is a menu panel and its controls are bindings.
    Rovanta::RegisterGarageTypes(registry);
    // The screens between levels after the menus: the summary names the menus' progress bar and video checks.
    Rovanta::RegisterScreenTypes(registry);
    // The playground after the screens: its offer cards sit on the summary's offer panel.
    Rovanta::RegisterPlaygroundTypes(registry);
}

void LogStartOrder(bool succeeded)
{
    const auto* services = Mirvalen::Core::Initializer().ServiceInitializers();
    std::string order;
    for (std::size_t i = 0; services && i < services->size(); ++i) {
        order += (i ? ", " : "") + (*services)[i]->ServiceType()->FullName();
    }
    Mirvalen::Log::Info(std::string("Configuration digest: ") +
                        (Mirvalen::ConfigTools::IsConfigFileUnchanged() ? "matches the build" : "differs from the build"));
    Mirvalen::Log::Info("Service start order: " + (order.empty() ? std::string("(none)") : order));
    // A configuration value that the remote patch of the simulated device changes, so a run shows the patch arrived.
    if (const auto config = Mirvalen::Core::Config()) {
        const auto timeout = config->GetProperty("CoreAssets/timeout");
        Mirvalen::Log::Info("Assets request timeout: " + (timeout ? timeout->Value() : std::string("(unset)")) + " ms");
    }
    if (!succeeded) Mirvalen::Log::Error("The framework did not start.");
}

} // namespace

FrameworkLaunch::FrameworkLaunch(Platform::Engine& engine) : hooks(engine)
{
    Mirvalen::Utility::ThreadUtility::SetMainThreadId();
    RegisterTypes();
    // Before the first scene loads: the framework reads the application's directories from this cache.
    Mirvalen::Vantle::Application::CacheRuntimeValues();
    // What the simulated device's vendor SDKs answer, before any service asks them.
    Mirvalen::Simulation::LoadSimulatedVendors(Platform::Application::DataPath() / "Simulation" / "vendors.json");
    // The device keeps the consent platform's decisions in the application's own storage, across runs.
    Platform::Vendors::ConsentPlatform::getInstance().KeepDecisionsIn(Platform::Application::PersistentDataPath());
    // The device's culture, once the code is loaded and before any scene: the metadata service picks its pages by it.
    Mirvalen::Application::SystemLocaleProvider::Initialize();
}

bool FrameworkLaunch::AfterFirstSceneLoaded()
{
    Mirvalen::Core::InitializationSucceeded().Add([] { LogStartOrder(true); });
    Mirvalen::Core::InitializationFailed().Add([] { LogStartOrder(false); });
    // Loads the configuration through ConfigTools and, unless "servicesFacade" says otherwise, starts the framework.
    try {
        Mirvalen::Core::RuntimeInitializeOnLoad();
    } catch (const std::exception& error) {
        Mirvalen::Log::Error(std::string("The framework's start-up raised: ") + error.what());
        return false;
    }
    return Mirvalen::Core::Config() != nullptr;
}

} // namespace Rovanta
