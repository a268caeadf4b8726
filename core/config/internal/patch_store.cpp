/*
 * Keeps a remote patch as two text files, with an id and a configuration hash beside them in the
 * platform settings. The settings act as the commit mark: Save blanks them, writes both files and
 * only then records the new id and hash, so a run cut short in between leaves files that no id
 * vouches for. Helpers turn a refused write into an exception, which gives Save one failure path
 * ending in Discard. A reader can check the text from ReadPatch against StoredPatchId through
 * MatchesId.
 */
#include "core/config/internal/patch_store.h"

#include <filesystem>
#include <ios>

#include "core/config/config_tools.h"
#include "core/config/internal/config_log.h"
#include "core/utility/cryptography_utility.h"
#include "core/files/file_utility.h"
#include "platform/settings/stored_settings.h"

namespace Mirvalen::Internal::PatchStore {

using Utility::FileUtility;

namespace {

constexpr auto Directory = ConfigTools::ConfigTargetDirectory;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// An input/output failure while the state is written; the file layer absorbs some itself (and answers false) and
// lets the others through as filesystem errors.
struct WriteFailed {};

void Require(bool done)
{
    // Throwing on a false answer makes a failed step skip all the steps after it in Save.
    if (!done) throw WriteFailed{};
}

void WriteFile(std::string_view name, std::string_view text)
{
    Require(FileUtility::WriteTextFile(name, text, Directory));
}

void SetSettings(std::string_view id, std::string_view hash)
{
    const auto settings = Platform::StoredSettings::Current();
    settings->SetString(ConfigTools::LastPatchIdKey, id);
    settings->SetString(ConfigTools::PatchedConfigHashKey, hash);
    // The one checked result covers both values set above.
    Require(settings->Save());
}

} // namespace

bool PatchFileExists() { return FileUtility::FileExists(ConfigTools::LastPatchFilename, Directory); }
bool CounterPatchFileExists() { return FileUtility::FileExists(ConfigTools::LastCounterPatchFilename, Directory); }
std::optional<std::string> ReadPatch() { return FileUtility::ReadTextFile(ConfigTools::LastPatchFilename, Directory); }
std::optional<std::string> ReadCounterPatch()
{
    return FileUtility::ReadTextFile(ConfigTools::LastCounterPatchFilename, Directory);
}

std::string StoredPatchId() { return Platform::StoredSettings::Current()->GetString(ConfigTools::LastPatchIdKey); }
std::string StoredConfigHash()
{
    return Platform::StoredSettings::Current()->GetString(ConfigTools::PatchedConfigHashKey);
}

bool MatchesId(std::string_view patchText, std::string_view id)
{
    // The file reader drops a leading byte-order mark that the received text (and so its id) may have had.
    if (Utility::CryptographyUtility::MD5(patchText) == id) return true;
    // The three mark bytes go back in front before hashing, so a stored text of 10 bytes is hashed
    // here as 13.
    return Utility::CryptographyUtility::MD5(std::string(ByteOrderMark) + std::string(patchText)) == id;
}

bool Save(std::string_view counterPatchJson, std::string_view patchText, std::string_view patchId)
{
    try {
        SetSettings("", "");
        WriteFile(ConfigTools::LastCounterPatchFilename, counterPatchJson);
        WriteFile(ConfigTools::LastPatchFilename, patchText);
        SetSettings(patchId, ConfigTools::GetConfigHash());
        return true;
    } catch (const WriteFailed&) {
    } catch (const std::filesystem::filesystem_error&) {
    } catch (const std::ios_base::failure&) {
    }
    // The handlers above are empty, so each caught failure falls through to this point; success
    // has already returned.
    Discard();
    return false;
}

void Discard()
{
    for (const std::string_view name : {ConfigTools::LastPatchFilename, ConfigTools::LastCounterPatchFilename}) {
        // Each file has its own try, so a patch file that cannot be deleted still lets the
        // counter-patch be deleted and the settings be cleared.
        try {
            FileUtility::DeleteFile(name, Directory);
        } catch (const std::exception& error) {
            ConfigLog::Error(std::string("Could not delete the stored patch file ") + std::string(name) + ": " +
                             error.what());
        }
    }
    const auto settings = Platform::StoredSettings::Current();
    settings->SetString(ConfigTools::LastPatchIdKey, "");
    settings->SetString(ConfigTools::PatchedConfigHashKey, "");
    settings->Save();
}

} // namespace Mirvalen::Internal::PatchStore
