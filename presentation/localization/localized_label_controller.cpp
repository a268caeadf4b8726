/*
 * Turns a label's key or raw text into the string and scale the label shows. Setters store their
 * input and end in MarkDirty, which calls UpdateIfDirty, the pipeline itself. There the text is
 * split and measured in logical order, wrapped or shrunk by a search over line widths, joined
 * again and only then put into display order. The label, initial font and dirty flag live in the
 * shared run state, and a layout that cannot run yet leaves the flag set for a later call.
 */
#include "presentation/localization/localized_label_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <unicode/uchar.h>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/string_format.h"
#include "presentation/localization/font_utility.h"
#include "presentation/localization/internal/bidi_reorderer.h"
#include "presentation/localization/localization_config_node.h"

namespace Mirvalen::Localization {

// The marker has no width and counts as whitespace, so loops must test isNewLine before
// isNonWhitespace or they would drop the break.
const Word Word::NewLine{u"", false, 0, true, 0, false};

namespace {

// The engine's float epsilon: the smallest positive float, so "within epsilon" is equality in practice.
constexpr float FloatEpsilon = std::numeric_limits<float>::denorm_min();

// These marks end a word and stay part of it, with no space after it; the exclusive breaks below
// are dropped from the word.
bool IsInclusiveBreak(char16_t c) { return c == u'\uFF0C' || c == u'\u3002' || c == u'\u3001'; }
bool IsExclusiveBreak(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool IsWordCharacter(char16_t c)
{
    return u_isalnum(c) || u_charType(c) == U_CONNECTOR_PUNCTUATION || u_charType(c) == U_NON_SPACING_MARK;
}

using Internal::BiDiReorderer;

std::vector<Utility::FormatArg> Arguments(const std::vector<std::string>& values)
{
    return std::vector<Utility::FormatArg>(values.begin(), values.end());
}

} // namespace

// The label is kept as a raw pointer and has to outlive its use here. Nothing is laid out yet: the
// state starts dirty, and the next setter or UpdateIfDirty does the first layout.
void LocalizedLabelController::Initialize(ILocalizedLabel* label)
{
    run->label = label;
    run->initialFont = label ? label->Font() : nullptr;
    run->usingReplacementFont = false;
    RegisterToLanguageChanges();
}

void LocalizedLabelController::Deinitialize() { UnregisterFromLanguageChanges(); }

void LocalizedLabelController::RegisterToLanguageChanges()
{
    // The flag is set by the OnRegistered callback and not here, so a call made while there is no
    // service can be repeated later.
    if (run->registered) return;
    if (const auto service = Core::GetService<ILocalizationService>()) service->RegisterILanguageChangeObserver(this);
}

void LocalizedLabelController::UnregisterFromLanguageChanges()
{
    if (!run->registered) return;
    if (const auto service = Core::GetService<ILocalizationService>())
        service->UnregisterILanguageChangeObserver(this);
}

void LocalizedLabelController::MarkDirty()
{
    run->isDirty = true;
    UpdateIfDirty();
}

void LocalizedLabelController::SetText(std::string key)
{
    useNonLocalizedTextInput = false;
    localizedStringKey = std::move(key);
    MarkDirty();
}

void LocalizedLabelController::SetText(std::string key, std::span<const std::string> values)
{
    useNonLocalizedTextInput = false;
    localizedStringKey = std::move(key);
    // SetParameters ends in MarkDirty, so text and values go into one layout; marking dirty before
    // it would format the new text with the old values.
    SetParameters(values);
}

void LocalizedLabelController::SetNonLocalizedText(std::string text)
{
    useNonLocalizedTextInput = true;
    nonLocalizedText = std::move(text);
    MarkDirty();
}

void LocalizedLabelController::SetNonLocalizedText(std::string text, std::span<const std::string> values)
{
    useNonLocalizedTextInput = true;
    nonLocalizedText = std::move(text);
    SetParameters(values);
}

void LocalizedLabelController::SetParameters(std::span<const std::string> values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i < parameters.size())
            parameters[i] = values[i];
        else
            parameters.push_back(values[i]);
    }
    MarkDirty();
}

void LocalizedLabelController::SetParameterValue(int index, std::string parameterValue)
{
    if (index < 0) {
        Exceptions::Throw(ArgumentException("Index has to be greater than 0", "idx"));
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at < parameters.size()) {
        parameters[at] = std::move(parameterValue);
    } else {
        parameters.resize(at);
        parameters.push_back(std::move(parameterValue));
    }
    MarkDirty();
}

void LocalizedLabelController::SetInitialFont(ILocalizedLabel::FontPtr font)
{
    run->initialFont = std::move(font);
    MarkDirty();
}

void LocalizedLabelController::SetUseLanguageFontForNonLocalized(bool value)
{
    if (value == useLanguageFontForNonLocalized) return;
    useLanguageFontForNonLocalized = value;
    MarkDirty();
}

void LocalizedLabelController::SetAlwaysApplyBiDi(bool value)
{
    if (value == alwaysApplyBiDi) return;
    alwaysApplyBiDi = value;
    MarkDirty();
}

// Without parameters the formatter is not called for raw text, so its braces are shown as written.
// When formatting fails, the error is logged and the plain text returned, so the label still shows
// something.
std::string LocalizedLabelController::TranslatedString() const
{
    const auto logFormatError = [&](const std::exception& error) {
        Log::ErrorFormat(FilteredLogger::LogContext(run->label ? run->label->Context() : nullptr),
                         "Incorrect parameters count ({0}) in label using translated string key \"{1}\". "
                         "FormatException message: {2}",
                         parameters.size(), localizedStringKey, error.what());
    };
    if (useNonLocalizedTextInput) {
        if (parameters.empty()) return nonLocalizedText;
        try {
            return Utility::FormatList(nonLocalizedText, Arguments(parameters));
        } catch (const Utility::FormatException& error) {
            logFormatError(error);
            return nonLocalizedText;
        }
    }
    const auto service = Core::GetService<ILocalizationService>();
    if (!service) return localizedStringKey;
    if (parameters.empty()) return service->GetString(localizedStringKey);
    try {
        return service->GetStringFormat(localizedStringKey, parameters);
    } catch (const Utility::FormatException& error) {
        logFormatError(error);
        return service->GetString(localizedStringKey);
    }
}

void LocalizedLabelController::UpdateIfDirty()
{
    ILocalizedLabel* label = run->label;
    if (!run->isDirty || !label || !label->IsActive() || !run->initialFont) return;
    RegisterToLanguageChanges();
    if (!Core::IsInitialized()) return;

    const auto service = Core::GetService<ILocalizationService>();
    const LanguagePtr active = service ? service->ActiveLanguage() : nullptr;
    const Utility::CultureInfo culture = active ? active->CultureInfo() : Utility::CultureInfo::CurrentCulture();
    const std::u16string text = Internal::ToUtf16(Utility::TextUtility::ToCase(TranslatedString(), caseFormat, culture));
    const bool rightToLeft = Utility::TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(text));
    // The visual copy serves the font choice and the glyph request. The layout uses the logical
    // text, since wrapping a reordered string would put the last words on the first line.
    const std::u16string visual = rightToLeft ? BiDiReorderer::ToDisplayOrder(text) : text;

    if (!visual.empty()) {
        ILocalizedLabel::FontPtr chosen;
        // Raw text has no language to go by, so the font is judged by the characters to draw.
        // Translated text, or raw text that opts in, is judged by the active language.
        if ((useNonLocalizedTextInput && !useLanguageFontForNonLocalized) || !service || !active)
            chosen = FontUtility::ValidateText(run->initialFont, std::u16string_view(visual));
        else
            chosen = service->FontSupportsLanguage(run->initialFont, active) ? run->initialFont
                                                                              : FontUtility::DefaultFont();
        // The flag is written before SetFont, so a handler that runs inside that call already
        // reads the new value.
        if (chosen && label->Font() != chosen) {
            run->usingReplacementFont = chosen != run->initialFont;
            label->SetFont(chosen);
        }
    }
    const ILocalizedLabel::FontPtr font = label->Font();
    if (!font) return;
    const int fontSize = label->FontSize();
    const Platform::Text::FontStyle style = label->FontStyle();
    // Glyphs are requested before the words are measured. A failure is logged and the layout goes
    // on; a character without metrics then adds no width.
    if (!font->RequestCharactersInTexture(visual, fontSize, style)) {
        Log::Error("Could not fetch characters in font. Requested string in next log.", FilteredLogger::LogContext(label->Context()));
        Log::Error(Internal::ToUtf8(visual), FilteredLogger::LogContext(label->Context()));
    }
    const auto space = font->GetCharacterInfo(u' ', fontSize, style);
    const int spaceWidth = space ? space->advance : 0;

    const Paragraph structure = GetLogicalTextStructure(text, spaceWidth);
    const float realLineHeight = GetRealLineHeight(font.get());
    Paragraph shown;
    float scale = 1.0f;
    // An empty text still counts as one line, whose height could otherwise give a scale below 1.
    if (label->Resize() && !text.empty()) {
        const float resize = GetResizeScale(structure, spaceWidth, realLineHeight);
        if (resize < 1.0f) {
            std::tie(shown, scale) = WrapText(structure, resize, spaceWidth, realLineHeight);
        } else {
            shown = structure;
        }
    } else {
        shown = structure;
    }
    // Measured on the wrapped words but without the scale, so this is the size of the chosen lines
    // before shrinking.
    const auto [width, height] =
        CalculateBounds(*font, shown, label->LineSpacing(), fontSize, 1.0f, spaceWidth, realLineHeight);
    run->preferredWidth = width;
    run->preferredHeight = height;

    std::u16string joined = BuildText(shown);
    if (rightToLeft) joined = BiDiReorderer::ToDisplayOrder(std::move(joined));
    label->ApplyScale(scale);
    label->SetText(Internal::ToUtf8(joined));
    label->Updated();
    // Cleared last: each early return above leaves the flag set, so the layout is tried again
    // later.
    run->isDirty = false;
}

// Keeps the text as given and measures a copy as it will be drawn: without tags if the label
// supports rich text, and in display order. Whitespace alone gives advance 0.
Word LocalizedLabelController::MeasureWord(std::u16string_view text, bool appendSpace) const
{
    Word word;
    word.rawLogicalString = std::u16string(text);
    word.appendSpace = appendSpace;
    word.isNonWhitespace = std::any_of(text.begin(), text.end(), [](char16_t c) { return !u_isUWhiteSpace(c); });
    ILocalizedLabel* label = run->label;
    const ILocalizedLabel::FontPtr font = label ? label->Font() : nullptr;
    if (!word.isNonWhitespace || !font) return word;
    std::u16string measured = label->SupportRichText() ? StripRichText(text) : std::u16string(text);
    if (Utility::TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(measured)))
        measured = BiDiReorderer::ToDisplayOrder(std::move(measured));
    for (const char16_t c : measured) {
        // The direction marks the reorderer puts in are invisible: they take no room on the line.
        if (c == Internal::RightToLeftMark || c == Internal::LeftToRightMark) continue;
        const auto info = font->GetCharacterInfo(c, label->FontSize(), label->FontStyle());
        if (!info) continue;
        word.advance += info->advance;
        word.maxHeight = std::max(word.maxHeight, info->glyphHeight);
    }
    return word;
}

// Splits at hard breaks into lines and each line into words, with a NewLine marker between lines,
// so n lines have n - 1 markers. Empty text gives one line and no words; a trailing break adds an
// empty last line.
Paragraph LocalizedLabelController::GetLogicalTextStructure(std::u16string_view text, int spaceWidth) const
{
    Paragraph paragraph;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        std::size_t end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        const std::u16string_view line = text.substr(start, end - start);
        ++paragraph.lines;
        if (!first) paragraph.words.push_back(Word::NewLine);
        first = false;

        int lineLength = 0;
        int wordsOnLine = 0;
        const auto add = [&](std::u16string_view piece, bool appendSpace) {
            paragraph.words.push_back(MeasureWord(piece, appendSpace));
            lineLength += paragraph.words.back().advance;
            paragraph.longestWordLength = std::max(paragraph.longestWordLength, paragraph.words.back().advance);
            ++wordsOnLine;
        };
        std::size_t wordStart = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char16_t c = line[i];
            if (IsInclusiveBreak(c)) {
                add(line.substr(wordStart, i + 1 - wordStart), false);
                wordStart = i + 1;
            } else if (IsExclusiveBreak(c)) {
                if (i > wordStart) add(line.substr(wordStart, i - wordStart), true);
                wordStart = i + 1;
            } else if (i + 1 == line.size()) {
                // The line's last word has no break behind it. It may ask for a space, since
                // BuildText writes one only if another word follows on the line.
                add(line.substr(wordStart, i + 1 - wordStart), true);
            }
        }
        // One space per gap: two words of 20 with a space of 10 give 40 + 10 = 50. An empty line
        // gives minus one space, which max discards.
        paragraph.longestLineLength =
            std::max(paragraph.longestLineLength, lineLength + spaceWidth * (wordsOnLine - 1));
        if (end >= text.size()) break;
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return paragraph;
}

// The offset comes from the first entry with the font's name; without a configuration or a match
// it is 1, so a line height of 18 becomes 19.
float LocalizedLabelController::GetRealLineHeight(const Platform::Text::Font* font) const
{
    if (!font) return 0.0f;
    const auto config = Core::Config();
    const auto node =
        config && config->ContainsPropertyTreeKey(LocalizationConfigNode::ConfigKey)
            ? config->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::ConfigKey)
            : nullptr;
    const float lineHeight = static_cast<float>(font->LineHeight());
    if (!node) return lineHeight + 1.0f;
    for (const FontConfiguration& entry : node->fontsConfiguration)
        if (entry.fontName == font->Name()) return lineHeight + entry.lineHeightOffset;
    return lineHeight + 1.0f;
}

// Widest line by number of lines. A dynamic font's advances count as already at the label's size;
// a bitmap font's are scaled by label size over own size, and realLineHeight is not used. Dynamic
// example: own size 16, label size 32 and realLineHeight 19 give 19 / 16 x 32 = 38 per line, at
// pixel scale and spacing 1.
std::pair<float, float> LocalizedLabelController::CalculateBounds(Platform::Text::Font& font,
                                                                  const Paragraph& paragraph, float lineSpacing,
                                                                  int fontSize, float characterSize, int spaceWidth,
                                                                  float realLineHeight) const
{
    if (!run->label) return {0.0f, 0.0f};
    int widest = 0;
    int line = 0;
    for (const Word& word : paragraph.words) {
        if (word.isNewLine) {
            widest = std::max(widest, line);
            line = 0;
        } else if (word.isNonWhitespace) {
            line += word.advance + (line > 0 ? spaceWidth : 0);
        }
    }
    widest = std::max(widest, line);
    const float pixelScale = run->label->FontPixelScale() * characterSize;
    const float ownSize = font.FontSize() > 0 ? static_cast<float>(font.FontSize()) : 1.0f;
    float width = 0.0f;
    float k = 0.0f;
    float lineHeight = 0.0f;
    if (font.Dynamic()) {
        width = pixelScale * static_cast<float>(widest);
        k = realLineHeight / ownSize;
        lineHeight = static_cast<float>(fontSize);
    } else {
        k = static_cast<float>(fontSize) / ownSize;
        width = pixelScale * k * static_cast<float>(widest);
        lineHeight = static_cast<float>(font.LineHeight());
    }
    const float height = pixelScale * k * lineHeight * static_cast<float>(paragraph.lines) * lineSpacing;
    return {width, height};
}

// The largest factor up to 1 at which both sides fit: 290 x 19 in a box of 100 x 100 gives
// min(5.26, 0.345, 1) = 0.345. A side that measures 0 sets no limit. Without lines, label or font
// the result is 0.
float LocalizedLabelController::GetResizeScale(const Paragraph& paragraph, int spaceWidth, float realLineHeight) const
{
    ILocalizedLabel* label = run->label;
    if (paragraph.lines == 0 || !label || !label->Font()) return 0.0f;
    const auto [width, height] = CalculateBounds(*label->Font(), paragraph, label->LineSpacing(), label->FontSize(),
                                                 1.0f, spaceWidth, realLineHeight);
    const float infinity = std::numeric_limits<float>::infinity();
    const float byHeight = height > 0.0f ? label->MaximumHeight() / height : infinity;
    const float byWidth = width > 0.0f ? label->MaximumWidth() / width : infinity;
    return std::min({byHeight, byWidth, 1.0f});
}

// Tries ever narrower line widths and keeps the wrap with the highest scale. Six words of 40 with
// spaces of 10 are 290 wide; in a 100 x 100 box with a line height of 19, target 284 gives a
// longest line of 240, then 234 gives 190, 184 gives 140 and 134 gives 90, which fits and ends the
// search at scale 1.
std::pair<Paragraph, float> LocalizedLabelController::WrapText(const Paragraph& structure, float scale, int spaceWidth,
                                                               float realLineHeight) const
{
    if (wrapMode == WrapMode::NotAllowed) return {structure, scale};
    float bestScale = GetResizeScale(structure, spaceWidth, realLineHeight);
    if (bestScale >= 1.0f) return {structure, 1.0f};

    Paragraph best = structure;
    Paragraph working;
    working.words.reserve(structure.words.size() + 10);
    int target = structure.longestLineLength - WrapStep;
    // Worse wraps allowed in a row, because a lower scale can be followed by a higher one as lines
    // get narrower. A longest word of 40 gives 40 / 6 + 1 = 7.
    const int tolerated = structure.longestWordLength / WrapStep + 1;
    int failures = 0;
    while (target > structure.longestWordLength + WrapStep) {
        GetWrappedText(structure, target, working, spaceWidth);
        // A narrower target never needs fewer lines, so the search can stop here. A limit of 0
        // means none.
        if (maxWrapLines > 0 && working.lines > maxWrapLines) break;
        const float wrapScale = GetResizeScale(working, spaceWidth, realLineHeight);
        // Targets from the longest line reached up to the one just tried give the same wrap, so
        // the search steps down from the actual line. Read before the swap below, which replaces
        // working.
        const int next = std::min(working.longestLineLength, target) - WrapStep;
        // An equal scale keeps the earlier wrap, which has no more lines, and does not count as a
        // failure.
        if (std::abs(wrapScale - bestScale) <= FloatEpsilon) {
            target = next;
            continue;
        }
        if (wrapScale < bestScale) {
            if (++failures > tolerated) break;
            target = next;
            continue;
        }
        std::swap(best, working);
        failures = 0;
        if (wrapScale >= 1.0f) return {std::move(best), 1.0f};
        bestScale = wrapScale;
        target = next;
    }
    return {std::move(best), bestScale};
}

// Fills each line until the next word would pass target, and keeps the hard breaks. The target
// must not be below the longest word's advance, or that word gets a break in front of it even at
// the start of a line. The output is cleared first, so it must not be the input itself.
void LocalizedLabelController::GetWrappedText(const Paragraph& structure, int target, Paragraph& paragraph,
                                              int spaceWidth)
{
    paragraph.words.clear();
    paragraph.lines = structure.words.empty() ? 0 : 1;
    paragraph.longestLineLength = 0;
    paragraph.longestWordLength = structure.longestWordLength;
    int lineLength = 0;
    // The space owed by the previous word counts only if another word joins the line, so a closed
    // line's length has no trailing space.
    int pendingSpace = 0;
    for (const Word& word : structure.words) {
        if (word.isNewLine) {
            paragraph.words.push_back(Word::NewLine);
            paragraph.longestLineLength = std::max(paragraph.longestLineLength, lineLength);
            lineLength = 0;
            pendingSpace = 0;
            ++paragraph.lines;
            continue;
        }
        if (!word.isNonWhitespace) continue;
        int start = lineLength + pendingSpace;
        if (start + word.advance > target) {
            paragraph.words.push_back(Word::NewLine);
            ++paragraph.lines;
            paragraph.longestLineLength = std::max(paragraph.longestLineLength, lineLength);
            start = 0;
        }
        paragraph.words.push_back(word);
        lineLength = start + word.advance;
        pendingSpace = word.appendSpace ? spaceWidth : 0;
    }
    paragraph.longestLineLength = std::max(paragraph.longestLineLength, lineLength);
}

std::u16string LocalizedLabelController::BuildText(const Paragraph& paragraph)
{
    const bool rightToLeftLed = !paragraph.words.empty() && !paragraph.words.front().rawLogicalString.empty() &&
                                Utility::TextUtility::IsCharacterRAndAlCat(
                                    std::u16string_view(paragraph.words.front().rawLogicalString), 0);
    std::u16string text;
    const Word* previousOnLine = nullptr;
    for (const Word& word : paragraph.words) {
        if (word.isNewLine) {
            text += u'\n';
            // A later line may start with a digit or a Latin word; the mark makes it right-to-left
            // like the first line, whose first character already does that.
            if (rightToLeftLed) text += Internal::RightToLeftMark;
            previousOnLine = nullptr;
            continue;
        }
        if (previousOnLine && previousOnLine->appendSpace) text += u' ';
        text += word.rawLogicalString;
        previousOnLine = &word;
    }
    return text;
}

// Copies everything except what has the form of a tag; names are not checked. A value counts only
// as a # colour or a whole number, so a colour given by name stays in the text.
std::u16string LocalizedLabelController::StripRichText(std::u16string_view text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            std::size_t j = i + 1;
            const bool closing = j < text.size() && text[j] == u'/';
            if (closing) ++j;
            const std::size_t nameStart = j;
            while (j < text.size() && IsWordCharacter(text[j])) ++j;
            if (j > nameStart && j < text.size()) {
                if (text[j] == u'>') {
                    i = j + 1;
                    continue;
                }
                if (!closing && text[j] == u'=') {
                    std::size_t k = j + 1;
                    std::size_t end = std::u16string_view::npos;
                    // "#" colour values, optionally quoted, or a number.
                    std::size_t q = k;
                    if (q < text.size() && text[q] == u'"') ++q;
                    if (q < text.size() && text[q] == u'#') {
                        std::size_t w = q + 1;
                        while (w < text.size() && IsWordCharacter(text[w])) ++w;
                        // At least one character has to follow the #. The closing quote is
                        // optional whether or not there was an opening one.
                        if (w > q + 1) {
                            if (w < text.size() && text[w] == u'"') ++w;
                            if (w < text.size() && text[w] == u'>') end = w;
                        }
                    }
                    if (end == std::u16string_view::npos) {
                        std::size_t d = k;
                        while (d < text.size() && u_isdigit(text[d])) ++d;
                        if (d > k && d < text.size() && text[d] == u'>') end = d;
                    }
                    if (end != std::u16string_view::npos) {
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        // A bracket that starts no tag is copied alone and the scan goes on right behind it, so a
        // tag later in the text is still found.
        out += text[i++];
    }
    return out;
}

} // namespace Mirvalen::Localization
