// Labels on a canvas of the interface model, with the framework started: what the draw list shows, the scale at
// the label's font size, its content forms and its reactions to language and rectangle changes.
#include <gtest/gtest.h>

#include <locale>

#include "platform/engine/game_object.h"
#include "platform/text/table_font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "presentation/localization/internal/bidi_reorderer.h"
#include "presentation/localization/label.h"
#include "presentation/localization/localization_test_fixture.h"
#include "presentation/localization/localized_text_component.h"

namespace Mirvalen::Localization::Testing {
namespace {

// A decimal comma and a group dot: what a German device's number forms would be.
struct CommaDecimal final : std::numpunct<char> {
    // std::numpunct is what number streams ask for their signs, so a std::locale built with this
    // facet makes stream formatting and parsing differ from the classic "1.5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the byte value 3, not the digit '3': groups of three digits, so a stream
    // would write 1000 as "1.000".
    std::string do_grouping() const override { return "\3"; }
};

// Builds one label under a canvas for each test. The pointers are borrowed from components that
// their game objects hold; the font is shared with the registry.
class LabelTest : public LocalizationTest {
protected:
    // The font is registered and the framework started before the label component is added, so
    // font name and translations can be resolved from its first use.
    void SetUp() override
    {
        // The advance of 10 belongs to the font's size of 16 and scales with it: at 37 a unit is
        // 10 x 37 / 16 = 23.125, taken as 23.
        mono->SetDefaultMetrics({10, 12});
        Platform::Text::FontRegistry::Register(mono);
        Start(StandardNode(), false);
        auto& canvasObject = Platform::GameObject::Create("Canvas");
        canvas = &canvasObject.AddComponent<Platform::Canvas>();
        canvasObject.AddComponent<Platform::RectTransform>();
        auto& caption = Platform::GameObject::Create("Caption", &canvasObject.GetTransform());
        rect = &caption.AddComponent<Platform::RectTransform>();
        rect->sizeDelta = {200, 40};
        text = &caption.AddComponent<Platform::UI::Text>();
        text->font = "Mono";
        label = &caption.AddComponent<Label>();
        label->defaultFontSize = 16;
    }
    // Fetches the draw list anew and gives its first text command, or null if nothing is drawn.
    // The list is static so that the pointer outlives the call, but the next call overwrites it;
    // the tests therefore call this again for each check instead of keeping the pointer.
    const Platform::DrawCommand* Drawn() const
    {
        static Platform::DrawList list;
        list = canvas->GetDrawList();
        for (const auto& command : list)
            if (command.kind == Platform::DrawCommand::Kind::Text) return &command;
        return nullptr;
    }

    std::shared_ptr<Platform::Text::TableFont> mono = std::make_shared<Platform::Text::TableFont>("Mono", 16, 18);
    Platform::Canvas* canvas = nullptr;
    Platform::RectTransform* rect = nullptr;
    Platform::UI::Text* text = nullptr;
    Label* label = nullptr;
};

TEST_F(LabelTest, TheDrawListShowsTheTranslatedTextAtTheFittedSize)
{
    label->SetText("NEXT");
    // An ASSERT, because the checks below dereference the result and a null has to end the test
    // here.
    ASSERT_NE(Drawn(), nullptr);
    EXPECT_EQ(Drawn()->text, "NEXT");
    EXPECT_EQ(Drawn()->fontSize, 16);
    EXPECT_EQ(Drawn()->font, "Mono");
    // Four units of 10 at size 16 give 40.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 40.0f);
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 19.0f);

    Service()->SetActiveLanguage("Turkish");
    // Read without a Frame() after the switch: the new language must show in the draw list at
    // once.
    EXPECT_EQ(Drawn()->text, "İLERİ");

    // At size 37 each unit is 23 wide: 115 for the text. A rectangle half as wide re-lays out on the next frame.
    rect->sizeDelta = {200, 100};
    Frame();
    label->SetDefaultFontSize(37);
    label->SetTextDirectly("abcde");
    EXPECT_EQ(Drawn()->fontSize, 37);
    // 57.5 is half of the 115 the text needs, so the scale becomes 0.5 and 37 x 0.5 = 18.5 is cut
    // to 18.
    rect->sizeDelta = {57.5f, 100};
    Frame();
    EXPECT_EQ(Drawn()->fontSize, 18) << "floor(37 x 0.5)";
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 115.0f) << "measured at scale 1";
}

// SetTextDirectly has to drop the key set before it; otherwise the switch to Arabic would replace
// "3/12" with the translation of NEXT.
TEST_F(LabelTest, ReadyTextStaysThroughALanguageChange)
{
    label->SetText("NEXT");
    label->SetTextDirectly("3/12");
    Service()->SetActiveLanguage("Arabic");
    EXPECT_EQ(label->Text(), "3/12");
    label->SetText("NEXT");
    // The expected text is in display order: a right-to-left mark, then the word's letters from
    // last to first in their joined presentation forms.
    EXPECT_EQ(Internal::ToUtf16(label->Text()), u"\u200F\uFEF2\uFEDF\uFE8E\uFE98\uFEDF\uFE8D");
}

TEST_F(LabelTest, NumberContentIsInvariantUnderACommaDecimalLocale)
{
    // The locale object takes over the new facet and deletes it. The checks below are EXPECTs, so
    // a failing one still reaches the last line, which puts the previous locale back for later
    // tests.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The label holds both an int and a float container; going through a reference to one base
    // picks which Content and SetContent are meant.
    auto& integers = static_cast<IContentContainer<int>&>(*label);
    auto& floats = static_cast<IContentContainer<float>&>(*label);
    integers.SetContent(42);
    EXPECT_EQ(integers.Content(), 42);
    floats.SetContent(1.5f);
    EXPECT_EQ(label->Text(), "1.5");
    EXPECT_FLOAT_EQ(floats.Content(), 1.5f);
    // The comma is read as a group sign and the dot as the decimal one, giving 1000.5 despite the
    // global locale.
    label->SetTextDirectly("1,000.5");
    EXPECT_FLOAT_EQ(floats.Content(), 1000.5f);
    // A number followed by other characters counts as no number: the result is 0, not the leading
    // 4.
    label->SetTextDirectly("4x");
    EXPECT_EQ(integers.Content(), 0);
    EXPECT_FLOAT_EQ(floats.Content(), 0.0f);
    std::locale::global(previous);
}

// Formatting a malformed table text throws in the controller, so the label has to catch it, show
// the raw text and log an error.
TEST_F(LabelTest, UnbalancedBracesInATableNeverThrowOutOfALabel)
{
    // Changes the entry in the live configuration tree; lookups read that tree, so no reload is
    // needed.
    Core::Config()->GetProperty("localization/languageTranslationsCollection/english/NEXT")->SetValue("{NEXT");
    EXPECT_NO_THROW(label->SetText("NEXT", "1"));
    EXPECT_EQ(label->Text(), "{NEXT");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Incorrect parameters count (1) in label"));
}

TEST_F(LabelTest, TextSetterAdoptsItsOlderKeyAndFollowsLanguageChanges)
{
    auto& object = Platform::GameObject::Create("Banner");
    auto& setter = object.AddComponent<LocalizedTextSetter>();
    setter.localizedStringKey = "NEXT";
    std::vector<std::string> shown;
    // Subscribed before the first frame, so that the text set during that frame is recorded too.
    setter.TextChanged().Add([&](const std::string& value) { shown.push_back(value); });
    Frame();
    EXPECT_TRUE(setter.localizedStringKey.empty());
    EXPECT_TRUE(setter.RegisteredInLocalizationService());
    // Guards back(), which is undefined on an empty vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "NEXT");
    Service()->SetActiveLanguage("German");
    EXPECT_EQ(shown.back(), "WEITER");

    auto& both = Platform::GameObject::Create("Both");
    auto& filled = both.AddComponent<LocalizedTextSetter>();
    filled.localizedStringKey = "OLD";
    // With both keys filled, the entry wins: GOAL stays, and OLD is merely named in the error log.
    filled.Text().localizedEntry = LocalizedEntry("GOAL");
    Frame();
    EXPECT_EQ(filled.Text().localizedEntry.localizedStringKey, "GOAL");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "contains legacy localization key (OLD)"));
}

} // namespace
} // namespace Mirvalen::Localization::Testing
