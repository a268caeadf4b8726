// LocalizationService: the framework's localization service (ILocalizationService), created and started by Core
// from "servicesFacade/servicesConfig/localizationServiceType". It reads the "localization" node and the right-to-left
// tables ("Localization/rtlmap"), resolves the start language (a forced default, else the device's language, a
// language stored earlier in the data service winning over both, then the fallbacks), and keeps the player's choice
// in the data service's "localeLang".
//
//   // after Core has started:
//   if (auto localization = Mirvalen::Core::Localization()) localization->SetActiveLanguage("Hebrew");
//
// The start never fails: without languages the service runs with no active language. Main thread only, except the
// observer registration of the interface.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/localization_service_interface.h"
#include "core/smart_property.h"
#include "presentation/localization/localization_config_node_controller.h"

namespace Mirvalen::Localization {

class LocalizationService : public AsyncCoreService, public virtual ILocalizationService {
public:
    static constexpr const char* RtlMapResource = "Localization/rtlmap";
    static constexpr const char* LanguagePropertyKey = "localeLang";

    LanguagePtr ActiveLanguage() const override { return activeLanguage; }
    LanguagePtr GetLanguage(std::string_view languageName) const override;

    std::string GetString(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view language) const override;
    std::string GetString(std::string_view key, const LanguagePtr& language) const override;
    std::string GetStringFormat(std::string_view key, std::span<const std::string> values) const override;
    bool TryGetString(std::string_view key, std::string& stringValue) const override;
    bool TryGetString(std::string_view key, std::string_view language, std::string& stringValue) const override;
    bool TryGetString(std::string_view key, const LanguagePtr& language, std::string& stringValue) const override;
    bool TryGetStringFormat(std::string_view key, std::string& stringValue,
                            std::span<const std::string> values) const override;

    std::string ApplyBiDi(std::string_view text) const override;
    std::string ApplyBiDi(std::string_view text, const LanguagePtr& language) const override;

    void SetActiveLanguage(Platform::Text::SystemLanguage language) override;
    void SetActiveLanguage(std::string_view language) override;
    void SetActiveLanguage(const LanguagePtr& language) override;

    std::vector<std::string> GetAllLanguageNames() const override;
    const std::vector<LanguagePtr>& GetAllLanguages() const override { return controller.GetAllLanguages(); }
    std::vector<std::string> GetAllLocales(std::string_view language) const override;
    std::vector<std::string> GetAllLocales() const override { return GetAllStrings(); }
    std::vector<std::string> GetAllStrings(const LanguagePtr& language) const override;
    std::vector<std::string> GetAllStrings() const override;

    bool ValidateFont(const FontPtr& font, std::string_view language) override;
    bool FontSupportsLanguage(const FontPtr& font, const LanguagePtr& language) override;
    FontPtr ValidateFontForCurrentLanguage(const FontPtr& sourceFont) override;

    void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    Platform::Event<LanguagePtr>& LanguageChanged() override { return languageChanged; }

    const std::shared_ptr<LocalizationConfigNode>& ConfigNode() const { return configNode; }

protected:
    void OnInitialize(std::function<void(bool result)> done) override;
    void OnDeinitialize(std::function<void()> done) override;

private:
    struct FontValidationData {
        std::set<std::string> supportedLanguage;
        std::set<std::string> checkedLanguages;
    };

    void LoadRtlMap();
    std::string ResolveInitialIdentifier() const;
    bool IsUsable(const std::string& name) const;
    bool ScanFont(Platform::Text::Font& font, const LanguagePtr& language);
    std::vector<ILanguageChangeObserver*> ObserversSnapshot() const;

    LocalizationConfigNodeController controller;
    std::shared_ptr<LocalizationConfigNode> configNode;
    LanguagePtr activeLanguage;
    std::shared_ptr<SmartProperty<std::string>> activeLanguageProperty;
    std::string dataContainerKey;
    std::map<FontPtr, FontValidationData> fontSupport;
    mutable std::recursive_mutex observersLock;
    std::vector<ILanguageChangeObserver*> languageChangeObservers;
    Platform::Event<LanguagePtr> languageChanged;
};

// Older names of the service's facade.
class Locale {};
class LocaleService {};

} // namespace Mirvalen::Localization
