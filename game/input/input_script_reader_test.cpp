/*
 * Checks the reader through its public function: one test compares a script that uses the step
 * types with the expected event list, the other feeds in broken documents and compares the error
 * text and the emptied script.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/input/input_script_reader.h"

namespace Rovanta {
namespace {

using Platform::InputEvent;
using Platform::KeyCode;

TEST(InputScriptReaderTest, ReadsFingerAndKeySteps)
{
    const auto result = ReadInputScript(R"({"steps": [
        {"time": 0.5, "type": "down", "x": 300, "y": 250},
        {"time": 0.75, "type": "drag", "pointer": 2, "x": 310.5, "y": 260},
        {"time": 1, "type": "up", "x": 310.5, "y": 260},
        {"time": 2, "type": "key", "key": "Escape", "duration": 0.1},
        {"time": 3, "type": "keyDown", "key": "U"},
        {"time": 3.5, "type": "keyUp", "key": "U"},
        {"time": 4, "type": "down", "pointer": 1, "element": "Hud/Drive"},
        {"time": 5, "type": "close"}]})");
    ASSERT_EQ(result.error, "");
    // Eight JSON steps give nine script steps, because the press at 2 lasting 0.1 becomes a down
    // at 2.0 and an up at 2.1. The first and third steps leave out the pointer and get 0; the
    // element step carries a zero position.
    const std::vector<Platform::InputScriptStep> expected = {
        {0.5, InputEvent::PointerDown(0, {300, 250})}, {0.75, InputEvent::Drag(2, {310.5f, 260})},
        {1.0, InputEvent::PointerUp(0, {310.5f, 260})}, {2.0, InputEvent::KeyDown(KeyCode::Escape)},
        {2.1, InputEvent::KeyUp(KeyCode::Escape)},     {3.0, InputEvent::KeyDown(KeyCode::U)},
        {3.5, InputEvent::KeyUp(KeyCode::U)},          {4.0, InputEvent::PointerDown(1, {}), "Hud/Drive"},
        {5.0, InputEvent::Close()}};
    EXPECT_EQ(result.script.steps, expected);
    EXPECT_EQ(ReadInputScript(R"({"steps": []})").error, "");
}

TEST(InputScriptReaderTest, ErrorsNameTheStepAndField)
{
    struct Case {
        const char* json;
        const char* error;
    };
    // The first case puts a valid step before the bad one, so it also shows that a step already
    // read is dropped. Its second step lacks x and y too, but time is read first and so is what
    // the error names.
    for (const Case& c : {
             Case{R"({"steps": [{"time": 0, "type": "down", "x": 1, "y": 1}, {"type": "up"}]})", "steps[1].time: missing"},
             Case{R"({"steps": [{"time": -1, "type": "up", "x": 1, "y": 1}]})", "steps[0].time: must not be negative"},
             Case{R"({"steps": [{"time": 0, "type": "swipe"}]})", "steps[0].type: unknown step type 'swipe'"},
             Case{R"({"steps": [{"time": 0, "type": "key", "key": "Esc"}]})", "steps[0].key: unknown key 'Esc'"},
             Case{R"({"steps": [{"time": 0, "type": "down", "x": "left", "y": 1}]})", "steps[0].x: not a number: 'left'"},
             Case{R"({"steps": [{"time": 0, "type": "down", "x": 1, "y": 1, "pointer": 1.5}]})",
                  "steps[0].pointer: not a small integer"},
             Case{R"({"steps": [{"time": 0, "type": "down", "element": "Hud/Drive", "x": 1}]})",
                  "steps[0].element: a step names an element or a position, not both"},
             Case{R"({"steps": [1, 2]})", "steps: every step must be an object"},
             Case{R"({"moves": []})", "steps: missing or not an array"},
         }) {
        const auto result = ReadInputScript(c.json);
        EXPECT_EQ(result.error, c.error) << c.json;
        EXPECT_TRUE(result.script.steps.empty());
    }
    // What follows the prefix is the parser's own wording, so only the prefix is compared; rfind
    // from position 0 can match at the start and nowhere else.
    for (const char* bad : {"nope", "{\"steps\" 1}"}) {
        EXPECT_EQ(ReadInputScript(bad).error.rfind("not valid JSON: ", 0), 0u) << bad;
    }
}

} // namespace
} // namespace Rovanta
