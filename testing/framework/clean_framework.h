// CleanFramework and FrameworkTest: the clean start of a test that uses the framework — a type registry holding only
// the built-in types plus what the test registers, a framework facade that has never started, a logger not yet built
// (no configuration loaders registered), the test's thread as the main thread — undone when the test ends, so no
// test sees another's leftovers. (Layers above the core reset their own facades beside it: the game's tests reset
// the SDK facade too.)
//
//   class SaveTest : public Testing::FrameworkTest {
//       void SetUp() override { Mirvalen::Data::RegisterDataTypes(Registry()); }
//   };
//
// FrameworkTest adds an engine on a manual clock (EngineTest) and a fresh temporary directory for the application's
// folders and stored settings. Tests that start the game as the application does register through the
// application's own registration instead of listing modules by hand.
#pragma once

#include "core/reflection/type_registry.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace Testing {

class CleanFramework {
public:
    CleanFramework();
    ~CleanFramework();
    CleanFramework(const CleanFramework&) = delete;
    CleanFramework& operator=(const CleanFramework&) = delete;

    Mirvalen::Reflection::TypeRegistry& Registry() { return Mirvalen::Reflection::TypeRegistry::Current(); }
    // Back to the clean start in the middle of a test (a "restart" of the application).
    void Reset();

private:
    static void ResetLogger();
};

class FrameworkTest : public EngineTest {
protected:
    Mirvalen::Reflection::TypeRegistry& Registry() { return framework.Registry(); }

    TemporaryDirectory directory;
    CleanFramework framework;
};

} // namespace Testing
