// TableFont: a font whose metrics are a table — one advance and height for every unit it has, overrides per unit,
// and units it lacks. The deterministic font of layout tests; a FreeType font gives the same answers' shape from a
// real face.
//
//   auto font = std::make_shared<Platform::Text::TableFont>("Mono", 16, 18);   // own size 16, line height 18
//   font->SetDefaultMetrics({10, 12});
//   font->SetMetrics(u'W', {14, 12});
//   font->RemoveCharacters(u"\u05D0");                                         // no Hebrew alef
//   Platform::Text::FontRegistry::Register(font);
//
// A dynamic table font scales its metrics with the requested size relative to its own (rounded down); a bitmap one
// (SetDynamic(false)) always answers at its own size. Main thread only.
#pragma once

#include <map>
#include <set>

#include "platform/text/font.h"

namespace Platform::Text {

class TableFont final : public Font {
public:
    TableFont(std::string name, int fontSize, int lineHeight)
        : name(std::move(name)), fontSize(fontSize), lineHeight(lineHeight)
    {
    }

    void SetDynamic(bool value) { dynamic = value; }
    void SetDefaultMetrics(CharacterInfo metrics) { defaultMetrics = metrics; }
    void SetMetrics(char16_t unit, CharacterInfo metrics) { perUnit[unit] = metrics; }
    void RemoveCharacters(std::u16string_view units) { missing.insert(units.begin(), units.end()); }
    // The next preparations fail (a font that cannot build its glyph texture).
    void FailPreparation(bool value) { failPreparation = value; }

    const std::string& Name() const override { return name; }
    bool Dynamic() const override { return dynamic; }
    int FontSize() const override { return fontSize; }
    int LineHeight() const override { return lineHeight; }
    bool HasCharacter(char16_t unit) const override { return !missing.contains(unit); }
    bool RequestCharactersInTexture(std::u16string_view, int, FontStyle) override { return !failPreparation; }
    std::optional<CharacterInfo> GetCharacterInfo(char16_t unit, int size, FontStyle style) override;

private:
    std::string name;
    int fontSize;
    int lineHeight;
    bool dynamic = true;
    bool failPreparation = false;
    CharacterInfo defaultMetrics{10, 12};
    std::map<char16_t, CharacterInfo> perUnit;
    std::set<char16_t> missing;
};

} // namespace Platform::Text
