/*
 * Tests the safe-area arithmetic, the lookup of canvases by key, and the upgrade and validation of
 * the "UI" node. The safe-area tests set a simulated screen through the static functions of
 * Platform::Screen, call CanvasUtility with a node built in place, and compare the result with
 * numbers worked out beforehand. That screen is shared state, so each table row sets its own size
 * before the call. The last test starts from JSON text instead and follows it through Config to a
 * finished node.
 */
#include "presentation/ui/canvas_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/config/register_config_types.h"
#include "core/content/content_types.h"
#include "core/json/json.h"
#include "core/json/serializer/register_json_types.h"
#include "platform/ui/screen.h"
#include "presentation/ui/register_ui_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::UI {
namespace {

using Configuration::SafeAreaMode;
using Configuration::UIConfigNode;

class SafeAreaTest : public Testing::FrameworkTest {};

// One row of the table: the screen and node settings first, then the expected result. A row names
// only what differs from the defaults, but `resolution` starts at zero and so has to be given each
// time. `referenceResolution` is what goes into the node, `resolution` what should come out.
struct SafeAreaCase {
    std::string name;
    int screenW = 0, screenH = 0;
    std::optional<Platform::Rect> safe{}; // none: the whole screen
    SafeAreaMode mode = SafeAreaMode::CanvasConfiguration;
    int cap = 0;
    std::string device = "Simulated Device";
    Platform::Vector2 referenceResolution{1920, 1080};
    bool shrank = false;
    // Expected pairs in the order of SafeAreaPaddings: (left, right), (top, bottom), (extra width,
    // extra height).
    Platform::Vector2 horizontal{}, vertical{}, scaler{}, resolution{};
    // No row changes this. The tall portrait row can keep 1 only while
    // matchShorterDimensionForSafeArea is off by default, since that branch would set 0.
    float match = 1.0f;
};

// Values the scaler and the "SafeArea" rectangle receive for the usual phone and tablet screens in every mode.
TEST_F(SafeAreaTest, PaddingsFollowTheModeAndTheScreen)
{
    // The wide phone has the aspect 1080 / 2340 = 0.4615, so a canvas 1080 high has to be 2340
    // wide: 420 more than the reference, or 210 a side. With a cap of 100 the sides shrink to 100
    // while the scaler keeps 420. In the hybrid row the right padding is (2340 - 100 - 2140) * 16
    // / 17 = 94.12 and the top is (1080 - 1000) * 16 / 17 = 75.29.
    const SafeAreaCase cases[] = {
        {.name = "wide phone pads both sides", .screenW = 2340, .screenH = 1080, .shrank = true,
         .horizontal = {210, 210}, .scaler = {420, 0}, .resolution = {1920, 1080}},
        {.name = "tablet aspect does not trigger", .screenW = 2048, .screenH = 1536, .shrank = false,
         .resolution = {1920, 1080}},
        {.name = "cap limits the sides, not the scaler", .screenW = 2340, .screenH = 1080, .cap = 100,
         .shrank = true, .horizontal = {100, 100}, .scaler = {420, 0}, .resolution = {1920, 1080}},
        {.name = "listed device gets the bottom inset", .screenW = 2048, .screenH = 1536, .device = "iPhone11,2",
         .shrank = false, .vertical = {0, 134}, .scaler = {0, 134}, .resolution = {1920, 1080}},
        {.name = "portrait reference on a tall screen", .screenW = 1080, .screenH = 2340,
         .referenceResolution = {1080, 1920}, .shrank = true, .vertical = {210, 210}, .scaler = {0, 420},
         .resolution = {1080, 1920}},
        {.name = "disabled keeps the configuration", .screenW = 2340, .screenH = 1080,
         .mode = SafeAreaMode::Disabled, .shrank = false, .resolution = {1920, 1080}},
        {.name = "screen mode takes the notch in pixels", .screenW = 1080, .screenH = 2340,
         .safe = Platform::Rect{0, 102, 1080, 2136}, .mode = SafeAreaMode::ScreenSafeArea, .shrank = true,
         .vertical = {102, 102}, .resolution = {1080, 2136}},
        {.name = "screen mode with the whole screen safe", .screenW = 2340, .screenH = 1080,
         .mode = SafeAreaMode::ScreenSafeArea, .shrank = false, .resolution = {2340, 1080}},
        {.name = "screen mode reads a zero rectangle as the full screen", .screenW = 2340, .screenH = 1080,
         .safe = Platform::Rect{0, 0, 0, 0}, .mode = SafeAreaMode::ScreenSafeArea, .shrank = false,
         .resolution = {2340, 1080}},
        // A long screen scales by the reference width over (safe width - safe x): k = 1920 / 2040 = 16 / 17.
        {.name = "hybrid scales the notch to the reference", .screenW = 2340, .screenH = 1080,
         .safe = Platform::Rect{100, 0, 2140, 1000}, .mode = SafeAreaMode::Hybrid, .shrank = true,
         .horizontal = {94.1176f, 94.1176f}, .vertical = {75.2941f, 0}, .resolution = {2014.1176f, 941.1765f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Screen::SetSize(c.screenW, c.screenH);
        // Has to follow SetSize. A row without a rectangle expects the whole screen, so it relies
        // on SetSize to drop the one set by an earlier row.
        if (c.safe) Platform::Screen::SetSafeArea(*c.safe);
        Platform::Screen::SetDeviceModel(c.device);
        // A new node for each row. The trigger threshold, the split between the two sides, the
        // device list and the bottom inset of 134 are left at their defaults, so changing one of
        // those in UIConfigNode can shift the expected numbers above.
        UIConfigNode node;
        node.safeAreaMode = c.mode;
        node.maximumCanvasSafeAreaOffset = c.cap;
        node.mainCanvas.referenceResolutionWidth = c.referenceResolution.x;
        node.mainCanvas.referenceResolutionHeight = c.referenceResolution.y;

        const auto area = CanvasUtility::CalculateSafeArea(node.mainCanvas, node);

        EXPECT_EQ(area.shrankToSafeArea, c.shrank);
        // The expected values are rounded to four decimals and the paddings come out of float
        // divisions, so exact equality would be too strict.
        constexpr float tolerance = 0.01f;
        EXPECT_NEAR(area.horizontalPadding.x, c.horizontal.x, tolerance);
        EXPECT_NEAR(area.horizontalPadding.y, c.horizontal.y, tolerance);
        EXPECT_NEAR(area.verticalPadding.x, c.vertical.x, tolerance);
        EXPECT_NEAR(area.verticalPadding.y, c.vertical.y, tolerance);
        EXPECT_NEAR(area.scalerPadding.x, c.scaler.x, tolerance);
        EXPECT_NEAR(area.scalerPadding.y, c.scaler.y, tolerance);
        EXPECT_NEAR(area.referenceResolution.x, c.resolution.x, tolerance);
        EXPECT_NEAR(area.referenceResolution.y, c.resolution.y, tolerance);
        EXPECT_FLOAT_EQ(area.matchWidthOrHeight, c.match);
    }
}

TEST_F(SafeAreaTest, VeryLongScreensMatchTheShorterSideWhenAsked)
{
    Platform::Screen::SetSize(2800, 1080); // aspect 0.386
    UIConfigNode node;
    // Starts from 0 so that the 1 expected below can come only from the landscape branch for long
    // screens, not from the configuration.
    node.mainCanvas.matchWidthOrHeight = 0.0f;
    node.matchShorterDimensionForSafeArea = true;
    EXPECT_FLOAT_EQ(CanvasUtility::CalculateSafeArea(node.mainCanvas, node).matchWidthOrHeight, 1.0f);
    // The canvas still shrinks with the flag off; only the match value stays as configured.
    node.matchShorterDimensionForSafeArea = false;
    EXPECT_FLOAT_EQ(CanvasUtility::CalculateSafeArea(node.mainCanvas, node).matchWidthOrHeight, 0.0f);
}

// Headless runs and broken devices report empty screens or rectangles: the canvas must stay usable, not NaN.
TEST_F(SafeAreaTest, DegenerateScreensGiveTheFullScreenAndAWarning)
{
    struct Degenerate {
        std::string name;
        int w = 0, h = 0;
        std::optional<Platform::Rect> safe{};
        SafeAreaMode mode{};
    };
    // The first three rows fail the check of the screen size before a mode is chosen. The last has
    // a valid screen and is stopped inside HybridMode: its aspect of 0.46 makes it a long screen,
    // so the span is width minus x, 1000 - 1200 = -200.
    const Degenerate cases[] = {
        {"zero screen, configuration mode", 0, 0, {}, SafeAreaMode::CanvasConfiguration},
        {"negative screen, screen mode", -1080, 2340, {}, SafeAreaMode::ScreenSafeArea},
        {"zero height, hybrid", 2340, 0, {}, SafeAreaMode::Hybrid},
        {"hybrid with an empty safe span", 2340, 1080, Platform::Rect{1200, 0, 1000, 1080}, SafeAreaMode::Hybrid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Screen::SetSize(c.w, c.h);
        if (c.safe) Platform::Screen::SetSafeArea(*c.safe);
        UIConfigNode node;
        node.safeAreaMode = c.mode;
        // Created before the call so that it is listening when the warning is written.
        Testing::LogCapture log;

        const auto area = CanvasUtility::CalculateSafeArea(node.mainCanvas, node);

        EXPECT_FALSE(area.shrankToSafeArea);
        // Exact comparison is right here, because FullScreen returns the paddings untouched by any
        // arithmetic; a NaN would fail it as well.
        for (float v : {area.horizontalPadding.x, area.horizontalPadding.y, area.verticalPadding.x,
                        area.verticalPadding.y, area.scalerPadding.x, area.scalerPadding.y})
            EXPECT_EQ(v, 0.0f);
        // The default reference width, which shows that the configured resolution survives the
        // fallback.
        EXPECT_FLOAT_EQ(area.referenceResolution.x, 1920.0f);
        EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "using the full screen"));
    }
}

TEST_F(SafeAreaTest, UnknownCanvasKeyWarnsAndTakesTheMainCanvas)
{
    UIConfigNode node;
    node.alternativeCanvases.push_back({.name = "overlay", .referenceResolutionWidth = 800});
    Testing::LogCapture log;
    // Comparing addresses shows that the result is the node's own entry and not a copy.
    EXPECT_EQ(&CanvasUtility::FindCanvas(node, ""), &node.mainCanvas);
    EXPECT_EQ(&CanvasUtility::FindCanvas(node, "main"), &node.mainCanvas);
    EXPECT_EQ(&CanvasUtility::FindCanvas(node, "overlay"), &node.alternativeCanvases[0]);
    // Checked before the unknown key is tried, so it proves that the empty key, "main" and a
    // defined alternative stay silent.
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 0u);
    EXPECT_EQ(&CanvasUtility::FindCanvas(node, "popup"), &node.mainCanvas);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "The canvas popup is not defined in config. Using main canvas."));
}

TEST(UIConfigNodeTest, UpgradeMovesLegacyWindowPathsOnce)
{
    UIConfigNode node;
    auto& windows = node.predefinedWindowsConfiguration;
    // This path is also the legacy path of the loading window. The expected list holds it once, so
    // the upgrade has to skip paths that are already there and append the other two in order.
    windows.preloadedWindowsKitformsPaths = {"UI/Loading"};
    windows.loadingWindow.windowKitformPath = "UI/Loading";
    windows.activityWindow.windowKitformPath = "UI/Activity";
    windows.messageDialogKitformPath = "UI/Dialog";

    EXPECT_TRUE(node.UpgradeVersion());
    EXPECT_EQ(node.version, 2);
    EXPECT_EQ(windows.preloadedWindowsKitformsPaths,
              (std::vector<std::string>{"UI/Loading", "UI/Activity", "UI/Dialog"}));
    // The old fields must end up empty, so each path is left in one place only.
    EXPECT_TRUE(windows.loadingWindow.windowKitformPath.empty());
    EXPECT_TRUE(windows.activityWindow.windowKitformPath.empty());
    EXPECT_TRUE(windows.messageDialogKitformPath.empty());
    EXPECT_FALSE(node.UpgradeVersion()); // already version 2

    node.mainCanvas.name = "Main";
    // The result tells whether something was changed, not whether the node is valid: the first
    // call turns "Main" into "main" and returns true, the second finds nothing to correct.
    EXPECT_TRUE(node.Validate());
    EXPECT_EQ(node.mainCanvas.name, "main");
    EXPECT_FALSE(node.Validate());
}

} // namespace
} // namespace Mirvalen::UI

namespace Mirvalen::UI {
namespace {

// The safe area of a canvas named by key comes from the "UI" node of the running configuration, read and upgraded
// as the configuration tree reads every node.
TEST(UIConfigNodeReadTest, CanvasKeyReadsTheConfiguredNode)
{
    Testing::CleanFramework framework;
    Serialization::Json::RegisterJsonTypes(framework.Registry());
    RegisterConfigTypes(framework.Registry());
    Content::RegisterContentTypes(framework.Registry());
    RegisterUITypes(framework.Registry());
    // The text gives no version and puts a path in the legacy loading window field beside an empty
    // preload list. Finding that path in the list afterwards proves that the upgrade ran during
    // the read.
    const auto tree = Serialization::Json::GetPropertyTreeFromJson(R"({"UI": {"safeAreaMode": "Disabled",
        "predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": [],
            "loadingWindow": {"windowKitformPath": "UI/Loading"}},
        "alternativeCanvases": [{"name": "overlay", "referenceResolutionWidth": 800, "renderMode": "WorldSpace"}]}})");
    Config config(std::move(*tree));
    const auto node = config.GetConfigNode<Configuration::UIConfigNode>(Configuration::UIConfigNode::ConfigKey);
    // Asserts instead of expecting, because the lines below dereference the node.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->safeAreaMode, Configuration::SafeAreaMode::Disabled);
    EXPECT_EQ(node->version, 2);
    EXPECT_EQ(node->predefinedWindowsConfiguration.preloadedWindowsKitformsPaths,
              std::vector<std::string>{"UI/Loading"});
    // The reference points into the node, which `node` keeps alive to the end of the test.
    const auto& overlay = CanvasUtility::FindCanvas(*node, "overlay");
    EXPECT_FLOAT_EQ(overlay.referenceResolutionWidth, 800.0f);
    EXPECT_EQ(overlay.renderMode, Platform::RenderMode::WorldSpace);
    EXPECT_EQ(node->mainCanvas.name, "main");
}

} // namespace
} // namespace Mirvalen::UI
