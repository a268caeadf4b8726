// CultureInfo: a culture by its identifier ("tr-TR", "en-US"), the rules text casing follows. The empty name is the
// invariant culture.
//
//   CultureInfo::SetCurrentCulture(CultureInfo("tr-TR"));      // the device's language, set once at start-up
//   TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase);  // "İSTANBUL"
//   TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase, CultureInfo::InvariantCulture()); // "ISTANBUL"
//
// The current culture is the invariant one until the platform's system-locale provider sets it. It is one
// process-wide value: read and set from any thread.
#pragma once

#include <string>

namespace Mirvalen::Utility {

class CultureInfo {
public:
    CultureInfo() = default;
    explicit CultureInfo(std::string name) : name(std::move(name)) {}

    // The identifier as given: a BCP 47 tag such as "tr-TR", or "" for the invariant culture.
    const std::string& Name() const { return name; }
    bool IsInvariant() const { return name.empty(); }
    friend bool operator==(const CultureInfo&, const CultureInfo&) = default;

    static const CultureInfo& InvariantCulture();
    static CultureInfo CurrentCulture();
    static void SetCurrentCulture(CultureInfo culture);

private:
    std::string name;
};

} // namespace Mirvalen::Utility
