/*
 * Joins a scene label to its layout controller. Calls that set text, parameters or settings go
 * into labelController; the controller works through LayoutTarget, which answers with the label's
 * settings and box and writes the finished text, font name and size into the UI Text element. The
 * run state holds the last measured size, the target and the font event shared by both sides.
 * Initialize has to fill the size and font before it hands the target to the controller, and
 * Update then watches for size changes.
 */
#include "presentation/localization/label.h"

#include <cmath>

#include "core/logging/log.h"
#include "core/number_format.h"
#include "core/utility/number_parse.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Mirvalen::Localization {

// What the pipeline sees of the label. A separate object, because ILabel and ILocalizedLabel both have a SetText
// of another meaning (a key there, the finished text here).
class Label::LayoutTarget final : public ILocalizedLabel {
public:
    explicit LayoutTarget(Label& owner) : label(owner) {}

    // The event lives in the label's run state, so subscribers through Label::FontChanged and
    // through this interface share one list.
    Platform::Event<ILocalizedLabel&>& FontChanged() override { return label.run->fontChanged; }
    // The box is the size last stored by Initialize or Update, not a fresh measurement, so a
    // layout sees the same size that Update compares against.
    float MaximumWidth() const override { return label.run->size.x; }
    float MaximumHeight() const override { return label.run->size.y; }
    float LineSpacing() const override { return label.lineSpacing; }
    int FontSize() const override { return label.defaultFontSize; }
    bool Resize() const override { return label.fitToTransform; }
    bool IsActive() const override { return label.IsActiveAndEnabled(); }
    bool SupportRichText() const override { return label.supportRichText; }
    bool AlwaysApplyBiDi() const override { return label.labelController.alwaysApplyBiDi; }
    void SetAlwaysApplyBiDi(bool value) override { label.labelController.SetAlwaysApplyBiDi(value); }
    FontPtr Font() const override { return label.Font(); }
    void SetFont(FontPtr font) override
    {
        // The comparison and the event come before shownFont changes, so listeners can still read
        // the old font through Font(). A null font clears shownFont but leaves the element's font
        // name, by which Font() then looks the font up.
        if (font != label.Font()) label.run->fontChanged.Invoke(*this);
        if (auto* element = label.Element(); element && font) element->font = font->Name();
        shownFont = std::move(font);
    }
    Platform::Text::FontStyle FontStyle() const override { return label.fontStyle; }
    const Platform::GameObject* Context() const override { return &label.GetGameObject(); }
    float FontPixelScale() const override { return Label::FontPixelScale; }
    void ApplyScale(float scale) override
    {
        // Rounding down keeps the size from exceeding what the scale allows: 14 at scale 0.75 is
        // 10.5 and becomes 10.
        if (auto* element = label.Element())
            element->fontSize = static_cast<int>(std::floor(static_cast<float>(label.defaultFontSize) * scale));
    }
    void SetText(const std::string& text) override
    {
        if (auto* element = label.Element()) element->text = text;
    }
    void Updated() override {}

    // The font last given, kept so that a registry reset does not lose it.
    FontPtr shownFont;

private:
    Label& label;
};

// Looked up on each call and null when the object has no Text, so callers check the result before
// using it.
Platform::UI::Text* Label::Element() const { return GetComponent<Platform::UI::Text>(); }

Platform::Vector2 Label::RectSize() const
{
    const auto* rect = GetComponent<Platform::RectTransform>();
    return rect ? rect->GetRect().Size() : Platform::Vector2{};
}

ILocalizedLabel& Label::AsLocalizedLabel()
{
    // Created on first use and kept across Deinitialize. The target holds a plain reference to
    // this label, so it must not be used after the label is gone.
    if (!run->target) run->target = std::make_shared<LayoutTarget>(*this);
    return *run->target;
}

ILocalizedLabel::FontPtr Label::Font() const
{
    if (run->target && run->target->shownFont) {
        const auto* element = Element();
        // The remembered font counts only while the element still names it. If other code has put
        // another font name on the element, the name wins and is looked up in the registry.
        if (!element || element->font == run->target->shownFont->Name()) return run->target->shownFont;
    }
    const auto* element = Element();
    return element ? Platform::Text::FontRegistry::Find(element->font) : nullptr;
}

void Label::SetFont(ILocalizedLabel::FontPtr value)
{
    if (value == Font()) return;
    // The target shows the font and raises FontChanged first; the controller then takes it as its
    // initial font. The first call passes a copy because the value is moved in the second.
    AsLocalizedLabel().SetFont(value);
    labelController.SetInitialFont(std::move(value));
}

std::string Label::Text() const
{
    const auto* element = Element();
    return element ? element->text : std::string();
}

bool Label::Initialize()
{
    if (run->isInitialized) return true;
    ILocalizedLabel& target = AsLocalizedLabel();
    // A missing font is only logged; initialisation goes on, and Update holds back size-driven
    // layouts until there is a font.
    if (!target.Font())
        Log::ErrorFormat(FilteredLogger::LogContext(&GetGameObject()),
                         "Font is missing on label \"{0}\"! Please set default font in the inspector.", Name());
    // Size and font are stored before the controller starts, so the target already has real
    // answers for it. Without a RectTransform the size is zero.
    run->size = RectSize();
    run->target->shownFont = target.Font();
    labelController.Initialize(&target);
    run->isInitialized = true;
    return true;
}

void Label::Deinitialize()
{
    // The flag keeps a label that was never enabled from deinitialising a controller that was
    // never initialised. Clearing it lets a later enable initialise again.
    if (run->isInitialized) labelController.Deinitialize();
    run->isInitialized = false;
}

void Label::Awake()
{
    // A label is read, not touched: its text element takes no pointer hits.
    if (auto* element = Element()) element->raycastTarget = false;
}

void Label::OnEnable()
{
    Initialize();
    // Runs on every enable, not only the first, to catch up on changes made while the label was
    // disabled.
    labelController.UpdateIfDirty();
}

void Label::Update()
{
    // The engine's rectangle-changed callback: a new size re-lays out the text.
    const Platform::Vector2 size = RectSize();
    // Without a font the new size is not stored, so the difference remains and is picked up in the
    // first frame that has one.
    if (run->isInitialized && (size.x != run->size.x || size.y != run->size.y) && Font()) {
        // Stored before MarkDirty because the layout reads its box from here.
        run->size = size;
        labelController.MarkDirty();
    }
}

void Label::OnDestroy() { Deinitialize(); }

// A label that does not fit its rectangle reports 0, and a negative controller result is raised to
// 0.
float Label::PreferredWidth() const { return fitToTransform ? std::max(labelController.PreferredWidth(), 0.0f) : 0.0f; }
float Label::PreferredHeight() const
{
    return fitToTransform ? std::max(labelController.PreferredHeight(), 0.0f) : 0.0f;
}

void Label::SetText(std::string key) { labelController.SetText(std::move(key)); }
void Label::SetText(std::string key, std::span<const std::string> parameters)
{
    labelController.SetText(std::move(key), parameters);
}
void Label::SetText(std::string key, std::string param1)
{
    // The array exists only during this call, so the span handed on is valid only until the
    // controller returns. The other fixed-parameter overloads work the same way.
    const std::string values[] = {std::move(param1)};
    labelController.SetText(std::move(key), values);
}
void Label::SetText(std::string key, std::string param1, std::string param2)
{
    const std::string values[] = {std::move(param1), std::move(param2)};
    labelController.SetText(std::move(key), values);
}
void Label::SetText(std::string key, std::string param1, std::string param2, std::string param3)
{
    const std::string values[] = {std::move(param1), std::move(param2), std::move(param3)};
    labelController.SetText(std::move(key), values);
}
void Label::SetTextDirectly(std::string text) { labelController.SetNonLocalizedText(std::move(text)); }
void Label::SetTextDirectly(std::string text, std::span<const std::string> parameters)
{
    labelController.SetNonLocalizedText(std::move(text), parameters);
}
void Label::SetTextDirectly(std::string text, std::string param1)
{
    const std::string values[] = {std::move(param1)};
    labelController.SetNonLocalizedText(std::move(text), values);
}
void Label::SetTextDirectly(std::string text, std::string param1, std::string param2)
{
    const std::string values[] = {std::move(param1), std::move(param2)};
    labelController.SetNonLocalizedText(std::move(text), values);
}
void Label::SetTextDirectly(std::string text, std::string param1, std::string param2, std::string param3)
{
    const std::string values[] = {std::move(param1), std::move(param2), std::move(param3)};
    labelController.SetNonLocalizedText(std::move(text), values);
}
void Label::SetParameter(int index, std::string val) { labelController.SetParameterValue(index, std::move(val)); }
void Label::SetParameters(std::span<const std::string> newParameters) { labelController.SetParameters(newParameters); }
void Label::SetParameters(std::string param1)
{
    const std::string values[] = {std::move(param1)};
    labelController.SetParameters(values);
}
void Label::SetParameters(std::string param1, std::string param2)
{
    const std::string values[] = {std::move(param1), std::move(param2)};
    labelController.SetParameters(values);
}
void Label::SetParameters(std::string param1, std::string param2, std::string param3)
{
    const std::string values[] = {std::move(param1), std::move(param2), std::move(param3)};
    labelController.SetParameters(values);
}

void Label::SetWrapping(WrapMode value)
{
    // An unchanged value returns early to spare a layout. The setters below follow the same
    // pattern, storing the value before MarkDirty so that the layout reads the new one.
    if (value == labelController.wrapMode) return;
    labelController.wrapMode = value;
    labelController.MarkDirty();
}

void Label::SetUseNonLocalizedTextInput(bool value)
{
    if (value == labelController.useNonLocalizedTextInput) return;
    labelController.useNonLocalizedTextInput = value;
    labelController.MarkDirty();
}

void Label::SetCaseFormat(Utility::TextCaseFormat value)
{
    if (value == labelController.caseFormat) return;
    labelController.caseFormat = value;
    labelController.MarkDirty();
}

void Label::SetLocalizedStringKey(std::string key)
{
    if (key == labelController.localizedStringKey) return;
    labelController.localizedStringKey = std::move(key);
    labelController.MarkDirty();
}

void Label::SetParameterList(std::vector<std::string> values)
{
    // Unlike the setters around it, this one does not compare, so passing an equal list still
    // marks the label dirty.
    labelController.parameters = std::move(values);
    labelController.MarkDirty();
}

void Label::SetDefaultFontSize(int value)
{
    if (value == defaultFontSize) return;
    // Assigning the public field directly changes the base of ApplyScale too, but does not request
    // a layout.
    defaultFontSize = value;
    labelController.MarkDirty();
}

template <>
std::string Label::ReadContent<std::string>() const
{
    return Text();
}
template <>
int Label::ReadContent<int>() const
{
    // Parses what the element shows, not the number last written. Text that yields no number reads
    // as 0, so 0 does not prove that the label shows a zero.
    return Utility::ParseNumber<int>(Text()).value_or(0);
}
template <>
float Label::ReadContent<float>() const
{
    return Utility::ParseNumber<float>(Text(), Utility::NumberStyles::Any).value_or(0.0f);
}
template <>
void Label::WriteContent<std::string>(std::string content)
{
    // Content is sent as ready text, so a string that happens to equal a translation key is not
    // translated.
    SetTextDirectly(std::move(content));
}
template <>
void Label::WriteContent<int>(int content)
{
    SetTextDirectly(Utility::ToInvariantString(content));
}
template <>
void Label::WriteContent<float>(float content)
{
    // Printed independently of the device's language, so 1.5 becomes "1.5" and never "1,5".
    SetTextDirectly(Utility::ToInvariantString(content));
}

} // namespace Mirvalen::Localization
