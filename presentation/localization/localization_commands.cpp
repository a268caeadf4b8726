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

} // namespace Mirvalen::Localization
