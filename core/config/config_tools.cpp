/*
 * Loads the configuration document into a Config tree and applies remote patches to it, both
 * across restarts and while running. A load takes the plain resource or else the packed copy,
 * parses it, re-applies the stored patch and caches the tree. A live patch goes to whatever tree
 * the registered source returns. Patches do not pile up: with each stored one goes a counter-patch
 * holding the values it replaced, and the next patch is laid over that counter-patch so the
 * earlier one is undone in the same update. Stored state counts only for the build whose config
 * hash it carries.
 */
#include "core/config/config_tools.h"

#include <atomic>
#include <utility>

#include "core/config/config_hash.h"
#include "core/config/internal/config_log.h"
#include "core/config/internal/gzip.h"
#include "core/config/internal/patch_store.h"
#include "core/files/file_utility.h"
#include "core/json/json.h"
#include "core/json/json_parser.h"
#include "core/logging/log.h"
#include "core/string_format.h"
#include "core/utility/cryptography_utility.h"
#include "platform/resources/resources.h"

namespace Mirvalen {

namespace PatchStore = Internal::PatchStore;
using Serialization::Json::InvalidJsonFormatException;
using Serialization::Json::JsonObjectType;
using Serialization::Json::JsonProperty;

namespace {

// The tree LoadConfig returns until a forced reload or ResetConfigCache. Replacing or resetting it
// does not touch trees that callers still hold.
std::shared_ptr<Config> lastLoadedConfig;
// Describes the last resource or packed text that was hashed. Text read from streaming assets
// returns before the check and leaves this as it was.
bool isConfigFileUnchanged = false;
// Whether the last text LoadConfigText gave came from the plain resource, so that the packed copy is still to try.
bool loadedFromResource = false;
// Atomic because it may be set and read on different threads; the release store pairs with the
// acquire load in ApplyPatch. Null means no source is registered.
std::atomic<ConfigTools::LiveConfigSource> liveConfigSource{nullptr};

constexpr std::string_view CorruptedConfigMessage = "Corrupted config file. Check config.json.";
constexpr std::string_view JsonExtension = ".json";
constexpr std::string_view CompressedConfigResource = "Core/compressed_config";

// Malformed text leaves here as InvalidJsonFormatException, which callers handle in different
// ways. The end position reported by the parser is not used.
std::shared_ptr<PropertyTree> Parse(std::string_view text)
{
    std::size_t end = 0;
    return Serialization::Json::JsonParser::ParseJsonToPropertyTree(text, 0, end);
}

// The resource path of the document: the relative path with the characters of ".json" trimmed from its end.
std::string ConfigResourcePath()
{
    // For example, "Core/config.json" loses n, o, s, j and the dot, and stops at the g, giving
    // "Core/config".
    std::string path(ConfigTools::RelativeConfigPath);
    while (!path.empty() && JsonExtension.find(path.back()) != std::string_view::npos) path.pop_back();
    return path;
}

// The built-in hash is taken over text without the three mark bytes, so they must go before
// ValidateHash sees the text.
std::string DropByteOrderMark(std::string text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

// Gives nothing when the packed copy is absent, empty or not a complete gzip stream. The first two
// are warnings; only the damaged stream is logged as an error.
std::optional<std::string> LoadCompressedText()
{
    const auto bytes = Platform::Resources::LoadBytes(CompressedConfigResource);
    if (!bytes) {
        ConfigTools::LogWarning("Local config not found");
        return std::nullopt;
    }
    if (bytes->empty()) {
        ConfigTools::LogWarning("Local config is empty");
        return std::nullopt;
    }
    auto text = Internal::GunzipToString(*bytes);
    if (!text) {
        Internal::ConfigLog::Error("The compressed local config is not a complete gzip stream");
        return std::nullopt;
    }
    ConfigTools::LogInfo("Loaded local config from compressed file.");
    return DropByteOrderMark(std::move(*text));
}

// Re-applies the stored patch to a freshly parsed tree, or removes the stored state when it belongs to another build
// or cannot be read: a damaged stored patch must not fail every start.
void ApplyStoredPatch(Config& config)
{
    if (!PatchStore::PatchFileExists()) return;
    // The patch and its counter-patch were made against another document's values, so after a
    // build with a different config both are dropped.
    if (PatchStore::StoredConfigHash() != ConfigTools::GetConfigHash()) {
        PatchStore::Discard();
        return;
    }
    const std::optional<std::string> text = PatchStore::ReadPatch();
    if (!text || text->empty()) return;
    // Checked before parsing, because text damaged on disk could still be valid JSON and would
    // otherwise be applied.
    if (!PatchStore::MatchesId(*text, PatchStore::StoredPatchId())) {
        Internal::ConfigLog::Error("The stored config patch does not match its id; it is discarded.");
        PatchStore::Discard();
        return;
    }
    std::shared_ptr<PropertyTree> patch;
    try {
        patch = Parse(*text);
    } catch (const InvalidJsonFormatException&) {
        // Caught here and not passed on: to LoadConfig this exception type means the document
        // itself is bad, and it would turn to the packed copy because of a bad patch.
        Internal::ConfigLog::Error(CorruptedConfigMessage);
        PatchStore::Discard();
        return;
    }
    // The tree was only just built and no node has been handed out yet, so this changes stored
    // values without notifying anyone.
    config.Update(*patch);
}

// Stands in a counter-patch for a key that had no value before the patch.
std::shared_ptr<JsonProperty> NullProperty() { return std::make_shared<JsonProperty>("null", JsonObjectType::Null); }

// Makes a separate property, so a later Update of the live tree cannot alter the values saved in a
// counter-patch. Kind and quoting are carried over where the property has them. The pointer must
// not be null.
std::shared_ptr<JsonProperty> CopyProperty(const PropertyTree::PropertyPointer& property)
{
    if (const auto* json = dynamic_cast<const JsonProperty*>(property.get())) {
        auto copy = std::make_shared<JsonProperty>(json->Value(), json->ObjectType());
        copy->SetEnquoteValue(json->EnquoteValue());
        return copy;
    }
    return std::make_shared<JsonProperty>(property->Value());
}

// A failed save is only logged. The callers go on to update the tree, so the patch still holds for
// this run.
void StorePatch(const PropertyTree& counter, std::string_view patchText, std::string_view id)
{
    const std::string counterJson = Serialization::Json::JsonParser::GetJsonFromPropertyTree(counter);
    if (!PatchStore::Save(counterJson, patchText, id)) {
        Internal::ConfigLog::Error("Could not save patch on the disk because of I/O Exception");
    }
}

// Example: count is 4 and title is "A". The first patch sets count to 9 and stores the counter
// {count:4}. A second patch setting title to "B" is merged over that counter into {count:4,
// title:"B"}, so the tree ends with count 4 and title "B", and the new counter is {title:"A"}.
void ApplyPatchTo(Config& config, std::string_view patchText, bool permanent)
{
    const std::string id = ConfigTools::GetChecksum(patchText);
    const std::string storedId = PatchStore::StoredPatchId();
    // Ids are checksums of the patch text, so only a byte-for-byte repeat is skipped. The file
    // must exist as well, since an id alone does not show that the patch is stored.
    if (!storedId.empty() && storedId == id && PatchStore::PatchFileExists()) {
        ConfigTools::LogInfo("New patch is identical to currently applied one");
        return;
    }
    try {
        // Every parse comes before the first save or update, so a malformed patch or counter-patch
        // leaves both the disk and the tree unchanged.
        const std::shared_ptr<PropertyTree> patch = Parse(patchText);
        const bool counterInForce =
            PatchStore::CounterPatchFileExists() && PatchStore::StoredConfigHash() == ConfigTools::GetConfigHash();
        if (!counterInForce) {
            // The counter-patch reads the current values from the tree, so it has to be built
            // before Update overwrites them. Nothing was patched earlier, so the tree serves as
            // both checks.
            if (permanent) StorePatch(*ConfigTools::ThreeWayMerge(*patch, &config, &config), patchText, id);
            config.Update(*patch);
            return;
        }
        const std::optional<std::string> counterText = PatchStore::ReadCounterPatch();
        // Without the old values the previous patch cannot be undone, and applying the new one on
        // top would mix the two; the tree is left as it is.
        if (!counterText || counterText->empty()) {
            Internal::ConfigLog::Error(
                "Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!");
            return;
        }
        const std::shared_ptr<PropertyTree> oldCounter = Parse(*counterText);
        // The old counter is asked first because the tree already holds the previous patch's
        // values. If count was 4, then patched to 9 and now to 12, the new counter must record 4,
        // not 9. This has to run before the old counter is overwritten below.
        if (permanent) StorePatch(*ConfigTools::ThreeWayMerge(*patch, oldCounter.get(), &config), patchText, id);
        oldCounter->Update(*patch);
        // Undoing the old patch and applying the new one happen in one update, so live nodes never
        // see the state in between.
        config.Update(*oldCounter);
    } catch (const InvalidJsonFormatException& error) {
        Internal::ConfigLog::Error(
            Utility::Format("Unable to apply patch. Invalid json format. Details in exception:\n{0}", error.what()));
    }
}

} // namespace

std::shared_ptr<Config> ConfigTools::LoadConfig(bool forceReload)
{
    // The logger reads its own configuration from this tree when it is built, and loading logs. Built in the middle
    // of a load, it would read (and cache) a second tree while this load goes on to cache the first, and live
    // patches of the tree the framework runs with would never reach it. So it is built first; its loading fills the
    // cache that this call then returns.
    if (!Log::IsConstructing()) Log::Logger();
    if (lastLoadedConfig && !forceReload) return lastLoadedConfig;
    // Streaming assets are not consulted on this path. The text may already be the packed copy,
    // when the resource is absent or empty.
    std::optional<std::string> text = LoadConfigText(false);
    if (!text) {
        lastLoadedConfig = LoadConfigFromText(text); // none: the empty tree
        return lastLoadedConfig;
    }
    try {
        lastLoadedConfig = LoadConfigFromText(text);
        return lastLoadedConfig;
    } catch (const InvalidJsonFormatException& error) {
        // The failed text was already the packed copy, so trying it again could not help. The
        // cache still holds its previous tree, because the assignment never took place.
        if (!loadedFromResource) throw;
        Internal::ConfigLog::Error(Utility::Format(
            "The config resource '{0}' is not valid JSON ({1}); the packed copy '{2}' is used instead.",
            ConfigResourcePath(), std::string(error.what()), CompressedConfigResource));
    }
    text = LoadCompressedText();
    if (!text) {
        throw InvalidJsonFormatException(Utility::Format(
            "No usable config: the resource '{0}' is not valid JSON and there is no packed copy.",
            ConfigResourcePath()));
    }
    // LoadConfigText hashed the resource that was just rejected, so the flag has to be set again
    // for the text actually used.
    isConfigFileUnchanged = ValidateHash(*text);
    lastLoadedConfig = LoadConfigFromText(text);
    return lastLoadedConfig;
}

// Removes the whole stored patch, not just the one setting, and returns true only if it did so.
// The tree in memory keeps its values; the change shows at the next load.
bool ConfigTools::DiscardStoredPatchSetting(std::string_view path)
{
    if (!PatchStore::PatchFileExists()) return false;
    const std::optional<std::string> text = PatchStore::ReadPatch();
    bool sets = true; // a stored patch that cannot be read is no better
    if (text) {
        try {
            sets = Parse(*text)->ContainsPropertyKey(path);
        } catch (const InvalidJsonFormatException&) {
        }
    }
    if (!sets) return false;
    Internal::ConfigLog::Error(Utility::Format(
        "The stored config patch sets a refused value at '{0}'; it is discarded.", std::string(path)));
    PatchStore::Discard();
    return true;
}

std::shared_ptr<Config> ConfigTools::LoadConfigFromText(const std::optional<std::string>& configText)
{
    std::shared_ptr<Config> config;
    if (configText) {
        try {
            config = std::make_shared<Config>(std::move(*Parse(*configText)));
        } catch (const InvalidJsonFormatException&) {
            Internal::ConfigLog::Error(CorruptedConfigMessage);
            throw;
        }
    } else {
        config = std::make_shared<Config>();
    }
    // Placed after the try block, and run for the empty tree too, so a stored patch takes effect
    // even when no document was found.
    ApplyStoredPatch(*config);
    return config;
}

// Builds a new tree on each call and leaves the cached one alone.
std::shared_ptr<Config> ConfigTools::LoadConfigFromFile() { return LoadConfigFromText(LoadConfigText()); }

std::optional<std::string> ConfigTools::LoadConfigText(bool checkStreamingAssets)
{
    if (checkStreamingAssets &&
        Utility::FileUtility::FileExists(RelativeConfigPath, Utility::TargetDirectory::StreamingAssets)) {
        return Utility::FileUtility::ReadTextFile(RelativeConfigPath, Utility::TargetDirectory::StreamingAssets);
    }
    std::optional<std::string> text = Platform::Resources::LoadText(ConfigResourcePath());
    // An empty resource counts as absent and sends the load to the packed copy. LoadConfig reads
    // this flag to decide whether a parse failure still has a fallback.
    loadedFromResource = text && !text->empty();
    if (loadedFromResource) {
        LogInfo("Loaded local config.");
    } else {
        text = LoadCompressedText();
    }
    if (text) isConfigFileUnchanged = ValidateHash(*text);
    return text;
}

void ConfigTools::ResetConfigCache() { lastLoadedConfig.reset(); }

std::string ConfigTools::GetConfigHash() { return std::string(ConfigHash::HashValue()); }

// A plain string comparison, so it depends on the checksum being in the same lower-case
// hexadecimal form as the built-in hash.
bool ConfigTools::ValidateHash(std::string_view text) { return GetChecksum(text) == GetConfigHash(); }

std::string ConfigTools::GetChecksum(std::string_view text) { return Utility::CryptographyUtility::MD5(text); }

bool ConfigTools::IsConfigFileUnchanged() { return isConfigFileUnchanged; }

void ConfigTools::ApplyPatch(std::string_view patchText, bool permanent)
{
    // Held for the whole call: a handler told of the change may stop the framework, which drops Core's tree.
    const LiveConfigSource source = liveConfigSource.load(std::memory_order_acquire);
    // Asked anew for each patch, so the patch reaches the tree in use now and not one remembered
    // from an earlier load.
    const std::shared_ptr<Config> config = source ? source() : nullptr;
    if (!config) {
        Internal::ConfigLog::Error("A config patch arrived while no configuration is loaded; it is ignored.");
        return;
    }
    ApplyPatchTo(*config, patchText, permanent);
}

void ConfigTools::SetLiveConfigSource(LiveConfigSource source)
{
    liveConfigSource.store(source, std::memory_order_release);
}

// Takes its keys from source and its values from the checks, the first before the second, with
// null where neither has one. For source {a:1, b:2, c:3}, first {a:7} and second {a:8, b:5} the
// result is {a:7, b:5, c:null}. Either check may be null, and source values are never copied.
std::shared_ptr<PropertyTree> ConfigTools::ThreeWayMerge(const PropertyTree& source, const PropertyTree* firstCheck,
                                                         const PropertyTree* secondCheck)
{
    auto result = std::make_shared<PropertyTree>();
    for (const auto& [key, subtree] : source.PropertyTrees()) {
        if (!subtree) continue;
        const auto* first = firstCheck ? firstCheck->PropertyTrees().Find(key) : nullptr;
        const auto* second = secondCheck ? secondCheck->PropertyTrees().Find(key) : nullptr;
        const PropertyTree* f = first ? first->get() : nullptr;
        const PropertyTree* s = second ? second->get() : nullptr;
        // A subtree unknown to both checks becomes one null under its key, not a tree of nulls. If
        // just one side has it, the recursion goes on with the other side null.
        if (!f && !s) {
            result->AddProperty(key, NullProperty());
        } else {
            result->AddPropertyTree(key, ThreeWayMerge(*subtree, f, s));
        }
    }
    for (const auto& [key, property] : source.Properties()) {
        const auto* first = firstCheck ? firstCheck->Properties().Find(key) : nullptr;
        const auto* second = secondCheck ? secondCheck->Properties().Find(key) : nullptr;
        if (first && *first) {
            result->AddProperty(key, CopyProperty(*first));
        } else if (second && *second) {
            result->AddProperty(key, CopyProperty(*second));
        } else {
            result->AddProperty(key, NullProperty());
        }
    }
    return result;
}

void ConfigTools::LogInfo(std::string_view message) { Internal::ConfigLog::Info(message); }

void ConfigTools::LogWarning(std::string_view message) { Internal::ConfigLog::Warning(message); }

} // namespace Mirvalen
