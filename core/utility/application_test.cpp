/*
 * Checks that the cache takes over the engine's values when told to, and then keeps them apart
 * from later engine changes. The test changes process-wide state, so it ends by putting it back.
 */
#include "core/utility/application.h"

#include <gtest/gtest.h>

#include "platform/resources/application.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Vantle {
namespace {

TEST(ApplicationTest, CachesTheEngineValuesUntilSetOrCachedAgain)
{
    Testing::TemporaryDirectory directory;
    const bool batchMode = Platform::Application::IsBatchMode();
    // True differs from the cache's initial false, so the check below fails if the flag is not
    // copied.
    Platform::Application::SetBatchMode(true);
    Application::CacheRuntimeValues();
    EXPECT_TRUE(Application::IsBatchMode());
    EXPECT_EQ(Application::DataPath(), Platform::Application::DataPath().string());
    EXPECT_EQ(Application::PersistentDataPath(), Platform::Application::PersistentDataPath().string());
    EXPECT_EQ(Application::TemporaryCachePath(), Platform::Application::TemporaryCachePath().string());
    EXPECT_EQ(Application::StreamingAssetsPath(), Platform::Application::StreamingAssetsPath().string());

    // Later engine changes are not seen; the setters change one value.
    Platform::Application::SetBatchMode(false);
    EXPECT_TRUE(Application::IsBatchMode());
    Application::SetPersistentDataPath("elsewhere");
    EXPECT_EQ(Application::PersistentDataPath(), "elsewhere");
    // Setting one path must leave the others as they were cached.
    EXPECT_EQ(Application::DataPath(), Platform::Application::DataPath().string());

    // The engine's flag is restored before the values are cached again, so that the cache picks up
    // the restored flag. Caching also replaces "elsewhere" with the engine's directory.
    Platform::Application::SetBatchMode(batchMode);
    Application::CacheRuntimeValues();
    EXPECT_EQ(Application::IsBatchMode(), batchMode);
    EXPECT_TRUE(Application::ApplicationIsPlaying);
    EXPECT_FALSE(Application::IsDevelopmentBuild);
}

} // namespace
} // namespace Mirvalen::Vantle
