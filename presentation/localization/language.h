// Language: one configured language of the "localization" node — its name (matched ignoring letter case), whether
// it is switched on, its name for display, its direction and optional culture identifier. Its culture is made on
// first use: the configured identifier, else the device's current culture name; an empty identifier is looked up in
// the engine's language-name table (CultureInfos); an identifier that names no known culture gives the invariant one.
//
//   Mirvalen::Localization::Language turkish;
//   turkish.name = "Turkish";
//   turkish.cultureInfoName = "";                       // empty: the table gives "tr-TR"
//   Use(turkish.CultureInfo().Name());                  // made once, then kept
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/services/localization_service_interface.h"

namespace Mirvalen::Localization {

class Language : public ILanguage {
public:
    std::string name;
    bool isSupported = true;
    std::string translatedName;
    bool rightToLeft = false;
    // Absent: the device's current culture; empty: the culture of the name's table row.
    std::optional<std::string> cultureInfoName;

    const std::string& Name() const override { return name; }
    const std::string& TranslatedName() const override { return translatedName; }
    bool RightToLeft() const override { return rightToLeft; }
    std::string CultureInfoName() const;
    const Utility::CultureInfo& CultureInfo() const override;

private:
    mutable std::optional<Utility::CultureInfo> culture;
};

// The engine's language names and their cultures ("English" -> "en-US"); none for a name without a row.
std::optional<std::string_view> CultureForLanguageName(std::string_view name);
// Whether ICU knows a culture of that identifier's language.
bool IsKnownCulture(std::string_view identifier);
// Simple case folding: language names compare this way.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Invariant lower case, the form a language's table is named by ("english").
std::string ToLowerInvariant(std::string_view text);

} // namespace Mirvalen::Localization
