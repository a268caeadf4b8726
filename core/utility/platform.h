// BuildDefines::Platform: the platform the build targets, as a number, read once from the resource the build writes
// ("Core/BuildDefines/platformInfo", decimal text; the game's build writes its target's number there). The window
// service treats Android and Amazon as the platforms with a system back button.
//
//   using Mirvalen::BuildDefines::Platform;
//   bool systemBack = Platform::Current() == Platform::Android || Platform::Current() == Platform::Amazon;
//   Use(Platform::CurrentPlatformName());   // "Linux" on this desktop build
//
// (A class named Platform inside the framework's namespace would hide the engine's Platform namespace from the
// framework's code, hence the BuildDefines namespace around it.) Current is read on first use and cached; while the
// resource is missing it answers MissingPlatformFile and tries again on the next call; text that is not a decimal
// integer answers 0 (Unknown). Safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace Mirvalen::BuildDefines {

class Platform {
public:
    static constexpr int Unknown = 0;
    static constexpr int iOS = 1;
    static constexpr int tvOS = 2;
    static constexpr int Android = 3;
    static constexpr int Amazon = 4;
    static constexpr int Windows = 5;
    static constexpr int WSAPlayer = 5;
    static constexpr int macOS = 7;
    static constexpr int WindowsStandalone = 8;
    static constexpr int Linux = 9;
    static constexpr int WebGL = 10;
    static constexpr int SamsungTV = 11;
    static constexpr int Switch = 12;
    static constexpr int DedicatedServer = 13;
    static constexpr int MissingPlatformFile = -2;

    static constexpr const char* PlatformFileResourcePath = "Core/BuildDefines/platformInfo";
    // The editor tooling's project folder of the file; not read at run time.
    static constexpr const char* CoreResourcesPath = "Assets/Core/Resources/";

    static const std::vector<int>& AllPlatforms();

    static int Current();
    static std::string CurrentPlatformName() { return GetPlatformName(Current()); }
    static std::string GetPlatformName(int platform);
    // Reads the resource again, whatever was cached.
    static void ReloadCurrentPlatformFile();
    static int ReadPlatformFile();
};

} // namespace Mirvalen::BuildDefines
