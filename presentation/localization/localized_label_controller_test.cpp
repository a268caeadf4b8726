// The label pipeline over a table font (every unit 10 wide, 12 high, own size 16, line height 18): word splitting,
// shrinking, the wrap search, right-to-left joining and measuring; and the same label over the shipped face.
#include <gtest/gtest.h>

#include "platform/text/table_font.h"
#include "presentation/localization/internal/bidi_reorderer.h"
#include "presentation/localization/localization_test_fixture.h"
#include "presentation/localization/localized_label_controller.h"

namespace Mirvalen::Localization::Testing {
namespace {

using Internal::ToUtf16;
using Internal::ToUtf8;

// A label as the pipeline sees it: a box, a font and the results it is handed.
class BoxLabel final : public ILocalizedLabel {
public:
    Platform::Event<ILocalizedLabel&>& FontChanged() override { return fontChanged; }
    float MaximumWidth() const override { return width; }
    float MaximumHeight() const override { return height; }
    float LineSpacing() const override { return 1.0f; }
    int FontSize() const override { return fontSize; }
    bool Resize() const override { return true; }
    bool IsActive() const override { return true; }
    bool SupportRichText() const override { return richText; }
    bool AlwaysApplyBiDi() const override { return false; }
    void SetAlwaysApplyBiDi(bool) override {}
    FontPtr Font() const override { return font; }
    void SetFont(FontPtr value) override
    {
        // Raises the event before the font is replaced, so a handler that reads Font still gets
        // the old one.
        fontChanged.Invoke(*this);
        font = std::move(value);
    }
    Platform::Text::FontStyle FontStyle() const override { return Platform::Text::FontStyle::Normal; }
    const Platform::GameObject* Context() const override { return nullptr; }
    float FontPixelScale() const override { return 1.0f; }
    void ApplyScale(float value) override { scale = value; }
    void SetText(const std::string& value) override { text = value; }
    void Updated() override { ++updates; }

    float width = 1000.0f;
    float height = 1000.0f;
    int fontSize = 16;
    bool richText = false;
    FontPtr font;
    // Starts at 0, so an expected scale of 1 proves that ApplyScale ran.
    float scale = 0.0f;
    std::string text;
    int updates = 0;
    Platform::Event<ILocalizedLabel&> fontChanged;
};

class LabelControllerTest : public LocalizationTest {
protected:
    // The font goes into the box before a test calls Initialize, because the controller takes its
    // initial font from the label at that moment; without one it would not lay out.
    void SetUp() override
    {
        mono->SetDefaultMetrics({10, 12});
        box.font = mono;
        Start(StandardNode(), false);
    }
    std::vector<std::string> Words(const Paragraph& paragraph)
    {
        std::vector<std::string> words;
        for (const Word& word : paragraph.words) words.push_back(word.isNewLine ? "|" : ToUtf8(word.rawLogicalString));
        return words;
    }
    // Initialize only prepares the controller; the setter after it does the layout, so box holds
    // the results when Show returns.
    void Show(const std::string& text)
    {
        controller.Initialize(&box);
        controller.SetNonLocalizedText(text);
    }

    std::shared_ptr<Platform::Text::TableFont> mono = std::make_shared<Platform::Text::TableFont>("Mono", 16, 18);
    BoxLabel box;
    // Declared after box and so destroyed before it: the controller keeps a raw pointer to the
    // label.
    LocalizedLabelController controller;
};

TEST_F(LabelControllerTest, SplitsWordsAtBreaksAndJoinsThemAgain)
{
    // MeasureWord takes the font from the label, so without this each word would have advance 0.
    controller.Initialize(&box);
    struct Case {
        std::u16string text;
        std::vector<std::string> words;
        std::u16string joined;
    };
    // The cases in turn: a plain space, a run of spaces that becomes one, a full-width comma that
    // stays on its word with no space behind it, and a carriage return with and without line feed,
    // both joined as one line feed.
    const std::vector<Case> cases{
        {u"two words", {"two", "words"}, u"two words"},
        {u"two  spaces", {"two", "spaces"}, u"two spaces"},
        {u"\u4E2D\u6587\uFF0C\u6E38\u620F", {"\u4E2D\u6587\uFF0C", "\u6E38\u620F"}, u"\u4E2D\u6587\uFF0C\u6E38\u620F"},
        {u"one\r\ntwo\rthree", {"one", "|", "two", "|", "three"}, u"one\ntwo\nthree"},
    };
    for (const Case& c : cases) {
        const Paragraph structure = controller.GetLogicalTextStructure(c.text, 10);
        EXPECT_EQ(Words(structure), c.words);
        EXPECT_EQ(LocalizedLabelController::BuildText(structure), c.joined);
    }
    // The lines measure 20 + 10 + 20 = 50 and 60, so the second, a single word, sets both maxima.
    const Paragraph lines = controller.GetLogicalTextStructure(u"ab cd\nefghij", 10);
    EXPECT_EQ(lines.lines, 2);
    EXPECT_EQ(lines.longestLineLength, 60);
    EXPECT_EQ(lines.longestWordLength, 60);
}

TEST_F(LabelControllerTest, FitsAtScaleOneOrShrinksWithoutWrappingWhenNotAllowed)
{
    box.width = 200;
    box.height = 100;
    Show("four five");
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
    EXPECT_EQ(box.text, "four five");
    // 9 units of 10 at scale 1: 90 wide; 16 x (18 + 1) / 16 high.
    EXPECT_FLOAT_EQ(controller.PreferredWidth(), 90.0f);
    EXPECT_FLOAT_EQ(controller.PreferredHeight(), 19.0f);

    box.width = 45;
    // The controller cannot see that the box changed, so it has to be told. The text may not wrap,
    // so 45 / 90 gives scale 0.5.
    controller.MarkDirty();
    EXPECT_FLOAT_EQ(box.scale, 0.5f);
    EXPECT_EQ(box.text, "four five");
    EXPECT_FLOAT_EQ(controller.PreferredWidth(), 90.0f) << "preferred sizes stay at scale 1";
}

TEST_F(LabelControllerTest, WrapSearchKeepsTheBestScaleWithinTheLineLimit)
{
    controller.wrapMode = WrapMode::Allowed;
    box.width = 100;
    box.height = 100;
    Show("aaaa bbbb cccc dddd eeee ffff");   // 290 wide on one line
    EXPECT_EQ(box.text, "aaaa bbbb\ncccc dddd\neeee ffff");
    EXPECT_FLOAT_EQ(box.scale, 1.0f);

    controller.maxWrapLines = 2;
    // The wrap into three lines ends the search, which leaves the best one with two: 3 x 40 + 2 x
    // 10 = 140 wide.
    controller.MarkDirty();
    EXPECT_EQ(box.text, "aaaa bbbb cccc\ndddd eeee ffff") << "three lines are never chosen";
    EXPECT_FLOAT_EQ(box.scale, 100.0f / 140.0f);

    // Wide enough, too low for two lines: every wrap scores worse, the text stays on one line.
    controller.maxWrapLines = 0;
    box.width = 280;
    box.height = 19;
    // Two lines are 38 high and scale to 19 / 38 = 0.5, below the 280 / 290 = 0.97 of the single
    // line.
    controller.MarkDirty();
    EXPECT_EQ(box.text, "aaaa bbbb cccc dddd eeee ffff");
    EXPECT_FLOAT_EQ(box.scale, 280.0f / 290.0f);
}

TEST_F(LabelControllerTest, RightToLeftLinesAreShownInDisplayOrderEachWithALeadingMark)
{
    controller.wrapMode = WrapMode::Allowed;
    box.width = 50;
    box.height = 100;
    // Three words of 20 with spaces are 80 wide. The first two take exactly the 50 of the box and
    // the third goes to a second line, so the text fits at scale 1.
    Show(ToUtf8(u"\u05D0\u05D1 \u05D2\u05D3 \u05D4\u05D5"));
    EXPECT_EQ(ToUtf16(box.text), u"\u200F\u05D3\u05D2 \u05D1\u05D0\n\u200F\u05D5\u05D4");
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
    EXPECT_FALSE(controller.UsingReplacementFont()) << "the inserted marks need no glyph";
}

TEST_F(LabelControllerTest, FormatErrorsAreShownRawAndMissingGlyphsTakeTheDefaultFont)
{
    Show("{0} of {1");
    // Show had no parameters and so did not format; the value given here makes the formatter read
    // the unclosed brace.
    controller.SetParameters(std::vector<std::string>{"3"});
    EXPECT_EQ(box.text, "{0} of {1");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Incorrect parameters count (1) in label"));

    controller.SetText("GOAL", std::vector<std::string>{"2"});
    EXPECT_EQ(box.text, "Score 2 Goals");
    // The list has one entry, so index 3 is reached over two empty strings.
    controller.SetParameterValue(3, "x");
    EXPECT_EQ(controller.parameters, (std::vector<std::string>{"2", "", "", "x"}));

    auto fallback = std::make_shared<Platform::Text::TableFont>("Fallback", 16, 18);
    FontUtility::SetDefaultFont(fallback);
    mono->RemoveCharacters(u"\u00DF");
    // Raw text takes the ValidateText path, so a character missing from the font is enough to
    // change fonts.
    controller.SetNonLocalizedText("Fuß");
    EXPECT_EQ(box.font, fallback);
    EXPECT_TRUE(controller.UsingReplacementFont());
}

TEST_F(LabelControllerTest, BitmapFontsMeasureWithTheLabelSizeOverTheirOwn)
{
    mono->SetDynamic(false);
    box.fontSize = 32;
    Show("abc");
    // k = 32 / 16: width 2 x 30, height 2 x line height 18.
    EXPECT_FLOAT_EQ(controller.PreferredWidth(), 60.0f);
    // The line-height offset plays no part for a bitmap font: 2 x 18 = 36, not 2 x 19.
    EXPECT_FLOAT_EQ(controller.PreferredHeight(), 36.0f);
}

TEST_F(LabelControllerTest, RichTextTagsAreNotMeasured)
{
    EXPECT_EQ(LocalizedLabelController::StripRichText(u"<b>go</b> <color=#ff0000>red</color> <size=40>x</size>"),
              u"go red x");
    // Neither is a tag: the first bracket has no name after it, the second no value after the
    // equals sign.
    EXPECT_EQ(LocalizedLabelController::StripRichText(u"a < b <c=> d"), u"a < b <c=> d");
}

TEST_F(LabelControllerTest, TheShippedFaceMeasuresLikeATableOfItsOwnAdvances)
{
    const auto face = Platform::Text::FontRegistry::Find("Arial");
    ASSERT_NE(face, nullptr);
    // The table has the name of the face, so GetRealLineHeight finds the same configured offset
    // for both.
    auto table = std::make_shared<Platform::Text::TableFont>("Arial", face->FontSize(), face->LineHeight());
    for (const char16_t unit : std::u16string(u"WAVE go")) {
        const auto info = face->GetCharacterInfo(unit, box.fontSize, Platform::Text::FontStyle::Normal);
        ASSERT_TRUE(info);
        table->SetMetrics(unit, *info);
    }
    box.font = face;
    Show("WAVE go");
    const float realWidth = controller.PreferredWidth();
    const float realHeight = controller.PreferredHeight();
    LocalizedLabelController twin;
    BoxLabel twinBox;
    twinBox.font = table;
    twin.Initialize(&twinBox);
    twin.SetNonLocalizedText("WAVE go");
    EXPECT_GT(realWidth, 0.0f);
    EXPECT_FLOAT_EQ(twin.PreferredWidth(), realWidth);
    EXPECT_FLOAT_EQ(twin.PreferredHeight(), realHeight);
    EXPECT_FLOAT_EQ(realHeight, 16.0f * (static_cast<float>(face->LineHeight()) + 0.94873f) / 16.0f)
        << "the configured line-height offset of the default face";
    // The twin is a local that registered itself by address, so it unregisters before it goes out
    // of scope.
    twin.Deinitialize();
}

} // namespace
} // namespace Mirvalen::Localization::Testing
