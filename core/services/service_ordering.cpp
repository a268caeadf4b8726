/*
 * Turns the declarations held by the initializers into a start order and a list of setup errors.
 * Matches is the shared test of whether an initializer stands for a declared type; DependenciesOf
 * uses it to find what a service waits for, and Sort passes those edges to the topological sort. A
 * declared type that nothing matches adds no edge and is silent there; CheckRequirements is what
 * reports it when it was required.
 */
#include "core/services/service_ordering.h"

#include <algorithm>

#include "core/services/service_attributes.h"
#include "core/utility/extension_methods.h"

namespace Mirvalen {

using Reflection::TypeInfo;

namespace {

bool IsObsolete(const TypeInfo* type) { return type->Attributes().Has<ObsoleteAttribute>(); }

// The result follows the order of `all`, not of `types`: with A, B in `all` and B, A in `types` it
// is A, B. A candidate that matches two of the types is added twice.
void AppendMatches(const ServiceOrdering::InitializerList& all, const ServiceOrdering::TypeList& types,
                   ServiceOrdering::InitializerList& out)
{
    for (const auto& candidate : all) {
        for (const TypeInfo* type : types) {
            if (ServiceOrdering::Matches(*candidate, type)) out.push_back(candidate);
        }
    }
}

std::string QuotedJoin(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
    return text;
}

} // namespace

bool ServiceOrdering::Matches(const CoreServiceInitializer& initializer, const TypeInfo* type)
{
    if (!type) return false;
    const TypeInfo* identifying = initializer.ServiceIdentifyingType();
    if (initializer.ServiceType() == type || identifying == type) return true;
    // Only an obsolete type may match by inheritance, and then in either direction. For a current
    // type this would let a common base interface match many unrelated services.
    if (!identifying || !IsObsolete(type)) return false;
    return identifying->IsAssignableTo(type) || type->IsAssignableTo(identifying);
}

ServiceOrdering::InitializerList ServiceOrdering::DependenciesOf(const CoreServiceInitializer& initializer,
                                                                 const InitializerList& all,
                                                                 const TypeList& knownServiceTypes)
{
    InitializerList dependencies;
    const auto& required = initializer.RequiredServices();
    const auto& after = initializer.InitializeAfterServices();
    if (after) {
        AppendMatches(all, *after, dependencies);
        // With only an "after" list, the service waits for that list alone and the known types are
        // not applied. With both lists, the "after" matches come first, then the required ones.
        if (!required) return dependencies;
    }
    // The initializer itself is not filtered out of `all`, so a known type that it matches would
    // make it depend on itself.
    AppendMatches(all, required ? *required : knownServiceTypes, dependencies);
    return dependencies;
}

ServiceOrdering::InitializerList ServiceOrdering::Sort(const InitializerList& initializers,
                                                       const TypeList& knownServiceTypes)
{
    return ExtensionMethods::TopologicalSort(
        initializers,
        [&](const std::shared_ptr<CoreServiceInitializer>& initializer) {
            return DependenciesOf(*initializer, initializers, knownServiceTypes);
        },
        true);
}

// Expects initializers with a resolved ServiceType, since their class names go into the messages.
// For each required type, no match means missing, one is right, and two or more are redundant.
std::vector<std::string> ServiceOrdering::CheckRequirements(const InitializerList& initializers)
{
    std::vector<std::string> errors;
    for (const auto& service : initializers) {
        if (!service->RequiredServices()) continue;
        std::vector<std::string> missing;
        std::string redundant;
        for (const TypeInfo* required : *service->RequiredServices()) {
            std::vector<std::string> matches;
            for (const auto& candidate : initializers) {
                if (Matches(*candidate, required)) matches.push_back(candidate->ServiceType()->FullName());
            }
            // A declared name that resolved to no type is missing under the only name left, its null entry.
            if (matches.empty()) {
                missing.push_back(required ? required->FullName() : std::string());
            } else if (matches.size() > 1) {
                // `required` cannot be null here, because Matches refuses a null type and so
                // leaves no matches for it.
                redundant += "\n'" + required->FullName() + "': ";
                for (const std::string& name : matches) redundant += "'" + name + "', ";
            }
        }
        if (missing.empty() && redundant.empty()) continue;
        std::string message = "Cannot Initialize Core. Services required by '" + service->ServiceType()->FullName() +
                              "' are not set up correctly.";
        if (!missing.empty()) message += "\nMissing required services: " + QuotedJoin(missing) + ".";
        if (!redundant.empty()) message += "\nRedundant implementations found of required service types:" + redundant;
        message += "\nCheck Service Facade Config Node, install missing services or remove redundant implementations "
                   "of services.";
        errors.push_back(std::move(message));
    }
    return errors;
}

} // namespace Mirvalen
