/*
 * Passes the language name of an event parameter on to the localization service, which is fetched
 * anew on each call, so a command may run before the service exists.
 */
#include "presentation/localization/localization_commands.h"

#include "core/logging/log.h"
#include "core/services/core.h"

namespace Mirvalen::Localization {

void LocalizationCommands::SetActiveLanguage(LanguageParam& param)
{
    if (const auto service = Core::GetService<ILocalizationService>())
        service->SetActiveLanguage(param.language);
    else
        Log::Error("There is no localization service to set the language '" + param.language + "'.");
}

void LocaleCommands::SetActiveLanguage(LanguageParam& param)
{
    Log::Warning("LocaleCommands is obsolete and will be removed in the future. Use LocalizationCommands instead.");
    // Shares the path above, including its error when no service is found.
    LocalizationCommands::SetActiveLanguage(param);
}

} // namespace Mirvalen::Localization
