// LocalizedEntry: one localized value — a key to translate, or a raw text shown as it is.
//
//   Mirvalen::Localization::LocalizedEntry title("BONUS LEVEL");        // a key
//   Mirvalen::Localization::LocalizedEntry score("3/12", false);        // a raw text
//   Use(title.Value() + " " + score.Value());                           // the key's text in the active language
//
// Value() asks the localization service (Core::GetService) for a key's text; without a service a key shows itself.
// Main thread only.
#pragma once

#include <string>

namespace Mirvalen::Localization {

struct LocalizedEntry {
    bool isValueLocalizedStringKey = true;
    std::string localizedStringKey;
    std::string rawString;

    LocalizedEntry() = default;
    explicit LocalizedEntry(std::string key) : localizedStringKey(std::move(key)) {}
    LocalizedEntry(std::string text, bool isKey) : isValueLocalizedStringKey(isKey)
    {
        (isKey ? localizedStringKey : rawString) = std::move(text);
    }

    // Older accessors.
    bool IsLocaleKey() const { return isValueLocalizedStringKey; }
    const std::string& LocaleKey() const { return localizedStringKey; }

    std::string Value() const;

    friend bool operator==(const LocalizedEntry&, const LocalizedEntry&) = default;
};

} // namespace Mirvalen::Localization
