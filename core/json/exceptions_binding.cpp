// Exceptions::Initialize for a diagnostics tree. Exceptions sits in the base, which every folder uses and which sees
// no property tree, so the form that reads one is defined here, beside PropertyTree.
#include "core/exceptions.h"

#include <memory>

#include "core/json/property_tree.h"

namespace Mirvalen {

void Exceptions::Initialize(const PropertyTree* diagnosticsConfig)
{
    if (!diagnosticsConfig || !diagnosticsConfig->ContainsPropertyKey(ThrowExceptionsPropertyPath)) {
        Initialize(std::shared_ptr<ISmartProperty>());
        return;
    }
    Initialize(diagnosticsConfig->GetProperty(ThrowExceptionsPropertyPath));
}

} // namespace Mirvalen
