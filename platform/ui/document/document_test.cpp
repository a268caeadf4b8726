/*
 * Checks layout, queries, picking, scaling, asset loading and clicks against a screen of 400 by
 * 300. The panel tests build a Panel, set styles on its elements and call Layout before they read
 * rectangles or pick, because both use what the last layout stored. The asset test turns a
 * description into a tree and compares it with the defaults of a registered type. The input tests
 * go the long way: posted pointer events pass through the input system and a frame to a
 * UIDocument, and the handlers note each click as text. Expected values are exact, so a change to
 * the screen size in the fixture changes nearly all of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/ui/document/panel.h"
#include "platform/ui/document/ui_document.h"
#include "platform/ui/document/visual_tree_asset.h"
#include "platform/ui/screen.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform::UI {
namespace {

// A type with defaults of its own, as the module types that layouts name have.
class Spacer final : public VisualElement {
public:
    // Both values differ from those of a plain element, so a test can tell a default that was kept
    // from one that was overwritten.
    Spacer()
    {
        style.flexGrow = 1.0f;
        pickingMode = PickingMode::Ignore;
    }
};

class DocumentTest : public Testing::EngineTest {
protected:
    // With the default panel scale of 1, one unit is one pixel and the root measures 400 by 300
    // units.
    DocumentTest() { Screen::SetSize(400, 300); }

    // The parent owns the new element, so the reference holds for as long as the parent keeps it.
    // Leaving out `set` gives an element with untouched default styles.
    static VisualElement& Child(VisualElement& parent, const std::function<void(Style&)>& set = {})
    {
        VisualElement& child = parent.Add(std::make_unique<VisualElement>());
        if (set) set(child.style);
        return child;
    }
    // Keeps the order of the input, so comparing the result checks the order of a walk as well as
    // its members.
    static std::vector<std::string> Names(const std::vector<VisualElement*>& elements)
    {
        std::vector<std::string> names;
        for (const VisualElement* e : elements) names.push_back(e->name);
        return names;
    }
};

TEST_F(DocumentTest, LayoutPlacesChildrenAlongAndAcrossTheirParent)
{
    using Rects = std::vector<Rect>;
    // `expected` lists rectangles in panel units as x, y, width and height, one for each entry of
    // `children` and in the same order.
    struct Case {
        std::string name;
        std::function<void(Style&)> parent;
        std::vector<std::function<void(Style&)>> children;
        Rects expected;
    };
    // The inner lambda holds its own copy of `side`, since it is called long after the outer one
    // has returned.
    const auto square = [](float side) { return [side](Style& s) { s.width = s.height = side; }; };
    // Growing: widths of 100 and 100 leave 200 of 400 free, shared 1 to 3 as 50 and 150, which
    // gives 150 and 250. Shrinking: 600 wanted in 400 is 200 too much, and as the second child has
    // factor 0 the first gives up all of it. Space between: 100 free over two gaps is 50 each.
    // Absolute from the right and bottom: 400 - 10 - 30 = 360 and 300 - 20 - 30 = 250. An element
    // with display none is not placed, so it still has its initial empty rectangle.
    const Case cases[] = {
        {"a column stretches children across and stacks them with their margins",
         [](Style&) {},
         {[](Style& s) { s.height = 50.0f; s.marginTop = 10.0f; s.marginLeft = 5.0f; }, [](Style& s) { s.height = 20.0f; }},
         {{5, 10, 395, 50}, {0, 60, 400, 20}}},
        {"padding shrinks the room of the children",
         [](Style& s) { s.paddingLeft = s.paddingTop = 10.0f; s.paddingRight = 30.0f; },
         {[](Style& s) { s.height = 40.0f; }},
         {{10, 10, 360, 40}}},
        {"a row gives free room by flexGrow",
         [](Style& s) { s.flexDirection = FlexDirection::Row; },
         {[](Style& s) { s.width = 100.0f; s.flexGrow = 1.0f; }, [](Style& s) { s.width = 100.0f; s.flexGrow = 3.0f; }},
         {{0, 0, 150, 300}, {150, 0, 250, 300}}},
        {"missing room is taken by flexShrink weighted by size",
         [](Style& s) { s.flexDirection = FlexDirection::Row; },
         {[](Style& s) { s.width = 300.0f; }, [](Style& s) { s.width = 300.0f; s.flexShrink = 0.0f; }},
         {{0, 0, 100, 300}, {100, 0, 300, 300}}},
        {"a row of icons at the bottom right",
         [](Style& s) { s.flexDirection = FlexDirection::Row; s.justifyContent = Justify::FlexEnd; s.alignItems = Align::FlexEnd; },
         {square(50), [](Style& s) { s.width = s.height = 50.0f; s.marginLeft = 10.0f; }},
         {{290, 250, 50, 50}, {350, 250, 50, 50}}},
        {"centred on both axes",
         [](Style& s) { s.justifyContent = Justify::Center; s.alignItems = Align::Center; },
         {square(100)},
         {{150, 100, 100, 100}}},
        {"space between spreads the free room",
         [](Style& s) { s.flexDirection = FlexDirection::Row; s.justifyContent = Justify::SpaceBetween; s.alignItems = Align::FlexStart; },
         {square(100), square(100), square(100)},
         {{0, 0, 100, 100}, {150, 0, 100, 100}, {300, 0, 100, 100}}},
        {"an automatic size is what the children need",
         [](Style& s) { s.alignItems = Align::FlexStart; },
         {[](Style& s) { s.flexDirection = FlexDirection::Row; s.paddingLeft = 4.0f; }},
         {{0, 0, 4, 0}}},
        {"display none takes no room, absolute takes none from the others",
         [](Style&) {},
         {[](Style& s) { s.height = 80.0f; s.display = DisplayStyle::None; },
          [](Style& s) { s.position = PositionType::Absolute; s.right = 10.0f; s.bottom = 20.0f; s.width = s.height = 30.0f; },
          [](Style& s) { s.position = PositionType::Absolute; s.left = 10.0f; s.right = 10.0f; s.top = 5.0f; s.height = 10.0f; },
          [](Style& s) { s.height = 40.0f; }},
         {{0, 0, 0, 0}, {360, 250, 30, 30}, {10, 5, 380, 10}, {0, 0, 400, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case keeps styles and stored rectangles from leaking into the next
        // one.
        Panel panel;
        // Growth fills the root's height and stretching fills its width, so the parent's corner is
        // the origin and the expected numbers need no offset.
        VisualElement& parent = Child(panel.VisualTree(), [](Style& s) { s.flexGrow = 1.0f; });
        c.parent(parent.style);
        std::vector<VisualElement*> children;
        // The pointers stay valid while more children are added, because each element is its own
        // heap object.
        for (const auto& set : c.children) children.push_back(&Child(parent, set));
        panel.Layout();
        // Checked first, so that a wrong parent is not mistaken for a fault in placing its
        // children.
        EXPECT_EQ(parent.WorldBound(), (Rect{0, 0, 400, 300}));
        Rects laid;
        for (const VisualElement* child : children) laid.push_back(child->WorldBound());
        EXPECT_EQ(laid, c.expected);
    }
}

// The tree is root, with a holding b, followed by c. Pre-order therefore gives a, b, c, with b
// ahead of its parent's sibling.
TEST_F(DocumentTest, QueriesWalkInPreOrderByNameClassAndType)
{
    Panel panel;
    VisualElement& root = panel.VisualTree();
    VisualElement& a = Child(root);
    a.name = "a";
    a.AddToClassList("icon");
    // Added twice on purpose: the class list must hold it once.
    a.AddToClassList("icon");
    VisualElement& b = Child(a);
    b.name = "b";
    b.AddToClassList("icon");
    // Add hands back the base type; the downcast is valid because the object made here is a
    // Spacer.
    auto& spacer = static_cast<Spacer&>(root.Add(std::make_unique<Spacer>()));
    spacer.name = "c";
    spacer.AddToClassList("icon");
    spacer.AddToClassList("wide");

    EXPECT_EQ(a.GetClasses(), (std::vector<std::string>{"icon"}));
    // An omitted name sets no condition, so the class alone decides.
    EXPECT_EQ(Names(root.Query({}, "icon")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Names(root.Query("b", "icon")), (std::vector<std::string>{"b"}));
    // Name and class must both match one element. Here b has the name and c has the class, so
    // nothing is found.
    EXPECT_TRUE(root.Query("b", "wide").empty());
    EXPECT_EQ(root.Query<Spacer>(), (std::vector<Spacer*>{&spacer}));
    EXPECT_EQ(root.Q({}, "wide"), &spacer);
    spacer.RemoveFromClassList("icon");
    EXPECT_EQ(Names(root.Query({}, "icon")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b.GetPanel(), &panel);
    // An element that was never added to a tree belongs to no panel.
    VisualElement loose;
    EXPECT_EQ(loose.GetPanel(), nullptr);
}

// Front covers 0 to 50 and later covers 25 to 75 on both axes, so (30, 30) lies in both, (10, 10)
// in front alone and (200, 50) only in back, which is 400 wide and 100 high.
TEST_F(DocumentTest, PickingFindsTheTopmostShownPickableElement)
{
    Panel panel;
    VisualElement& back = Child(panel.VisualTree(), [](Style& s) { s.height = 100.0f; });
    back.name = "back";
    VisualElement& front = Child(back, [](Style& s) {
        s.position = PositionType::Absolute;
        s.left = s.top = 0.0f;
        s.width = s.height = 50.0f;
    });
    front.name = "front";
    VisualElement& later = Child(back, [](Style& s) {
        s.position = PositionType::Absolute;
        s.left = s.top = 25.0f;
        s.width = s.height = 50.0f;
    });
    later.name = "later";
    panel.Layout();

    // `change` runs just before the pick and is not undone, so the cases build on one another and
    // their order matters: by the last one, later ignores picks and front is hidden already.
    struct Case {
        std::string name;
        std::function<void()> change;
        Vector2 at;
        std::string picked;
    };
    const Case cases[] = {
        {"a later sibling over an earlier one", [] {}, {30, 30}, "later"},
        {"a child over its parent", [] {}, {10, 10}, "front"},
        {"the parent where no child is", [] {}, {200, 50}, "back"},
        {"nothing outside", [] {}, {200, 200}, ""},
        {"an ignoring element lets the one below take it", [&] { later.pickingMode = PickingMode::Ignore; }, {30, 30}, "front"},
        {"a hidden element is not picked", [&] { front.style.visibility = Visibility::Hidden; }, {10, 10}, "back"},
        {"nor anything under a hidden one", [&] { back.style.visibility = Visibility::Hidden; }, {10, 10}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No layout follows, since picking mode and visibility take effect at the next pick and
        // move no rectangle.
        c.change();
        VisualElement* hit = panel.Pick(c.at);
        // A miss is compared as an empty name, which also shows that the root is not returned, as
        // it has a name.
        EXPECT_EQ(hit ? hit->name : "", c.picked);
    }
    EXPECT_FALSE(front.IsShown());
    // Both are made visible again, which leaves the parent's display as the one reason for front
    // not to be shown.
    back.style.visibility = Visibility::Visible;
    front.style.visibility = Visibility::Visible;
    back.style.display = DisplayStyle::None;
    EXPECT_FALSE(front.IsShown()) << "display none hides the subtree";
}

TEST_F(DocumentTest, GeometryChangesAreReportedOnceAndHandlersMayChangeTheLayout)
{
    Panel panel;
    // The first pass gives box its full rectangle and inner {0, 0, 400, 10}. The handler then sets
    // the padding, so the second pass moves inner to {40, 0, 360, 10} while box stays put. That
    // makes one event for box and two for inner, and a third pass finds nothing to report.
    VisualElement& box = Child(panel.VisualTree(), [](Style& s) { s.flexGrow = 1.0f; });
    VisualElement& inner = Child(box, [](Style& s) { s.height = 10.0f; });
    std::vector<Rect> seen;
    // Keeps a margin of a tenth of its own width, as a safe area keeps its margins.
    ScopedSubscription keep(box.GeometryChanged(), [&](const GeometryChangedEvent& e) {
        seen.push_back(e.newRect);
        // Padding moves the children but not box itself, so the handler does not set itself off
        // again.
        box.style.paddingLeft = 40.0f;
    });
    int innerChanges = 0;
    // Declared after the panel, so the subscription ends before the elements it listens to are
    // destroyed.
    ScopedSubscription counted(inner.GeometryChanged(), [&](const GeometryChangedEvent&) { ++innerChanges; });

    panel.Layout();
    EXPECT_EQ(seen, (std::vector<Rect>{{0, 0, 400, 300}}));
    EXPECT_EQ(inner.WorldBound(), (Rect{40, 0, 360, 10})) << "the handler's change is laid out in the same call";
    EXPECT_EQ(innerChanges, 2);
    panel.Layout();
    EXPECT_EQ(seen.size(), 1u) << "nothing moved";
    // Only the width changes, yet that is enough to give box a new rectangle and a second event.
    Screen::SetSize(800, 300);
    panel.Layout();
    EXPECT_EQ(seen.back(), (Rect{0, 0, 800, 300}));
}

TEST_F(DocumentTest, ScreenPointsBecomePanelPointsByTheScaleOfThePanel)
{
    // Set before the checks because the physical scale is worked out from the screen density: 192
    // / 96 = 2.
    Screen::SetDpi(192.0f);
    Panel pixels({.scaleMode = PanelScaleMode::ConstantPixelSize, .scale = 2.0f});
    Panel physical({.scaleMode = PanelScaleMode::ConstantPhysicalSize, .referenceDpi = 96.0f});
    // A scale of zero cannot be divided by, so the panel has to answer 1 instead.
    Panel broken({.scaleMode = PanelScaleMode::ConstantPixelSize, .scale = 0.0f});
    EXPECT_FLOAT_EQ(pixels.Scale(), 2.0f);
    EXPECT_FLOAT_EQ(physical.Scale(), 2.0f) << "192 dots per inch over a reference of 96";
    EXPECT_FLOAT_EQ(broken.Scale(), 1.0f);
    // 400 by 300 pixels at two pixels per unit is 200 by 150 units.
    EXPECT_EQ(physical.Size(), (Vector2{200, 150}));
    EXPECT_EQ(Panel::ScreenToPanel(&physical, {100, 40}), (Vector2{50, 20}));
    // The panel made earlier follows the change, because Scale reads the density at each call and
    // stores nothing.
    Screen::SetDpi(0.0f);
    EXPECT_FLOAT_EQ(physical.Scale(), 1.0f) << "a screen without a density falls back to 96";
    EXPECT_THROW(Panel::ScreenToPanel(nullptr, {1, 1}), PanelConversionError);
}

TEST_F(DocumentTest, AssetsMakeRegisteredTypesAndSetOnlyTheStylesTheyName)
{
    // The type has to be known by this name before Instantiate looks it up.
    ElementTypes::Register<Spacer>("Tests.Spacer");
    // Starts capturing before the tree is made, so the error about the missing type is caught.
    Testing::LogCapture log;
    VisualTreeAsset asset;
    VisualElementAsset spacer{.type = "Tests.Spacer", .name = "gap", .classes = {"icon", "wide"}};
    // Width is the one style set here. Growth stays unset, which is what lets the type's own value
    // survive below.
    spacer.style.width = 20.0f;
    VisualElementAsset unknown{.type = "Tests.Missing", .name = "stand-in"};
    unknown.pickingMode = PickingMode::Ignore;
    VisualElementAsset row{.name = "row", .children = {spacer, unknown}};
    row.style.flexDirection = FlexDirection::Row;
    asset.elements = {row};

    std::unique_ptr<VisualElement> tree = asset.Instantiate();
    // The returned element is a container around the asset's top elements, so row is its child and
    // not the tree itself. The assertion stops the test before ChildAt could go out of range.
    ASSERT_EQ(tree->ChildCount(), 1);
    VisualElement& made = tree->ChildAt(0);
    EXPECT_EQ(made.name, "row");
    EXPECT_EQ(made.style.flexDirection, FlexDirection::Row);
    ASSERT_EQ(made.ChildCount(), 2);
    // Proves the real type of the object, which a matching name or style could not.
    auto* gap = dynamic_cast<Spacer*>(&made.ChildAt(0));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->GetClasses(), (std::vector<std::string>{"icon", "wide"}));
    EXPECT_EQ(gap->style.width, 20.0f);
    EXPECT_EQ(gap->style.flexGrow, 1.0f) << "the type's own default stays where the layout says nothing";
    EXPECT_EQ(gap->pickingMode, PickingMode::Ignore);
    // An unregistered type costs an error in the log but not the element, so the positions of its
    // siblings hold.
    EXPECT_EQ(made.ChildAt(1).name, "stand-in");
    EXPECT_EQ(made.ChildAt(1).pickingMode, PickingMode::Ignore);
    EXPECT_TRUE(log.Contains(LogType::Error, "Element type 'Tests.Missing' is not registered"));
}

// Joins documents to real pointer input. Handlers write to `clicks` in the order they run, so a
// test compares both who was clicked and how the click travelled upwards.
class DocumentInputTest : public DocumentTest {
protected:
    // A document on its own object with one 100 x 100 button at (x, y) from the top left, whose clicks are noted.
    UIDocument& Document(const std::string& name, float x, float y, int sortingOrder = 0)
    {
        auto& document = Make(name).AddComponent<UIDocument>();
        // Decides which document is asked first where two of them overlap.
        document.panelSettings.sortingOrder = sortingOrder;
        VisualElement& button = Child(document.RootVisualElement(), [&](Style& s) {
            s.position = PositionType::Absolute;
            s.left = x;
            s.top = y;
            s.width = s.height = 100.0f;
        });
        button.name = name + "/button";
        // Kept in a member so that the handler goes on listening after this function returns. The
        // text reads "handler's element <- picked element".
        subscriptions.emplace_back(button.Clicked(), [this](const ClickEvent& e) {
            clicks.push_back(e.currentTarget->name + " <- " + e.target->name);
        });
        // The container is an ancestor of the button, so its entry shows that the click was passed
        // on; it comes after the button's own.
        subscriptions.emplace_back(document.RootVisualElement().Clicked(), [this](const ClickEvent& e) {
            clicks.push_back("container <- " + e.target->name);
        });
        return document;
    }
    // Screen points are from the bottom left; the buttons were placed from the top left.
    void Tap(Vector2 down, Vector2 up, bool sameFrame = false)
    {
        // 300 is the screen height from the fixture: a point 50 from the top is posted as 250 from
        // the bottom.
        input.Post(InputEvent::PointerDown(0, {down.x, 300.0f - down.y}));
        // Without this frame, press and release are both waiting when the next frame handles them,
        // as with a very quick tap.
        if (!sameFrame) Frame();
        input.Post(InputEvent::PointerUp(0, {up.x, 300.0f - up.y}));
        Frame();
    }

    InputSystem input{Engine()};
    std::vector<std::string> clicks;
    // Declared last and so destroyed first, while `clicks`, which the handlers write to, still
    // exists.
    std::vector<ScopedSubscription> subscriptions;
};

TEST_F(DocumentInputTest, APressAndReleaseOnOneElementClickItAndItsAncestors)
{
    Document("a", 0, 0);
    // Gives the document a frame to lay out its button before the first tap is aimed at it.
    Frame();
    struct Case {
        std::string name;
        Vector2 down;
        Vector2 up;
        bool sameFrame;
        std::vector<std::string> expected;
    };
    // The button covers 0 to 100 on both axes. A finger may move between press and release, as
    // from 50 to 60, provided both ends pick the same element.
    const Case cases[] = {
        {"a tap", {50, 50}, {60, 60}, false, {"a/button <- a/button", "container <- a/button"}},
        {"a tap within one frame", {50, 50}, {50, 50}, true, {"a/button <- a/button", "container <- a/button"}},
        {"released elsewhere", {50, 50}, {250, 250}, false, {}},
        {"pressed elsewhere", {250, 250}, {50, 50}, false, {}},
        {"on no element", {250, 250}, {250, 250}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document and its handlers serve all the cases, so earlier clicks have to go.
        clicks.clear();
        Tap(c.down, c.up, c.sameFrame);
        EXPECT_EQ(clicks, c.expected);
    }
}

TEST_F(DocumentInputTest, AFingerGoesToTheHighestDocumentThatPicksSomethingAndOnlyWhileEnabled)
{
    // The buttons overlap from 50 to 100 on both axes: (75, 75) is on both, (25, 25) on the low
    // one alone.
    UIDocument& low = Document("low", 0, 0, 0);
    UIDocument& high = Document("high", 50, 50, 5);
    Frame();
    Tap({75, 75}, {75, 75});
    EXPECT_EQ(clicks, (std::vector<std::string>{"high/button <- high/button", "container <- high/button"}));
    clicks.clear();
    // The higher document picks nothing here, so the tap passes to the lower one although high is
    // asked first.
    Tap({25, 25}, {25, 25});
    EXPECT_EQ(clicks, (std::vector<std::string>{"low/button <- low/button", "container <- low/button"}));

    clicks.clear();
    // The point that went to high before now reaches low, so a disabled document does not block
    // those beneath it.
    high.SetEnabled(false);
    Tap({75, 75}, {75, 75});
    EXPECT_EQ(clicks, (std::vector<std::string>{"low/button <- low/button", "container <- low/button"}));
    clicks.clear();
    // Switching off the whole object counts like disabling the component; with high still
    // disabled, nobody is left to take the tap.
    low.GetGameObject().SetActive(false);
    Tap({75, 75}, {75, 75});
    EXPECT_TRUE(clicks.empty());
}

} // namespace
} // namespace Platform::UI
