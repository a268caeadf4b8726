// TargetDirectory: the root a relative file path is resolved against.
//
//   FileUtility::WriteTextFile("lastPatch.json", text, TargetDirectory::PersistentDataPath);
//   auto config = FileUtility::ReadTextFile("Core/config.json", TargetDirectory::StreamingAssets);
//   auto path = FileUtility::GetGlobalPathToFile("Temp/a.png", TargetDirectory::Cache);
#pragma once

#include <cstdint>

namespace Mirvalen::Utility {

enum class TargetDirectory : std::int32_t {
    Global = 0,             // the path is used as given
    DataPath = 1,           // the game's data (the assets folder)
    PersistentDataPath = 2, // per-user data that survives updates
    Cache = 3,              // the temporary cache
    StreamingAssets = 4,    // inside the application package; read-only
};

} // namespace Mirvalen::Utility
