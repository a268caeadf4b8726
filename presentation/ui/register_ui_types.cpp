#include "presentation/ui/register_ui_types.h"

#include "presentation/ui/ui_config_node.h"

namespace Mirvalen::UI {

namespace {
constexpr const char* Module = "UI";
}

void RegisterUITypes(Reflection::TypeRegistry& registry)
{
    using namespace Configuration;
    registry.Enum<SafeAreaMode>("Mirvalen.UI.Configuration.SafeAreaMode", Module)
        .Member("CanvasConfiguration", SafeAreaMode::CanvasConfiguration)
        .Member("ScreenSafeArea", SafeAreaMode::ScreenSafeArea)
        .Member("Disabled", SafeAreaMode::Disabled)
        .Member("Hybrid", SafeAreaMode::Hybrid);
    registry.Class<CanvasConfiguration>("Mirvalen.UI.Configuration.CanvasConfiguration", Module)
        .Field<&CanvasConfiguration::name>("name")
        .Field<&CanvasConfiguration::referenceResolutionWidth>("referenceResolutionWidth")
        .Field<&CanvasConfiguration::referenceResolutionHeight>("referenceResolutionHeight")
        .Field<&CanvasConfiguration::renderMode>("renderMode")
        .Field<&CanvasConfiguration::screenMatchMode>("screenMatchMode")
        .Field<&CanvasConfiguration::matchWidthOrHeight>("matchWidthOrHeight")
        .Field<&CanvasConfiguration::referencePixelsPerUnit>("referencePixelsPerUnit")
        .Field<&CanvasConfiguration::graphicRaycaster>("graphicRaycaster")
        .Field<&CanvasConfiguration::planeDistance>("planeDistance");
    registry.Class<PredefinedWindowConfiguration>(
                "Mirvalen.UI.PredefinedWindows.Configuration.PredefinedWindowConfiguration", Module)
        .Field<&PredefinedWindowConfiguration::windowType>("windowType")
        .Field<&PredefinedWindowConfiguration::windowKitformPath>("windowKitformPath");
    registry.Class<PredefinedWindowsConfiguration>(
                "Mirvalen.UI.PredefinedWindows.Configuration.PredefinedWindowsConfiguration", Module)
        .Field<&PredefinedWindowsConfiguration::messageDialogKitformPath>("messageDialogKitformPath")
        .Field<&PredefinedWindowsConfiguration::messageDialogPoolSize>("messageDialogPoolSize")
        .Field<&PredefinedWindowsConfiguration::loadingWindow>("loadingWindow")
        .Field<&PredefinedWindowsConfiguration::activityWindow>("activityWindow")
        .Field<&PredefinedWindowsConfiguration::preloadedWindowsKitformsPaths>("preloadedWindowsKitformsPaths");
    registry.Class<UIConfigNode>("Mirvalen.UI.Configuration.UIConfigNode", Module)
        .Base<ConfigNode>()
        .Implements<IVersionedConfigNode>()
        .Field<&UIConfigNode::alternativeCanvases>("alternativeCanvases")
        .Field<&UIConfigNode::version>("version")
        .Field<&UIConfigNode::cameraDepth>("cameraDepth")
        .Field<&UIConfigNode::predefinedWindowsConfiguration>("predefinedWindowsConfiguration")
        .Field<&UIConfigNode::disableInactiveCanvas>("disableInactiveCanvas")
        .Field<&UIConfigNode::enableBack>("enableBack")
        .Field<&UIConfigNode::enableBackWithSystemButton>("enableBackWithSystemButton")
        .Field<&UIConfigNode::enableCameraMsaa>("enableCameraMsaa")
        .Field<&UIConfigNode::forceHorizontalBottomOffsetInEditor>("forceHorizontalBottomOffsetInEditor")
        .Field<&UIConfigNode::instantiateAtPosition>("instantiateAtPosition")
        .Field<&UIConfigNode::mainCanvas>("mainCanvas")
        .Field<&UIConfigNode::orderInLayerRelativeDistance>("orderInLayerRelativeDistance")
        .Field<&UIConfigNode::resetWindowPositionAtInit>("resetWindowPositionAtInit")
        .Field<&UIConfigNode::safeAreaHorizontalBottomOffset>("safeAreaHorizontalBottomOffset")
        .Field<&UIConfigNode::safeAreaHorizontalBottomOffsetDevices>("safeAreaHorizontalBottomOffsetDevices")
        .Field<&UIConfigNode::safeAreaMode>("safeAreaMode")
        .Field<&UIConfigNode::maximumCanvasSafeAreaOffset>("maximumCanvasSafeAreaOffset")
        .Field<&UIConfigNode::alwaysUseCanvasConfigurationModeInEditor>("alwaysUseCanvasConfigurationModeInEditor")
        .Field<&UIConfigNode::safeAreaProportions>("safeAreaProportions")
        .Field<&UIConfigNode::matchShorterDimensionForSafeArea>("matchShorterDimensionForSafeArea")
        .Field<&UIConfigNode::safeAreaTriggerThreshold>("safeAreaTriggerThreshold")
        .Field<&UIConfigNode::standaloneBackKeyCode>("standaloneBackKeyCode")
        .Field<&UIConfigNode::inputSystemBackKeyCode>("inputSystemBackKeyCode")
        .Field<&UIConfigNode::uiLayer>("uiLayer")
        .Field<&UIConfigNode::useCanvasHierarchy>("useCanvasHierarchy");
}

} // namespace Mirvalen::UI
