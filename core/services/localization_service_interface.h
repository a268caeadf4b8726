// ILocalizationService: the localization service as Core holds it (Core::Localization()); its members are the
// localization module's.
//
//   // given: struct LocalizationService : CoreService, Localization::ILocalizationService {};
//   if (auto localization = Core::Localization()) Use(*localization);
//   registry.Class<LocalizationService>("Mirvalen.Localization.LocalizationService", "Mirvalen")
//       .Base<CoreService>().Implements<Localization::ILocalizationService>();
#pragma once

#include "core/services/core_service.h"

namespace Mirvalen::Localization {

class ILocalizationService : public virtual ICoreService {};

} // namespace Mirvalen::Localization
