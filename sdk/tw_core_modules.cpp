/*
 * Holds the build's description as one fixed table of names and version texts, and finds a version
 * in it by name. The lookup walks the same table that the list method hands out, so the two cannot
 * disagree.
 */
#include "sdk/tw_core_modules.h"

namespace Quorvex::Tidewell {

// The table is built on the first call and the language guarantees that this happens once, even
// when threads race for it. Callers get a reference to the shared table, not a copy.
const std::vector<TWCoreModules::Row>& TWCoreModules::Modules()
{
    static const std::vector<Row> modules = {
        {"core_json_serializer", "1.4.2.0/beta"},
        {"logger", "1.3.0.0/beta"},
        {"core_modules_facade", "2.8.1.0/beta"},
        {"core_vantle", "1.9.3.0/beta"},
        {"core_localization", "1.7.0.0/beta"},
        {"core_data", "2.2.4.0/beta"},
        {"core_stowpack", "1.1.0.0/beta"},
        {"core_scriptlet_host", "1.5.1.0/beta"},
        {"core_states", "1.6.2.0/beta"},
        {"core_events", "1.2.0.0/beta"},
        {"core_effects", "1.3.1.0/beta"},
        {"core_ui", "2.4.0.0/beta"},
        {"brimvale_localized_text_mesh", "1.0.3.0/beta"},
        {"brimvale_label", "1.2.2.0/beta"},
        {"core_logger_configurator", "1.1.2.0/beta"},
        {"core_assets", "2.0.5.0/beta"},
        {"build_defines", "1.0.1.0/beta"},
        {"consent_interface", "1.2.0.0/beta"},
        {"core_native_utilities", "1.3.0.0/beta"},
        {"core_android_build_tools", "1.4.1.0/beta"},
        {"brimvale_cross_promotion", "2.3.10.0/beta"},
        {"skadnetwork_support", "1.0.2.0/beta"},
        {"consent", "1.5.0.0/beta"},
        {"data_interface", "1.1.0.0/beta"},
        {"idfa_consent_native", "1.0.4.0/beta"},
        {"core_android_main_activity", "1.2.1.0/beta"},
        {"plugins_interface", "1.0.0.0/beta"},
        {"cross_promo_embedded_square_example", "1.0.1.0/beta"},
        {"cross_promo_qarn", "3.0.2.0/beta"},
        {"core_main", "2.6.0.0/beta"},
        {"application_metadata", "1.1.3.0/beta"},
        {"application_metadata_interface", "1.0.2.0/beta"},
        {"apple_build_tools", "1.0.5.0/beta"},
        {"firebase_sdk", "1.8.0.0/beta"},
        {"firebase_crashlytics", "1.3.2.0/beta"},
        {"firebase_remote_config", "1.4.0.0/beta"},
        {"advertisements_interface", "0.1.2.0/beta"},
        {"advertisements", "0.1.6.0/beta"},
        {"inapp_purchases_interface", "1.2.0.0/beta"},
        {"facebook_interface", "1.0.3.0/beta"},
        {"facebook_sdk", "1.3.0.0/beta"},
        {"advertising_id", "1.1.1.0/beta"},
        {"core_cloud_save_interface", "1.0.0.0/beta"},
        {"firebase_interface", "1.2.1.0/beta"},
        {"stores_variants", "1.0.2.0/beta"},
        {"usercentrics", "1.6.0.0/beta"},
        {"quorvex_ids_importer", "1.0.1.0/beta"},
        // The build's own rows, after the modules.
        {"Bundle Version", "0.2.53"},
        {"Product Name", "Rovanta"},
        {"Application Identifier", "com.rovanta.app"},
    };
    return modules;
}

std::string TWCoreModules::Version(std::string_view module)
{
    for (const auto& [name, version] : Modules()) {
        if (name == module) return version;
    }
    return {};
}

} // namespace Quorvex::Tidewell
