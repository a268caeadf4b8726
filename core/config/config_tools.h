// ConfigTools: finds and loads the configuration document, checks it against the digest built into the program,
// re-applies the stored remote patch, and applies new remote patches (live, and for a permanent patch also stored
// with a counter-patch that takes its changes back when the next patch arrives).
//
//   std::shared_ptr<Config> config = ConfigTools::LoadConfig();   // cached after the first call
//   // ... the framework's start-up makes it Core::Config(), the tree patches go to
//   ConfigTools::ApplyPatch(R"({"diagnostics":{"throwExceptions":false}})", /*permanent=*/true);
//
// Stored patch state (valid only while PatchedConfigHashKey holds this build's digest): LastPatchFilename and
// LastCounterPatchFilename in the persistent-data folder, LastPatchIdKey and PatchedConfigHashKey in the stored
// settings. Storing is all-or-nothing: the files are replaced atomically, the two settings are cleared before and set
// after them, and a failure part-way removes the whole state; at load, a state whose patch does not match its id or
// does not parse is discarded (logged) and the configuration is used unpatched.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/config.h"
#include "core/files/target_directory.h"

namespace Mirvalen {

class ConfigTools {
public:
    static constexpr std::string_view RelativeConfigPath = "Core/config.json";
    static constexpr std::string_view RelativeCompressedConfigPath = "Core/compressed_config.bytes";
    static constexpr std::string_view LastPatchFilename = "lastPatch.json";
    static constexpr std::string_view LastCounterPatchFilename = "lastCounterPatch.json";
    static constexpr std::string_view PatchedConfigHashKey = "Core_PatchedConfigHash";
    static constexpr std::string_view LastPatchIdKey = "Core_LastPatchId";
    static constexpr Utility::TargetDirectory ConfigTargetDirectory = Utility::TargetDirectory::PersistentDataPath;

    // The cached tree, loaded (text, digest check, stored patch) when there is none or when forced. Never null: with
    // no document at all the tree is empty. A resource "Core/config" that is not valid JSON is logged with its source
    // and the packed copy "Core/compressed_config" is used instead; when no document there is valid JSON,
    // InvalidJsonFormatException is raised (and nothing is cached).
    static std::shared_ptr<Config> LoadConfig(bool forceReload = false);
    // Parses `configText` (none gives an empty tree) and re-applies the stored patch; the cache is not touched.
    static std::shared_ptr<Config> LoadConfigFromText(const std::optional<std::string>& configText);
    // LoadConfigFromText on LoadConfigText(), without touching the cache.
    static std::shared_ptr<Config> LoadConfigFromFile();
    // The document's text: the resource "Core/config", else the gzip resource "Core/compressed_config"; none when
    // neither is there. Sets IsConfigFileUnchanged for text from either resource.
    static std::optional<std::string> LoadConfigText(bool checkStreamingAssets = false);
    static void ResetConfigCache();

    // The built-in digest of the document the program was built with.
    static std::string GetConfigHash();
    static bool ValidateHash(std::string_view text);
    // The MD5 of `text` as 32 lower-case hexadecimal characters.
    static std::string GetChecksum(std::string_view text);
    // Whether the last loaded text matched the built-in digest.
    static bool IsConfigFileUnchanged();
    static bool IsHashValid() { return IsConfigFileUnchanged(); }

    // A value at `path` of the configuration was refused (a service type that is not registered or not of the
    // expected kind): when the stored patch sets it, the stored patch is discarded, so that it does not fail every
    // later start. True when it was.
    static bool DiscardStoredPatchSetting(std::string_view path);

    // Merges a patch into the framework's live tree, Core::Config() (logged and ignored while there is none); with
    // `permanent` also stores it and its counter-patch. Invalid JSON, a missing counter-patch and I/O failures are
    // logged; other errors reach the caller.
    static void ApplyPatch(std::string_view patchText, bool permanent);
    // How ApplyPatch reaches Core::Config(): Core builds on this folder, so it installs its getter here when it first
    // comes to life; until then there is no live tree. Safe from any thread.
    using LiveConfigSource = std::shared_ptr<Config> (*)();
    static void SetLiveConfigSource(LiveConfigSource source);

    // A new tree with the keys of `source` and the values of `firstCheck`, else of `secondCheck`, else "null"; either
    // check may be null. Values are copied, so the result does not change when the check trees change later.
    static std::shared_ptr<PropertyTree> ThreeWayMerge(const PropertyTree& source, const PropertyTree* firstCheck,
                                                       const PropertyTree* secondCheck);

    // The configuration tools' own log lines: through the framework log once it exists, else the engine log.
    static void LogInfo(std::string_view message);
    static void LogWarning(std::string_view message);
};

} // namespace Mirvalen
