// LocalizedLabelController: the text pipeline of a label. From a translation key (or a raw text) and its parameters
// it makes the text to show: translated and formatted, letter case applied with the active language's culture,
// right-to-left text put into display order, a font chosen that draws it, the text measured word by word with the
// font's glyph metrics, shrunk to the label's box and, when wrapping is allowed, re-wrapped to lose less size. The
// label (ILocalizedLabel) then gets the scale and the text.
//
//   // given: Mirvalen::Localization::ILocalizedLabel& label;
//   Mirvalen::Localization::LocalizedLabelController controller;
//   controller.wrapMode = Mirvalen::Localization::WrapMode::Allowed;
//   controller.maxWrapLines = 2;
//   controller.Initialize(&label);                 // takes the label's font, registers for language changes
//   controller.SetText("PUSH_ALL_BALLS_FLAG");      // lays out now when it can, else on the next UpdateIfDirty
//
// A layout runs only when something changed (key, text, parameters, settings, font, box, language), the label is
// active, it has a font and the framework has started; otherwise the controller stays dirty and the next change or
// UpdateIfDirty runs it. Format errors in a text (unbalanced braces, too few parameters) are logged and the text is
// shown unformatted. Sizes are the font's whole pixels; PreferredWidth and PreferredHeight are at scale 1. The
// content fields are the label's editor settings. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/services/localization_service_interface.h"
#include "core/utility/text_utility.h"
#include "platform/engine/runtime_state.h"
#include "presentation/localization/label_interfaces.h"

namespace Mirvalen::Localization {

enum class WrapMode { NotAllowed = 0, Allowed = 1 };

// One measured word of a layout, or the line break marker.
struct Word {
    std::u16string rawLogicalString;
    bool isNonWhitespace = false;
    int advance = 0;
    bool isNewLine = false;
    int maxHeight = 0;
    bool appendSpace = false;

    static const Word NewLine;
};

struct Paragraph {
    std::vector<Word> words;
    int lines = 0;
    int longestLineLength = 0;
    int longestWordLength = 0;
};

class LocalizedLabelController : public ILanguageChangeObserver {
public:
    static constexpr int WrapStep = 6;

    // Content: the label's settings.
    WrapMode wrapMode = WrapMode::NotAllowed;
    bool useNonLocalizedTextInput = false;
    std::string nonLocalizedText;
    bool useLanguageFontForNonLocalized = false;
    std::string localizedStringKey;
    std::vector<std::string> parameters;
    int maxWrapLines = 0;
    Utility::TextCaseFormat caseFormat = Utility::TextCaseFormat::Raw;
    // Stored only: changing it re-lays out, the pipeline does not read it.
    bool alwaysApplyBiDi = false;

    void Initialize(ILocalizedLabel* label);
    void Deinitialize();
    void MarkDirty();
    void UpdateIfDirty();

    void SetText(std::string key);
    void SetText(std::string key, std::span<const std::string> values);
    void SetNonLocalizedText(std::string text);
    void SetNonLocalizedText(std::string text, std::span<const std::string> values);
    // Element i of `values` becomes parameter i; parameters past its end stay.
    void SetParameters(std::span<const std::string> values);
    void SetParameterValue(int index, std::string parameterValue);

    const ILocalizedLabel::FontPtr& InitialFont() const { return run->initialFont; }
    void SetInitialFont(ILocalizedLabel::FontPtr font);
    void SetUseLanguageFontForNonLocalized(bool value);
    bool AlwaysApplyBiDi() const { return alwaysApplyBiDi; }
    void SetAlwaysApplyBiDi(bool value);
    // The pipeline never reads alwaysApplyBiDi.
    bool ApplyBiDi() const { return false; }

    void RegisterToLanguageChanges();
    void UnregisterFromLanguageChanges();

    float PreferredWidth() const { return run->preferredWidth; }
    float PreferredHeight() const { return run->preferredHeight; }
    bool UsingReplacementFont() const { return run->usingReplacementFont; }
    bool RegisteredInLocalizationService() const { return run->registered; }
    bool IsDirty() const { return run->isDirty; }

    void OnRegisteredToLanguageChanges() override { run->registered = true; }
    void OnUnregisteredFromLanguageChanges() override { run->registered = false; }
    void OnLanguageChanged(const LanguagePtr&) override { MarkDirty(); }
    void OnLanguageChanged(const std::string&) override { MarkDirty(); }

    // The layout steps, for the label and its tests.
    Paragraph GetLogicalTextStructure(std::u16string_view text, int spaceWidth) const;
    float GetRealLineHeight(const Platform::Text::Font* font) const;
    std::pair<float, float> CalculateBounds(Platform::Text::Font& font, const Paragraph& paragraph, float lineSpacing,
                                            int fontSize, float characterSize, int spaceWidth,
                                            float realLineHeight) const;
    float GetResizeScale(const Paragraph& paragraph, int spaceWidth, float realLineHeight) const;
    std::pair<Paragraph, float> WrapText(const Paragraph& structure, float scale, int spaceWidth,
                                         float realLineHeight) const;
    static void GetWrappedText(const Paragraph& structure, int target, Paragraph& paragraph, int spaceWidth);
    static std::u16string BuildText(const Paragraph& paragraph);
    // Removes rich-text tags: "<b>", "</b>", "<color=#ff0000>", "<size=40>".
    static std::u16string StripRichText(std::u16string_view text);

private:
    std::string TranslatedString() const;
    Word MeasureWord(std::u16string_view text, bool appendSpace) const;

    // A copy starts dirty, without a label, font or registration.
    struct Running {
        bool isDirty = true;
        bool usingReplacementFont = false;
        bool registered = false;
        ILocalizedLabel::FontPtr initialFont;
        float preferredWidth = 0.0f;
        float preferredHeight = 0.0f;
        ILocalizedLabel* label = nullptr;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::Localization
