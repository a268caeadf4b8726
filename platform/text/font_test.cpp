/*
 * Checks fonts through measuring, drawing and registry lookup, once with the face found as "Arial"
 * and once with table fonts filled by hand. Glyphs of the real face are mostly compared with one
 * another or with themselves at another size, since their exact pixel counts belong to the font
 * file. The table font's numbers are exact because its metrics are set or defaulted and scaled in
 * integers. The tests share the registry, which is emptied of their changes after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/font.h"
#include "platform/text/table_font.h"

namespace Platform::Text {
namespace {

class FontTest : public ::testing::Test {
protected:
    // Without the reset, a font registered by one test could still be found by name in the next.
    void TearDown() override { FontRegistry::Reset(); }
};

TEST_F(FontTest, ShippedDefaultFaceMeasuresRealGlyphs)
{
    const auto font = FontRegistry::Find("Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->Dynamic());
    EXPECT_EQ(font->Name(), "Arial");
    EXPECT_GT(font->LineHeight(), 0);
    // The face covers the game's scripts: Latin, Turkish, Hebrew and Arabic presentation forms.
    for (const char16_t unit : std::u16string(u"Aİş\u05D0\uFEFB\u0644"))
        EXPECT_TRUE(font->HasCharacter(unit)) << static_cast<int>(unit);
    EXPECT_FALSE(font->HasCharacter(u'\u4E2D'));

    const auto narrow = font->GetCharacterInfo(u'i', 32, FontStyle::Normal);
    const auto wide = font->GetCharacterInfo(u'W', 32, FontStyle::Normal);
    const auto wideSmall = font->GetCharacterInfo(u'W', 16, FontStyle::Normal);
    ASSERT_TRUE(narrow && wide && wideSmall);
    EXPECT_LT(narrow->advance, wide->advance);
    // Both advances are rounded to whole pixels and doubling the small one doubles its rounding
    // error, so exact equality cannot be asked for.
    EXPECT_NEAR(wide->advance, 2 * wideSmall->advance, 1);
    EXPECT_GT(wide->glyphHeight, 0);
    EXPECT_FALSE(font->GetCharacterInfo(u'\u4E2D', 32, FontStyle::Normal));
    EXPECT_EQ(FontRegistry::Find("Arial"), font);
    EXPECT_EQ(FontRegistry::Find("No Such Face"), nullptr);
}

TEST_F(FontTest, ShippedFaceDrawsGlyphsPlacedOnTheBaselineAndTableFontsDrawNone)
{
    const auto font = FontRegistry::Find("Arial");
    ASSERT_NE(font, nullptr);
    const auto h = font->RenderGlyph(U'H', 32);
    const auto g = font->RenderGlyph(U'g', 32);
    ASSERT_TRUE(h && g);
    ASSERT_EQ(h->coverage.size(), static_cast<std::size_t>(h->width * h->height));
    EXPECT_GT(std::count(h->coverage.begin(), h->coverage.end(), 255), h->width) << "solid stems";
    // The top is measured up from the baseline, so a glyph standing on it has a top about equal to
    // its height, while one with a descender has more rows than its top.
    EXPECT_NEAR(h->top, h->height, 1) << "a capital stands on the baseline";
    EXPECT_GT(g->height, g->top) << "a descender reaches below it";
    EXPECT_EQ(h->advance, font->GetCharacterInfo(u'H', 32, FontStyle::Normal)->advance);
    // Drawing at one size leaves the measuring at another as it was.
    EXPECT_NEAR(font->GetCharacterInfo(u'M', 16, FontStyle::Normal)->advance * 2,
                font->GetCharacterInfo(u'M', 32, FontStyle::Normal)->advance, 2);
    EXPECT_FALSE(font->RenderGlyph(U'\u4E2D', 32));
    // TableFont does not override RenderGlyph, so the base class gives this answer.
    EXPECT_FALSE(std::make_shared<TableFont>("Mono", 16, 18)->RenderGlyph(U'W', 16));
}

TEST_F(FontTest, TableFontScalesDynamicMetricsAndKeepsBitmapOnes)
{
    auto font = std::make_shared<TableFont>("Mono", 16, 18);
    font->SetMetrics(u'W', {16, 12});
    font->RemoveCharacters(u"x");
    // The override scales as 16 * 32 / 16 = 32; on the next line the default advance scales as 10
    // * 8 / 16 = 5.
    EXPECT_EQ(font->GetCharacterInfo(u'W', 32, FontStyle::Normal)->advance, 32);
    EXPECT_EQ(font->GetCharacterInfo(u'a', 8, FontStyle::Normal)->advance, 5);
    EXPECT_FALSE(font->GetCharacterInfo(u'x', 16, FontStyle::Normal));
    font->SetDynamic(false);
    EXPECT_EQ(font->GetCharacterInfo(u'W', 32, FontStyle::Normal)->advance, 16);
    FontRegistry::Register(font);
    EXPECT_EQ(FontRegistry::Find("Mono"), font);
}

} // namespace
} // namespace Platform::Text
