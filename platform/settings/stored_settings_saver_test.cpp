/*
 * Sends pause, resume and quit through the engine to a game object that carries the saver, and
 * judges the outcome by the store's unsaved flag and by opening its file a second time. Both tests
 * change the current store, the one the component saves.
 */
#include "platform/settings/stored_settings_saver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/settings/faulty_vfs_test_support.h"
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
    // Set after the resume, so the 20 can reach the file only through the quit below.
    settings->SetInt("coinsAmount", 20);
    Engine().SetPaused(false);
    EXPECT_TRUE(settings->HasUnsavedChanges());

    Engine().Quit();
    EXPECT_FALSE(settings->HasUnsavedChanges());
    EXPECT_EQ(StoredSettings::Open(settings->File())->GetInt("coinsAmount"), 20);
}

TEST_F(StoredSettingsSaverTest, PauseWhileTheWriterThreadWritesSavesWhatItDidNotHold)
{
    using Fault = ::Testing::FaultyVfs::Fault;
    ::Testing::FaultyVfs device(Fault::None);
    auto& keeper = Make("Saver");
    keeper.AddComponent<StoredSettingsSaver>();
    auto settings = StoredSettings::Current();

    device.SetFault(Fault::StalledWrites);
    settings->SetString("MP_IMP_LIST", "[{}]");
    settings->SaveInBackground();
    ASSERT_TRUE(device.WaitForStalledWrite());
    // Set after the background write took its copy, so the pause's own save has to bring it to the
    // file.
    settings->SetInt("coinsAmount", 30);
    // Another thread lifts the stall, because the pause blocks this one until the write under way
    // has ended.
    std::thread disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device.SetFault(Fault::None);
    });
    Engine().SetPaused(true); // the phone may end the process from here on
    EXPECT_FALSE(settings->HasUnsavedChanges());
    disk.join();

    const auto fromFile = StoredSettings::Open(settings->File());
    EXPECT_EQ(fromFile->GetString("MP_IMP_LIST"), "[{}]");
    EXPECT_EQ(fromFile->GetInt("coinsAmount"), 30);
    StoredSettings::Install(nullptr); // the store closes while the file system it opened through still exists
}

} // namespace
} // namespace Platform
