// SystemLanguage: the device's language as the engine names it ("English", "Turkish", "ChineseSimplified", ...), and
// the process-wide value the device reports. The localization service starts from it when no language was chosen
// before.
//
//   Platform::Text::SetDeviceLanguage(Platform::Text::SystemLanguage::Turkish);
//   Use(Platform::Text::ToString(Platform::Text::DeviceLanguage()));   // "Turkish"
//
// The device reports English until something sets it (the application from its command line; tests). Safe from any
// thread.
#pragma once

#include <optional>
#include <string_view>

namespace Platform::Text {

enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
    Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
    Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
    Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

std::string_view ToString(SystemLanguage language);
// The language of an ISO 639-1 code ("tr", "ar", "he"; letter case ignored), none for a code the engine has no
// value for.
std::optional<SystemLanguage> SystemLanguageFromCode(std::string_view code);

SystemLanguage DeviceLanguage();
void SetDeviceLanguage(SystemLanguage language);

} // namespace Platform::Text
