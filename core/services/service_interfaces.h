// The framework's service interfaces that Core holds or orders by, as far as the core itself needs them. Each is a
// marker over ICoreService until its module adds the members its callers use (IAssetsService, IActivityService and
// IInputService have their own headers with their whole contracts); the modules implement them.
//
//   // given: struct InputService : CoreService, Input::IInputService {};
//   registry.Class<InputService>("Mirvalen.Input.InputService", "Mirvalen").Base<CoreService>()
//       .Implements<Input::IInputService>();
//   auto input = Core::Input();  // null until a service implements it
#pragma once

#include <memory>
#include <string>

#include "core/services/activity_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/input_service_interface.h"
#include "core/services/logger_configurator_service_interface.h"

namespace Mirvalen {

class IDateTimeProviderService : public virtual ICoreService {};
class IStoreService : public virtual ICoreService {};
// Known only as something the data service starts after; no implementation exists.
class ICloudSaveService : public virtual ICoreService {};

namespace Audio {
// A sound the audio service started.
class ICoreAudioSource {
public:
    virtual ~ICoreAudioSource() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Stop() = 0;
};
// No module implements it; the effects' sound effector plays through it when one is supplied.
class IAudioService : public virtual ICoreService {
public:
    // Starts the sound registered under `key` and answers its source (null when it has none).
    virtual std::shared_ptr<ICoreAudioSource> Play(const std::string& key) = 0;
};
} // namespace Audio
// Its whole contract is in core/services/assets_service_interface.h, which callers of Core::Assets() include.
namespace Assets {
class IAssetsService;
} // namespace Assets
namespace Advertisements {
class IAdvertsService : public virtual ICoreService {};
} // namespace Advertisements

} // namespace Mirvalen
