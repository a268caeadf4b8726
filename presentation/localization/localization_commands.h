// LocalizationCommands: the localization command for content-bound events, with its parameter component —
// LanguageParam names the language to switch to. LocaleCommands is its obsolete former form: it warns on every call
// and still switches.
//
//   {"type": "Mirvalen.Localization.LanguageParam", "language": "German"}
//   // given: Mirvalen::Localization::LanguageParam param;
//   Mirvalen::Localization::LocalizationCommands::SetActiveLanguage(param);
//
// Without a localization service the request is logged and dropped. Main thread only.
#pragma once

#include <string>

#include "core/events/event_parameter_component.h"

namespace Mirvalen::Localization {

class LanguageParam : public Events::EventParameterComponent {
public:
    std::string language;
};

class LocalizationCommands {
public:
    static void SetActiveLanguage(LanguageParam& param);
};

// Obsolete: kept for content that still names it.
class LocaleCommands {
public:
    static void SetActiveLanguage(LanguageParam& param);
};

} // namespace Mirvalen::Localization
