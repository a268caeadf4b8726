// The declarations the framework's start-up reads from the type registry. They are attached to registered types
// with ClassBuilder::Attribute and read from the type itself only (a derived class does not inherit them).
//
//   // given: using IDataService = Data::IDataService;
//   registry.Interface<IDataService>("Mirvalen.Data.IDataService", "Mirvalen")
//       .Attribute(ServiceTypeKeyAttribute{"servicesFacade/servicesConfig/dataServiceType", "Mirvalen.Data.DataService"})
//       .Attribute(ServiceInitializationConfigurationAttribute{true});
#pragma once

#include <string>
#include <vector>

namespace Mirvalen {

// On a service interface: the configuration path holding the implementation's type name, and the type used when the
// configuration names none (empty: no default).
struct ServiceTypeKeyAttribute {
    std::string TypeKey;
    std::string DefaultType;
};

// On an implementation: the full names of the services it needs started before it. An empty list declares "needs
// nothing", which differs from declaring no list at all.
struct RequiredServicesAttribute {
    std::vector<std::string> RequiredServicesTypeNames;
};
// The older form of the same declaration, read when the newer one is absent.
struct RequiredModulesAttribute {
    std::vector<std::string> RequiredModulesTypeNames;
};

// On an implementation: services that, when present, start before it (without being needed).
struct InitializeAfterServicesAttribute {
    std::vector<std::string> ServicesTypeNames;
};
struct InitializeAfterModulesAttribute {
    std::vector<std::string> ModulesTypeNames;
};

// On a service interface or implementation: whether a failed start fails the framework's start-up.
struct ServiceInitializationConfigurationAttribute {
    bool FailCoreInitializationOnServiceInitializationFail = false;
};

// On an interface: the interface by which a service without a type key is known.
struct ServiceIdentifyingTypeAttribute {};

// On a type kept only so that old declarations and configurations still resolve.
struct ObsoleteAttribute {
    std::string Message;
};

} // namespace Mirvalen
