/*
 * Checks the counting lock by recording its events as letters, so one string shows both which
 * fired and in what order. The error case runs twice, as a release at zero is either logged or
 * thrown depending on the state of Exceptions.
 */
#include "core/semaphore.h"

#include <gtest/gtest.h>

#include <string>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

struct SemaphoreProbe {
    // The handlers capture `this`, so the semaphore must not fire once the probe is gone.
    explicit SemaphoreProbe(Semaphore& semaphore)
    {
        semaphore.Locked().Add([this] { events += "L"; });
        semaphore.Unlocked().Add([this] { events += "U"; });
    }
    std::string events;
};

TEST(SemaphoreTest, LockedOnFirstRaiseUnlockedWhenCountReturnsToZero)
{
    Semaphore semaphore;
    SemaphoreProbe probe(semaphore);
    EXPECT_TRUE(semaphore.IsUnlocked());

    semaphore.Raise();
    semaphore.Raise();
    semaphore.Release();
    EXPECT_TRUE(semaphore.IsLocked());
    EXPECT_EQ(semaphore.Value(), 1);
    // The count went 1, 2, 1, so only the first raise has fired.
    EXPECT_EQ(probe.events, "L");

    semaphore.Release();
    EXPECT_TRUE(semaphore.IsUnlocked());
    EXPECT_EQ(probe.events, "LU");

    semaphore.Raise();
    EXPECT_EQ(probe.events, "LUL");
}

TEST(SemaphoreTest, ReleaseAtZeroIsReportedAndCountStaysZero)
{
    Exceptions::Reset();
    Testing::LogCapture log;
    Semaphore semaphore;
    SemaphoreProbe probe(semaphore);

    semaphore.Release();

    EXPECT_EQ(semaphore.Value(), 0);
    EXPECT_EQ(probe.events, "");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Semaphore exception: Value is 0 when trying to release"));

    // From here Throw really throws instead of logging; the closing Reset undoes this for later
    // tests.
    Exceptions::Initialize(nullptr);
    EXPECT_THROW(semaphore.Release(), InvalidOperationException);
    EXPECT_EQ(semaphore.Value(), 0);
    Exceptions::Reset();
}

} // namespace
} // namespace Mirvalen
