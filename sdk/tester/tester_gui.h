// TesterGUI: the hidden panel for testers of a live build. The facade creates it (object "TesterGUI", a child of
// the "TWSDK" object) only when the remote switch "TESTER_GUI_ON" is exactly "TRUE". It stays invisible until a
// finger traces the build's corner sequence in one continuous drag; then it offers immediate-mode buttons that show
// and hide ads through the facade, send a test analytics event, fetch the remote configuration, crash the app on
// purpose, start the mediation plug-in's integration checks and show a frames-per-second counter. The same trace
// hides it again.
//
//   // given: Platform::GameObject& sdkObject;
//   auto& panel = Platform::GameObject::Create(Quorvex::Tidewell::TesterGUI::ObjectName, &sdkObject.GetTransform())
//                     .AddComponent<Quorvex::Tidewell::TesterGUI>();
//   panel.Sequence = "TL;BR;TR";       // a setting of the build, before its first frame
//   panel.ShowTesterGUI();             // or trace top left, bottom right, top right
//
// Corner zones are CornerSize of the screen's width and height at each corner, in screen pixels from the bottom
// left as touches count them. At its first frame the panel reads its Sequence: upper-cased, a final ";" added, the
// aliases UL, UR, DL and DR taken for TL, TR, BL and BR; a text that is not wholly made of corner codes is logged as
// an error and leaves the panel locked for good (the default, "RH;GK;LG;NV;MY", is such a text). Only the first
// touch counts: its start begins a new trace, its moves are tracked, and each change of zone appends the new
// corner's code; when the latest codes equal the sequence the trace is cleared and the panel toggles. A rotation
// moves the zones two frames later. Disabling the component hides the panel. A second TesterGUI destroys its own
// object at once. Main thread only: the input step runs in Update, the buttons in the immediate-mode pass.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/vector2.h"
#include "platform/ui/screen.h"

namespace Quorvex::Tidewell {

enum class ScreenCorner { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3, None = 4 };

class TesterGUI final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "TesterGUI";
    static constexpr const char* TopLeft = "TL";
    static constexpr const char* TopRight = "TR";
    static constexpr const char* BottomLeft = "BL";
    static constexpr const char* BottomRight = "BR";
    // The placement the panel's show buttons ask for.
    static constexpr const char* TestPlacement = "DefaultRewardedVideo";
    static constexpr const char* EmptySequenceError = "Sequence is empty! You must enter a sequence!";
    static constexpr const char* InvalidSequenceError =
        "Sequence is invalid. Not possible to unlock screen with this sequence.";
    static constexpr const char* TestCrashMessage = "This is a test crash, ignore.";

    // Input tracking and drawing allowed at all.
    bool EnableGUI = true;
    // The unlock sequence: corner codes joined by ";". Read at the first frame.
    std::string Sequence = "RH;GK;LG;NV;MY";
    // A corner zone's size as a fraction of the screen's width and height.
    float CornerSize = 0.2f;

    // The live panel; none before one was made and once it is gone.
    static TesterGUI* Instance();

    // Shows the panel; the first showing subscribes the log lines of the facade's events.
    void ShowTesterGUI();
    void HideTesterGUI();
    bool Hidden() const { return !run->shown; }
    // Recomputes the corner zones two frames from now (the screen's size may still change meanwhile).
    void RecalculateScreen();
    static void RecalculateScreenSize();
    // Hands a test exception to the device's main-thread uncaught-exception handler, for the crash reporter.
    static void CrashTest();

    // The zone of a screen position (pixels from the bottom left) under the zones computed last.
    ScreenCorner CornerAt(Platform::Vector2 position) const;
    // The parsed unlock sequence (empty when it cannot unlock) and the codes traced so far.
    const std::vector<std::string>& SequenceArray() const { return run->sequenceArray; }
    const std::vector<std::string>& InputSequence() const { return run->inputSequence; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ParseSequence();
    void ComputeZones();
    void NewTrace();
    void Track(Platform::Vector2 position);
    void CheckSequence();
    void SubscribeEventLogs();
    void Draw();
    static Platform::Routine RecalculateAfterTwoFrames(Platform::Ref<TesterGUI> self);

    struct Running {
        bool shown;
        bool initialized;
        ScreenCorner lastCorner;
        Platform::ScreenOrientation orientation;
        Platform::Vector2 vTopLeft, vBottomLeft, vTopRight, vBottomRight;
        std::vector<std::string> sequenceArray;
        std::vector<std::string> inputSequence;
        // The cross-promotion configuration's waterfall source, shown on the panel.
        std::string waterfallsSource;
        Platform::ScopedSubscription gui;
        std::vector<Platform::ScopedSubscription> eventLogs;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
