/*
 * Builds the process-wide helper on first use; C++ makes that initialisation thread-safe.
 */
#include "platform/vendors/mediation_integration.h"

namespace Platform::Vendors {

MediationIntegration& MediationIntegration::Helper()
{
    static MediationIntegration helper;
    return helper;
}

} // namespace Platform::Vendors
