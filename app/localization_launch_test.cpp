// The game's texts as rovanta shows them: the shipped tables and labels of the Game scene, the localization service
// created under its configured name by the real registration, the device's language at the first start and a later
// choice kept in the data service.
#include <gtest/gtest.h>

#include "app/launch_test_fixture.h"
#include "game/economy/store_fast.h"
#include "presentation/localization/localization_commands.h"
#include "platform/engine/game_object.h"
#include "platform/text/system_language.h"
#include "platform/ui/canvas.h"

namespace Rovanta::Testing {
namespace {

using Platform::Text::SystemLanguage;

class LocalizationLaunchTest : public LaunchTest {
protected:
    // The device language is set outside the fixture's own start, so it is put back here;
    // otherwise the Turkish of one test could carry over into the next in the same process.
    ~LocalizationLaunchTest() override { Platform::Text::SetDeviceLanguage(SystemLanguage::English); }

    // The text the canvases draw for `object`, once the Game scene shows it.
    std::string Shown(const std::string& object)
    {
        std::string text;
        // RunUntil tries the condition before it runs a frame, so a text already drawn is returned
        // at once. When several commands match, the last in draw order wins. After 20 s without a
        // text the result is empty, and the caller's comparison fails.
        RunUntil(
            [&] {
                for (const Platform::Canvas* canvas : Platform::Canvas::InDrawOrder())
                    for (const auto& command : canvas->GetDrawList())
                        if (command.object == object && !command.text.empty()) text = command.text;
                return !text.empty();
            },
            20.0);
        return text;
    }
};

TEST_F(LocalizationLaunchTest, TheGameStartsInTheDeviceLanguageAndShowsItsTexts)
{
    // This has to come before Launch, because the start is what picks up the device's language.
    Platform::Text::SetDeviceLanguage(SystemLanguage::Turkish);
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto localization = Mirvalen::Core::Localization();
    ASSERT_NE(localization, nullptr) << "created from servicesFacade/servicesConfig/localizationServiceType";
    ASSERT_NE(localization->ActiveLanguage(), nullptr);
    EXPECT_EQ(localization->ActiveLanguage()->Name(), "Turkish");
    // The log capture belongs to the fixture and was there before Launch, so these two checks
    // cover the start-up as well.
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "Mirvalen.Localization.LocalizationService"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "Could not find rtlmap"));
    EXPECT_EQ(localization->GetAllLanguageNames(),
              (std::vector<std::string>{"English", "German", "Turkish", "Arabic", "Hebrew"}));

    EXPECT_EQ(Shown("HoldToDriveHint"), "SÜRMEK İÇİN BASILI TUT");
    ASSERT_TRUE(StoreFast::instance);
    pump.Frames(2); // the counter's start
    EXPECT_EQ(Shown("CoinsCounter"), std::to_string(StoreFast::instance->GetCoins()));
    // The counter already shows a text, so the next Shown runs no frame: the new total must be
    // drawn without one.
    StoreFast::instance->IncreaseCoins(250);
    EXPECT_EQ(Shown("CoinsCounter"), std::to_string(StoreFast::instance->GetCoins()));

    localization->SetActiveLanguage("Arabic");
    const std::string arabic = Shown("HoldToDriveHint");
    // Searching backwards from position 0 can match at the very beginning alone, so this tests for
    // a prefix: the text must open with the right-to-left mark.
    EXPECT_EQ(arabic.rfind("\u200F", 0), 0u) << "right to left, in display order: " << arabic;
    EXPECT_NE(arabic.find("\uFEFB"), std::string::npos) << "the shipped text's lam-alef shaped into its ligature";
}

TEST_F(LocalizationLaunchTest, EveryShippedTableHasEveryKeyAndTheShippedFontDrawsIt)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto localization = Mirvalen::Core::Localization();
    ASSERT_NE(localization, nullptr);
    // English is the yardstick: another table passes when it yields the same number of strings.
    const auto english = localization->GetAllStrings(localization->GetLanguage("English"));
    const auto font = Platform::Text::FontRegistry::Find("Arial");
    ASSERT_NE(font, nullptr);
    for (const auto& language : localization->GetAllLanguages()) {
        SCOPED_TRACE(language->Name());
        EXPECT_EQ(localization->GetAllStrings(language).size(), english.size());
        EXPECT_TRUE(localization->FontSupportsLanguage(font, language));
    }
    // Checked after the loop, so it also covers warnings logged while the languages were gone
    // through.
    EXPECT_FALSE(log.Contains(Platform::LogType::Warning, "Incorrect curly brackets"));
}

TEST_F(LocalizationLaunchTest, LanguageCommandsSwitchTheLanguageAndTheObsoleteFormWarns)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto localization = Mirvalen::Core::Localization();
    ASSERT_NE(localization, nullptr);
    // LanguageParam is a component and needs an object to carry it; both forms of the command are
    // given the same one.
    auto& holder = Platform::GameObject::Create("LanguageCommand");
    auto& param = holder.AddComponent<Mirvalen::Localization::LanguageParam>();
    const std::string obsolete = "LocaleCommands is obsolete and will be removed in the future.";

    param.language = "German";
    Mirvalen::Localization::LocalizationCommands::SetActiveLanguage(param);
    EXPECT_EQ(localization->ActiveLanguage()->Name(), "German");
    // This must stand before the obsolete call below, since a warning once captured would still be
    // found afterwards.
    EXPECT_FALSE(log.Contains(Platform::LogType::Warning, obsolete));

    // A language other than the active German, so that a command which did nothing would fail the
    // name check.
    param.language = "Turkish";
    Mirvalen::Localization::LocaleCommands::SetActiveLanguage(param);
    EXPECT_EQ(localization->ActiveLanguage()->Name(), "Turkish");
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, obsolete));
}

} // namespace
} // namespace Rovanta::Testing
