// StoredSettings: the engine's key-value store of integers, floats and strings, kept in memory and written to a
// database file in the persistent-data directory by an explicit save: Save on the calling thread, SaveInBackground on
// the store's own writer thread.
//
//   // given: void KeepPlayingWithoutPersistence();
//   auto settings = Platform::StoredSettings::Current();
//   settings->SetInt("coinsAmount", settings->GetInt("coinsAmount") + 50);
//   if (!settings->Save()) KeepPlayingWithoutPersistence();
//   settings->SetString("lastPlayedLevel", "4");
//   settings->SaveInBackground();   // written by the store's thread; a failure keeps the change for the next save
//
// Rules:
// - A key holds one value of one type. Setting a key of another type replaces the value and its type. Reading a key
//   as a type other than the stored one answers the caller's default, as for a missing key (GetFloat of an int key
//   too): the game and SDK never share a key between types, so a mismatch means "not what I stored".
// - Set and Delete change the store in memory at once; every later read sees them. A save writes every change not yet
//   on disk to the file in one transaction: a crash or kill leaves either the previous or the new saved state, never
//   a mix. A save that fails logs an error and keeps the changes for the next save. Nothing is saved by itself: the
//   application saves on pause and quit, and a store dropped with unsaved changes and no save requested loses them,
//   as a killed process would.
// - Save() writes on the calling thread and answers true only when every change made before the call is on disk: it
//   first waits for a background save that is writing, then writes whatever that one did not hold.
// - SaveInBackground() returns at once; the store's writer thread (started by the first request) then copies the
//   changed values, clears their marks and writes the copy, so the caller never waits for the disk. Requests coalesce:
//   at most one waits behind a running write, and it takes everything changed by the time it starts. Writes reach the
//   file in the order their copies were taken, whichever thread makes them. A background write that fails marks its
//   keys changed again (a value set meanwhile stays the newer one) and is logged as a failed Save is. The destructor
//   finishes a requested write before it closes the file. HasUnsavedChanges answers true until the write that holds
//   a change is on disk.
// - Keys and string values are any bytes (UTF-8 by convention); no length limit is imposed here.
// - A file that SQLite finds damaged or not a database, a database of another program (our files carry an application
//   id) or one of another layout is moved aside unchanged (renamed with an ".unreadable-<time>" suffix, never deleted)
//   with a logged error, and a new empty store starts in its place. A condition of the device (a full disk, a lock,
//   an I/O error, no permission) leaves the file where it is, untouched, and the session runs in memory: every Save
//   with changes answers false, except that a store whose file did not exist yet is created by the first Save that
//   can create it. If even moving aside fails the store still works in memory and every Save answers false.
// - Every member is safe from any thread. One mutex guards the values, a second keeps writes in order, so reads and
//   sets never wait for the disk (only for the copy a write takes); the game uses the store from the main thread.
// - The process-wide store is Current(): installed by the application or a test fixture, or else opened on first use
//   as DefaultFileName in Application::PersistentDataPath().
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "platform/settings/internal/stored_value.h"

namespace Platform {

namespace Internal {
class SqliteStore;
}

class StoredSettings {
public:
    static constexpr const char* DefaultFileName = "StoredSettings.sqlite";

    // Opens (or creates) the store in `file`, creating missing parent folders. Never null.
    static std::shared_ptr<StoredSettings> Open(const std::filesystem::path& file);

    // The process-wide store. Install returns the previous one; installing null makes the next Current() open the
    // default file again (Testing::TemporaryDirectory does this, so each test starts from an empty store).
    static std::shared_ptr<StoredSettings> Current();
    static std::shared_ptr<StoredSettings> Install(std::shared_ptr<StoredSettings> settings);

    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every unsaved change in one transaction; true when they are all on disk (or there were none). Waits for
    // a background write that is running first.
    bool Save();
    // Has the store's writer thread save every change in one transaction; returns at once.
    void SaveInBackground();
    // Whether a change is not on disk yet, including one that a background write is writing now.
    bool HasUnsavedChanges() const;

    const std::filesystem::path& File() const { return file; }

private:
    struct Snapshot;

    explicit StoredSettings(std::filesystem::path file);
    void OpenFile();
    // For a store that runs in memory because its file could not be created: creates it now, if it can.
    bool ReopenForSave();
    // Writes what is changed now, in one transaction; on failure marks it changed again and logs. Used by Save and by
    // the writer thread alike.
    bool WriteChanges();
    // Under `mutex`: the changed values, with their marks cleared.
    Snapshot TakeSnapshot();
    void RunWriter();
    void Set(std::string_view key, Internal::StoredValue value);
    void MarkChanged(std::string_view key); // under `mutex`
    template <typename T>
    T Get(std::string_view key, T defaultValue) const;

    const std::filesystem::path file;
    mutable std::mutex mutex;
    std::unique_ptr<Internal::SqliteStore> database; // null when the file could not be opened: memory only
    Internal::StoredValueMap values;                 // saved values with every unsaved change applied
    std::unordered_set<std::string, Internal::KeyHash, std::equal_to<>> changedKeys; // set or deleted since Save
    bool deleteAllPending = false;                   // DeleteAll since Save: clear the file before changedKeys
    bool reopenOnSave = false;                       // in memory because the file could not be created
    bool writing = false;                            // a snapshot is being written and is not on disk yet

    // Held from a write's snapshot to its commit, so writes reach the file in the order their snapshots were taken;
    // taken before `mutex`, never after. `database` changes only under both.
    std::mutex writeOrder;
    std::condition_variable writerWake; // with `mutex`: a background save was requested, or the store closes
    bool backgroundRequested = false;
    bool closing = false;
    std::thread writer; // started by the first SaveInBackground; joined by the destructor
};

} // namespace Platform
