// Application: the application's directories and batch-mode flag as the framework reads them, cached from the
// engine once before the first scene loads so that any thread may use them.
//
//   Mirvalen::Vantle::Application::CacheRuntimeValues();   // the engine, once, on the main thread
//   auto file = Mirvalen::Vantle::Application::PersistentDataPath() + "/lastCounterPatch.json";
//   if (Mirvalen::Vantle::Application::IsBatchMode()) { /* no display */ }
//
// Until CacheRuntimeValues the paths are empty and IsBatchMode is false. The setters change one value (tests and
// tools); nothing else changes them. Getters and setters are safe from any thread; getters return copies.
#pragma once

#include <string>

namespace Mirvalen::Vantle {

class Application {
public:
    static constexpr bool ApplicationIsPlaying = true;
    static constexpr bool IsDevelopmentBuild = false;

    // Reads the engine's data, persistent-data, temporary-cache and streaming-assets directories and its batch-mode
    // flag into the properties below.
    static void CacheRuntimeValues();

    static bool IsBatchMode();
    static void SetIsBatchMode(bool value);
    static std::string DataPath();
    static void SetDataPath(std::string value);
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string value);
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(std::string value);
    static std::string StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string value);
};

} // namespace Mirvalen::Vantle
