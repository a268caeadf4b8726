/*
 * Describes the UI module's enums, configuration classes, window service and window components to
 * the type registry, under names written out by hand. The configuration types are registered in
 * any case. The service follows only if its base class is already registered, and the components
 * only if Platform::Component is, so what the registry holds on entry decides how much is added.
 * Within the function a type is registered before the types that name it as their base.
 */
#include "presentation/ui/register_ui_types.h"

#include "core/content/content_types.h"
#include "core/services/service_attributes.h"
#include "presentation/ui/activity_window.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/free_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/loading_window.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/purgeable_ui_hierarchy.h"
#include "presentation/ui/safe_area_stretch.h"
#include "presentation/ui/standard_window.h"
#include "presentation/ui/ui_config_node.h"
#include "presentation/ui/ui_service.h"
#include "presentation/ui/window.h"
#include "presentation/ui/window_group.h"

namespace Mirvalen::UI {

namespace {
// Passed with every enum, class and component below, including the StateEvent enum that belongs to
// another namespace.
constexpr const char* Module = "UI";
}

// Call it after the core service types and the content types have been registered: a missing one
// raises no error here, its part is just left out. The registered names do not follow the C++
// ones. LoadingWindow, for example, sits directly in Mirvalen::UI but is registered under
// "Mirvalen.UI.PredefinedWindows".
void RegisterUITypes(Reflection::TypeRegistry& registry)
{
    using namespace Configuration;
    // Declared with the state machine's facade; the "UI" node is what names it.
    registry.Enum<States::StateEvent>("Mirvalen.States.StateEvent", Module)
        .Member("StateChange", States::StateEvent::StateChange)
        .Member("SceneLoad", States::StateEvent::SceneLoad)
        .Member("StateLoad", States::StateEvent::StateLoad);
    // Each value is listed by hand, so a value added to the enum has no name in the registry until
    // it gets a Member line here.
    registry.Enum<SafeAreaMode>("Mirvalen.UI.Configuration.SafeAreaMode", Module)
        .Member("CanvasConfiguration", SafeAreaMode::CanvasConfiguration)
        .Member("ScreenSafeArea", SafeAreaMode::ScreenSafeArea)
        .Member("Disabled", SafeAreaMode::Disabled)
        .Member("Hybrid", SafeAreaMode::Hybrid);
    // A field is tied to its member by pointer and to its name by string. Renaming the C++ member
    // breaks the build here, while the registered name stays until the string is changed too.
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
    // One window type with its path. The name differs by a single letter from the class registered
    // next, so check which of the two you are editing.
    registry.Class<PredefinedWindowConfiguration>(
                "Mirvalen.UI.PredefinedWindows.Configuration.PredefinedWindowConfiguration", Module)
        .Field<&PredefinedWindowConfiguration::windowType>("windowType")
        .Field<&PredefinedWindowConfiguration::windowKitformPath>("windowKitformPath");
    // The paths for the message dialog and the preloaded windows sit here directly, beside the
    // entries for the loading and activity windows.
    registry.Class<PredefinedWindowsConfiguration>(
                "Mirvalen.UI.PredefinedWindows.Configuration.PredefinedWindowsConfiguration", Module)
        .Field<&PredefinedWindowsConfiguration::messageDialogKitformPath>("messageDialogKitformPath")
        .Field<&PredefinedWindowsConfiguration::messageDialogPoolSize>("messageDialogPoolSize")
        .Field<&PredefinedWindowsConfiguration::loadingWindow>("loadingWindow")
        .Field<&PredefinedWindowsConfiguration::activityWindow>("activityWindow")
        .Field<&PredefinedWindowsConfiguration::preloadedWindowsKitformsPaths>("preloadedWindowsKitformsPaths");
    // The root of the UI settings, registered after the classes above. A setting added to the C++
    // class also needs a Field line here, or the registry does not know it. The order of the lines
    // is not the order of use.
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
        .Field<&UIConfigNode::lookForNewWindowsEvent>("lookForNewWindowsEvent")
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

    // The window service, when the service types are there: it needs the host object (per-frame updates) and
    // starts after the logger configuration and the localization service, whose texts its windows show.
    if (registry.Find(typeid(AsyncCoreService))) {
        // The base class has to be known already, which the condition makes sure of. The other
        // services are named by their registered interface names and not by C++ types, so the
        // compiler does not notice when one of those names changes, and this place has to follow
        // by hand.
        registry.Class<UIService>("Mirvalen.UI.UIService", Module)
            .Base<AsyncCoreService>()
            .Implements<IUIService>()
            .Attribute(RequiredServicesAttribute{{"Mirvalen.Vantle.IScriptletHostService"}})
            .Attribute(InitializeAfterServicesAttribute{
                {"Mirvalen.Logging.ILoggerConfiguratorService", "Mirvalen.Localization.ILocalizationService"}});
        // The arguments are the former name, then the current one. It stays inside the condition
        // because the current name is registered only there.
        registry.AddFormerName("Mirvalen.UI.UIModule", "Mirvalen.UI.UIService");
    }

    // The window components that scenes and window templates hold, when the content types are there.
    if (!registry.Find(typeid(Platform::Component))) return;
    using Content::RegisterComponent;
    // Registered with Class and its base spelled out, unlike the components below, which go
    // through RegisterComponent. The four fields are listed once, here; Window and the window
    // kinds reach them through their chain of bases.
    registry.Class<UIElement>("Mirvalen.UI.UIElement", Module)
        .Base<Platform::Component>()
        .Field<&UIElement::visibleOnActivation>("visibleOnActivation")
        .Field<&UIElement::showTransitionTime>("showTransitionTime")
        .Field<&UIElement::hideTransitionTime>("hideTransitionTime")
        .Field<&UIElement::equalTransitionTime>("equalTransitionTime");
    // The fields shared by all window kinds. The kinds below add only what is their own.
    RegisterComponent<Window>(registry, "Mirvalen.UI.Window", Module)
        .Base<UIElement>()
        .Field<&Window::alternativeCanvas>("alternativeCanvas")
        .Field<&Window::groupIdentifier>("groupIdentifier")
        .Field<&Window::key>("key")
        .Field<&Window::useWindowPool>("useWindowPool");
    // Adds no fields to Window, but needs its own entry: the free, standard and modal windows name
    // it as their base.
    RegisterComponent<FocusableWindow>(registry, "Mirvalen.UI.FocusableWindow", Module).Base<Window>();
    RegisterComponent<FreeWindow>(registry, "Mirvalen.UI.FreeWindow", Module).Base<FocusableWindow>();
    // The one focusable kind here with a field of its own.
    RegisterComponent<StandardWindow>(registry, "Mirvalen.UI.StandardWindow", Module)
        .Base<FocusableWindow>()
        .Field<&StandardWindow::supportsSimultaneousTransition>("supportsSimultaneousTransition");
    // No fields: its power and render layer are fixed in code, and whether it holds the lock is
    // runtime state, which is not registered.
    RegisterComponent<ModalWindow>(registry, "Mirvalen.UI.ModalWindow", Module).Base<FocusableWindow>();
    // Registered just before the window whose hudLayer field uses it. The number behind a name
    // matters too, since the render layer is computed from it: OverModal is 2, which gives 2 * 2 +
    // 1 = 5, one above a modal window's 4.
    registry.Enum<HudLayer>("Mirvalen.UI.HudLayer", Module)
        .Member("Default", HudLayer::Default)
        .Member("OverStandard", HudLayer::OverStandard)
        .Member("OverModal", HudLayer::OverModal);
    // Derives from Window and not from FocusableWindow.
    RegisterComponent<HudWindow>(registry, "Mirvalen.UI.HudWindow", Module)
        .Base<Window>()
        .Field<&HudWindow::hudLayer>("hudLayer")
        .Field<&HudWindow::renderOffset>("renderOffset")
        .Field<&HudWindow::useQueue>("useQueue");
    // A modal window by its base, so ModalWindow has to be registered above it.
    RegisterComponent<ActivityWindow>(registry, "Mirvalen.UI.PredefinedWindows.ActivityWindow", Module)
        .Base<ModalWindow>();
    // The loading progress is runtime state and is left out, and the ILoadingWindow interface is
    // not declared here either.
    RegisterComponent<LoadingWindow>(registry, "Mirvalen.UI.PredefinedWindows.LoadingWindow", Module)
        .Base<ModalWindow>();
    // The older name of the activity window's class.
    registry.AddFormerName("Mirvalen.UI.DefinedWindows.ActivityWindow", "Mirvalen.UI.PredefinedWindows.ActivityWindow");
    // Not a window: no Base is named, and all of its settings are listed here.
    RegisterComponent<SafeAreaStretch>(registry, "Mirvalen.UI.SafeAreaStretch", Module)
        .Field<&SafeAreaStretch::alwaysAddSmallPadding>("alwaysAddSmallPadding")
        .Field<&SafeAreaStretch::smallPadding>("smallPadding")
        .Field<&SafeAreaStretch::stretchToTheRight>("stretchToTheRight")
        .Field<&SafeAreaStretch::stretchToTheLeft>("stretchToTheLeft")
        .Field<&SafeAreaStretch::stretchToTheTop>("stretchToTheTop")
        .Field<&SafeAreaStretch::stretchToTheBottom>("stretchToTheBottom");
    // The registered name leaves out the Internal namespace of the C++ class, so the two must not
    // be matched by spelling.
    RegisterComponent<Internal::WindowGroup>(registry, "Mirvalen.UI.WindowGroup", Module);
    // Has no fields to register; its presence on an object is all it says.
    RegisterComponent<PurgeableUIHierarchy>(registry, "Mirvalen.UI.PurgeableUIHierarchy", Module);
}

} // namespace Mirvalen::UI
