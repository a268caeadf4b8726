/*
 * Checks how windows are spread over canvases: parking, runs in order, splitting, merging,
 * fallback keys and the shrink on long screens. Each test starts the UI service with one extra
 * canvas key, "overlay", shows or hides windows, and compares a short text for each canvas in use.
 * Time is advanced after shows and hides so that their transitions finish before the runs are
 * read.
 */
#include "presentation/ui/canvas_hierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/hud_window.h"
#include "presentation/ui/safe_area_stretch.h"
#include "presentation/ui/ui_service_test_fixture.h"

namespace Mirvalen::UI {
namespace {

class CanvasHierarchyTest : public TestSupport::UIServiceTest {
protected:
    void TearDown() override
    {
        UIServiceTest::TearDown();
        // The screen size is shared between tests, so a test that changed it would otherwise
        // affect the next one.
        Platform::Screen::Reset();
    }
    CanvasHierarchy& StartWithCanvases(const std::string& more = "")
    {
        // `more` is placed inside the array after the "overlay" entry, so it must begin with a
        // comma. No predefined windows are preloaded, which keeps the counts and runs down to the
        // windows a test makes.
        Start(R"({"useCanvasHierarchy": true, "predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []},
                  "alternativeCanvases": [{"name": "overlay"})" + more + "]}");
        auto* canvases = dynamic_cast<CanvasHierarchy*>(service->GetHierarchy());
        EXPECT_NE(canvases, nullptr);
        return *canvases;
    }
    // "key@order" for each canvas in use, bottom first.
    std::vector<std::string> Runs(const CanvasHierarchy& hierarchy) const
    {
        std::vector<std::string> runs;
        for (const auto& sorted : hierarchy.SortedCanvases()) {
            std::string run = sorted->key + "@" + std::to_string(sorted->canvas->sortingOrder) + ":";
            // Window names are joined without a separator, so windows A and C on one canvas at
            // order 0 read "main@0:AC".
            for (const auto& window : sorted->windows) run += window->Key();
            runs.push_back(run);
        }
        return runs;
    }
    Window& On(const std::string& canvas, Window& window)
    {
        // The key is looked up again whenever the window is sorted or parked, so setting it after
        // creation takes effect at the next show.
        window.alternativeCanvas = canvas;
        return window;
    }
};

TEST_F(CanvasHierarchyTest, EveryKeyParksCanvasesAndRunsOfOneKeyShareACanvas)
{
    CanvasHierarchy& hierarchy = StartWithCanvases();
    Frame();
    ASSERT_NE(hierarchy.ParkedCanvas("main"), nullptr);
    EXPECT_EQ(hierarchy.ParkedCanvas("main")->GetGameObject().Name(), "Canvas - main(inactive)");
    EXPECT_EQ(hierarchy.ParkedCanvas("overlay")->GetGameObject().Name(), "Canvas - overlay(inactive)");
    EXPECT_EQ(hierarchy.ParkedCanvas("main")->GetGameObject().GetComponent<Platform::UI::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(service->Propnode()->GetTransform().ChildCount(), 1 + 2 * 3) << "the camera and three canvases per key";

    Window& a = MakeWindow("A");
    Window& b = On("overlay", MakeWindow("B"));
    Window& c = MakeWindow("C");
    EXPECT_EQ(a.Canvas(), hierarchy.ParkedCanvas("main")) << "hidden windows wait on their key's parked canvas";
    for (Window* window : {&a, &b, &c}) window->Show();
    AdvanceSeconds(1.0);
    // B separates the two "main" windows, so A and C cannot share a canvas. The third canvas has
    // index 2, and a distance of 10 gives it order 20.
    EXPECT_EQ(Runs(hierarchy), (std::vector<std::string>{"main@0:A", "overlay@10:B", "main@20:C"}));
    EXPECT_NE(a.Canvas(), c.Canvas());

    b.Hide();
    AdvanceSeconds(1.0);
    // Without B the two "main" canvases become neighbours and C moves over to A's canvas. The
    // emptied canvas returns to its pool, so the child count below stays at 7.
    EXPECT_EQ(Runs(hierarchy), (std::vector<std::string>{"main@0:AC"}));
    EXPECT_EQ(a.Canvas(), c.Canvas());
    EXPECT_EQ(b.Canvas(), hierarchy.ParkedCanvas("overlay"));
    EXPECT_EQ(service->Propnode()->GetTransform().ChildCount(), 1 + 2 * 3) << "canvases come from the pools";
}

TEST_F(CanvasHierarchyTest, AWindowShownInsideAnotherKeysRunSplitsIt)
{
    CanvasHierarchy& hierarchy = StartWithCanvases();
    // The window types matter for their layers: they leave a gap in which the next window lands
    // between two windows already sharing a canvas.
    Window& low = MakeWindow<Window>("Low");                  // render layer 0
    FocusableWindow& high = MakeWindow<FocusableWindow>("High");  // render layer 2
    low.Show();
    high.Show();
    AdvanceSeconds(1.0);
    EXPECT_EQ(Runs(hierarchy), (std::vector<std::string>{"main@0:LowHigh"}));

    HudWindow& middle = MakeWindow<HudWindow>("Mid", 0.2f, [](HudWindow& w) { w.alternativeCanvas = "overlay"; });
    middle.Show();  // render layer 1: between the two
    AdvanceSeconds(1.0);
    // Mid takes index 1, inside the run at 0 to 1. Low keeps its canvas, High moves to a second
    // "main" canvas, and the first places 0, 1 and 2 become orders 0, 10 and 20.
    EXPECT_EQ(Runs(hierarchy), (std::vector<std::string>{"main@0:Low", "overlay@10:Mid", "main@20:High"}));
    // The transform has to follow the list, or High would still be drawn with Low's canvas.
    EXPECT_EQ(high.GetTransform().Parent(), &hierarchy.SortedCanvases()[2]->windowsRoot->GetTransform());
}

TEST_F(CanvasHierarchyTest, ADuplicateCanvasNameAndAnUnknownWindowKeyFallBack)
{
    // The second "overlay" differs only in its plane distance; it is reported and skipped, and the
    // first entry stays in use.
    CanvasHierarchy& hierarchy = StartWithCanvases(R"(, {"name": "overlay", "planeDistance": 9})");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "There is a duplicate Canvas under 'overlay' name in the Config Node."));
    // The key is set while the window is being made, so assigning it to the hierarchy is what
    // raises the warning, with no show needed.
    Window& lost = MakeWindow<Window>("Lost", 0.2f, [](Window& w) { w.alternativeCanvas = "nowhere"; });
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "The canvas nowhere can't be found. Make sure it is defined in config."));
    EXPECT_EQ(lost.Canvas(), hierarchy.ParkedCanvas("main"));
}

TEST_F(CanvasHierarchyTest, ALongScreenShrinksTheMainCanvasAndStretchesReachOverTheMargins)
{
    struct Case {
        int width;
        bool flags;
        Platform::Vector2 offsetMin, offsetMax;
    };
    // 2340 × 1080 against the 1920 × 1080 reference: 210 units each side.
    const Case cases[] = {
        {2340, true, {-212, -2}, {212, 2}},
        {2340, false, {0, 0}, {0, 0}},
        {1920, true, {-2, -2}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.flags ? " all sides" : " no side"));
        // Must come before the start, because the hierarchy finds out whether the canvas shrank
        // while it is being constructed.
        Platform::Screen::SetSize(c.width, 1080);
        CanvasHierarchy& hierarchy = StartWithCanvases();
        const bool shrank = c.width == 2340;
        EXPECT_EQ(service->IsShrankToSafeArea(), shrank);
        Window& panel = MakeWindow<Window>("Panel", 0.2f, [&](Window& w) {
            auto& background = Platform::GameObject::Create("Background", &w.GetTransform());
            background.SetActive(false);
            auto& stretch = background.AddComponent<SafeAreaStretch>();
            stretch.stretchToTheLeft = stretch.stretchToTheRight = stretch.stretchToTheTop =
                stretch.stretchToTheBottom = c.flags;
        });
        const auto* rect = panel.GetTransform().Find("Background")->GetGameObject().GetComponent<Platform::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // The anchors span the whole parent in every case, so the offsets checked next are
        // distances from the parent's edges.
        EXPECT_EQ(rect->anchorMin, Platform::Vector2(0, 0));
        EXPECT_EQ(rect->anchorMax, Platform::Vector2(1, 1));
        EXPECT_NEAR(rect->OffsetMin().x, c.offsetMin.x, 0.01f);
        EXPECT_NEAR(rect->OffsetMin().y, c.offsetMin.y, 0.01f);
        EXPECT_NEAR(rect->OffsetMax().x, c.offsetMax.x, 0.01f);
        EXPECT_NEAR(rect->OffsetMax().y, c.offsetMax.y, 0.01f);
        if (shrank) {
            // The panel is never shown, so no canvas should be in use and the parked one can be
            // measured. If one were in use, the null would fail the assertion.
            const auto* scaler = hierarchy.SortedCanvases().empty()
                                     ? hierarchy.ParkedCanvas("main")->GetGameObject().GetComponent<Platform::UI::CanvasScaler>()
                                     : nullptr;
            ASSERT_NE(scaler, nullptr);
            // The reference width grows from 1920 to 2340, the 420 units that the two margins of
            // 210 take up.
            EXPECT_NEAR(scaler->referenceResolution.x, 2340.0f, 0.01f);
        }
        // Each case starts the service again at another size, so the old one is taken down and
        // given a frame first.
        service->Deinitialize();
        Frame();
    }
}

} // namespace
} // namespace Mirvalen::UI
