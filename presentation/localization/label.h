// Label: the interface text element that shows a translation key or ready text, fitted to its rectangle. It sits on
// an object with a RectTransform and a Platform::UI::Text, and writes the finished text and font size into that Text,
// so the canvas's draw list shows what the label lays out. The layout is its LocalizedLabelController's.
//
//   // given: Mirvalen::Localization::Label& label;    // beside a RectTransform and a Platform::UI::Text
//   label.defaultFontSize = 40;
//   label.SetText("BONUS LEVEL");                           // translated now and on every language change
//   static_cast<Mirvalen::IContentContainer<int>&>(label).SetContent(250);   // "250", not translated
//
// The label initialises when first enabled (taking the Text's font as its own), lays out whenever something changed
// and it is active, re-lays out when its rectangle's size changes (seen in its Update) and is deinitialised when
// destroyed. Number content parses and prints invariantly ("1.5" on every device). Main thread only.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/smart_property_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/vector2.h"
#include "presentation/localization/label_interfaces.h"
#include "presentation/localization/localized_label_controller.h"

namespace Platform::UI {
class Text;
}

namespace Mirvalen::Localization {

namespace Internal {
// One number content form of a label; the label answers through ContentText.
template <typename T, typename Owner>
class LabelContent : public IContentContainer<T> {
public:
    T Content() const final { return static_cast<const Owner*>(this)->template ReadContent<T>(); }
    void SetContent(T content) final { static_cast<Owner*>(this)->template WriteContent<T>(std::move(content)); }
};
} // namespace Internal

class Label final : public Platform::Component,
                    public ILabel,
                    public Internal::LabelContent<std::string, Label>,
                    public Internal::LabelContent<int, Label>,
                    public Internal::LabelContent<float, Label> {
public:
    static constexpr float FontPixelScale = 1.0f;

    // Content.
    LocalizedLabelController labelController;
    bool fitToTransform = true;
    int defaultFontSize = 14;
    float lineSpacing = 1.0f;
    bool supportRichText = false;
    Platform::Text::FontStyle fontStyle = Platform::Text::FontStyle::Normal;

    // ILabel.
    void SetText(std::string localizedStringKey) override;
    void SetText(std::string localizedStringKey, std::span<const std::string> parameters) override;
    void SetText(std::string localizedStringKey, std::string param1) override;
    void SetText(std::string localizedStringKey, std::string param1, std::string param2) override;
    void SetText(std::string localizedStringKey, std::string param1, std::string param2, std::string param3) override;
    void SetTextDirectly(std::string text) override;
    void SetTextDirectly(std::string text, std::span<const std::string> parameters) override;
    void SetTextDirectly(std::string text, std::string param1) override;
    void SetTextDirectly(std::string text, std::string param1, std::string param2) override;
    void SetTextDirectly(std::string text, std::string param1, std::string param2, std::string param3) override;
    void SetParameter(int index, std::string val) override;
    void SetParameters(std::span<const std::string> newParameters) override;
    void SetParameters(std::string param1) override;
    void SetParameters(std::string param1, std::string param2) override;
    void SetParameters(std::string param1, std::string param2, std::string param3) override;

    // Settings that re-lay out when they change.
    WrapMode Wrapping() const { return labelController.wrapMode; }
    void SetWrapping(WrapMode value);
    bool UseNonLocalizedTextInput() const { return labelController.useNonLocalizedTextInput; }
    void SetUseNonLocalizedTextInput(bool value);
    Utility::TextCaseFormat CaseFormat() const { return labelController.caseFormat; }
    void SetCaseFormat(Utility::TextCaseFormat value);
    bool AlwaysApplyBiDi() const { return labelController.alwaysApplyBiDi; }
    void SetAlwaysApplyBiDi(bool value) { labelController.SetAlwaysApplyBiDi(value); }
    const std::string& LocalizedStringKey() const { return labelController.localizedStringKey; }
    // Stores a different key and re-lays out; does not switch the label to key mode.
    void SetLocalizedStringKey(std::string key);
    const std::vector<std::string>& Parameters() const { return labelController.parameters; }
    void SetParameterList(std::vector<std::string> values);
    int DefaultFontSize() const { return defaultFontSize; }
    void SetDefaultFontSize(int value);

    // The text shown now (setting text is SetTextDirectly).
    std::string Text() const;
    ILocalizedLabel::FontPtr Font() const;
    // A different font becomes the label's own (InitialFont) and re-lays out.
    void SetFont(ILocalizedLabel::FontPtr value);

    float PreferredWidth() const;
    float PreferredHeight() const;
    bool IsInitialized() const { return run->isInitialized; }
    Platform::Event<ILocalizedLabel&>& FontChanged() { return run->fontChanged; }
    // The pipeline's view of this label.
    ILocalizedLabel& AsLocalizedLabel();

    template <typename T>
    T ReadContent() const;
    template <typename T>
    void WriteContent(T content);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    class LayoutTarget;
    bool Initialize();
    void Deinitialize();
    Platform::UI::Text* Element() const;
    Platform::Vector2 RectSize() const;

    struct Running {
        bool isInitialized = false;
        Platform::Vector2 size;
        std::shared_ptr<LayoutTarget> target;
        Platform::Event<ILocalizedLabel&> fontChanged;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::Localization

namespace Mirvalen::Localization {
template <>
std::string Label::ReadContent<std::string>() const;
template <>
int Label::ReadContent<int>() const;
template <>
float Label::ReadContent<float>() const;
template <>
void Label::WriteContent<std::string>(std::string content);
template <>
void Label::WriteContent<int>(int content);
template <>
void Label::WriteContent<float>(float content);
} // namespace Mirvalen::Localization
