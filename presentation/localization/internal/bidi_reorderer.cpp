/*
 * Turns logical text into display order and converts between UTF-8 and UTF-16. Reorder cuts the
 * text at its line separators and sends each piece through ReorderLine, which decomposes, shapes,
 * reorders and composes in that order. The replacement tables and two scratch buffers are one
 * static object shared by all calls, so SetMappings affects each later reorder.
 */
#include "presentation/localization/internal/bidi_reorderer.h"

#include <memory>

#include "core/utility/text_utility.h"

#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <unicode/ushape.h>

namespace Mirvalen::Localization::Internal {

namespace {

struct Tables {
    std::vector<std::pair<std::u16string, std::u16string>> decompositions;
    std::vector<std::pair<std::u16string, std::u16string>> compositions;
    std::u16string shaped;
    std::u16string reordered;
};

Tables& Current()
{
    static Tables tables;
    return tables;
}

void ReplaceAll(std::u16string& text, const std::vector<std::pair<std::u16string, std::u16string>>& pairs)
{
    // Pairs apply in list order, and a later pair also sees what earlier ones inserted. An empty
    // key would match at every position and never finish, so it is skipped.
    for (const auto& [from, to] : pairs) {
        if (from.empty()) continue;
        // The search resumes behind the inserted text, so a value containing its own key is not
        // expanded again: with "a" to "aa", the text "aa" becomes "aaaa" and the loop ends.
        for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
}

struct BiDiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

std::u16string ReorderLine(std::u16string_view line)
{
    bool markedRightToLeft = !line.empty() && line.front() == RightToLeftMark;
    if (markedRightToLeft) line.remove_prefix(1);
    if (line.empty()) return markedRightToLeft ? std::u16string(1, RightToLeftMark) : std::u16string();

    Tables& tables = Current();
    std::u16string text(line);
    ReplaceAll(text, tables.decompositions);

    // Arabic letters take their joining forms in logical order; lam-alef pairs become one ligature.
    UErrorCode status = U_ZERO_ERROR;
    tables.shaped.resize(text.size() * 2 + 1);
    const int32_t shapedLength =
        u_shapeArabic(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                      reinterpret_cast<UChar*>(tables.shaped.data()), static_cast<int32_t>(tables.shaped.size()),
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &status);
    // When shaping fails, the unshaped letters are still reordered.
    if (U_SUCCESS(status)) text.assign(tables.shaped.data(), static_cast<std::size_t>(shapedLength));

    status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BiDiCloser> bidi(ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status));
    if (U_FAILURE(status)) return std::u16string(line);
    // ICU keeps a pointer to the text instead of a copy, so it must not change until the reordered
    // form is written. A failure here stays in status, makes the next ICU call do nothing, and is
    // caught by the check after it.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                  markedRightToLeft ? UBIDI_RTL : UBIDI_DEFAULT_LTR, nullptr, &status);
    tables.reordered.resize(text.size() * 2 + 1);
    const int32_t length = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(tables.reordered.data()),
                                                static_cast<int32_t>(tables.reordered.size()), UBIDI_DO_MIRRORING,
                                                &status);
    if (U_FAILURE(status)) return std::u16string(line);
    std::u16string out;
    if (markedRightToLeft) out += RightToLeftMark;
    out.append(tables.reordered.data(), static_cast<std::size_t>(length));
    ReplaceAll(out, tables.compositions);
    return out;
}

} // namespace

void BiDiReorderer::SetMappings(std::vector<std::pair<std::u16string, std::u16string>> decompositions,
                                std::vector<std::pair<std::u16string, std::u16string>> compositions)
{
    Current().decompositions = std::move(decompositions);
    Current().compositions = std::move(compositions);
}

void BiDiReorderer::AllocateBuffers()
{
    // Shaping needs twice the decomposed length plus one, so a line of 127 units takes 255 and
    // fits without reallocation.
    Current().shaped.reserve(256);
    Current().reordered.reserve(256);
}

std::u16string BiDiReorderer::Reorder(std::u16string_view text)
{
    std::u16string out;
    std::size_t start = 0;
    // The bound includes the end, so a text ending in a separator gets one last empty line, which
    // adds nothing. For "ab\r\ncd" the lines start at 0 and 4.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        out += ReorderLine(text.substr(start, end - start));
        if (end >= text.size()) break;
        const std::size_t separator = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
        out += text.substr(end, separator);
        start = end + separator;
    }
    return out;
}

std::u16string BiDiReorderer::ToDisplayOrder(std::u16string text)
{
    // Only the very first character is tested and only the first line gets the mark; later lines
    // find their own direction.
    if (!text.empty() && Utility::TextUtility::IsCharacterRAndAlCat(std::u16string_view(text), 0))
        text.insert(text.begin(), RightToLeftMark);
    return Reorder(text);
}

std::u16string ToUtf16(std::string_view text)
{
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The buffer belongs to the local ICU string, so its contents are copied out before that
    // string is destroyed.
    return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()),
                          static_cast<std::size_t>(unicode.length()));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // The ICU string borrows the view's memory without copying, and false tells it that no
    // terminating null is promised.
    icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()))
        .toUTF8String(out);
    return out;
}

} // namespace Mirvalen::Localization::Internal
