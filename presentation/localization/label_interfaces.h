// The label contracts. ILabel is what the game's screens call on a label: a translation key (SetText) or ready text
// (SetTextDirectly), each optionally with format parameters. ILocalizedLabel is what the layout pipeline
// (LocalizedLabelController) drives: the box to fit, the font and its size, and the finished text and scale.
//
//   // given: Mirvalen::Localization::ILabel& title; Mirvalen::Localization::ILabel& counter;
//   title.SetText("BONUS LEVEL");                       // translated, and again on every language change
//   counter.SetTextDirectly("{0}/{1}", "3", "12");      // "3/12", never translated
//
// Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/event.h"
#include "platform/text/font.h"

namespace Platform {
class GameObject;
}

namespace Mirvalen::Localization {

class ILabel {
public:
    virtual ~ILabel() = default;
    virtual void SetText(std::string localizedStringKey) = 0;
    virtual void SetText(std::string localizedStringKey, std::span<const std::string> parameters) = 0;
    virtual void SetText(std::string localizedStringKey, std::string param1) = 0;
    virtual void SetText(std::string localizedStringKey, std::string param1, std::string param2) = 0;
    virtual void SetText(std::string localizedStringKey, std::string param1, std::string param2,
                         std::string param3) = 0;
    virtual void SetTextDirectly(std::string text) = 0;
    virtual void SetTextDirectly(std::string text, std::span<const std::string> parameters) = 0;
    virtual void SetTextDirectly(std::string text, std::string param1) = 0;
    virtual void SetTextDirectly(std::string text, std::string param1, std::string param2) = 0;
    virtual void SetTextDirectly(std::string text, std::string param1, std::string param2, std::string param3) = 0;
    // A negative index is an argument error (Exceptions::Throw); past the end, empty parameters fill the gap.
    virtual void SetParameter(int index, std::string val) = 0;
    virtual void SetParameters(std::span<const std::string> newParameters) = 0;
    virtual void SetParameters(std::string param1) = 0;
    virtual void SetParameters(std::string param1, std::string param2) = 0;
    virtual void SetParameters(std::string param1, std::string param2, std::string param3) = 0;
};

class ILocalizedLabel {
public:
    using FontPtr = std::shared_ptr<Platform::Text::Font>;

    virtual ~ILocalizedLabel() = default;
    // Raised before the shown font is replaced.
    virtual Platform::Event<ILocalizedLabel&>& FontChanged() = 0;
    // The box the text must fit, in the label's units.
    virtual float MaximumWidth() const = 0;
    virtual float MaximumHeight() const = 0;
    virtual float LineSpacing() const = 0;
    // The font size at scale 1.
    virtual int FontSize() const = 0;
    // Whether the text is shrunk and wrapped to fit the box.
    virtual bool Resize() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool SupportRichText() const = 0;
    virtual bool AlwaysApplyBiDi() const = 0;
    virtual void SetAlwaysApplyBiDi(bool value) = 0;
    virtual FontPtr Font() const = 0;
    virtual void SetFont(FontPtr font) = 0;
    virtual Platform::Text::FontStyle FontStyle() const = 0;
    // The scene object, the context of the pipeline's log lines.
    virtual const Platform::GameObject* Context() const = 0;
    virtual float FontPixelScale() const = 0;
    virtual void ApplyScale(float scale) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Updated() = 0;
};

} // namespace Mirvalen::Localization
