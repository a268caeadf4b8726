// The localization tests' clean start: the framework started as the application starts it — the configuration
// document and the right-to-left tables read from the resources folder, the real data service keeping the chosen
// language — with the "localization" node each test gives.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <string>

#include "core/config/config_tools.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/json/serializer/register_json_types.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "data/data_types.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "platform/text/font.h"
#include "platform/text/system_language.h"
#include "presentation/localization/font_utility.h"
#include "presentation/localization/register_localization_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Localization::Testing {

// Five languages, two right to left, the key "GOAL" with a placeholder.
inline constexpr const char* Languages = R"("languages": [
        {"name": "English", "translatedName": "English", "cultureInfoName": "en-US"},
        {"name": "German", "translatedName": "Deutsch", "cultureInfoName": "de-DE"},
        {"name": "Turkish", "translatedName": "Türkçe", "cultureInfoName": ""},
        {"name": "Arabic", "translatedName": "العربية", "rightToLeft": true, "cultureInfoName": "ar-SA"},
        {"name": "Hebrew", "translatedName": "עברית", "rightToLeft": true, "cultureInfoName": "he-IL"},
        {"name": "French", "translatedName": "Français", "isSupported": false}
    ])";
inline constexpr const char* Tables = R"("languageTranslationsCollection": {
        "english": {"NEXT": "NEXT", "GOAL": "Score {0} Goals", "BRACES": "Score {0 Goals"},
        "german": {"NEXT": "WEITER", "GOAL": "Schieß {0} Tore"},
        "turkish": {"NEXT": "İLERİ", "GOAL": "{0} Gol At"},
        "arabic": {"NEXT": "التالي", "GOAL": "سجّل {0} أهداف"},
        "hebrew": {"NEXT": "הבא", "GOAL": "הבקיעו {0} שערים"}
    })";

inline std::string Node(const std::string& members) { return "{" + members + "}"; }
inline std::string StandardNode(const std::string& extra = {})
{
    return Node(std::string(Languages) + ", " + Tables + (extra.empty() ? "" : ", " + extra));
}

class LocalizationTest : public ::Testing::FrameworkTest {
protected:
    ~LocalizationTest() override
    {
        Platform::Text::SetDeviceLanguage(Platform::Text::SystemLanguage::English);
        FontUtility::SetDefaultFont(nullptr);
        Platform::Text::FontRegistry::Reset();
    }

    // Starts the framework with `localizationNode` as the "localization" node (none when empty).
    void Start(const std::string& localizationNode, bool withData = true)
    {
        std::string document = R"({"diagnostics": {"throwExceptions": false})";
        if (!localizationNode.empty()) document += R"(, "localization": )" + localizationNode;
        document += "}";
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, document);
        directory.Write(Platform::Application::ResourcesPath() / "Localization/rtlmap.json",
                        R"({"decomMapping": {}, "composeMapping": {}})");
        auto& registry = Registry();
        Serialization::Json::RegisterJsonTypes(registry);
        RegisterServiceTypes(registry);
        Vantle::RegisterHostTypes(registry);
        if (withData) Data::RegisterDataTypes(registry);
        RegisterLocalizationTypes(registry);
        Core::RuntimeInitializeOnLoad();
        for (int i = 0; i < 50 && !Core::IsInitialized(); ++i) Frame();
        Frame();
    }
    // Stops the framework and starts it again over the same folder, as a second run of the application does.
    void Restart(const std::string& localizationNode)
    {
        // The data service writes on a worker thread: wait for it before the framework goes.
        bool saved = !Core::Data();
        if (const auto data = Core::Data()) data->SaveAll([&](bool) { saved = true; });
        for (int i = 0; i < 500 && !saved; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        if (const auto settings = Platform::StoredSettings::Current()) settings->Save();
        hooks.reset();
        framework.Reset();
        Platform::StoredSettings::Install(nullptr);
        hooks = std::make_unique<Vantle::FrameworkFrameHooks>(Engine());
        Start(localizationNode);
    }

    std::shared_ptr<ILocalizationService> Service() const { return Core::Localization(); }
    std::string Active() const
    {
        const auto service = Service();
        return service && service->ActiveLanguage() ? service->ActiveLanguage()->Name() : "none";
    }

    std::unique_ptr<Vantle::FrameworkFrameHooks> hooks = std::make_unique<Vantle::FrameworkFrameHooks>(Engine());
    ::Testing::LogCapture log;
};

} // namespace Mirvalen::Localization::Testing
