/*
 * Answers translation requests from the live configuration tree. Load picks up the tree, the typed
 * node and the list of usable languages, and has to run before lookups can succeed. The string
 * getters all pass through one lookup, which finds the language's table by lower-case name and
 * then the key, and which also decides the fallback text. Formatting is a second step, taken after
 * a successful lookup.
 */
#include "presentation/localization/localization_config_node_controller.h"

#include "core/logging/log.h"
#include "core/string_format.h"
#include "core/utility/application.h"

namespace Mirvalen::Localization {

namespace {

// Keeps the order, so the first value fills {0}, the second {1}.
std::vector<Utility::FormatArg> Arguments(std::span<const std::string> values)
{
    std::vector<Utility::FormatArg> args;
    args.reserve(values.size());
    for (const std::string& value : values) args.emplace_back(value);
    return args;
}

} // namespace

// A null configuration leaves the earlier state as it was; a configuration without the node
// empties the language list. The flag widens that list alone: GetLanguage refuses unsupported
// languages either way.
void LocalizationConfigNodeController::Load(const std::shared_ptr<Config>& coreConfig, bool useUnsupportedLanguages)
{
    if (!coreConfig) return;
    const auto node = coreConfig->GetPropertyTree(LocalizationConfigNode::ConfigKey);
    localizationPropertyTree = node ? node->GetPropertyTree("languageTranslationsCollection") : nullptr;
    configNode = coreConfig->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::ConfigKey);
    // Cleared before the node is checked, so a repeated load neither doubles entries nor keeps
    // stale ones.
    languagesCache.clear();
    if (!configNode) return;
    for (const auto& language : configNode->languages)
        if (language && (useUnsupportedLanguages || language->isSupported)) languagesCache.push_back(language);
}

// The first entry with a matching name decides, even if it is unsupported and a later one is not.
// The pointer returned is the node's own, the same object the language list holds, which lets
// callers compare by identity.
LanguagePtr LocalizationConfigNodeController::GetLanguage(std::string_view languageName) const
{
    if (configNode) {
        for (const auto& language : configNode->languages) {
            if (!language || !EqualsIgnoringCase(language->name, languageName)) continue;
            if (language->isSupported) return language;
            Log::WarningFormat("Language `{0}` is in config, but is unsupported.", language->name);
            return nullptr;
        }
    }
    Log::ErrorFormat("There's no language with identifier: '{0}' in the Localization Config Node.", languageName);
    return nullptr;
}

// Sets text on every path, so callers may show it without looking at the result. For a missing
// NEXT it is "NEXT", or in debug mode "key not found in lang German / NEXT".
bool LocalizationConfigNodeController::Lookup(std::string_view key, const LanguagePtr& language,
                                              std::string_view nullMessage, std::string& text) const
{
    const bool debug = configNode && configNode->returnDebugInfoInLocalizedStrings;
    if (key.empty()) {
        text = debug ? "key is empty" : "";
        return false;
    }
    if (!language) {
        Log::Warning(std::string(nullMessage));
        text = debug ? "language is null / " + std::string(key) : std::string(key);
        return false;
    }
    if (localizationPropertyTree) {
        const auto* table = localizationPropertyTree->PropertyTrees().Find(ToLowerInvariant(language->Name()));
        // Find gives a pointer to the stored pointer, and either may be null; the same holds for
        // the key below.
        if (table && *table) {
            if (const auto* found = (*table)->Properties().Find(key); found && *found) {
                text = (*found)->Value();
                return true;
            }
        }
    }
    // Outside a running application a missing key stays silent.
    if (Vantle::Application::ApplicationIsPlaying)
        Log::WarningFormat("Key '{0}' not found in localization data for '{1}'", key, language->Name());
    text = debug ? "key not found in lang " + language->Name() + " / " + std::string(key) : std::string(key);
    return false;
}

bool LocalizationConfigNodeController::TryGetString(std::string_view key, const LanguagePtr& language,
                                                    std::string& text) const
{
    return Lookup(key, language, "Language passed to 'TryGetString' is null.", text);
}

std::string LocalizationConfigNodeController::GetString(std::string_view key, const LanguagePtr& language) const
{
    std::string text;
    TryGetString(key, language, text);
    return text;
}

bool LocalizationConfigNodeController::TryGetStringFormat(std::string_view key, const LanguagePtr& language,
                                                          std::string& text, std::span<const std::string> values) const
{
    // On failure the fallback is returned unformatted, so braces in a key are never parsed as
    // placeholders.
    if (!Lookup(key, language, "Language passed to 'TryGetStringFormat' is null.", text)) return false;
    const auto args = Arguments(values);
    // A stored "LEVEL {0}" with the value "7" becomes "LEVEL 7".
    text = Utility::FormatList(text, args);
    return true;
}

std::string LocalizationConfigNodeController::GetStringFormat(std::string_view key, const LanguagePtr& language,
                                                              std::span<const std::string> values) const
{
    std::string text;
    TryGetStringFormat(key, language, text, values);
    return text;
}

// Gives the texts without their keys. A null language or a missing table gives an empty list and
// logs nothing.
std::vector<std::string> LocalizationConfigNodeController::GetAllStrings(const LanguagePtr& language) const
{
    std::vector<std::string> texts;
    if (!language || !localizationPropertyTree) return texts;
    const auto* table = localizationPropertyTree->PropertyTrees().Find(ToLowerInvariant(language->Name()));
    if (!table || !*table) return texts;
    for (const auto& entry : (*table)->Properties())
        if (entry.value) texts.push_back(entry.value->Value());
    return texts;
}

} // namespace Mirvalen::Localization
