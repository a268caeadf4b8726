#include "platform/settings/stored_settings.h"

#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/engine_log.h"
#include "platform/resources/application.h"
#include "platform/settings/internal/sqlite_store.h"

namespace Platform {
namespace {

std::mutex currentMutex;
std::shared_ptr<StoredSettings> current;

std::string LocalTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// An empty file is what an open that failed half-way leaves: nothing of the player's is in it.
bool HoldsData(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return Exists(path) && (error || size > 0);
}

// Renames the unreadable file, and the journal files beside it, to a name no earlier move used; answers the new name.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file)
{
    const std::string base = file.string() + ".unreadable-" + LocalTimestamp();
    std::string target = base;
    for (int attempt = 2; Exists(target); ++attempt) target = base + "-" + std::to_string(attempt);
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) return std::nullopt;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        if (Exists(file.string() + companion)) std::filesystem::rename(file.string() + companion, target + companion, error);
    }
    return std::filesystem::path(target);
}

} // namespace

std::shared_ptr<StoredSettings> StoredSettings::Open(const std::filesystem::path& file)
{
    std::shared_ptr<StoredSettings> settings(new StoredSettings(file));
    settings->OpenFile();
    return settings;
}

std::shared_ptr<StoredSettings> StoredSettings::Current()
{
    std::lock_guard lock(currentMutex);
    if (!current) current = Open(Application::PersistentDataPath() / DefaultFileName);
    return current;
}

std::shared_ptr<StoredSettings> StoredSettings::Install(std::shared_ptr<StoredSettings> settings)
{
    std::lock_guard lock(currentMutex);
    return std::exchange(current, std::move(settings));
}

StoredSettings::StoredSettings(std::filesystem::path file) : file(std::move(file)) {}

// The changed values as they were when a write began: the write runs without `mutex`, so reads and sets go on.
struct StoredSettings::Snapshot {
    struct Entry {
        std::string key;
        std::optional<Internal::StoredValue> value; // none: the key was deleted
    };
    bool deleteAll = false;
    std::vector<Entry> entries;
};

StoredSettings::~StoredSettings()
{
    {
        std::lock_guard lock(mutex);
        closing = true;
    }
    writerWake.notify_one();
    // The writer finishes a requested write first: what was asked for is on disk before the file closes.
    if (writer.joinable()) writer.join();
}

void StoredSettings::OpenFile()
{
    const std::string where = "Stored settings file '" + file.string() + "'";
    std::error_code ignored; // a folder that cannot be made shows up as the open's own error below
    std::filesystem::create_directories(file.parent_path(), ignored);
    const bool hadFile = HoldsData(file);

    std::size_t skipped = 0;
    Internal::SqliteStore::OpenError error;
    database = Internal::SqliteStore::Open(file, values, skipped, error);
    if (!database && !error.badFile) {
        values.clear();
        // Without a file there was nothing to read, so a later save may still create it; a file that could not be
        // read stays untouched for the next start, which finds it as it was.
        reopenOnSave = !hadFile;
        EngineLog::Error(where + " could not be opened (" + error.message +
                         "); it is left as it is and settings are kept in memory only" +
                         (reopenOnSave ? " until it can be created" : " for this session"));
        return;
    }
    if (!database) {
        values.clear();
        std::optional<std::filesystem::path> moved;
        if (Exists(file)) moved = MoveAside(file);
        if (!moved) {
            EngineLog::Error(where + " could not be read (" + error.message +
                             ") nor moved aside; settings are kept in memory only and will not be saved");
            return;
        }
        EngineLog::Error(where + " could not be read (" + error.message + "); it was moved to '" + moved->string() +
                         "' and an empty store was started");
        skipped = 0;
        error = {};
        database = Internal::SqliteStore::Open(file, values, skipped, error);
        if (!database) {
            values.clear();
            EngineLog::Error(where + " could not be created (" + error.message +
                             "); settings are kept in memory only and will not be saved");
        }
    }
    if (skipped > 0) {
        EngineLog::Warning(where + ": " + std::to_string(skipped) + " entries of an unknown form were ignored");
    }
}

bool StoredSettings::ReopenForSave()
{
    if (!reopenOnSave || HoldsData(file)) return false;
    Internal::StoredValueMap loaded;
    std::size_t skipped = 0;
    Internal::SqliteStore::OpenError error;
    auto opened = Internal::SqliteStore::Open(file, loaded, skipped, error);
    if (!opened) return false;
    // Every value of the session goes into the new file.
    reopenOnSave = false;
    database = std::move(opened);
    deleteAllPending = true;
    for (const auto& [key, value] : values) changedKeys.emplace(key);
    return true;
}

template <typename T>
T StoredSettings::Get(std::string_view key, T defaultValue) const
{
    std::lock_guard lock(mutex);
    const auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const { return Get(key, defaultValue); }
float StoredSettings::GetFloat(std::string_view key, float defaultValue) const { return Get(key, defaultValue); }
std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const
{
    return Get(key, std::string(defaultValue));
}

void StoredSettings::MarkChanged(std::string_view key)
{
    if (!changedKeys.contains(key)) changedKeys.emplace(key);
}

void StoredSettings::Set(std::string_view key, Internal::StoredValue value)
{
    std::lock_guard lock(mutex);
    if (auto found = values.find(key); found != values.end()) found->second = std::move(value);
    else values.emplace(std::string(key), std::move(value));
    MarkChanged(key);
}

void StoredSettings::SetInt(std::string_view key, int value) { Set(key, value); }
void StoredSettings::SetFloat(std::string_view key, float value) { Set(key, value); }

void StoredSettings::SetString(std::string_view key, std::string_view value)
{
    {
        std::lock_guard lock(mutex);
        // A string rewritten in place keeps its buffer: a large value rewritten often (a queue of records) costs a
        // copy, not a fresh allocation whose pages fault in on every write. One that shrank to a fraction of its
        // buffer gets a buffer of its own size instead of holding on to the old one.
        const auto found = values.find(key);
        std::string* text = found != values.end() ? std::get_if<std::string>(&found->second) : nullptr;
        if (text != nullptr && value.size() >= text->capacity() / 4) {
            text->assign(value);
            MarkChanged(key);
            return;
        }
    }
    Set(key, std::string(value));
}

bool StoredSettings::HasKey(std::string_view key) const
{
    std::lock_guard lock(mutex);
    return values.contains(key);
}

void StoredSettings::DeleteKey(std::string_view key)
{
    std::lock_guard lock(mutex);
    const auto found = values.find(key);
    if (found == values.end()) return;
    values.erase(found);
    MarkChanged(key);
}

void StoredSettings::DeleteAll()
{
    std::lock_guard lock(mutex);
    values.clear();
    changedKeys.clear();
    deleteAllPending = true;
}

StoredSettings::Snapshot StoredSettings::TakeSnapshot()
{
    Snapshot snapshot;
    snapshot.deleteAll = std::exchange(deleteAllPending, false);
    snapshot.entries.reserve(changedKeys.size());
    for (const std::string& key : changedKeys) {
        const auto found = values.find(key);
        snapshot.entries.push_back({key, found != values.end() ? std::optional(found->second) : std::nullopt});
    }
    changedKeys.clear();
    return snapshot;
}

bool StoredSettings::WriteChanges()
{
    std::string failure;
    {
        std::lock_guard order(writeOrder);
        Snapshot snapshot;
        {
            std::lock_guard lock(mutex);
            if (!deleteAllPending && changedKeys.empty()) return true;
            if (!database && !ReopenForSave()) {
                failure = "the store is kept in memory only";
            } else {
                snapshot = TakeSnapshot();
                writing = true;
            }
        }
        if (failure.empty()) {
            std::vector<Internal::SqliteStore::Change> changes;
            changes.reserve(snapshot.entries.size());
            for (const auto& entry : snapshot.entries) {
                changes.push_back({entry.key, entry.value ? &*entry.value : nullptr});
            }
            const bool written = database->Write(snapshot.deleteAll, changes, failure);
            std::lock_guard lock(mutex);
            writing = false;
            if (written) return true;
            // The keys are marked again, not their copied values restored: the store holds the newest value of each,
            // and a DeleteAll since then has already marked the file for clearing.
            if (snapshot.deleteAll) deleteAllPending = true;
            for (auto& entry : snapshot.entries) {
                if (!changedKeys.contains(entry.key)) changedKeys.emplace(std::move(entry.key));
            }
        }
    }
    // Logged outside the locks: a log listener may read the settings.
    EngineLog::Error("Stored settings could not be saved to '" + file.string() + "': " + failure +
                     "; the changes are kept for the next save");
    return false;
}

bool StoredSettings::Save() { return WriteChanges(); }

void StoredSettings::SaveInBackground()
{
    bool writeHere = false;
    {
        std::lock_guard lock(mutex);
        if (!deleteAllPending && changedKeys.empty()) return;
        backgroundRequested = true;
        if (!writer.joinable()) {
            try {
                writer = std::thread([this] { RunWriter(); });
            } catch (const std::system_error&) {
                // No thread to be had: the changes still go to disk, on this thread.
                backgroundRequested = false;
                writeHere = true;
            }
        }
    }
    if (writeHere) WriteChanges();
    else writerWake.notify_one();
}

void StoredSettings::RunWriter()
{
    std::unique_lock lock(mutex);
    for (;;) {
        writerWake.wait(lock, [this] { return backgroundRequested || closing; });
        if (!backgroundRequested) return;
        backgroundRequested = false;
        lock.unlock();
        WriteChanges();
        lock.lock();
    }
}

bool StoredSettings::HasUnsavedChanges() const
{
    std::lock_guard lock(mutex);
    return deleteAllPending || !changedKeys.empty() || writing;
}

} // namespace Platform
