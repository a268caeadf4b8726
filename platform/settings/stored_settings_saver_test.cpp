#include "platform/settings/stored_settings_saver.h"

#include <gtest/gtest.h>

#include "platform/settings/stored_settings.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace Platform {
namespace {

class StoredSettingsSaverTest : public Testing::EngineTest {
protected:
    Testing::TemporaryDirectory folder;
};

TEST_F(StoredSettingsSaverTest, PauseAndQuitSaveButResumeDoesNot)
{
    auto& keeper = Make("Saver");
    keeper.AddComponent<StoredSettingsSaver>();
    auto settings = StoredSettings::Current();

    settings->SetInt("coinsAmount", 10);
    Engine().SetPaused(true);
    EXPECT_FALSE(settings->HasUnsavedChanges());

    Engine().SetPaused(false);
    settings->SetInt("coinsAmount", 20);
    Engine().SetPaused(false);
    EXPECT_TRUE(settings->HasUnsavedChanges());

    Engine().Quit();
    EXPECT_FALSE(settings->HasUnsavedChanges());
    EXPECT_EQ(StoredSettings::Open(settings->File())->GetInt("coinsAmount"), 20);
}

} // namespace
} // namespace Platform
