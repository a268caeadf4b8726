// The placeholders that header examples share: what the reader of an example already has (the type registry, the
// engine and its clock, a game object, the configuration, a tree, some text) and a few verbs for "do something"
// (Use, Describe, Write, Show, Poll, Retry, Close, Rebuild), so that each example compiles as written. A name that
// means something else in one example, or that only one example uses, is declared by that example itself on a
// `// given: ...` line (see header_examples.awk):
//
//   //   // given: std::shared_ptr<JsonProperty> price;
//   //   tree->AddProperty("price", price);
//
// Included after every public header, by the generated example sources only.
#pragma once

#include <string>

#include "core/config/config.h"
#include "core/json/property_tree.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

// The examples' part of a generated source: warnings that only say an example leaves a name unused, or a body
// left out, are off there. A named namespace (not an anonymous one), so that a given declared and never defined
// is no warning either.
#define EXAMPLES_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wunused-variable\"") \
    _Pragma("GCC diagnostic ignored \"-Wunused-but-set-variable\"") \
    _Pragma("GCC diagnostic ignored \"-Wunused-value\"") \
    _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"") _Pragma("GCC diagnostic ignored \"-Wunused-result\"") \
    _Pragma("GCC diagnostic ignored \"-Wreturn-type\"") _Pragma("GCC diagnostic ignored \"-Wempty-body\"") \
    _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"") namespace Examples::Of {
#define EXAMPLES_END \
    } _Pragma("GCC diagnostic pop")

namespace Examples {

// Declared only: the examples are compiled, never run.
struct Givens {
    // The body of an example that waits (co_await) is a routine.
    using Routine = Platform::Routine;

    static Mirvalen::Reflection::TypeRegistry& registry;
    static Platform::Clock& clock;
    static Platform::Engine& engine;
    static Platform::GameObject& gameObject;
    static Platform::GameObject& object;
    static Platform::GameObject& car;
    static std::shared_ptr<Mirvalen::Config> config;
    static std::shared_ptr<Mirvalen::PropertyTree> tree;
    static const Mirvalen::Reflection::TypeInfo* type;
    static std::string text;
    static std::string url;

    static void Use(const auto&...);
    static std::string Describe(const auto&...);
    static void Write(const auto&...);
    static void Show(const auto&...);
    static void Poll();
    static void Retry();
    static void Close();
    static void Rebuild();
};

} // namespace Examples
