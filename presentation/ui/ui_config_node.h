// UIConfigNode: the "UI" configuration node — how the window service builds its root, camera and canvases, which
// windows it loads at start-up, how it pulls the drawable area in from the screen edges and how the back key works.
// CanvasConfiguration describes one canvas (the main one or an alternative that windows name by key).
//
//   Mirvalen::UI::Configuration::UIConfigNode node;
//   node.UpgradeVersion();          // a version-1 document moves its legacy window paths into the preloaded list
//   node.safeAreaMode = Mirvalen::UI::Configuration::SafeAreaMode::Hybrid;
//   Use(node.mainCanvas.referenceResolutionWidth);   // 1920 unless the document says otherwise
//   {"UI": {"useCanvasHierarchy": true, "alternativeCanvases": [{"name": "overlay", "planeDistance": 5}]}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"
#include "core/services/state_service_interface.h"
#include "platform/math/vector3.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

namespace Mirvalen::UI::Configuration {

enum class SafeAreaMode { CanvasConfiguration = 0, ScreenSafeArea = 1, Disabled = 2, Hybrid = 3 };

struct CanvasConfiguration {
    std::string name{};
    float referenceResolutionWidth = 1920.0f;
    float referenceResolutionHeight = 1080.0f;
    Platform::RenderMode renderMode = Platform::RenderMode::ScreenSpaceCamera;
    Platform::UI::ScreenMatchMode screenMatchMode = Platform::UI::ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 1.0f;
    float referencePixelsPerUnit = 100.0f;
    bool graphicRaycaster = true;
    int planeDistance = 0;

    friend bool operator==(const CanvasConfiguration&, const CanvasConfiguration&) = default;
};

struct PredefinedWindowConfiguration {
    std::string windowType;
    std::string windowKitformPath;

    friend bool operator==(const PredefinedWindowConfiguration&, const PredefinedWindowConfiguration&) = default;
};

struct PredefinedWindowsConfiguration {
    std::string messageDialogKitformPath;
    int messageDialogPoolSize = 0;
    PredefinedWindowConfiguration loadingWindow;
    PredefinedWindowConfiguration activityWindow;
    std::vector<std::string> preloadedWindowsKitformsPaths{"UI/PredefinedWindows/ActivityWindow",
                                                           "UI/PredefinedWindows/LoadingWindow",
                                                           "UI/PredefinedWindows/MessageDialog"};

    friend bool operator==(const PredefinedWindowsConfiguration&, const PredefinedWindowsConfiguration&) = default;
};

class UIConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr std::string_view ConfigKey = "UI";
    static constexpr const char* DefaultNodeFileName = "UI Config Node";
    static constexpr std::string_view MainCanvasName = "main";

    std::vector<CanvasConfiguration> alternativeCanvases;
    int version = 1;
    int cameraDepth = 10;
    PredefinedWindowsConfiguration predefinedWindowsConfiguration;
    bool disableInactiveCanvas = false;
    bool enableBack = true;
    bool enableBackWithSystemButton = true;
    bool enableCameraMsaa = false;
    bool forceHorizontalBottomOffsetInEditor = false;
    Platform::Vector3 instantiateAtPosition;
    States::StateEvent lookForNewWindowsEvent = States::StateEvent::StateChange;
    CanvasConfiguration mainCanvas{.name = std::string(MainCanvasName)};
    int orderInLayerRelativeDistance = 10;
    bool resetWindowPositionAtInit = true;
    float safeAreaHorizontalBottomOffset = 134.0f;
    std::vector<std::string> safeAreaHorizontalBottomOffsetDevices{"iPhone10,3", "iPhone10,6", "iPhone11,2",
                                                                   "iPhone11,4", "iPhone11,6", "iPhone11,8"};
    SafeAreaMode safeAreaMode = SafeAreaMode::CanvasConfiguration;
    int maximumCanvasSafeAreaOffset = 0;
    bool alwaysUseCanvasConfigurationModeInEditor = false;
    float safeAreaProportions = 0.5f;
    bool matchShorterDimensionForSafeArea = false;
    float safeAreaTriggerThreshold = 0.001f;
    int standaloneBackKeyCode = 27;
    int inputSystemBackKeyCode = 60;
    int uiLayer = 5;
    bool useCanvasHierarchy = false;

    std::string Key() const override { return std::string(ConfigKey); }
    // Brings a version-1 node to version 2: the legacy paths of the activity window, the loading window and the
    // message dialog join the preloaded list (once) and are cleared.
    bool UpgradeVersion() override;
    // The main canvas is always keyed "main", whatever the document calls it.
    bool Validate() override;
};

} // namespace Mirvalen::UI::Configuration
