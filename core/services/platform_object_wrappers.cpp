// The lazily created platform objects of the remote-configuration and analytics services: one per process, shared by
// the services and the remote-configuration handler.
#include <memory>
#include <string>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/reflection/type_registry.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"

namespace Mirvalen::Firebase {

namespace {

// The first registered concrete implementation of `Interface`, created once and kept until Reset.
template <typename Interface>
class PlatformObject {
public:
    // The message is kept as a raw pointer and not copied, so it must outlive this object; the
    // string literals passed below do.
    explicit PlatformObject(const char* missingMessage) : missingMessage(missingMessage) {}

    std::shared_ptr<Interface> Get()
    {
        // Once an object is kept, the registry is not searched again, so an implementation
        // registered later goes unnoticed until Reset.
        if (kept) return kept;
        using Utility::ReflectionUtility;
        const Reflection::TypeInfo* base = Reflection::TypeRegistry::Current().TypeOf<Interface>();
        // An interface that was never registered gives a null base and an empty list, so it ends
        // in the same error as one without implementations.
        const auto types = base ? ReflectionUtility::GetInheritingTypes(base) : std::vector<const Reflection::TypeInfo*>{};
        if (types.empty()) {
            Exceptions::Throw(InvalidOperationException(missingMessage));
            return nullptr;
        }
        // Only the first type is tried: with two registered, the second is ignored. A failed
        // creation leaves kept null, so the next Get searches again.
        kept = ReflectionUtility::CreateInstance<Interface>(types.front()->FullName());
        if (kept) Log::InfoFormat("Created: {0}", types.front()->FullName());
        return kept;
    }
    // Drops only this share. A caller still holding the pointer keeps the old object alive, and
    // the next Get creates a second one beside it.
    void Reset() { kept.reset(); }

private:
    const char* missingMessage;
    std::shared_ptr<Interface> kept;
};

PlatformObject<IFirebaseRemoteConfig>& RemoteConfigObject()
{
    static PlatformObject<IFirebaseRemoteConfig> object("No Firebase Remote Config implementation found.");
    return object;
}

PlatformObject<IFirebase>& AnalyticsObject()
{
    static PlatformObject<IFirebase> object("No Firebase implementation found.");
    return object;
}

} // namespace

std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfigWrapper::FirebaseRemoteConfig()
{
    return RemoteConfigObject().Get();
}
void FirebaseRemoteConfigWrapper::Reset() { RemoteConfigObject().Reset(); }

std::shared_ptr<IFirebase> FirebaseWrapper::Firebase() { return AnalyticsObject().Get(); }
void FirebaseWrapper::Reset() { AnalyticsObject().Reset(); }

} // namespace Mirvalen::Firebase
