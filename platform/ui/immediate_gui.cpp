/*
 * Collects what drawers draw in one pass a frame and matches finished touches to buttons. The
 * first AddDrawer hooks RunPass into the engine; RunPass gathers this frame's clicks, invokes the
 * drawers by ascending depth, then joins their lists in reverse into `last`, which GetDrawList
 * returns. Button, Label and Box draw through Add, which appends to the newest list in the shared
 * GuiState and drops the call unless `inPass` is set.
 */
#include "platform/ui/immediate_gui.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input_system.h"
#include "platform/main_thread.h"
#include "platform/per_engine.h"
#include "platform/ui/screen.h"

namespace Platform::UI {

namespace {

constexpr const char* LabelFont = "Arial";
const Color BoxColor{0.1f, 0.1f, 0.1f, 0.75f};
const Color LabelColor{1.0f, 1.0f, 1.0f, 1.0f};

// One finished touch in screen pixels; the first button that accepts it sets `taken`, so later
// buttons skip it.
struct Click {
    Vector2 press;
    Vector2 release;
    bool taken = false;
};

struct GuiState {
    // Drawers by depth; map nodes stay put, so the subscriptions' events do too.
    std::map<int, Event<>> layers;
    ScopedSubscription pass;
    DrawList last;
    bool inPass = false;
    // This pass's drawing, one list per drawer in the order they were asked.
    std::vector<DrawList> drawn;
    std::vector<Click> clicks;
};

PerEngine<GuiState> state;

void TakeClicks(GuiState& gui)
{
    // Cleared before the early return, so a pass without an input system sees no clicks from an
    // earlier one.
    gui.clicks.clear();
    const InputSystem* input = InputSystem::TryCurrent();
    if (!input) return;
    for (const Touch& touch : input->Touches()) {
        if (touch.phase == TouchPhase::Ended) gui.clicks.push_back({touch.pressPosition, touch.position});
    }
}

void RunPass()
{
    GuiState& gui = state.Get();
    TakeClicks(gui);
    gui.drawn.clear();
    // Pointers are copied first because a drawer may call AddDrawer and insert a new depth into
    // the map; that depth then waits for the next pass.
    std::vector<Event<>*> layers;
    for (auto& [depth, layer] : gui.layers) layers.push_back(&layer);
    gui.inPass = true;
    for (Event<>* layer : layers) layer->Invoke();
    gui.inPass = false;
    gui.last.clear();
    // The drawer asked first is on top: it draws last.
    for (auto it = gui.drawn.rbegin(); it != gui.drawn.rend(); ++it) {
        for (DrawCommand& command : *it) gui.last.push_back(std::move(command));
    }
    gui.drawn.clear();
}

void Add(DrawCommand::Kind kind, Rect guiRect, std::string_view text, Color color)
{
    GuiState& gui = state.Get();
    if (!gui.inPass || gui.drawn.empty()) return;
    const Rect on = ImmediateGui::ToScreen(guiRect);
    DrawCommand command;
    command.kind = kind;
    // Bottom left, top left, top right, bottom right.
    command.corners = {on.Min(), Vector2{on.x, on.y + on.height}, on.Max(), Vector2{on.x + on.width, on.y}};
    command.bounds = on;
    command.color = color;
    command.alpha = color.a;
    if (kind == DrawCommand::Kind::Text) {
        command.text = std::string(text);
        command.font = LabelFont;
    }
    gui.drawn.back().push_back(std::move(command));
}

void BoxWithLabel(Rect guiRect, std::string_view text)
{
    // The rectangle goes in before the text, so the label lands over its box.
    Add(DrawCommand::Kind::Rectangle, guiRect, {}, BoxColor);
    if (!text.empty()) Add(DrawCommand::Kind::Text, guiRect, text, LabelColor);
}

} // namespace

ScopedSubscription ImmediateGui::AddDrawer(std::function<void()> draw, int depth)
{
    PLATFORM_CHECK_MAIN_THREAD("UI::ImmediateGui::AddDrawer");
    Engine* engine = Engine::TryCurrent();
    if (!engine || !draw) return {};
    GuiState& gui = state.Get();
    if (!gui.pass) gui.pass = engine->AfterLateUpdate().Subscribe(RunPass);
    return ScopedSubscription(gui.layers[depth], [draw = std::move(draw)] {
        // This drawer's list must exist before `draw` runs, since Add appends to the last one; if
        // `draw` throws, what it drew so far stays.
        state.Get().drawn.emplace_back();
        Internal::RunGuarded("an immediate-mode GUI drawer", draw);
    });
}

bool ImmediateGui::Button(Rect guiRect, std::string_view text)
{
    PLATFORM_CHECK_MAIN_THREAD("UI::ImmediateGui::Button");
    GuiState& gui = state.Get();
    if (!gui.inPass) return false;
    BoxWithLabel(guiRect, text);
    const Rect on = ToScreen(guiRect);
    // One call takes at most one click; a second release in the same frame is left for the next
    // button asked.
    for (Click& click : gui.clicks) {
        if (click.taken || !on.Contains(click.press) || !on.Contains(click.release)) continue;
        click.taken = true;
        return true;
    }
    return false;
}

void ImmediateGui::Label(Rect guiRect, std::string_view text)
{
    PLATFORM_CHECK_MAIN_THREAD("UI::ImmediateGui::Label");
    Add(DrawCommand::Kind::Text, guiRect, text, LabelColor);
}

void ImmediateGui::Box(Rect guiRect, std::string_view text)
{
    PLATFORM_CHECK_MAIN_THREAD("UI::ImmediateGui::Box");
    BoxWithLabel(guiRect, text);
}

const DrawList& ImmediateGui::GetDrawList() { return state.Get().last; }

Rect ImmediateGui::ToScreen(Rect guiRect)
{
    const float height = static_cast<float>(Screen::Height());
    // On a 500-high screen, GUI y 50 with height 100 becomes 500 - 50 - 100 = 350, the bottom
    // edge.
    return {guiRect.x, height - guiRect.y - guiRect.height, guiRect.width, guiRect.height};
}

} // namespace Platform::UI
