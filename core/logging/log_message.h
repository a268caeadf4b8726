// The argument types of the Log front. Callers never name them: a text, an error, any printable value or a message
// builder converts to a LogMessage, and the conversion records where the call was made (the caller's namespace,
// type and method become the message's categories). A builder runs only when an output writes the message.
//
//   // given: int frame; std::exception error; LogContext context;
//   Mirvalen::Log::Info("[ui] window opened");
//   Mirvalen::Log::Warning([&] { return "slow frame: " + Describe(frame); }, 3);  // built only when shown
//   Mirvalen::Log::Error(error, context);                                          // std::exception: its what()
//
// A LogMessage refers to its argument without copying it, so it lives only for the call it was made for.
#pragma once

#include <concepts>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/value_traits.h"

namespace Platform {
class GameObject;
}

namespace Mirvalen::FilteredLogger {

template <typename F>
concept MessageBuilder = std::invocable<const F&> && std::convertible_to<std::invoke_result_t<const F&>, std::string>;

template <typename T>
concept PrintableMessage = !MessageBuilder<T> && !std::is_convertible_v<const T&, std::string_view> &&
                           !std::derived_from<T, std::exception>;

class LogMessage {
public:
    LogMessage(const char* text, std::source_location caller = std::source_location::current())
        : text(text != nullptr ? text : "null"), caller(caller)
    {
    }
    LogMessage(std::string_view text, std::source_location caller = std::source_location::current())
        : text(text), caller(caller)
    {
    }
    LogMessage(const std::string& text, std::source_location caller = std::source_location::current())
        : text(text), caller(caller)
    {
    }
    LogMessage(const std::exception& error, std::source_location caller = std::source_location::current())
        : text(error.what()), caller(caller)
    {
    }
    template <MessageBuilder Builder>
    LogMessage(const Builder& builder, std::source_location caller = std::source_location::current())
        : object(&builder), render(&Build<Builder>), caller(caller)
    {
    }
    template <PrintableMessage Value>
    LogMessage(const Value& value, std::source_location caller = std::source_location::current())
        : object(&value), render(&Print<Value>), caller(caller)
    {
    }

    // The message's text; runs the builder (again) on every call.
    std::string Text() const { return render != nullptr ? render(object) : std::string(text); }
    // Hands the text to `use` without copying a plain text; a builder runs (again) on every call.
    template <typename Use>
    void WithText(Use&& use) const
    {
        if (render == nullptr) {
            use(text);
            return;
        }
        const std::string built = render(object);
        use(std::string_view(built));
    }
    bool IsDeferred() const { return render != nullptr; }
    const std::source_location& Caller() const { return caller; }

private:
    template <typename Builder>
    static std::string Build(const void* builder)
    {
        return std::string((*static_cast<const Builder*>(builder))());
    }
    template <typename Value>
    static std::string Print(const void* value)
    {
        return ValueTraits<Value>::ToString(*static_cast<const Value*>(value));
    }

    std::string_view text;
    const void* object = nullptr;
    std::string (*render)(const void*) = nullptr;
    std::source_location caller;
};

// The engine object a message is attached to in the engine log; empty for none.
class LogContext {
public:
    LogContext() = default;
    LogContext(std::nullptr_t) {}
    LogContext(const Platform::GameObject* object) : object(object) {}

    const Platform::GameObject* Object() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    const Platform::GameObject* object = nullptr;
};

// The format text of the ...Format forms, with the place of the call.
class FormatString {
public:
    // A template so that a literal 0 (a priority) never reads as a null format text.
    template <typename Text>
        requires std::same_as<Text, const char*> || std::same_as<Text, char*>
    FormatString(Text text, std::source_location caller = std::source_location::current())
        : text(text != nullptr ? text : ""), caller(caller)
    {
    }
    FormatString(std::string_view text, std::source_location caller = std::source_location::current())
        : text(text), caller(caller)
    {
    }
    FormatString(const std::string& text, std::source_location caller = std::source_location::current())
        : text(text), caller(caller)
    {
    }

    std::string_view Text() const { return text; }
    const std::source_location& Caller() const { return caller; }

private:
    std::string_view text;
    std::source_location caller;
};

} // namespace Mirvalen::FilteredLogger
