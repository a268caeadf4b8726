/*
 * Works out the culture of a configured language and supplies the case rules by which language
 * names are matched. A culture request takes the configured or device identifier, falls back to
 * the name table when that is empty, lets ICU judge the outcome and keeps the result in the
 * language object. The case helpers use no device locale, so configuration lookups behave alike on
 * every device.
 */
#include "presentation/localization/language.h"

#include <array>
#include <utility>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Mirvalen::Localization {

namespace {

// Searched from top to bottom with an exact, case-sensitive match: "German" gives "de-DE",
// "german" gives nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> CultureInfos{{
    {"English", "en-US"}, {"German", "de-DE"}, {"Polish", "pl-PL"}, {"Arabic", "ar-SA"}, {"Hindi", "hi-IN"},
    {"Portuguese", "pt-PT"}, {"ChineseSimplified", "zh-CN"}, {"Indonesian", "id-ID"}, {"Russian", "ru-RU"},
    {"ChineseTraditional", "zh-HK"}, {"Italian", "it-IT"}, {"Spanish", "es-ES"}, {"Danish", "da-DK"},
    {"Japanese", "ja-JP"}, {"Swedish", "sv-SE"}, {"Dutch", "nl-NL"}, {"Korean", "ko-KR"}, {"Thai", "th-TH"},
    {"Finnish", "fi-FI"}, {"Malay", "ms-MY"}, {"Turkish", "tr-TR"}, {"French", "fr-FR"}, {"Norwegian", "nb-NO"},
    {"Vietnamese", "vi-VN"},
}};

// The length is passed along because a string_view need not end in a zero byte. Ill-formed UTF-8
// becomes U+FFFD rather than an error.
icu::UnicodeString Unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

std::string Language::CultureInfoName() const
{
    return cultureInfoName ? *cultureInfoName : Utility::CultureInfo::CurrentCulture().Name();
}

// The result is kept, so changing name or cultureInfoName after the first call has no effect on
// it. An empty identifier with a name outside the table ends as the invariant culture.
const Utility::CultureInfo& Language::CultureInfo() const
{
    if (culture) return *culture;
    std::string identifier = CultureInfoName();
    if (identifier.empty()) {
        const auto row = CultureForLanguageName(name);
        identifier = row ? std::string(*row) : std::string();
    }
    culture = !identifier.empty() && IsKnownCulture(identifier) ? Utility::CultureInfo(identifier)
                                                                 : Utility::CultureInfo::InvariantCulture();
    return *culture;
}

std::optional<std::string_view> CultureForLanguageName(std::string_view name)
{
    for (const auto& [language, culture] : CultureInfos)
        if (language == name) return culture;
    return std::nullopt;
}

// The region is not checked: "de-XX" passes because ICU has locales for "de".
bool IsKnownCulture(std::string_view identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(identifier.data(),
                                                                             static_cast<int32_t>(identifier.size())),
                                                           status);
    // Malformed tags fail here, and so does "und", which parses but has an empty language.
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return false;
    int32_t count = 0;
    // The array belongs to ICU and must not be freed.
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i)
        if (std::string_view(available[i].getLanguage()) == locale.getLanguage()) return true;
    return false;
}

// Default folding maps "I" to "i" even on a Turkish device, so "ITALIAN" equals "italian"
// everywhere.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return Unicode(a).caseCompare(Unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

// The root locale keeps "I" from becoming a dotless i under Turkish rules, which would miss the
// table "italian".
std::string ToLowerInvariant(std::string_view text)
{
    std::string out;
    Unicode(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

} // namespace Mirvalen::Localization
