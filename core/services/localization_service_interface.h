// ILocalizationService: the localization service as every module sees it (Core::Localization()) — the active
// language, the texts of each configured language by key, composite-formatted texts, right-to-left text in display
// order, the check whether a font draws every text of a language, and the language-change notifications.
//
//   // given: Localization::ILanguageChangeObserver& observer;
//   if (auto localization = Core::Localization()) {
//       std::string title = localization->GetString("BONUS LEVEL");          // the key itself when it is missing
//       const std::vector<std::string> values{"3"};
//       std::string goal = localization->GetStringFormat("SCORE_GOALS", values);
//       localization->RegisterILanguageChangeObserver(&observer);
//       localization->SetActiveLanguage("turkish");                          // names match ignoring letter case
//   }
//
// Lookups always give a text: a missing key gives the key (or, in debug mode, a diagnostic text) and logs a
// warning. Language names match ignoring letter case, keys exactly. A name that is not configured, or configured
// but unsupported, is logged and treated as no language. Languages are shared records: the same language is always
// the same object, so identity compares them.
//
// Notifications on a change of the active language (SetActiveLanguage), in this order: every registered observer's
// OnLanguageChanged(ILanguage) in registration order, under the observers' lock (an observer may register or
// unregister observers meanwhile: the walk goes over a copy); then LanguageChanged, outside the lock. Setting the
// language already active notifies nobody. Main thread only, except registering and unregistering observers.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/core_service.h"
#include "core/utility/culture_info.h"
#include "platform/event.h"
#include "platform/text/font.h"
#include "platform/text/system_language.h"

namespace Mirvalen::Localization {

// One configured language.
class ILanguage {
public:
    virtual ~ILanguage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::string& TranslatedName() const = 0;
    virtual bool RightToLeft() const = 0;
    // The language's culture, made once: its configured identifier, else the culture its name stands for, else
    // the invariant culture.
    virtual const Utility::CultureInfo& CultureInfo() const = 0;
};

using LanguagePtr = std::shared_ptr<const ILanguage>;

// Told about language changes once registered with the service. Called on the main thread.
class ILanguageChangeObserver {
public:
    virtual ~ILanguageChangeObserver() = default;
    virtual void OnRegisteredToLanguageChanges() = 0;
    virtual void OnUnregisteredFromLanguageChanges() = 0;
    virtual void OnLanguageChanged(const LanguagePtr& language) = 0;
    virtual void OnLanguageChanged(const std::string& language) = 0;
};

class ILocalizationService : public virtual IAsyncCoreService {
public:
    using FontPtr = std::shared_ptr<Platform::Text::Font>;

    // None before the start, when no language is configured or none resolved.
    virtual LanguagePtr ActiveLanguage() const = 0;
    // The supported configured language of that name (letter case ignored), else none (logged).
    virtual LanguagePtr GetLanguage(std::string_view languageName) const = 0;

    virtual std::string GetString(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view language) const = 0;
    virtual std::string GetString(std::string_view key, const LanguagePtr& language) const = 0;
    // The active language's text formatted with `values` ("{0}", "{1}", "{{", "}}"). A malformed text or a
    // placeholder past the values throws Utility::FormatException to the caller; a missing key gives the key.
    virtual std::string GetStringFormat(std::string_view key, std::span<const std::string> values) const = 0;
    // Whether the key was found; `stringValue` gets what GetString would give either way.
    virtual bool TryGetString(std::string_view key, std::string& stringValue) const = 0;
    virtual bool TryGetString(std::string_view key, std::string_view language, std::string& stringValue) const = 0;
    virtual bool TryGetString(std::string_view key, const LanguagePtr& language, std::string& stringValue) const = 0;
    virtual bool TryGetStringFormat(std::string_view key, std::string& stringValue,
                                    std::span<const std::string> values) const = 0;

    // The text in display order: a right-to-left mark first when the text starts with a right-to-left letter, then
    // each line reordered by the bidirectional algorithm, with mirrored brackets and Arabic letters shaped. The
    // language form ignores its language.
    virtual std::string ApplyBiDi(std::string_view text) const = 0;
    virtual std::string ApplyBiDi(std::string_view text, const LanguagePtr& language) const = 0;

    // By the value's name, by a language name, or the configured language itself. None (or a name that finds none)
    // is an argument error through Exceptions::Throw; a language that is not configured is logged and ignored.
    virtual void SetActiveLanguage(Platform::Text::SystemLanguage language) = 0;
    virtual void SetActiveLanguage(std::string_view language) = 0;
    virtual void SetActiveLanguage(const LanguagePtr& language) = 0;

    virtual std::vector<std::string> GetAllLanguageNames() const = 0;
    // The supported configured languages in configured order.
    virtual const std::vector<LanguagePtr>& GetAllLanguages() const = 0;
    // Every text of a language, in the table's order; empty for no language or no table.
    virtual std::vector<std::string> GetAllLocales(std::string_view language) const = 0;
    virtual std::vector<std::string> GetAllLocales() const = 0;
    virtual std::vector<std::string> GetAllStrings(const LanguagePtr& language) const = 0;
    virtual std::vector<std::string> GetAllStrings() const = 0;

    // Whether `font` has every character of every text of the language (placeholders skipped); the answer per font
    // and language is found once and remembered. A font configured as unsupported for the language is refused.
    virtual bool ValidateFont(const FontPtr& font, std::string_view language) = 0;
    virtual bool FontSupportsLanguage(const FontPtr& font, const LanguagePtr& language) = 0;
    // `sourceFont` when it supports the active language, else the default font.
    virtual FontPtr ValidateFontForCurrentLanguage(const FontPtr& sourceFont) = 0;

    // Safe from any thread. Registering twice keeps one entry; the observer is told in either case.
    virtual void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) = 0;
    virtual void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) = 0;
    // Raised after the observers, with the new language.
    virtual Platform::Event<LanguagePtr>& LanguageChanged() = 0;
};

// Older name of the facade.
class ILocaleService : public virtual ILocalizationService {};

} // namespace Mirvalen::Localization
