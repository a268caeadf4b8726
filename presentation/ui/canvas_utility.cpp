/*
 * Computes the safe area of a canvas and builds canvases and the interface camera from the "UI"
 * node. CalculateSafeArea measures the screen and hands over to one function per mode, each of
 * which starts from StartValues and overwrites only what its mode changes. CreateCanvasFromConfig
 * splits the result: the reference resolution plus the scaler padding goes to the scaler, while
 * the horizontal and vertical paddings become the offsets of the "SafeArea" rectangle. The
 * overload by key first finds the node and the canvas, then takes the same path.
 */
#include "presentation/ui/canvas_utility.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/config/config.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "platform/ui/screen.h"

namespace Mirvalen::UI {

using Configuration::CanvasConfiguration;
using Configuration::SafeAreaMode;
using Configuration::UIConfigNode;

namespace {

// Below this aspect (shorter / longer side) a screen counts as very long: the scaler then matches its shorter side.
constexpr float LongScreenAspect = 0.59f;

// The result before any shrinking: the configured resolution and match value, with no padding. It
// is also the whole answer for the disabled mode and for FullScreen.
SafeAreaResult StartValues(const CanvasConfiguration& canvas)
{
    SafeAreaResult result;
    result.matchWidthOrHeight = canvas.matchWidthOrHeight;
    result.referenceResolution = {canvas.referenceResolutionWidth, canvas.referenceResolutionHeight};
    return result;
}

// A device that reports an empty screen or safe rectangle keeps its canvases whole; the warning names the canvas.
SafeAreaResult FullScreen(const CanvasConfiguration& canvas, std::string_view why)
{
    std::string message = "Safe area of canvas '";
    message += canvas.name;
    message += "' not computed (";
    message += why;
    message += "); using the full screen.";
    Log::Warning(message);
    return StartValues(canvas);
}

SafeAreaResult ConfigurationMode(const CanvasConfiguration& canvas, const UIConfigNode& node, float screenW,
                                 float screenH)
{
    SafeAreaResult result = StartValues(canvas);
    // The ratio must exceed 1, so a square screen takes the landscape branches.
    const bool portrait = screenH / screenW > 1.0f;
    const float refW = canvas.referenceResolutionWidth;
    const float refH = canvas.referenceResolutionHeight;
    const float a = std::min(screenW, screenH) / std::max(screenW, screenH);
    const float referenceAspect = std::min(refW, refH) / std::max(refW, refH);
    // Both aspects are shorter over longer side, so orientation plays no part. A 2340 x 1080
    // screen against a 1920 x 1080 reference gives 0.5625 - 0.4615 = 0.101 to compare with the
    // threshold; a 2048 x 1536 screen gives 0.5625 - 0.75, which is negative.
    if (referenceAspect - a > node.safeAreaTriggerThreshold) {
        const float p = node.safeAreaProportions;
        const float cap = static_cast<float>(node.maximumCanvasSafeAreaOffset);
        // A cap of zero or less means no limit. The cap applies to the paddings only; the scaler
        // padding below keeps the full b.
        const auto capped = [&](float v) { return cap > 0.0f ? std::min(v, cap) : v; };
        if (portrait) {
            // refW / a is the height that a canvas of the reference width needs to fill this
            // screen, and b is the surplus over the reference height. For 1080 x 2340 and a 1080 x
            // 1920 reference, b = 2340 - 1920 = 420; the share p goes to the top and the rest to
            // the bottom.
            const float b = refW / a - refH;
            result.verticalPadding = {capped(b * p), capped(b * (1.0f - p))};
            result.scalerPadding = {0.0f, b};
            if (a < LongScreenAspect && node.matchShorterDimensionForSafeArea) result.matchWidthOrHeight = 0.0f;
        } else {
            const float b = refH / a - refW;
            result.horizontalPadding = {capped(b * p), capped(b * (1.0f - p))};
            result.scalerPadding = {b, 0.0f};
            if (a < LongScreenAspect && node.matchShorterDimensionForSafeArea) result.matchWidthOrHeight = 1.0f;
        }
        result.shrankToSafeArea = true;
    }
    const auto& devices = node.safeAreaHorizontalBottomOffsetDevices;
    // Looks at the orientation of the reference, not of the screen, and runs whether or not the
    // canvas shrank, so a listed device can have a bottom padding while shrankToSafeArea is false.
    if (refW > refH && std::find(devices.begin(), devices.end(), Platform::Screen::DeviceModel()) != devices.end()) {
        result.verticalPadding.y = node.safeAreaHorizontalBottomOffset;
        result.scalerPadding.y += node.safeAreaHorizontalBottomOffset;
    }
    return result;
}

// A safe side below one pixel is what some devices report for "no safe area": it stands for the whole side.
float SafeSide(float side, float screenSide) { return std::abs(side) < 1.0f ? screenSide : std::abs(side); }

SafeAreaResult ScreenMode(const CanvasConfiguration& canvas, float screenW, float screenH)
{
    SafeAreaResult result = StartValues(canvas);
    const bool portrait = screenH / screenW > 1.0f;
    const Platform::Rect safe = Platform::Screen::SafeArea();
    const float w = SafeSide(safe.width, screenW);
    const float h = SafeSide(safe.height, screenH);
    result.referenceResolution = {w, h};
    // Only the longer side decides. The reference resolution has already been set to the safe
    // size, so it applies even when no padding follows.
    if (portrait ? !(h < screenH) : !(w < screenW)) return result;
    // The rectangle's y counts from the bottom edge, so the top padding is what remains: on a
    // screen 2340 high with y = 102 and a height of 2136, the top gets 2340 - 102 - 2136 = 102.
    result.verticalPadding = {screenH - safe.y - h, safe.y};
    result.horizontalPadding = {safe.x, screenW - safe.x - w};
    result.shrankToSafeArea = true;
    return result;
}

SafeAreaResult HybridMode(const CanvasConfiguration& canvas, float screenW, float screenH)
{
    SafeAreaResult result = StartValues(canvas);
    const bool portrait = screenH / screenW > 1.0f;
    const Platform::Rect safe = Platform::Screen::SafeArea();
    const float a = std::min(screenW, screenH) / std::max(screenW, screenH);
    const bool longScreen = a <= LongScreenAspect;
    const float d = longScreen ? canvas.referenceResolutionWidth : canvas.referenceResolutionHeight;
    const float span = longScreen ? safe.width - safe.x : safe.height - safe.y;
    // Must come before the division: a zero span would make k infinite and a negative one would
    // flip the signs. A rectangle of all zeros ends here too, before SafeSide could replace its
    // sides by those of the screen.
    if (!(span > 0.0f)) return FullScreen(canvas, "the safe rectangle has no extent");
    const float w = SafeSide(safe.width, screenW);
    const float h = SafeSide(safe.height, screenH);
    // Canvas units per screen pixel; every pixel length below is multiplied by it, so paddings and
    // reference resolution share one unit.
    const float k = d / span;
    result.referenceResolution = {k * w, k * h};
    if (portrait ? !(k * h < k * screenH) : !(k * w < k * screenW)) return result;
    // Unlike ConfigurationMode, this does not depend on matchShorterDimensionForSafeArea.
    if (a < LongScreenAspect) result.matchWidthOrHeight = portrait ? 0.0f : 1.0f;
    result.verticalPadding = {k * screenH - k * safe.y - k * h, k * safe.y};
    result.horizontalPadding = {k * safe.x, k * screenW - k * safe.x - k * w};
    result.shrankToSafeArea = true;
    return result;
}

} // namespace

SafeAreaResult CanvasUtility::CalculateSafeArea(const CanvasConfiguration& canvasConfiguration,
                                                const UIConfigNode& uiConfigNode)
{
    const float screenW = static_cast<float>(Platform::Screen::Width());
    const float screenH = static_cast<float>(Platform::Screen::Height());
    // Tested before the screen size, so a disabled safe area gives no warning on an empty screen.
    if (uiConfigNode.safeAreaMode == SafeAreaMode::Disabled) return StartValues(canvasConfiguration);
    // The mode functions divide by the screen sides. The negated comparisons reject zero and
    // negative sides alike.
    if (!(screenW > 0.0f) || !(screenH > 0.0f)) return FullScreen(canvasConfiguration, "the screen has no area");

    switch (uiConfigNode.safeAreaMode) {
    case SafeAreaMode::ScreenSafeArea: return ScreenMode(canvasConfiguration, screenW, screenH);
    case SafeAreaMode::Hybrid: return HybridMode(canvasConfiguration, screenW, screenH);
    default: return ConfigurationMode(canvasConfiguration, uiConfigNode, screenW, screenH);
    }
}

// Returns a reference into `node`, which must therefore outlive the result. The main canvas is
// tested first, so an alternative that shares its key is not reachable here, and among
// alternatives with equal names the first wins.
const CanvasConfiguration& CanvasUtility::FindCanvas(const UIConfigNode& node, std::string_view canvasId)
{
    if (canvasId.empty() || canvasId == UIConfigNode::MainCanvasName) return node.mainCanvas;
    for (const auto& canvas : node.alternativeCanvases)
        if (canvas.name == canvasId) return canvas;
    std::string message = "The canvas ";
    message += canvasId;
    message += " is not defined in config. Using main canvas.";
    Log::Warning(message);
    return node.mainCanvas;
}

SafeAreaPaddings CanvasUtility::CalculateSafeArea(std::string_view canvasId)
{
    std::shared_ptr<UIConfigNode> node;
    if (const auto config = Core::Config()) node = config->GetConfigNode<UIConfigNode>(UIConfigNode::ConfigKey);
    // With no configuration or no "UI" node, a default node still gives an answer. The shared
    // pointer keeps the node alive while the reference from FindCanvas is in use; the return type
    // then drops the resolution, the match value and the shrink flag.
    if (!node) node = std::make_shared<UIConfigNode>();
    return CalculateSafeArea(FindCanvas(*node, canvasId), *node);
}

CreatedCanvas CanvasUtility::CreateCanvasFromConfig(Platform::GameObject& root, Platform::Camera* camera,
                                                   const CanvasConfiguration& configuration, const UIConfigNode& node)
{
    Platform::GameObject& object = Platform::GameObject::Create("Canvas " + configuration.name, &root.GetTransform());
    object.SetLayer(node.uiLayer);
    object.AddComponent<Platform::RectTransform>();
    auto& canvas = object.AddComponent<Platform::Canvas>();
    canvas.worldCamera = camera;
    canvas.planeDistance = static_cast<float>(configuration.planeDistance);
    canvas.renderMode = configuration.renderMode;
    auto& scaler = object.AddComponent<Platform::UI::CanvasScaler>();
    scaler.uiScaleMode = Platform::UI::ScaleMode::ScaleWithScreenSize;
    scaler.screenMatchMode = configuration.screenMatchMode;
    scaler.referencePixelsPerUnit = configuration.referencePixelsPerUnit;
    const SafeAreaResult area = CalculateSafeArea(configuration, node);
    scaler.matchWidthOrHeight = area.matchWidthOrHeight;
    // Enlarging the reference makes room for the paddings: 1920 + 420 = 2340 wide, less 210 on
    // each side, leaves windows the 1920 they were designed for.
    scaler.referenceResolution = area.referenceResolution + area.scalerPadding;
    if (configuration.graphicRaycaster) object.AddComponent<Platform::UI::GraphicRaycaster>();

    Platform::GameObject& safeArea = Platform::GameObject::Create("SafeArea", &object.GetTransform());
    safeArea.SetLayer(node.uiLayer);
    safeArea.GetTransform().SetLocalScale({1, 1, 1});
    auto& rect = safeArea.AddComponent<Platform::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    // With the anchors at the corners, the minimum offset is (left, bottom) and the maximum is
    // (right, top), measured inwards as negative. Vertical padding is stored as (top, bottom),
    // hence y here and x below.
    rect.SetOffsetMin({area.horizontalPadding.x, area.verticalPadding.y});
    rect.SetOffsetMax({-area.horizontalPadding.y, -area.verticalPadding.x});
    return {&canvas, &rect, area.shrankToSafeArea};
}

Platform::Camera& CanvasUtility::CreateUiCamera(const UIConfigNode& node, Platform::Transform& parent)
{
    Platform::GameObject& object = Platform::GameObject::Create("Camera", &parent);
    object.SetLayer(node.uiLayer);
    auto& camera = object.AddComponent<Platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5.0f;
    camera.farClipPlane = 10.0f;
    camera.nearClipPlane = -10.0f;
    // This engine draws the interface after the scene without a camera stack, so the camera clears depth only.
    camera.clearFlags = Platform::CameraClearFlags::Depth;
    camera.depth = static_cast<float>(node.cameraDepth);
    // Shifting an int by a negative count or by 32 and more is undefined, so a layer outside 0 to
    // 31 gives an empty mask and the camera sees no layer. Layer 5 gives 32.
    camera.cullingMask = node.uiLayer >= 0 && node.uiLayer < 32 ? 1 << node.uiLayer : 0;
    camera.allowMsaa = node.enableCameraMsaa;
    return camera;
}

} // namespace Mirvalen::UI
