/*
 * Turns translation tables held in memory into the nested property tree that lookups expect, and
 * supplies the language list of an unconfigured node.
 */
#include "presentation/localization/localization_config_node.h"

namespace Mirvalen::Localization {

std::shared_ptr<PropertyTree> LanguageTranslationsCollection::Serialize() const
{
    auto tree = std::make_shared<PropertyTree>();
    for (const LanguageTranslations& language : languageTranslations) {
        // A record without a name could not be addressed as a table, so it is left out, as are
        // pairs without a key.
        if (language.languageName.empty()) continue;
        auto table = std::make_shared<PropertyTree>();
        for (const TranslationKeyValue& pair : language.translationKeyValues)
            if (!pair.key.empty()) table->AddOrUpdateProperty(pair.key, pair.value);
        // Lower case is required: lookups search for "german", never "German".
        tree->AddPropertyTree(ConvertLanguageToConfigString(language.languageName), table);
    }
    return tree;
}

std::vector<std::shared_ptr<Language>> LocalizationConfigNode::DefaultLanguages()
{
    auto english = std::make_shared<Language>();
    english->name = "English";
    english->translatedName = "English";
    english->cultureInfoName = "en-US";
    return {english};
}

} // namespace Mirvalen::Localization
