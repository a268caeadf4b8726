/*
 * Turns JSON text into a list of timed input events. The text is parsed into a property tree, the
 * steps array is checked as a whole, and then the steps are converted in file order and appended
 * to the script. The field helpers throw with the JSON path of the field at fault; the entry point
 * catches that and returns it as error text beside an empty script.
 */
#include "game/input/input_script_reader.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/json/json.h"
#include "core/utility/number_parse.h"

namespace Rovanta {
namespace {

using Mirvalen::PropertyTree;
using Platform::InputEvent;

// A type of its own lets ReadInputScript tell a bad step, whose message already holds the path,
// from a parser failure, which gets a prefix.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::optional<std::string> Text(const PropertyTree& step, std::string_view key)
{
    const auto* property = step.Properties().Find(key);
    if (!property || !*property) return std::nullopt;
    return (*property)->Value();
}

std::string RequireText(const PropertyTree& step, const std::string& path, std::string_view key)
{
    auto text = Text(step, key);
    if (!text) throw ReadError(path + "." + std::string(key) + ": missing");
    return *text;
}

// The fallback stands in for an absent field only: text that does not parse, or parses to infinity
// or NaN, throws even when a fallback is given.
double Number(const PropertyTree& step, const std::string& path, std::string_view key, std::optional<double> fallback)
{
    const auto text = Text(step, key);
    if (!text) {
        if (fallback) return *fallback;
        throw ReadError(path + "." + std::string(key) + ": missing");
    }
    const auto value = Mirvalen::Utility::ParseNumber<double>(*text);
    if (!value || !std::isfinite(*value)) throw ReadError(path + "." + std::string(key) + ": not a number: '" + *text + "'");
    return *value;
}

Platform::KeyCode Key(const PropertyTree& step, const std::string& path)
{
    const std::string name = RequireText(step, path, "key");
    const auto key = Platform::KeyCodeFromName(name);
    if (!key) throw ReadError(path + ".key: unknown key '" + name + "'");
    return *key;
}

void ReadStep(const PropertyTree& step, const std::string& path, Platform::InputScript& script)
{
    const double time = Number(step, path, "time", std::nullopt);
    if (time < 0.0) throw ReadError(path + ".time: must not be negative");
    const std::string type = RequireText(step, path, "type");
    if (type == "down" || type == "drag" || type == "up") {
        const double pointer = Number(step, path, "pointer", 0.0);
        // The bound keeps the later cast to int in range, and the floor test refuses fractions:
        // 1.5 differs from its floor, 1.
        if (pointer != std::floor(pointer) || std::abs(pointer) > 1e6) throw ReadError(path + ".pointer: not a small integer");
        // A finger goes to a named interface element or to a screen position, not both.
        std::string element = Text(step, "element").value_or("");
        // One coordinate beside an element is enough to refuse the step. An empty element counts
        // as none, so x and y are then required.
        if (!element.empty() && (Text(step, "x") || Text(step, "y")))
            throw ReadError(path + ".element: a step names an element or a position, not both");
        // x and y are read only on the position branch, because without a fallback Number throws
        // when they are absent.
        const Platform::Vector2 at = !element.empty() ? Platform::Vector2{}
                                                      : Platform::Vector2{static_cast<float>(Number(step, path, "x", std::nullopt)),
                                                                          static_cast<float>(Number(step, path, "y", std::nullopt))};
        const int id = static_cast<int>(pointer);
        const InputEvent event = type == "down" ? InputEvent::PointerDown(id, at)
                                 : type == "drag" ? InputEvent::Drag(id, at)
                                                  : InputEvent::PointerUp(id, at);
        script.steps.push_back({time, event, std::move(element)});
    } else if (type == "keyDown" || type == "keyUp") {
        const auto key = Key(step, path);
        script.steps.push_back({time, type == "keyDown" ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key)});
    } else if (type == "key") {
        const auto key = Key(step, path);
        const double duration = Number(step, path, "duration", 0.0);
        if (duration < 0.0) throw ReadError(path + ".duration: must not be negative");
        // One press becomes two steps: time 2 with duration 0.1 gives down at 2 and up at 2.1.
        // With duration 0 both share a time, and the down still comes first in the list.
        script.steps.push_back({time, InputEvent::KeyDown(key)});
        script.steps.push_back({time + duration, InputEvent::KeyUp(key)});
    } else if (type == "close") {
        script.steps.push_back({time, InputEvent::Close()});
    } else {
        throw ReadError(path + ".type: unknown step type '" + type + "'");
    }
}

} // namespace

InputScriptReadResult ReadInputScript(std::string_view json)
{
    InputScriptReadResult result;
    try {
        const auto tree = Mirvalen::Serialization::Json::GetPropertyTreeFromJson(json);
        const auto* steps = tree->PropertyTrees().Find("steps");
        if (!steps || !*steps || !(*steps)->HasSequentialLayout()) {
            // An empty array is read as a leaf; it is a valid, empty script.
            const auto* leaf = tree->Properties().Find("steps");
            if (leaf && *leaf && (*leaf)->Value().empty()) return result;
            throw ReadError("steps: missing or not an array");
        }
        // The limit counts JSON steps before presses are split, so the script can hold up to twice
        // as many. Plain values in the array, as in [1, 2], show up as properties, not trees.
        if ((*steps)->PropertyTrees().Size() > MaxInputScriptSteps || (*steps)->Properties().Size() > 0) {
            throw ReadError((*steps)->Properties().Size() > 0 ? "steps: every step must be an object"
                                                               : "steps: more than the allowed number of steps");
        }
        std::size_t index = 0;
        for (const auto& [key, step] : (*steps)->PropertyTrees()) {
            ReadStep(*step, "steps[" + std::to_string(index++) + "]", result.script);
        }
    } catch (const ReadError& error) {
        // Assigning a fresh result drops the steps read before the bad one.
        result = {{}, error.what()};
    } catch (const std::exception& error) {
        result = {{}, std::string("not valid JSON: ") + error.what()};
    }
    return result;
}

} // namespace Rovanta
