/*
 * Moves a count and fires an event only on its steps 0 to 1 and 1 to 0.
 */
#include "core/semaphore.h"

#include "core/exception_types.h"
#include "core/exceptions.h"

namespace Mirvalen {

void Semaphore::Raise()
{
    if (value++ == 0) locked.Invoke();
}

void Semaphore::Release()
{
    if (value == 0) {
        Exceptions::Throw(InvalidOperationException("Semaphore exception: Value is 0 when trying to release"));
        // Throw may only log and come back; without this return the count would drop to -1.
        return;
    }
    if (--value == 0) unlocked.Invoke();
}

} // namespace Mirvalen
