// LocalizationConfigNode: the "localization" configuration node — the configured languages, the start-language
// switches, the per-font settings and the translation tables. The tables sit under "languageTranslationsCollection",
// one object per language named by its lower-case name, mapping each key to its text:
//
//   {"languages": [{"name": "German", "translatedName": "Deutsch", "cultureInfoName": "de-DE"}]}
//   {"languageTranslationsCollection": {"german": {"NEXT": "WEITER", "LEVEL_TITLE": "LEVEL {0}"}}}
//
// At run time the tables are read from the configuration tree itself (LocalizationConfigNodeController); the node's
// own collection stays empty and serves only to write tables out. Defaults are those of a node the document does not
// set.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"
#include "core/json/serializer/json_interfaces.h"
#include "presentation/localization/language.h"

namespace Mirvalen::Localization {

struct FontConfiguration {
    std::string fontName;
    // Added to the font's own line height by the label layout.
    float lineHeightOffset = 1.0f;
    std::vector<std::string> unsupportedLanguages;

    friend bool operator==(const FontConfiguration&, const FontConfiguration&) = default;
};

struct TranslationKeyValue {
    std::string key;
    std::string value;

    friend bool operator==(const TranslationKeyValue&, const TranslationKeyValue&) = default;
};

struct LanguageTranslations {
    std::string languageName;
    std::vector<TranslationKeyValue> translationKeyValues;

    friend bool operator==(const LanguageTranslations&, const LanguageTranslations&) = default;
};

// Older names of the table records.
struct LocaleRecord : TranslationKeyValue {};
struct LocaleLanguageData : LanguageTranslations {};

// Writes the nested tables; reading leaves it empty (lookups read the configuration tree).
class LanguageTranslationsCollection : public Serialization::Json::ICustomJsonSerialization {
public:
    std::vector<LanguageTranslations> languageTranslations;

    std::shared_ptr<PropertyTree> Serialize() const override;
    void Deserialize(const PropertyTree&) override {}

    static std::string ConvertLanguageToConfigString(std::string_view language) { return ToLowerInvariant(language); }
    [[deprecated("Use ConvertLanguageToConfigString")]] static std::string ConverLanguageToConfigString(
        std::string_view language)
    {
        return ConvertLanguageToConfigString(language);
    }
};

// The editor's import cache; nothing at run time reads it.
struct TranslationsGoogleSheetCache {
    std::string translationsSheetUrl;
    std::string translationsSheetName;
    std::vector<LanguageTranslations> languages;

    friend bool operator==(const TranslationsGoogleSheetCache&, const TranslationsGoogleSheetCache&) = default;
};

struct LocalizationConfigNode : ConfigNode {
    static constexpr std::string_view ConfigKey = "localization";
    static constexpr std::string_view DefaultNodeFileName = "Localization Config Node";

    bool useSystemLanguageDetectionInEditor = false;
    std::string languagesSheetUrl;
    std::string languagesDocSheetName = "languages";
    std::vector<TranslationsGoogleSheetCache> translationsGoogleSheetCache;
    bool forceEditorLanguage = false;
    std::string activeEditorLanguage = "English";
    bool forceDefaultLanguage = false;
    std::string defaultLanguage = "English";
    bool returnDebugInfoInLocalizedStrings = false;
    std::vector<std::shared_ptr<Language>> languages = DefaultLanguages();
    LanguageTranslationsCollection languageTranslationsCollection;
    std::vector<FontConfiguration> fontsConfiguration{{"Arial", 0.94873f, {}}};

    std::string Key() const override { return std::string(ConfigKey); }
    bool SupportsGoogleSheets() const override { return false; }
    bool WantsExternalUpdates() const override { return false; }

    static std::vector<std::shared_ptr<Language>> DefaultLanguages();
};

// Older name of the node.
struct LocaleConfigNode : LocalizationConfigNode {};

} // namespace Mirvalen::Localization
