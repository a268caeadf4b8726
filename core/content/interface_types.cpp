// The interface model's content form: what a scene or template file may declare of canvases, rectangles, groups,
// graphics, controls and retained-mode documents. Field names are the members' own (platform/ui/).
#include "core/content/internal/interface_types.h"

#include "core/content/content_types.h"
#include "platform/graphics/particle_system.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/document/ui_document.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace Mirvalen::Content::Internal {

// Each block builds one type through the registry's fluent builder, and the order of the blocks
// matters. RegisterObjectReference stores registry.TypeOf<T>() as the target of the reference, and
// FileBuild::ResolveReferences reads that target's full name when the named object has no such
// component, so a component is registered before its reference. Plain values and enums come ahead
// of the components that have fields of those types, and Graphic and Selectable ahead of the types
// that name them as base.
void RegisterInterfaceTypes(Reflection::TypeRegistry& registry)
{
    using namespace Platform;
    using namespace Platform::UI;
    // Field order is part of the file format: ReadStruct fills an array by position, so [960, 540]
    // sets x to 960 and y to 540. The array form needs exactly two values.
    registry.Struct<Vector2>("Platform.Vector2", "Platform").Field<&Vector2::x>("x").Field<&Vector2::y>("y");
    // As an array a colour needs all four channels, as in [0, 1, 0, 1] for opaque green. The
    // object form may leave channels out, since none is marked required.
    registry.Struct<Color>("Platform.Color", "Platform")
        .Field<&Color::r>("r").Field<&Color::g>("g").Field<&Color::b>("b").Field<&Color::a>("a");
    // An array key is read as time, value, inTangent, outTangent. Reordering these calls would
    // silently change the meaning of files that use the array form.
    registry.Struct<Keyframe>("Platform.Keyframe", "Platform")
        .Field<&Keyframe::time>("time")
        .Field<&Keyframe::value>("value")
        .Field<&Keyframe::inTangent>("inTangent")
        .Field<&Keyframe::outTangent>("outTangent");
    // The curve has a single field, so files name it: {"keys": [...]}. A bare array of two keys
    // would fail ReadStruct's count check, which expects one value here.
    registry.Struct<AnimationCurve>("Platform.AnimationCurve", "Platform").Field<&AnimationCurve::keys>("keys");

    // No field is required, so {"type": "Platform.RectTransform"} on its own is accepted and the
    // component keeps the values it was made with.
    RegisterComponent<RectTransform>(registry, "Platform.RectTransform", "Platform")
        .Field<&RectTransform::anchorMin>("anchorMin")
        .Field<&RectTransform::anchorMax>("anchorMax")
        .Field<&RectTransform::anchoredPosition>("anchoredPosition")
        .Field<&RectTransform::sizeDelta>("sizeDelta")
        .Field<&RectTransform::pivot>("pivot");
    // Lets fields such as Slider::fillRect and ScrollRect::content be written as an object path.
    // Resolving one takes the RectTransform of the named object and reports an object that has
    // none.
    RegisterObjectReference<RectTransform>(registry);

    // Files spell an enum value by the text given here, not by the C++ enumerator, so changing a
    // text breaks existing files even though the code still compiles.
    registry.Enum<RenderMode>("Platform.RenderMode", "Platform")
        .Member("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Member("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Member("WorldSpace", RenderMode::WorldSpace);
    // A key that is not registered here or on a base is reported as an unknown field, so a new
    // Canvas member can be set from content only once it is added to this chain.
    RegisterComponent<Canvas>(registry, "Platform.Canvas", "Platform")
        .Field<&Canvas::renderMode>("renderMode")
        .Field<&Canvas::sortingOrder>("sortingOrder")
        .Field<&Canvas::overrideSorting>("overrideSorting")
        .Field<&Canvas::planeDistance>("planeDistance");
    RegisterObjectReference<Canvas>(registry);
    registry.Enum<ScaleMode>("Platform.UI.ScaleMode", "Platform")
        .Member("ConstantPixelSize", ScaleMode::ConstantPixelSize)
        .Member("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize)
        .Member("ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize);
    registry.Enum<ScreenMatchMode>("Platform.UI.ScreenMatchMode", "Platform")
        .Member("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight)
        .Member("Expand", ScreenMatchMode::Expand)
        .Member("Shrink", ScreenMatchMode::Shrink);
    // The key matchWidthOrHeight and the screenMatchMode text "MatchWidthOrHeight" do not collide:
    // one is looked up as a field name, the other parsed as an enum value.
    RegisterComponent<CanvasScaler>(registry, "Platform.UI.CanvasScaler", "Platform")
        .Field<&CanvasScaler::uiScaleMode>("uiScaleMode")
        .Field<&CanvasScaler::scaleFactor>("scaleFactor")
        .Field<&CanvasScaler::referenceResolution>("referenceResolution")
        .Field<&CanvasScaler::screenMatchMode>("screenMatchMode")
        .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight")
        .Field<&CanvasScaler::referencePixelsPerUnit>("referencePixelsPerUnit");
    // Adds no fields of its own, so a file normally gives just the type.
    RegisterComponent<GraphicRaycaster>(registry, "Platform.UI.GraphicRaycaster", "Platform");
    // This interactable is a different field from Selectable::interactable despite the shared key.
    // A group with it set to false also locks the buttons below it, whatever their own flag says.
    RegisterComponent<CanvasGroup>(registry, "Platform.CanvasGroup", "Platform")
        .Field<&CanvasGroup::alpha>("alpha")
        .Field<&CanvasGroup::interactable>("interactable")
        .Field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
        .Field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups");
    RegisterObjectReference<CanvasGroup>(registry);

    // Graphics share the base's fields; the base itself is not added by content.
    registry.Class<Graphic>("Platform.UI.Graphic", "Platform")
        .Base<Component>()
        .Field<&Graphic::color>("color")
        .Field<&Graphic::material>("material")
        .Field<&Graphic::raycastTarget>("raycastTarget");
    // RegisterComponent has already named Component as the base; the Base<Graphic>() call puts
    // Graphic on the chain that FindField climbs, which is how an image accepts color, material
    // and raycastTarget.
    RegisterComponent<Image>(registry, "Platform.UI.Image", "Platform")
        .Base<Graphic>()
        .Field<&Image::sprite>("sprite")
        .Field<&Image::fillAmount>("fillAmount");
    // The picture's key differs from Image's: "sprite" on a raw image is an unknown field, and so
    // is "texture" on an image.
    RegisterComponent<RawImage>(registry, "Platform.UI.RawImage", "Platform")
        .Base<Graphic>()
        .Field<&RawImage::texture>("texture");
    RegisterComponent<Text>(registry, "Platform.UI.Text", "Platform")
        .Base<Graphic>()
        .Field<&Text::text>("text")
        .Field<&Text::font>("font")
        .Field<&Text::fontSize>("fontSize");
    // Each concrete graphic has its own reference type. The field's type decides which component
    // is taken from the named object, so the same path can give an Image to one field and a Text
    // to another.
    RegisterObjectReference<Image>(registry);
    RegisterObjectReference<RawImage>(registry);
    RegisterObjectReference<Text>(registry);

    // Registered with Class, like Graphic, and so without a ComponentTypeAttribute: ReadComponent
    // refuses "Platform.UI.Selectable" as a component type. Button, Slider and ScrollRect inherit
    // its two fields.
    registry.Class<Selectable>("Platform.UI.Selectable", "Platform")
        .Base<Component>()
        .Field<&Selectable::interactable>("interactable")
        .Field<&Selectable::targetGraphic>("targetGraphic");
    // Everything a file can set on a button besides its type comes from the bases, such as
    // targetGraphic, written as a path from the root: "Menu/Play".
    RegisterComponent<Button>(registry, "Platform.UI.Button", "Platform").Base<Selectable>();
    RegisterObjectReference<Button>(registry);
    registry.Enum<SliderDirection>("Platform.UI.SliderDirection", "Platform")
        .Member("LeftToRight", SliderDirection::LeftToRight)
        .Member("RightToLeft", SliderDirection::RightToLeft)
        .Member("BottomToTop", SliderDirection::BottomToTop)
        .Member("TopToBottom", SliderDirection::TopToBottom);
    // Values are written straight into the members, so the order of minValue, maxValue and value
    // in a file does not matter: a maxValue of 10 with a value of 3 is stored as given.
    RegisterComponent<Slider>(registry, "Platform.UI.Slider", "Platform")
        .Base<Selectable>()
        .Field<&Slider::fillRect>("fillRect")
        .Field<&Slider::handleRect>("handleRect")
        .Field<&Slider::direction>("direction")
        .Field<&Slider::minValue>("minValue")
        .Field<&Slider::maxValue>("maxValue")
        .Field<&Slider::wholeNumbers>("wholeNumbers")
        .Field<&Slider::value>("value");
    RegisterObjectReference<Slider>(registry);
    registry.Enum<MovementType>("Platform.UI.MovementType", "Platform")
        .Member("Unrestricted", MovementType::Unrestricted)
        .Member("Elastic", MovementType::Elastic)
        .Member("Clamped", MovementType::Clamped);
    // Deriving from Selectable also gives it interactable and targetGraphic. content may name a
    // child declared further down, because paths are resolved after the whole tree is built.
    RegisterComponent<ScrollRect>(registry, "Platform.UI.ScrollRect", "Platform")
        .Base<Selectable>()
        .Field<&ScrollRect::content>("content")
        .Field<&ScrollRect::viewport>("viewport")
        .Field<&ScrollRect::horizontal>("horizontal")
        .Field<&ScrollRect::vertical>("vertical")
        .Field<&ScrollRect::movementType>("movementType");
    RegisterObjectReference<ScrollRect>(registry);
    registry.Enum<GridConstraint>("Platform.UI.GridConstraint", "Platform")
        .Member("Flexible", GridConstraint::Flexible)
        .Member("FixedColumnCount", GridConstraint::FixedColumnCount)
        .Member("FixedRowCount", GridConstraint::FixedRowCount);
    // constraintCount is independent of constraint as far as loading goes: a file may give either
    // one alone.
    RegisterComponent<GridLayoutGroup>(registry, "Platform.UI.GridLayoutGroup", "Platform")
        .Field<&GridLayoutGroup::cellSize>("cellSize")
        .Field<&GridLayoutGroup::spacing>("spacing")
        .Field<&GridLayoutGroup::constraint>("constraint")
        .Field<&GridLayoutGroup::constraintCount>("constraintCount");
    RegisterObjectReference<GridLayoutGroup>(registry);

    // The retained-mode document: its layout file's element descriptions, its panel, then its component.
    registry.Enum<FlexDirection>("Platform.UI.FlexDirection", "Platform")
        .Member("Column", FlexDirection::Column)
        .Member("Row", FlexDirection::Row);
    // Justify and Align share FlexStart, Center and FlexEnd, but a text is parsed against the type
    // of its field: "SpaceBetween" fits only justifyContent and "Stretch" only alignItems.
    registry.Enum<Justify>("Platform.UI.Justify", "Platform")
        .Member("FlexStart", Justify::FlexStart)
        .Member("Center", Justify::Center)
        .Member("FlexEnd", Justify::FlexEnd)
        .Member("SpaceBetween", Justify::SpaceBetween);
    registry.Enum<Align>("Platform.UI.Align", "Platform")
        .Member("Stretch", Align::Stretch)
        .Member("FlexStart", Align::FlexStart)
        .Member("Center", Align::Center)
        .Member("FlexEnd", Align::FlexEnd);
    registry.Enum<PositionType>("Platform.UI.PositionType", "Platform")
        .Member("Relative", PositionType::Relative)
        .Member("Absolute", PositionType::Absolute);
    registry.Enum<DisplayStyle>("Platform.UI.DisplayStyle", "Platform")
        .Member("Flex", DisplayStyle::Flex)
        .Member("None", DisplayStyle::None);
    registry.Enum<Visibility>("Platform.UI.Visibility", "Platform")
        .Member("Visible", Visibility::Visible)
        .Member("Hidden", Visibility::Hidden);
    registry.Enum<PickingMode>("Platform.UI.PickingMode", "Platform")
        .Member("Position", PickingMode::Position)
        .Member("Ignore", PickingMode::Ignore);
    // None of the 22 fields is required, and a key left out leaves its field as StyleAsset made
    // it, which is how an unnamed width stays without a value. The array form would need all 22
    // values in this order, so files use the object form.
    registry.Struct<StyleAsset>("Platform.UI.StyleAsset", "Platform")
        .Field<&StyleAsset::width>("width")
        .Field<&StyleAsset::height>("height")
        .Field<&StyleAsset::position>("position")
        .Field<&StyleAsset::left>("left")
        .Field<&StyleAsset::top>("top")
        .Field<&StyleAsset::right>("right")
        .Field<&StyleAsset::bottom>("bottom")
        .Field<&StyleAsset::marginLeft>("marginLeft")
        .Field<&StyleAsset::marginTop>("marginTop")
        .Field<&StyleAsset::marginRight>("marginRight")
        .Field<&StyleAsset::marginBottom>("marginBottom")
        .Field<&StyleAsset::paddingLeft>("paddingLeft")
        .Field<&StyleAsset::paddingTop>("paddingTop")
        .Field<&StyleAsset::paddingRight>("paddingRight")
        .Field<&StyleAsset::paddingBottom>("paddingBottom")
        .Field<&StyleAsset::flexGrow>("flexGrow")
        .Field<&StyleAsset::flexShrink>("flexShrink")
        .Field<&StyleAsset::flexDirection>("flexDirection")
        .Field<&StyleAsset::justifyContent>("justifyContent")
        .Field<&StyleAsset::alignItems>("alignItems")
        .Field<&StyleAsset::display>("display")
        .Field<&StyleAsset::visibility>("visibility");
    // The type contains itself through children, so reading one element recurses from ReadStruct
    // to ReadValue to ReadList and back for as many levels as the file nests.
    registry.Struct<VisualElementAsset>("Platform.UI.VisualElementAsset", "Platform")
        .Field<&VisualElementAsset::type>("type")
        .Field<&VisualElementAsset::name>("name")
        .Field<&VisualElementAsset::classes>("classes")
        .Field<&VisualElementAsset::style>("style")
        .Field<&VisualElementAsset::pickingMode>("pickingMode")
        .Field<&VisualElementAsset::children>("children");
    // The top level of a layout file, whose one key is "elements". A document usually names such a
    // file by path instead of writing the tree inline.
    registry.Struct<VisualTreeAsset>("Platform.UI.VisualTreeAsset", "Platform")
        .Field<&VisualTreeAsset::elements>("elements");
    // Two texts match those of ScaleMode, but the types are separate: "ScaleWithScreenSize" is
    // valid on a canvas scaler and an error on a panel.
    registry.Enum<PanelScaleMode>("Platform.UI.PanelScaleMode", "Platform")
        .Member("ConstantPixelSize", PanelScaleMode::ConstantPixelSize)
        .Member("ConstantPhysicalSize", PanelScaleMode::ConstantPhysicalSize);
    // Written inline within the document component; keys left out, such as fallbackDpi, keep the
    // defaults of PanelSettings.
    registry.Struct<PanelSettings>("Platform.UI.PanelSettings", "Platform")
        .Field<&PanelSettings::scaleMode>("scaleMode")
        .Field<&PanelSettings::scale>("scale")
        .Field<&PanelSettings::referenceDpi>("referenceDpi")
        .Field<&PanelSettings::fallbackDpi>("fallbackDpi")
        .Field<&PanelSettings::sortingOrder>("sortingOrder");
    // Comes after both types its fields hold. Its visualTreeAsset can be a text, which ReadValue
    // hands to ContentLoader::FillAsset to load from that file.
    RegisterComponent<UIDocument>(registry, "Platform.UI.UIDocument", "Platform")
        .Field<&UIDocument::panelSettings>("panelSettings")
        .Field<&UIDocument::visualTreeAsset>("visualTreeAsset");
    RegisterObjectReference<UIDocument>(registry);

    // The particle stand-in that interface effects burst.
    RegisterComponent<ParticleSystem>(registry, "Platform.ParticleSystem", "Platform");
}

} // namespace Mirvalen::Content::Internal
