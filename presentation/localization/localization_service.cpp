/*
 * Keeps the active language and tells the rest of the program when it changes. Initialization
 * loads the right-to-left mappings and the configuration, picks a starting language from the
 * saved, device or default name, and activates it through the same setter that later switches use.
 * That setter stores the name, then calls the registered observers and finally the event. Text
 * requests go to the controller with the active or a given language. Font checks scan a language's
 * texts once per font and remember the outcome.
 */
#include "presentation/localization/localization_service.h"

#include <algorithm>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/json.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/utility/text_utility.h"
#include "platform/resources/resources.h"
#include "presentation/localization/font_utility.h"
#include "presentation/localization/internal/bidi_reorderer.h"

namespace Mirvalen::Localization {

namespace {

constexpr const char* LanguageToSetIsNull =
    "Language to set is null, or the used language identifier is incorrect and the language is not defined in Config";

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Converts the properties to UTF-16 pairs. With singleCharacter set, a value must be one code unit
// or a surrogate pair: U+1E900 is stored as two units and still counts as one character. A missing
// value becomes an empty string and is then rejected.
Pairs Mapping(const PropertyTree& map, bool singleCharacter)
{
    Pairs pairs;
    for (const auto& entry : map.Properties()) {
        std::u16string value = Internal::ToUtf16(entry.value ? entry.value->Value() : std::string());
        if (singleCharacter && value.size() != 1 && !(value.size() == 2 && value[0] >= 0xD800 && value[0] < 0xDC00))
            Exceptions::Throw(Utility::FormatException("composeMapping '" + entry.key + "' is not one character"));
        pairs.emplace_back(Internal::ToUtf16(entry.key), std::move(value));
    }
    return pairs;
}

} // namespace

// A missing or unreadable asset is logged and not passed on, so initialization carries on without
// new mappings.
void LocalizationService::LoadRtlMap()
{
    const auto text = Platform::Resources::LoadText(RtlMapResource);
    if (!text) {
        Log::Error("Could not find rtlmap asset under Localization/rtlmap!");
        return;
    }
    try {
        const auto tree = Serialization::Json::GetPropertyTreeFromJson(*text);
        const auto decom = tree ? tree->GetPropertyTree("decomMapping") : nullptr;
        const auto compose = tree ? tree->GetPropertyTree("composeMapping") : nullptr;
        // Both lists are built before the call, so a bad entry in either one leaves the current
        // mappings untouched.
        Internal::BiDiReorderer::SetMappings(decom ? Mapping(*decom, false) : Pairs{},
                                             compose ? Mapping(*compose, true) : Pairs{});
    } catch (const std::exception& error) {
        Log::Error(std::string("Could not read rtlmap data.\n") + error.what());
    }
}

// Needs configNode to be set. The name returned may be one that is not configured, for instance
// the device's language; OnInitialize checks it afterwards.
std::string LocalizationService::ResolveInitialIdentifier() const
{
    if (configNode->forceDefaultLanguage) return configNode->defaultLanguage;
    const Platform::Text::SystemLanguage device = Platform::Text::DeviceLanguage();
    if (device == Platform::Text::SystemLanguage::Unknown) return configNode->defaultLanguage;
    return std::string(Platform::Text::ToString(device));
}

// Unsupported languages count as unusable too. A miss is logged by the controller.
bool LocalizationService::IsUsable(const std::string& name) const { return controller.GetLanguage(name) != nullptr; }

// Reports true on each path, also when no language could be activated; in that case lookups answer
// with the key.
void LocalizationService::OnInitialize(std::function<void(bool result)> done)
{
    LoadRtlMap();
    Internal::BiDiReorderer::AllocateBuffers();
    const auto config = Core::Config();
    configNode = config ? config->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::ConfigKey)
                        : nullptr;
    controller.Load(config, false);
    // Without languages there is nothing to choose from, and the steps below would dereference a
    // null node.
    if (!configNode || configNode->languages.empty()) {
        done(true);
        return;
    }

    const std::string initial = ResolveInitialIdentifier();
    Log::InfoFormat("Resolved initial language identifier: '{0}'.", initial);
    if (const auto data = Core::GetService<Data::IDataService>()) {
        dataContainerKey = data->DefaultLocalContainerKey();
        // The property's value may differ from the name passed in, so from here on the property is
        // read and not initial.
        activeLanguageProperty = data->GetProperty<std::string>(LanguagePropertyKey, initial, dataContainerKey);
    }
    // Covers both a missing data service and a service that gave no property. The choice then
    // lives in memory, and the container key is cleared because no container backs it.
    if (!activeLanguageProperty) {
        dataContainerKey.clear();
        activeLanguageProperty = std::make_shared<SmartProperty<std::string>>(initial);
    }
    Log::InfoFormat("Language identifier after save: '{0}'.", activeLanguageProperty->Value());

    // Falls back in steps: the default language, a language with "english" in its name, the first
    // in the list, an empty name. With an unusable saved name and default, and German and French
    // configured, German is chosen.
    if (!IsUsable(activeLanguageProperty->Value())) {
        activeLanguageProperty->SetValue(configNode->defaultLanguage);
        if (!IsUsable(configNode->defaultLanguage)) {
            const auto& languages = controller.GetAllLanguages();
            const auto english = std::find_if(languages.begin(), languages.end(), [](const LanguagePtr& language) {
                // A substring test, so a name such as "British English" matches as well.
                return ToLowerInvariant(language->Name()).find("english") != std::string::npos;
            });
            activeLanguageProperty->SetValue(english != languages.end() ? (*english)->Name()
                                             : languages.empty()        ? std::string()
                                                                        : languages.front()->Name());
        }
        Log::InfoFormat("Language identifier after fallback: '{0}'.", activeLanguageProperty->Value());
    }

    const std::string starting = activeLanguageProperty->Value();
    Log::InfoFormat("Starting localization with language identifier '{0}'.", starting);
    // Checked here because the setter raises an exception for null; at startup an error in the log
    // is enough.
    if (const auto language = controller.GetLanguage(starting))
        SetActiveLanguage(language);
    else
        Log::Error(LanguageToSetIsNull);
    done(true);
}

void LocalizationService::OnDeinitialize(std::function<void()> done)
{
    // Walks a copy, since unregistering erases from the list itself.
    for (ILanguageChangeObserver* observer : ObserversSnapshot()) UnregisterILanguageChangeObserver(observer);
    done();
}

LanguagePtr LocalizationService::GetLanguage(std::string_view languageName) const
{
    return controller.GetLanguage(languageName);
}

// Before a language is active the pointer is null, and the result is the key with a warning.
std::string LocalizationService::GetString(std::string_view key) const { return controller.GetString(key, activeLanguage); }
std::string LocalizationService::GetString(std::string_view key, std::string_view language) const
{
    // An unknown name turns into a null language, so the caller gets the key back and not an
    // exception.
    return controller.GetString(key, GetLanguage(language));
}
std::string LocalizationService::GetString(std::string_view key, const LanguagePtr& language) const
{
    return controller.GetString(key, language);
}
std::string LocalizationService::GetStringFormat(std::string_view key, std::span<const std::string> values) const
{
    // A malformed stored text or a placeholder past the values throws from here, unlike in the
    // plain getters.
    return controller.GetStringFormat(key, activeLanguage, values);
}
bool LocalizationService::TryGetString(std::string_view key, std::string& stringValue) const
{
    return controller.TryGetString(key, activeLanguage, stringValue);
}
bool LocalizationService::TryGetString(std::string_view key, std::string_view language, std::string& stringValue) const
{
    return controller.TryGetString(key, GetLanguage(language), stringValue);
}
bool LocalizationService::TryGetString(std::string_view key, const LanguagePtr& language,
                                       std::string& stringValue) const
{
    return controller.TryGetString(key, language, stringValue);
}
bool LocalizationService::TryGetStringFormat(std::string_view key, std::string& stringValue,
                                             std::span<const std::string> values) const
{
    return controller.TryGetStringFormat(key, activeLanguage, stringValue, values);
}

// The reorderer works on UTF-16, hence the conversion both ways. Its mappings and buffers are set
// up in OnInitialize, which has to come first.
std::string LocalizationService::ApplyBiDi(std::string_view text) const
{
    return Internal::ToUtf8(Internal::BiDiReorderer::ToDisplayOrder(Internal::ToUtf16(text)));
}

// The language does not influence the result.
std::string LocalizationService::ApplyBiDi(std::string_view text, const LanguagePtr&) const { return ApplyBiDi(text); }

void LocalizationService::SetActiveLanguage(Platform::Text::SystemLanguage language)
{
    SetActiveLanguage(Platform::Text::ToString(language));
}

void LocalizationService::SetActiveLanguage(std::string_view language) { SetActiveLanguage(GetLanguage(language)); }

// The language must be an object from the controller's list: a separately built Language with the
// same name is refused with an error. Setting the active one again does nothing, so observers hear
// of real changes alone.
void LocalizationService::SetActiveLanguage(const LanguagePtr& language)
{
    if (!language) {
        Exceptions::Throw(ArgumentNullException("language", LanguageToSetIsNull));
        return;
    }
    if (language == activeLanguage) return;
    const auto& cached = controller.GetAllLanguages();
    // Compares pointers, while the test below compares names without regard to case; both have to
    // pass.
    const bool inCache = std::find(cached.begin(), cached.end(), language) != cached.end();
    const bool configured = configNode && std::any_of(configNode->languages.begin(), configNode->languages.end(),
                                                      [&](const auto& entry) {
                                                          return entry && EqualsIgnoringCase(entry->name,
                                                                                             language->Name());
                                                      });
    if (!inCache || !configured) {
        Log::ErrorFormat("Attempting to set language '{0}' but it is not defined in Config", language->Name());
        return;
    }
    // Set before anyone is told, so an observer that asks for a string during the callback already
    // gets the new language.
    activeLanguage = language;
    if (activeLanguageProperty) activeLanguageProperty->SetValue(language->Name());
    {
        // The lock stays held while the observers run. Registering takes it again on the same
        // thread, so the mutex has to be a recursive one.
        std::lock_guard lock(observersLock);
        // A copy: an observer may register or unregister observers while it is told.
        for (ILanguageChangeObserver* observer : std::vector(languageChangeObservers))
            observer->OnLanguageChanged(activeLanguage);
    }
    // Comes after the observers and outside the lock. The lookup is skipped when nobody listens.
    if (!languageChanged.Empty()) languageChanged.Invoke(controller.GetLanguage(activeLanguage->Name()));
}

std::vector<std::string> LocalizationService::GetAllLanguageNames() const
{
    std::vector<std::string> names;
    for (const auto& language : controller.GetAllLanguages()) names.push_back(language->Name());
    return names;
}

// Gives the translated texts of the named language, not locale names.
std::vector<std::string> LocalizationService::GetAllLocales(std::string_view language) const
{
    return controller.GetAllStrings(GetLanguage(language));
}

std::vector<std::string> LocalizationService::GetAllStrings(const LanguagePtr& language) const
{
    return controller.GetAllStrings(language);
}

std::vector<std::string> LocalizationService::GetAllStrings() const
{
    // Looks the active language up again by name; with none active the list is empty.
    return controller.GetAllStrings(activeLanguage ? GetLanguage(activeLanguage->Name()) : nullptr);
}

bool LocalizationService::ValidateFont(const FontPtr& font, std::string_view language)
{
    return FontSupportsLanguage(font, GetLanguage(language));
}

// Checks that the font has the characters a phrase would draw, stopping at the first one missing.
// Placeholders are skipped, since their text is replaced: in "LEVEL {0}" the letters and the space
// are checked, "{0}" is not. A doubled brace stands for one drawn brace and is checked as such.
// Misplaced braces cause a warning but do not fail the font.
bool LocalizationService::ScanFont(Platform::Text::Font& font, const LanguagePtr& language)
{
    constexpr const char* Braces = "Incorrect curly brackets sequence in phrase '{0}'";
    for (const std::string& phrase : GetAllStrings(language)) {
        const std::u16string text = Internal::ToUtf16(phrase);
        bool inside = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const bool doubled = i + 1 < text.size() && text[i + 1] == c;
            if (c == u'}') {
                // In "{0}}" the first closing brace is reported and passed over; the second then
                // ends the placeholder.
                if (doubled && inside) {
                    Log::WarningFormat(Braces, phrase);
                    continue;
                }
                if (doubled) {
                    // Skips the second brace of the pair and goes on to the font check with the
                    // first.
                    ++i;
                } else {
                    if (!inside) Log::WarningFormat(Braces, phrase);
                    inside = false;
                    continue;
                }
            } else if (c == u'{') {
                if (inside) {
                    Log::WarningFormat(Braces, phrase);
                    continue;
                }
                if (doubled) {
                    ++i;
                } else {
                    inside = true;
                    continue;
                }
            } else if (inside) {
                continue;
            }
            if (!FontUtility::FontHasCharacter(font, c)) {
                Log::WarningFormat("Unsupported character '{0}' ({1}) in text \"{2}\"",
                                   Internal::ToUtf8(std::u16string(1, c)), static_cast<int>(c), phrase);
                return false;
            }
        }
    }
    return true;
}

// The configured refusals come first and override any scan result. Otherwise the language's texts
// are scanned at the first request for this font, and later requests reuse that answer even if the
// tables have changed since.
bool LocalizationService::FontSupportsLanguage(const FontPtr& font, const LanguagePtr& language)
{
    if (!language) {
        Exceptions::Throw(ArgumentException("Language cannot be null", "language"));
        return false;
    }
    if (!font) {
        Exceptions::Throw(ArgumentException("Font to validate cannot be null", "font"));
        return false;
    }
    if (configNode) {
        for (const FontConfiguration& entry : configNode->fontsConfiguration) {
            // Font and language names must match exactly here, including letter case.
            if (entry.fontName != font->Name()) continue;
            const auto& refused = entry.unsupportedLanguages;
            if (std::find(refused.begin(), refused.end(), language->Name()) != refused.end()) return false;
        }
    }
    FontValidationData& data = fontSupport[font];
    // insert reports true just for a name not seen before, which is what limits the scan to one
    // run; a failed scan leaves the name out of the supported set.
    if (data.checkedLanguages.insert(language->Name()).second && ScanFont(*font, language))
        data.supportedLanguage.insert(language->Name());
    return data.supportedLanguage.contains(language->Name());
}

LocalizationService::FontPtr LocalizationService::ValidateFontForCurrentLanguage(const FontPtr& sourceFont)
{
    // The null test comes first because FontSupportsLanguage raises an exception for a null
    // language. The default font is returned without being checked itself.
    return activeLanguage && FontSupportsLanguage(sourceFont, activeLanguage) ? sourceFont
                                                                               : FontUtility::DefaultFont();
}

// Copies under the lock, so the caller can walk the result without holding it.
std::vector<ILanguageChangeObserver*> LocalizationService::ObserversSnapshot() const
{
    std::lock_guard lock(observersLock);
    return languageChangeObservers;
}

// The pointer is not owned, so an observer must unregister before it is destroyed. Registering
// twice keeps one entry, but the callback runs both times.
void LocalizationService::RegisterILanguageChangeObserver(ILanguageChangeObserver* observer)
{
    if (!observer) return;
    {
        std::lock_guard lock(observersLock);
        if (std::find(languageChangeObservers.begin(), languageChangeObservers.end(), observer) ==
            languageChangeObservers.end())
            languageChangeObservers.push_back(observer);
    }
    // Called after the lock is released, so the observer's reaction does not hold up other
    // threads.
    observer->OnRegisteredToLanguageChanges();
}

// The callback also runs for an observer that was not in the list.
void LocalizationService::UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer)
{
    if (!observer) return;
    {
        std::lock_guard lock(observersLock);
        std::erase(languageChangeObservers, observer);
    }
    observer->OnUnregisteredFromLanguageChanges();
}

} // namespace Mirvalen::Localization
