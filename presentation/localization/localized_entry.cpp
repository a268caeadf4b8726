/*
 * Gives an entry's text: a raw one from its own field, a key through the localization service's
 * lookup in the active language.
 */
#include "presentation/localization/localized_entry.h"

#include "core/services/core.h"

namespace Mirvalen::Localization {

std::string LocalizedEntry::Value() const
{
    if (!isValueLocalizedStringKey) return rawString;
    const auto service = Core::GetService<ILocalizationService>();
    if (!service) return localizedStringKey;
    std::string text;
    // The result can be ignored because a failed lookup still fills text, by default with the key.
    service->TryGetString(localizedStringKey, text);
    return text;
}

} // namespace Mirvalen::Localization
