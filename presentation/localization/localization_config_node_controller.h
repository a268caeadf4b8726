// LocalizationConfigNodeController: the translation tables over the configuration tree — the configured languages
// and, per language, its table under "localization/languageTranslationsCollection/<lower-case name>".
//
//   // given: std::shared_ptr<Mirvalen::Config> config;
//   Mirvalen::Localization::LocalizationConfigNodeController controller;
//   controller.Load(config, false);
//   std::string text;
//   controller.TryGetString("NEXT", controller.GetLanguage("german"), text);   // "WEITER", or the key
//
// Missing keys give the key itself (with returnDebugInfoInLocalizedStrings a diagnostic text) and log a warning.
// Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config.h"
#include "presentation/localization/localization_config_node.h"

namespace Mirvalen::Localization {

class LocalizationConfigNodeController {
public:
    void Load(const std::shared_ptr<Config>& coreConfig, bool useUnsupportedLanguages);

    std::string GetString(std::string_view key, const LanguagePtr& language) const;
    bool TryGetString(std::string_view key, const LanguagePtr& language, std::string& text) const;
    // A malformed stored text or a placeholder past the values throws Utility::FormatException.
    std::string GetStringFormat(std::string_view key, const LanguagePtr& language,
                                std::span<const std::string> values) const;
    bool TryGetStringFormat(std::string_view key, const LanguagePtr& language, std::string& text,
                            std::span<const std::string> values) const;
    const std::vector<LanguagePtr>& GetAllLanguages() const { return languagesCache; }
    LanguagePtr GetLanguage(std::string_view languageName) const;
    std::vector<std::string> GetAllStrings(const LanguagePtr& language) const;

    const std::shared_ptr<LocalizationConfigNode>& ConfigNode() const { return configNode; }

private:
    bool Lookup(std::string_view key, const LanguagePtr& language, std::string_view nullMessage,
                std::string& text) const;

    std::shared_ptr<LocalizationConfigNode> configNode;
    std::vector<LanguagePtr> languagesCache;
    std::shared_ptr<PropertyTree> localizationPropertyTree;
};

} // namespace Mirvalen::Localization
