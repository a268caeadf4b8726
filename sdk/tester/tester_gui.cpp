/*
 * Turns finger movement into a switch for the testers' panel and draws the panel while the switch
 * is on. Update passes the first touch to NewTrace or Track, Track turns positions into corner
 * codes, and CheckSequence compares the latest codes with the parsed sequence and flips `shown`,
 * which Draw reads in its own pass. Start must have parsed the sequence and computed the zones
 * before any of this can match. The trace, the zones and the subscriptions sit together in `run`,
 * while a single reference at file level says which panel is the live one.
 */
#include "sdk/tester/tester_gui.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <utility>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/immediate_gui.h"
#include "platform/vendors/android_main_thread.h"
#include "platform/vendors/mediation_integration.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {

namespace {

using Platform::UI::ImmediateGui;

// Nothing here clears it when the panel goes; Instance() relies on the reference reading as empty
// from then on.
Platform::Ref<TesterGUI> instance;

// The search resumes after the inserted text, so a replacement is never replaced again. `from`
// must not be empty: an empty text is found everywhere and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The unlock sequence's text as the panel compares it; corner codes are plain ASCII, so invariant upper case is
// the ASCII one.
std::string Canonical(std::string sequence)
{
    // With a final ";" each code has the same shape, two letters and a separator, and one pattern
    // fits them all.
    if (sequence.empty() || sequence.back() != ';') sequence += ';';
    std::transform(sequence.begin(), sequence.end(), sequence.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    // Must follow the upper-casing, as the aliases are matched in capitals: "ul;dr" is "UL;DR;" by
    // now and becomes "TL;BR;". The codes put in contain no U or D, so no replacement makes a new
    // alias and the order of the pairs doesn't matter.
    for (const auto& [alias, code] : {std::pair{"UL", TesterGUI::TopLeft}, std::pair{"DL", TesterGUI::BottomLeft},
                                      std::pair{"DR", TesterGUI::BottomRight}, std::pair{"UR", TesterGUI::TopRight}})
        ReplaceAll(sequence, alias, code);
    return sequence;
}

const char* CodeOf(ScreenCorner corner)
{
    switch (corner) {
    case ScreenCorner::TopLeft: return TesterGUI::TopLeft;
    case ScreenCorner::BottomLeft: return TesterGUI::BottomLeft;
    case ScreenCorner::TopRight: return TesterGUI::TopRight;
    case ScreenCorner::BottomRight: return TesterGUI::BottomRight;
    case ScreenCorner::None: break;
    }
    return "";
}

// Sends one parameter each of float, string and 32-bit integer type. Without an analytics service
// the button does nothing.
void LogTestEvent()
{
    const auto analytics = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseService>();
    if (!analytics) return;
    analytics->LogEvent("testEvent",
                        {{"keyA", 1.0f}, {"keyB", std::string("val2")}, {"keyC", std::int32_t{15}}});
}

void FetchRemoteConfig()
{
    if (const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>())
        remote->FetchRemoteConfig();
}

} // namespace

TesterGUI* TesterGUI::Instance() { return instance.Get(); }

void TesterGUI::Awake()
{
    // The first panel stays in charge. The newcomer leaves before it touches the shared reference,
    // so Instance() keeps pointing at the panel that is in use.
    if (instance && instance.Get() != this) {
        Platform::Destroy(GetGameObject());
        return;
    }
    instance = this;
    // Set explicitly because the enum's zero value is TopLeft: starting from that, a first move
    // into the top left corner would look like no change and its code would be lost.
    run->lastCorner = ScreenCorner::None;
    run->orientation = Platform::Screen::Orientation();
    // The panel lives under the facade's object; what survives scene loads is the root.
    Platform::DontDestroyOnLoad(GetTransform().Root().GetGameObject());
}

// The sequence is read here and not in Awake so that whoever adds the component can still set
// Sequence and CornerSize before the first frame.
void TesterGUI::Start()
{
    ParseSequence();
    ComputeZones();
    if (const auto config = Mirvalen::Core::Config()) {
        if (const auto source = config->GetProperty("CrossPromo/waterfallsSource")) run->waterfallsSource = source->Value();
    }
    // Depth 0: over every other immediate-mode drawer. The subscription is the panel's own and ends with it.
    run->gui = ImmediateGui::AddDrawer([this] { Draw(); }, 0);
}

void TesterGUI::ParseSequence()
{
    // Emptied first, so both error returns below leave no codes, which CheckSequence takes as a
    // panel that can't be unlocked.
    run->sequenceArray.clear();
    const std::string text = Canonical(Sequence);
    static const std::regex codes("(TL;|TR;|BL;|BR;)+");
    std::smatch match;
    // A text without a single corner code counts as empty even if it has characters, as the
    // default sequence does.
    if (!std::regex_search(text, match, codes)) {
        Mirvalen::Log::Error(EmptySequenceError);
        return;
    }
    // The first run of codes has to cover the whole text. In "TL;XX;TR;" it covers 3 of 9
    // characters, and in "XX;TL;" it starts at 3; both are refused.
    if (match.position(0) != 0 || static_cast<std::size_t>(match.length(0)) != text.size()) {
        Mirvalen::Log::Error(InvalidSequenceError);
        return;
    }
    // Without its last separator the text splits into codes with no empty one at the end.
    const std::string joined = text.substr(0, text.size() - 1);
    std::size_t from = 0;
    // The last code has no ";" after it, so a piece is stored before the end is tested: "TL;BR"
    // gives "TL" with at = 2, then "BR" from 3 with no separator found.
    for (auto at = joined.find(';'); ; at = joined.find(';', from)) {
        run->sequenceArray.push_back(joined.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
}

// Stores for each zone the corner that faces the middle of the screen. On 1000 x 500 with a
// CornerSize of 0.2 these are (200, 400), (200, 100), (800, 400) and (800, 100).
void TesterGUI::ComputeZones()
{
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    const float c = CornerSize;
    run->vTopLeft = {c * w, (1.0f - c) * h};
    run->vBottomLeft = {c * w, c * h};
    run->vTopRight = {(1.0f - c) * w, (1.0f - c) * h};
    run->vBottomRight = {(1.0f - c) * w, c * h};
}

// Edges belong to their zone. Zones meet only once CornerSize reaches 0.5, and from there the
// order of the tests decides.
ScreenCorner TesterGUI::CornerAt(Platform::Vector2 p) const
{
    if (p.x <= run->vTopLeft.x && p.y >= run->vTopLeft.y) return ScreenCorner::TopLeft;
    if (p.x <= run->vBottomLeft.x && p.y <= run->vBottomLeft.y) return ScreenCorner::BottomLeft;
    if (p.x >= run->vTopRight.x && p.y >= run->vTopRight.y) return ScreenCorner::TopRight;
    if (p.x >= run->vBottomRight.x && p.y <= run->vBottomRight.y) return ScreenCorner::BottomRight;
    return ScreenCorner::None;
}

void TesterGUI::Update()
{
    if (!EnableGUI) return;
    if (Platform::Screen::Orientation() != run->orientation) {
        // Stored before the wait starts; otherwise the next frame would see the same rotation
        // again and start another routine. A rotation while EnableGUI is off is noticed when it is
        // on again, as the stored value is still the old one.
        run->orientation = Platform::Screen::Orientation();
        RecalculateScreen();
    }
    // The device is a phone: only the first finger traces, and only in one continuous drag.
    const auto& touches = Platform::Input::Touches();
    if (touches.empty()) return;
    const Platform::Touch& first = touches.front();
    // A press only clears the trace; its own position adds no code. Lifting the finger needs no
    // case, since the next press starts over.
    if (first.phase == Platform::TouchPhase::Began) {
        NewTrace();
    } else if (first.phase == Platform::TouchPhase::Moved) {
        Track(first.position);
    }
}

void TesterGUI::NewTrace()
{
    run->inputSequence.clear();
    run->lastCorner = ScreenCorner::None;
}

// Works on changes of zone, so resting or moving within a corner adds nothing. Passing through the
// middle adds no code but is remembered, which lets the same corner count twice: TL, middle, TL
// gives two codes.
void TesterGUI::Track(Platform::Vector2 position)
{
    const ScreenCorner corner = CornerAt(position);
    if (corner == run->lastCorner) return;
    if (corner != ScreenCorner::None) run->inputSequence.emplace_back(CodeOf(corner));
    run->lastCorner = corner;
    CheckSequence();
}

void TesterGUI::CheckSequence()
{
    auto& traced = run->inputSequence;
    const auto& wanted = run->sequenceArray;
    // An unusable sequence stops here; without this test an empty trace would equal it and toggle
    // the panel. The size test also keeps the iterator below from reaching before the beginning.
    if (wanted.empty() || traced.size() < wanted.size()) return;
    // Corners traced before the sequence do no harm: only the latest codes count.
    traced.erase(traced.begin(), traced.end() - static_cast<std::ptrdiff_t>(wanted.size()));
    if (traced != wanted) return;
    // Track checks again when the finger leaves the last corner for the middle. Were the codes
    // still there, that check would match a second time and undo the toggle.
    traced.clear();
    if (Hidden()) {
        ShowTesterGUI();
    } else {
        HideTesterGUI();
    }
}

void TesterGUI::ShowTesterGUI()
{
    run->shown = true;
    // Later showings must not subscribe again, or one event would be logged several times. Hiding
    // leaves the subscriptions in place, so events are logged while the panel is hidden too.
    if (run->initialized) return;
    run->initialized = true;
    SubscribeEventLogs();
}

void TesterGUI::HideTesterGUI() { run->shown = false; }

void TesterGUI::OnDisable() { HideTesterGUI(); }

void TesterGUI::SubscribeEventLogs()
{
    const std::pair<Platform::Event<>&, const char*> lines[] = {
        {TWSDK::VideoSuccessEvent(), "TestTWSDK :: VideoSuccessEvent"},
        {TWSDK::VideoFailEvent(), "TestTWSDK :: VideoFailEvent"},
        {TWSDK::VideoCancelEvent(), "TestTWSDK :: VideoCancelEvent"},
        {TWSDK::VideoDisplayEvent(), "TestTWSDK :: VideoDisplayEvent"},
        {TWSDK::VideoClickEvent(), "TestTWSDK :: VideoClickEvent"},
        {TWSDK::InterstitialCloseEvent(), "TestTWSDK :: InterstitialCloseEvent"},
        {TWSDK::InterstitialDisplayEvent(), "TestTWSDK :: InterstitialDisplayEvent"},
        {TWSDK::InterstitialClickEvent(), "TestTWSDK :: InterstitialClickEvent"},
        {TWSDK::InterstitialFailEvent(), "TestTWSDK :: InterstitialFailEvent"},
        {TWSDK::BannerDisplayEvent(), "TestTWSDK :: BannerDisplayEvent"},
        {TWSDK::LoginInGCSuccessfullEvent(), "TestTWSDK :: LoginInGCSuccessfullEvent event"},
        {TWSDK::LoginInGCFailEvent(), "TestTWSDK :: LoginInGCFailEvent event"},
    };
    // The handler captures just the pointer to a string literal, which lives as long as the
    // program, and nothing of the panel.
    for (const auto& [event, line] : lines) run->eventLogs.emplace_back(event, [line] { Mirvalen::Log::Info(line); });
}

void TesterGUI::RecalculateScreen() { StartRoutine(RecalculateAfterTwoFrames(this)); }

void TesterGUI::RecalculateScreenSize()
{
    if (TesterGUI* panel = Instance()) panel->RecalculateScreen();
}

// Static and given a Ref, because the panel may be destroyed during the two frames; the routine
// then ends without touching it.
Platform::Routine TesterGUI::RecalculateAfterTwoFrames(Platform::Ref<TesterGUI> self)
{
    co_await Platform::WaitForEndOfFrame{};
    co_await Platform::WaitForEndOfFrame{};
    if (!self) co_return;
    // Read again, as the device may have turned once more during the wait; stored with the new
    // zones, it keeps Update from measuring the same turn twice.
    self->run->orientation = Platform::Screen::Orientation();
    self->ComputeZones();
}

// No C++ exception is thrown: the class name and the message go straight to the handler as text.
void TesterGUI::CrashTest()
{
    Platform::Vendors::AndroidMainThread::getMainLooperThread().uncaughtException("java.lang.Exception",
                                                                                  TestCrashMessage);
}

void TesterGUI::Draw()
{
    if (!EnableGUI || Hidden()) return;
    // Read in each pass, so the buttons follow a new screen size at once while the zones wait for
    // the routine.
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    // Places are fractions of the screen from the top left; columns are 0.2 apart and rows 0.1,
    // which is a button's own size. The call both draws the button and tells whether it was
    // pressed, so the panel keeps no button state.
    const auto button = [w, h](float x, float y, const char* label) {
        return ImmediateGui::Button({x * w, y * h, w * 0.2f, h * 0.1f}, label);
    };
    if (button(0.0f, 0.0f, "Show Video")) TWSDK::ShowRewarded(TestPlacement);
    if (button(0.2f, 0.0f, "Show Interstitial")) TWSDK::ShowInterstitial(TestPlacement);
    if (button(0.4f, 0.0f, "Show Banner")) TWSDK::ShowBanner();
    if (button(0.6f, 0.0f, "Hide Banner")) TWSDK::HideBanner();
    // Takes effect in the next pass: Hidden() was tested at the top, so the remaining buttons are
    // still drawn in this one.
    if (button(0.8f, 0.0f, "Exit Tester Mode")) HideTesterGUI();
    if (button(0.0f, 0.1f, "Firebase Log Event")) LogTestEvent();
    if (button(0.2f, 0.1f, "Firebase Fetch RemoteConfig")) FetchRemoteConfig();
    if (button(0.8f, 0.1f, "CRASH TEST")) CrashTest();
    if (button(0.0f, 0.2f, "IronSource integration test"))
        Platform::Vendors::MediationIntegration::Helper().validateIntegration();
    if (button(0.0f, 0.3f, "IronSource Testu Suite")) Platform::Vendors::MediationIntegration::Helper().launchTestSuite();
    // The counter fills heights 0.75 to 0.85, below the source bar at 0.5 to 0.6, and so covers no
    // panel button.
    if (button(0.8f, 0.3f, "Show FPS")) TWSDK::ShowFPSCounter(0.8f, 0.75f);
    if (button(0.8f, 0.4f, "Hide FPS")) TWSDK::HideFPSCounter();
    // The waterfall source in use, for the tester to read; pressing it does nothing.
    ImmediateGui::Button({0.0f, 0.5f * h, w, 0.1f * h}, run->waterfallsSource);
}

} // namespace Quorvex::Tidewell
