#include "data/data_save_controller.h"

#include <gtest/gtest.h>

#include "data/data_types.h"

namespace Mirvalen::Data {
namespace {

class DataSaveControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reflection::TypeRegistry::ResetCurrent();
        RegisterDataTypes(Reflection::TypeRegistry::Current());
        properties = std::make_shared<Properties>();
        properties->Initialize(std::make_shared<DataConfigNode>());
    }
    void TearDown() override { Reflection::TypeRegistry::ResetCurrent(); }

    std::shared_ptr<Properties> properties;
    Profiles profiles;
    DataConflictController conflicts{profiles};
};

TEST_F(DataSaveControllerTest, SaveAllWithNothingToSaveAnswersExactlyOnce)
{
    DataContainerControllers controllers(properties, conflicts);
    DataSaveController saves(properties, controllers);
    saves.Initialize("Internal", "TaskSaveRequestBatcher");
    int answers = 0;
    bool result = false;
    saves.SaveAll(true, [&](bool saved) {
        ++answers;
        result = saved;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(result);
    saves.Deinitialize();
}

TEST_F(DataSaveControllerTest, UnknownContainerAndPropertyRequestsFailWithoutEvents)
{
    DataContainerControllers controllers(properties, conflicts);
    DataSaveController saves(properties, controllers);
    saves.Initialize("Internal", "NoSuchBatcher");
    ASSERT_NE(saves.Batcher(), nullptr);
    int events = 0;
    saves.WillSaveContainer().Add([&](const std::string&) { ++events; });
    saves.WillSaveProperty().Add([&](const std::string&) { ++events; });
    std::vector<std::pair<std::string, bool>> answers;
    saves.SaveContainer("Missing", false, [&](const std::string& key, bool ok) { answers.emplace_back(key, ok); });
    saves.SaveProperty("nothing", true, [&](const std::string& key, bool ok) { answers.emplace_back(key, ok); });
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"Missing", false}, {"nothing", false}}));
    EXPECT_EQ(events, 0);
}

} // namespace
} // namespace Mirvalen::Data
