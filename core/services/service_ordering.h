// ServiceOrdering: the start order of the framework's services and the check that every declared requirement is
// met. A service starts after what it requires and what it asks to start after; ties keep the discovery order.
//
//   auto ordered = ServiceOrdering::Sort(initializers, knownServiceTypes);  // throws CyclicDependencyException
//   for (const std::string& error : ServiceOrdering::CheckRequirements(ordered)) Log::Error(error);
//
// Pure functions over initializers; main thread like the start-up that calls them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/services/service_initializer.h"

namespace Mirvalen {

struct ServiceOrdering {
    using InitializerList = std::vector<std::shared_ptr<CoreServiceInitializer>>;
    using TypeList = CoreServiceInitializer::TypeList;

    // Whether `initializer` stands for `type`: its class or identifying type is `type`, or `type` is an obsolete
    // alias related to its identifying type.
    static bool Matches(const CoreServiceInitializer& initializer, const Reflection::TypeInfo* type);
    // The initializers `initializer` depends on, in order (repeats allowed). `knownServiceTypes` stands in for the
    // requirements of a service that declares none.
    static InitializerList DependenciesOf(const CoreServiceInitializer& initializer, const InitializerList& all,
                                          const TypeList& knownServiceTypes);
    // Depth-first order: each initializer after its dependencies. A cycle throws CyclicDependencyException
    // "Cyclic dependency found on item '<initializer>'".
    static InitializerList Sort(const InitializerList& initializers, const TypeList& knownServiceTypes);
    // One error message per service whose requirements are missing or met more than once; empty when all are met.
    static std::vector<std::string> CheckRequirements(const InitializerList& initializers);
};

} // namespace Mirvalen
