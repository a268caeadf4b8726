/*
 * Turns languages into names and codes into languages by a linear search of one constant table,
 * and keeps the process-wide device language in an atomic. The two parts do not touch each other:
 * looking up a code leaves the device language as it was, and a caller that wants it changed
 * passes the result to SetDeviceLanguage. The table never changes at run time, so lookups need no
 * lock.
 */
#include "platform/text/system_language.h"

#include <array>
#include <atomic>
#include <cctype>
#include <string>

namespace Platform::Text {

namespace {

struct Entry {
    SystemLanguage language;
    std::string_view name;
    std::string_view code;
};

// Has one row for each value of SystemLanguage, so a new value needs a row and a larger array
// size. With too few rows the rest would be zero-filled, and a value without a row would be named
// "Unknown".
constexpr std::array<Entry, 43> Table{{
    {SystemLanguage::Afrikaans, "Afrikaans", "af"}, {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"}, {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"}, {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", ""}, {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"}, {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"}, {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"}, {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"}, {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"}, {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"}, {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"}, {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"}, {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"}, {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "nb"}, {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"}, {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"}, {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"}, {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"}, {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"}, {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"}, {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", "zh"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", ""}, {SystemLanguage::Unknown, "Unknown", ""},
}};

// Atomic so that one thread can set the language while another reads it; the last store wins.
std::atomic<SystemLanguage> device{SystemLanguage::English};

} // namespace

// The view points at a string literal, so it stays valid for the life of the program.
std::string_view ToString(SystemLanguage language)
{
    for (const Entry& entry : Table)
        if (entry.language == language) return entry.name;
    return "Unknown";
}

// The whole code must match a row: "TR" is lowered to "tr" and gives Turkish, but "en-US" gives
// none because region suffixes are not cut off. "zh" gives ChineseSimplified, and Norwegian
// answers to "nb", not to "no".
std::optional<SystemLanguage> SystemLanguageFromCode(std::string_view code)
{
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (const char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty()) return std::nullopt;
    for (const Entry& entry : Table)
        if (entry.code == lower) return entry.language;
    return std::nullopt;
}

SystemLanguage DeviceLanguage() { return device.load(); }
void SetDeviceLanguage(SystemLanguage language) { device.store(language); }

} // namespace Platform::Text
