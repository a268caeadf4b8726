/*
 * Tests interactive icons from the controller's queue up to the scene pieces that show them. The
 * base fixture starts the service, builds ads whose pictures load, fail to decode or cannot be
 * fetched, and sends taps; two derived fixtures add single displays and the overlay. A test starts
 * the service before it pushes ads, then pumps frames, since loads and clicks finish only as
 * frames run. Results are read from raised events, the log, the opened store pages and the
 * controller's icons.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/content/content_loader.h"
#include "crosspromo/icon_container.h"
#include "crosspromo/interactive_icons_controller.h"
#include "crosspromo/interactive_icons_ui_overlay.h"
#include "crosspromo/interactive_icons_ui_single_display.h"
#include "crosspromo/safe_area.h"
#include "crosspromo/web_view_test_support.h"
#include "platform/input/input_system.h"
#include "platform/ui/screen.h"
#include "testing/test_images.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;
using Platform::UI::VisualElement;

// Shared ground for the icon tests: ads with a chosen picture state, scene objects loaded from
// JSON text, and pointer input driven frame by frame.
class InteractiveIconsTest : public WebViewTest {
protected:
    // OnDisk and Broken both store a file in advance, so both ads count as ready; Broken fails
    // only when the picture is loaded. Missing stores nothing and its download is answered with
    // 404, so it does not become ready.
    enum class Picture { OnDisk, Broken, Missing };

    // The service with the fake source; the icon unit fetches the pictures of its first ten ads at once.
    std::shared_ptr<CrossPromoService> StartIcons()
    {
        // The text opens with a comma because it continues a JSON object and is not a document of
        // its own.
        return StartWithFakeSource(R"(,"interactiveIconsConfiguration":{"adsDownloadedInAdvance":10})");
    }
    // An icon of `app` showing the game `bundle` (the app itself when empty), with its own impression address and a
    // tracking address that leads to its store page.
    WaterfallEntry IconEntry(const std::string& app, const std::string& bundle = "", Picture picture = Picture::OnDisk)
    {
        const std::string url = server.Url("/icon/" + app + ".png");
        WaterfallEntry entry = Entry(app, url);
        // The controller compares bundle identifiers, so IconEntry("one-again", "one") makes a
        // second ad that collides with IconEntry("one").
        entry.bundleId = bundle.empty() ? app : bundle;
        entry.impressionUrls = {server.Url(ImpressionPath(app))};
        server.Answer(ImpressionPath(app), {.status = 200});
        entry.clickUrls = {server.Url("/click/" + app)};
        server.Answer("/click/" + app, {.status = 302, .redirectTo = "https://store.test/details?id=" + app});
        // Derived from the same address the entry carries, so that the file stored here is taken
        // for that entry's downloaded picture.
        const std::string base = Assets::AssetsUtility::GetTemporaryFileBasePath(url);
        switch (picture) {
        case Picture::OnDisk: StoreEntry(base, ::Testing::TestImages::Text(::Testing::TestImages::Png), 1, "image/png", ".png"); break;
        // Name and content type are those of a good PNG; only the bytes are wrong, so the failure
        // comes at decoding and not earlier.
        case Picture::Broken: StoreEntry(base, "not a picture", 1, "image/png", ".png"); break;
        case Picture::Missing: server.Answer("/icon/" + app + ".png", {.status = 404}); break;
        }
        return entry;
    }
    static std::shared_ptr<InteractiveIconsController> Controller()
    {
        // Goes through the service registered in Core, so it can't be used after
        // Core::Deinitialize; the controller's own static Controller() can.
        return std::dynamic_pointer_cast<InteractiveIconsController>(
            Core::GetService<CrossPromoService>()->GetAdUnitController(AdUnit::InteractiveIcon));
    }
    // Gives an empty string for a null icon, so a missing ad fails the comparison instead of
    // crashing the test.
    static std::string Game(const std::shared_ptr<InteractiveIcon>& icon) { return icon ? icon->AdInfo().promotedAppId : ""; }

    // The object a content file describes, made as the scene loader makes it.
    Platform::GameObject& Load(const std::string& file, const std::string& text)
    {
        // The file is written below the data path because the loader resolves the same relative
        // name from there.
        directory.Write(Platform::Application::DataPath() / file, text);
        Content::ContentLoader loader(Platform::Application::DataPath());
        return Platform::Instantiate(loader.LoadTemplate(file)->Root());
    }
    // A finger down and up at a screen point (from the bottom left).
    void Tap(Platform::Vector2 at)
    {
        input.Post(Platform::InputEvent::PointerDown(0, at));
        // A frame runs between down and up so that the press is handled before the release
        // arrives.
        pump.Frame();
        input.Post(Platform::InputEvent::PointerUp(0, at));
        pump.Frame();
    }

    // Built on the base fixture's pump: base members are constructed before it and destroyed after
    // it, so the engine outlives the input system.
    Platform::InputSystem input{pump.Engine()};
};

// Covers the choice of games: same bundle, installed app and missing picture are each passed over,
// and a destroyed icon gives its game back.
TEST_F(InteractiveIconsTest, TheControllerHandsOutIconsOfGamesNoLiveIconShows)
{
    const auto service = StartIcons();
    packages.Install("installed");
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::InteractiveIcon)) << "no inventory yet";
    // "one-again" shares its bundle with "one", "installed" is filtered out and "late" has no
    // picture, which leaves "two" as the only other game to hand out.
    Push(AdUnit::InteractiveIcon, {IconEntry("one"), IconEntry("one-again", "one"), IconEntry("installed"),
                                   IconEntry("late", "", Picture::Missing), IconEntry("two")});
    ASSERT_TRUE(service->IsAdAvailable(AdUnit::InteractiveIcon));

    const auto first = service->GetAd<InteractiveIcon>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Game(first), "one");
    EXPECT_EQ(first->Id().size(), 36u);
    EXPECT_EQ(first->AdInfo().placementIdentifier, "default");
    EXPECT_NE(first->Asset().find(".png"), std::string::npos) << "the picture on disk, not its address";
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Add icon id to icons. Id: " + first->Id() + " " + first->Asset()));
    EXPECT_EQ(Controller()->Queue("default")->CurrentAdIndex(), 1) << "taking an icon moves the rotation on";

    // The rotation offers the same game again: the first other game that is on disk and not installed comes instead.
    const auto second = service->GetAd<InteractiveIcon>();
    EXPECT_EQ(Game(second), "two");
    EXPECT_EQ(service->GetAd<InteractiveIcon>(), nullptr) << "every game that can be shown is on screen";
    // The refused third request entered nothing: only the icons of "one" and "two" are held.
    EXPECT_EQ(Controller()->Icons().size(), 2u);

    first->Destroy();
    EXPECT_TRUE(log.Contains(LogType::Info, "Icon with id " + first->Id() + " has been unloaded."));
    EXPECT_EQ(Controller()->Icons().size(), 1u);
    EXPECT_EQ(Game(service->GetAd<InteractiveIcon>()), "one") << "its game is free again";
    EXPECT_EQ(InteractiveIconsController::Controller(), Controller());
    // The failed picture's download has ended before the service goes.
    ASSERT_TRUE(PumpUntil([&] { return service->AssetsDownloadManager().ActiveDownloads() == 0; }));
    Core::Deinitialize();
    EXPECT_EQ(InteractiveIconsController::Controller(), nullptr);
}

// Follows one good and one broken picture through Show, Hide and Destroy, and checks that only a
// successful load counts an impression.
TEST_F(InteractiveIconsTest, AShownIconLoadsItsPictureAndReportsOneImpressionInItsLife)
{
    const auto service = StartIcons();
    Push(AdUnit::InteractiveIcon, {IconEntry("one"), IconEntry("broken", "", Picture::Broken)});
    const auto icon = service->GetAd<InteractiveIcon>();
    ASSERT_NE(icon, nullptr);
    Recorder recorder;
    recorder.Watch(*icon);

    // Before Show there is no loader, so the icon itself warns; after Show the loader exists but
    // has no picture yet and gives a different warning. The two messages tell the states apart.
    EXPECT_EQ(icon->Tex(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Texture is not available before Show."));
    icon->Show();
    EXPECT_FALSE(icon->IsVisible()) << "a picture takes a frame";
    EXPECT_EQ(icon->Tex(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Texture has not been loaded yet."));
    pump.Frames(2);
    EXPECT_TRUE(icon->IsVisible());
    ASSERT_NE(icon->Tex(), nullptr);
    EXPECT_EQ(icon->Tex()->Width(), 3);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown"}));

    icon->Hide();
    // The second Hide finds the icon already hidden and raises nothing, which is why the list
    // below holds a single "Hidden".
    icon->Hide();
    icon->Show();
    pump.Frames(2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Hidden", "Shown"})) << "each show loads again";
    EXPECT_EQ(Impressions("one", 1), 1u) << "one impression however often it is shown";
    EXPECT_TRUE(icon->ImpressionTracked());
    // Taking the icon moved the index from 0 to 1; two shows and the impression have not moved it
    // further.
    EXPECT_EQ(Controller()->Queue("default")->CurrentAdIndex(), 1) << "the impression leaves the rotation alone";

    icon->Destroy();
    EXPECT_TRUE(icon->IsUnloaded());
    EXPECT_FALSE(icon->IsVisible());
    // Destroy keeps the loader object and drops only its texture, so the loader can still be asked
    // here.
    EXPECT_FALSE(icon->GetIconDisplay()->IsReady()) << "the picture is let go";

    // The broken file is on disk, so the controller hands the ad out as ready and the fault
    // appears only in Show.
    const auto broken = service->GetAd<InteractiveIcon>();
    ASSERT_NE(broken, nullptr);
    Recorder failed;
    failed.Watch(*broken);
    broken->Show();
    pump.Frames(2);
    EXPECT_EQ(failed.events, (std::vector<std::string>{"ShowFailed"}));
    EXPECT_FALSE(broken->IsVisible());
    // OnIconDisplayed returns after ShowFailed and does not reach Impress.
    EXPECT_EQ(Impressions("broken", 0), 0u);

    // Destroyed while its picture loads: it neither shows nor reports.
    broken->Show();
    // The second Show made a new loader, and Destroy stops it before a frame runs; a further
    // "ShowFailed" in the list would mean its answer still got through.
    broken->Destroy();
    pump.Frames(2);
    EXPECT_EQ(failed.events, (std::vector<std::string>{"ShowFailed"}));
}

// Follows a click from the log line through the redirect to the opened store page, then checks the
// answer kept in the ad's record.
TEST_F(InteractiveIconsTest, AClickRunsTheServicesChainAndKeepsItsAnswer)
{
    const auto service = StartIcons();
    Push(AdUnit::InteractiveIcon, {IconEntry("one")});
    const auto icon = service->GetAd<InteractiveIcon>();
    ASSERT_NE(icon, nullptr);
    Recorder recorder;
    recorder.Watch(*icon);
    // The icon was never shown: Click does not depend on visibility or on a loaded picture.
    icon->Click();
    EXPECT_TRUE(log.Contains(LogType::Info, "CP Interactive icon " + icon->Id() + " has been clicked."));
    // The chain answers only after the server's redirect has been followed, so frames are pumped
    // until the event arrives.
    ASSERT_TRUE(PumpUntil([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Clicked"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=one"}));
    EXPECT_TRUE(icon->AdInfo().alreadyClicked);
    EXPECT_EQ(server.RequestCount("/click/one"), 1u);
}

// A canvas with an icon container holding single displays, as the game's interface would carry one.
std::string DisplaysTemplate(const std::vector<std::pair<std::string, int>>& displays)
{
    std::string children;
    // Displays stand 300 apart from the left: with three of them x is -300, 0 and 300, so the
    // second in the list sits in the middle, where the tap test aims.
    int x = -300;
    for (const auto& [name, priority] : displays) {
        if (!children.empty()) children += ',';
        // The quotes are part of the value, which goes into the JSON as it is; "FirstA" gives
        // "Hud/Icons/FirstA", so a display's image and canvas group are those on its own object.
        // Names are not escaped, so they must be plain.
        const std::string path = "\"Hud/Icons/" + name + "\"";
        children += R"({"name": ")" + name + R"(", "components": [
            {"type": "Platform.RectTransform", "anchoredPosition": [)" + std::to_string(x) + R"(, 0], "sizeDelta": [100, 100]},
            {"type": "Platform.UI.RawImage"}, {"type": "Platform.CanvasGroup"},
            {"type": "Mirvalen.CrossPromo.InteractiveIconsUiSingleDisplay", "priority": )" + std::to_string(priority) +
                    R"(, "image": )" + path + R"(, "canvasGroup": )" + path + "}]}";
        x += 300;
    }
    // The container's group starts at alpha 0 and not interactable, so a later alpha of 1 shows
    // that the container itself turned it on.
    return R"({"name": "Hud", "components": [{"type": "Platform.Canvas"}, {"type": "Platform.RectTransform"},
                 {"type": "Platform.UI.GraphicRaycaster"}],
      "children": [{"name": "Icons", "components": [{"type": "Platform.RectTransform"},
                      {"type": "Platform.CanvasGroup", "alpha": 0, "interactable": false},
                      {"type": "Mirvalen.CrossPromo.IconContainer", "canvasGroup": "Hud/Icons"}],
                    "children": [)" + children + "]}]}";
}

// Adds a lookup of single displays by name to the shared fixture.
class SingleDisplayTest : public InteractiveIconsTest {
protected:
    InteractiveIconsUiSingleDisplay& Display(Platform::GameObject& hud, const std::string& name)
    {
        // The path starts below the Hud object and therefore leaves out its name. A name that is
        // not in the template would dereference null.
        return *hud.GetTransform().Find("Icons/" + name)->GetComponent<InteractiveIconsUiSingleDisplay>();
    }
};

// Takes three displays from an empty inventory through filling, a tap, hiding and destruction,
// with the container's group checked along the way.
TEST_F(SingleDisplayTest, DisplaysWaitHiddenForIconsAndTakeThemByPriorityThenTapToTheNext)
{
    StartIcons();
    // "Second" stands first in the scene but has priority 2, so scene order alone can't produce
    // the expected assignment.
    Platform::GameObject& hud =
        Load("Templates/hud.json", DisplaysTemplate({{"Second", 2}, {"FirstA", 1}, {"FirstB", 1}}));
    auto& second = Display(hud, "Second");
    auto& firstA = Display(hud, "FirstA");
    auto& firstB = Display(hud, "FirstB");
    auto& container = *hud.GetTransform().Find("Icons")->GetComponent<IconContainer>();
    Platform::CanvasGroup& group = *container.canvasGroup;
    EXPECT_EQ(container.Icons().size(), 3u);
    pump.Frames(5);
    EXPECT_TRUE(InteractiveIconsUiSingleDisplay::AlreadyStartedInit());
    for (auto* display : {&second, &firstA, &firstB}) {
        EXPECT_FALSE(display->IsVisible());
        EXPECT_EQ(display->Ad(), nullptr);
        EXPECT_EQ(display->canvasGroup->alpha, 0.0f);
    }

    // Four games for three displays: "d" is left over as the replacement the tap will need.
    Push(AdUnit::InteractiveIcon, {IconEntry("a"), IconEntry("b"), IconEntry("c"), IconEntry("d")});
    ASSERT_TRUE(PumpUntil([&] { return second.IsVisible() && firstA.IsVisible() && firstB.IsVisible(); }));
    EXPECT_EQ(Game(firstA.Ad()), "a") << "priority 1 first, in the order the displays started";
    EXPECT_EQ(Game(firstB.Ad()), "b");
    EXPECT_EQ(Game(second.Ad()), "c");
    EXPECT_EQ(firstA.image->texture, "file://" + firstA.Ad()->Asset());
    EXPECT_EQ(firstA.canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(firstA.canvasGroup->interactable);
    EXPECT_EQ(group.alpha, 1.0f) << "the container shows while a display is visible";

    // FirstA sits in the middle of the screen.
    const auto old = firstA.Ad();
    Tap({960, 540});
    EXPECT_TRUE(log.Contains(LogType::Info, "CP Interactive icon " + old->Id() + " has been clicked."));
    // The store page opens through the server while the display loads its next picture; either may
    // finish first, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return firstA.IsVisible() && !opened.empty(); }));
    EXPECT_EQ(Game(firstA.Ad()), "d") << "taken while the old icon still held its game";
    // The test's own pointer keeps the old icon alive after the controller has let it go, so its
    // state can still be read.
    EXPECT_TRUE(old->IsUnloaded());
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=a"}));

    // Hidden one by one: the container goes when the last one goes.
    second.Hide();
    firstB.Hide();
    EXPECT_EQ(group.alpha, 1.0f);
    firstA.Hide();
    // FirstA was the last visible display; with the other two hidden the group was still at 1
    // above.
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.interactable);
    Tap({960, 540});
    pump.Frames(3);
    EXPECT_EQ(opened.size(), 1u) << "a hidden icon takes no taps";
    firstA.Show();
    EXPECT_TRUE(firstA.IsVisible()) << "its loaded icon comes back at once";
    EXPECT_EQ(Game(firstA.Ad()), "d");
    EXPECT_EQ(group.alpha, 1.0f);

    // Destroying the scene object must reach each icon's Destroy, since that is what removes it
    // from the controller's map.
    Platform::DestroyImmediate(hud);
    EXPECT_EQ(Controller()->Icons().size(), 0u) << "destroyed displays destroy their icons";
}

// Two ads of one bundle serve only one display, and a display hidden during loading stays hidden
// although its icon becomes visible.
TEST_F(SingleDisplayTest, ADisplayWithoutAnotherGameStaysHiddenAndHideHoldsAgainstALatePicture)
{
    StartIcons();
    Push(AdUnit::InteractiveIcon, {IconEntry("one"), IconEntry("one-again", "one")});
    Platform::GameObject& hud = Load("Templates/hud.json", DisplaysTemplate({{"First", 1}, {"Other", 2}}));
    auto& first = Display(hud, "First");
    auto& other = Display(hud, "Other");
    std::vector<std::string> events;
    Platform::ScopedSubscription shown(first.Shown(), [&](InteractiveIconsUiSingleDisplay&) { events.push_back("Shown"); });
    Platform::ScopedSubscription hidden(first.Hidden(), [&](InteractiveIconsUiSingleDisplay&) { events.push_back("Hidden"); });

    // Stops as soon as the icon is assigned, before its picture is in; the Hide below must fall
    // into that gap.
    ASSERT_TRUE(PumpUntil([&] { return first.Ad() != nullptr; }));
    ASSERT_FALSE(first.Ad()->IsVisible()) << "its picture is on its way";
    first.Hide();
    pump.Frames(3);
    // The icon and the display keep separate visibility: the icon's load has succeeded, while the
    // display still obeys the earlier Hide.
    EXPECT_TRUE(first.Ad()->IsVisible());
    EXPECT_FALSE(first.IsVisible()) << "Hide holds";
    // At start, at Hide, and when the picture came.
    EXPECT_EQ(events, (std::vector<std::string>{"Hidden", "Hidden", "Hidden"}));
    EXPECT_FALSE(first.image->texture.empty()) << "the picture is in place for Show";
    EXPECT_EQ(other.Ad(), nullptr) << "the only game is on the first display";
    EXPECT_FALSE(other.IsVisible());

    first.Show();
    EXPECT_TRUE(first.IsVisible());
    EXPECT_EQ(events.back(), "Shown");
}

// The overlay's layout: six icon elements in a row at the right, inside a safe area.
constexpr const char* OverlayLayout = R"({"elements": [{"type": "Mirvalen.CrossPromo.SafeArea", "name": "Safe",
  "children": [{"name": "Row", "style": {"flexDirection": "Row", "justifyContent": "FlexEnd"}, "children": [
    {"classes": ["icon"], "style": {"marginLeft": 2}}, {"classes": ["icon"], "style": {"marginLeft": 2}},
    {"classes": ["icon"], "style": {"marginLeft": 2}}, {"classes": ["icon"], "style": {"marginLeft": 2}},
    {"classes": ["icon"], "style": {"marginLeft": 2}}, {"classes": ["icon"], "style": {"marginLeft": 2}}]}]}]})";
// iconCount is 4 while the layout has six icon elements, so the tests can see which one wins. The
// panel scale of 2 makes one panel unit two screen pixels.
constexpr const char* OverlayTemplate = R"({"name": "Overlay", "components": [
  {"type": "Platform.UI.UIDocument", "visualTreeAsset": "Ui/icons.json", "panelSettings": {"scale": 2}},
  {"type": "Mirvalen.CrossPromo.InteractiveIconsUiOverlay", "iconCount": 4, "showIconsOnStart": true,
   "overrideIconSizeInLayout": true, "iconSizeInMm": 15}]})";

// Sets up a 1000 by 500 screen with an off-centre safe area and loads the overlay into it.
class OverlayTest : public InteractiveIconsTest {
protected:
    OverlayTest()
    {
        // The size goes first: setting a size replaces the safe area too, as the last check of the
        // layout test shows.
        Platform::Screen::SetSize(1000, 500);
        Platform::Screen::SetSafeArea({40, 20, 900, 450});
        directory.Write(Platform::Application::DataPath() / "Ui/icons.json", OverlayLayout);
    }
    InteractiveIconsUiOverlay& MakeOverlay()
    {
        Platform::GameObject& object = Load("Templates/overlay.json", OverlayTemplate);
        // Kept for Shown and the layout checks, which need MakeOverlay to have run; until then the
        // pointer is null.
        document = object.GetComponent<Platform::UI::UIDocument>();
        return *object.GetComponent<InteractiveIconsUiOverlay>();
    }
    VisualElement& Icon(InteractiveIconsUiOverlay& overlay, int index)
    {
        return *overlay.Icons().at(static_cast<std::size_t>(index)).Get();
    }
    bool Shown(InteractiveIconsUiOverlay& overlay)
    {
        // Both the root's visibility and the first element are looked at, so a visible root with a
        // hidden icon element does not pass.
        return document->RootVisualElement().style.visibility == Platform::UI::Visibility::Visible &&
               Icon(overlay, 0).IsShown();
    }
    // A tap on the element, in screen pixels from the bottom left (the panel counts 2 pixels a unit).
    void TapOn(const VisualElement& element)
    {
        const Platform::Vector2 centre = element.WorldBound().Center();
        // Panel y counts from the top and screen y from the bottom, hence the flip against the
        // height of 500. The sixth element, centred near (441.7, 43.3), is tapped at about (883,
        // 413).
        Tap({centre.x * 2.0f, 500.0f - centre.y * 2.0f});
    }

    Platform::UI::UIDocument* document = nullptr;
};

// Checks sizes and positions in panel units before there is any inventory, then again after a
// change of screen size.
TEST_F(OverlayTest, TheOverlayLaysItsIconElementsOutInsideTheSafeAreaAndStaysHiddenWithoutIcons)
{
    StartIcons();
    int inits = 0;
    // Subscribed before the overlay is made, because Init is raised while it is being loaded.
    Platform::ScopedSubscription init(InteractiveIconsUiOverlay::Init(), [&] { ++inits; });
    auto& overlay = MakeOverlay();
    EXPECT_EQ(InteractiveIconsUiOverlay::Instance(), &overlay);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(overlay.iconCount, 6) << "as many as the layout has";
    EXPECT_EQ(overlay.Displays().size(), 6u);
    // Millimetres to units at 96 to the inch of 25.4 mm: 96 * 15 / 25.4 is about 56.69.
    const float size = 96.0f * 15.0f / 25.4f;
    EXPECT_NEAR(*Icon(overlay, 0).style.width, 56.69f, 0.01f);
    EXPECT_FLOAT_EQ(*Icon(overlay, 5).style.height, size);
    pump.Frames(3);

    VisualElement& safe = *document->RootVisualElement().Q("Safe");
    EXPECT_EQ(safe.pickingMode, Platform::UI::PickingMode::Ignore);
    // The safe area, 40 px from the left, 60 from the right, 30 from the top and 20 from the bottom, at 2 px a unit.
    EXPECT_EQ(safe.WorldBound(), (Platform::Rect{20, 15, 450, 225}));
    // The safe area starts at 20 and is 450 wide, so its right edge is 470.
    EXPECT_FLOAT_EQ(Icon(overlay, 5).WorldBound().Max().x, 470.0f) << "the row ends at the safe area's right edge";
    EXPECT_FLOAT_EQ(Icon(overlay, 0).WorldBound().y, 15.0f);
    EXPECT_FLOAT_EQ(Icon(overlay, 1).WorldBound().x - Icon(overlay, 0).WorldBound().Max().x, 2.0f);
    EXPECT_FALSE(Shown(overlay));
    EXPECT_FALSE(overlay.Ads().has_value()) << "waiting for icons";

    // A new screen moves the safe area's margins with its geometry.
    Platform::Screen::SetSize(800, 500);
    pump.Frames(2);
    // The new size brings a safe area that covers the whole screen: 800 by 500 pixels are 400 by
    // 250 units.
    EXPECT_EQ(safe.WorldBound(), (Platform::Rect{0, 0, 400, 250}));
}

// Takes the overlay from three ads for six elements through taps, hiding, unloading and a second
// preparation.
TEST_F(OverlayTest, IconsFillTheirElementsAndTheirClicksAndTheOverlayShowsWhenAPictureIsIn)
{
    StartIcons();
    Push(AdUnit::InteractiveIcon, {IconEntry("a"), IconEntry("b", "", Picture::Broken), IconEntry("c")});
    auto& overlay = MakeOverlay();
    ASSERT_TRUE(PumpUntil([&] { return Shown(overlay); }));
    ASSERT_TRUE(overlay.Ads().has_value());
    // A copy of the list, so the icons stay alive and readable after UnloadAll empties the
    // overlay's own.
    const std::vector<std::shared_ptr<InteractiveIcon>> ads = *overlay.Ads();
    ASSERT_EQ(ads.size(), 6u) << "six requested, three to be had";
    EXPECT_EQ(Game(ads[0]), "a");
    EXPECT_EQ(Game(ads[1]), "b");
    EXPECT_EQ(Game(ads[2]), "c");
    // The list keeps one place per element, and places without an ad hold null, so an index means
    // the same in both.
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(ads[i], nullptr);
    EXPECT_EQ(Icon(overlay, 0).style.backgroundImage, ads[0]->Tex());
    EXPECT_NE(Icon(overlay, 0).style.backgroundImage, nullptr);
    EXPECT_EQ(Icon(overlay, 1).style.backgroundImage, nullptr) << "a picture that failed leaves its element bare";
    EXPECT_NE(Icon(overlay, 2).style.backgroundImage, nullptr);
    EXPECT_EQ(Icon(overlay, 4).style.backgroundImage, nullptr);

    TapOn(Icon(overlay, 2));
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=c"}));
    // Element 4 has a place in the row but a null ad; the count of opened pages must stay at 1.
    TapOn(Icon(overlay, 4));
    pump.Frames(3);
    EXPECT_EQ(opened.size(), 1u) << "an element without an icon clicks nothing";

    overlay.HideAll();
    EXPECT_FALSE(Shown(overlay));
    TapOn(Icon(overlay, 0));
    pump.Frames(3);
    EXPECT_EQ(opened.size(), 1u) << "a hidden overlay takes no taps";
    overlay.ShowAll();
    ASSERT_TRUE(PumpUntil([&] { return Shown(overlay); }));

    overlay.UnloadAll();
    EXPECT_FALSE(Shown(overlay));
    EXPECT_FALSE(overlay.Ads().has_value());
    EXPECT_TRUE(ads[0]->IsUnloaded());
    // With the map empty the same games are free again, which the next ShowAll relies on to fill
    // the overlay.
    EXPECT_EQ(Controller()->Icons().size(), 0u);
    overlay.ShowAll();
    ASSERT_TRUE(PumpUntil([&] { return Shown(overlay); })) << "prepared afresh";
    EXPECT_EQ(overlay.Ads()->size(), 6u);
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
