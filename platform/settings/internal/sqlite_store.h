// SqliteStore: the database file behind StoredSettings: one table of (key, type, value) rows, written in one
// transaction per save. Not thread-safe; StoredSettings serialises every call.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/internal/stored_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::Internal {

class SqliteStore {
public:
    // One key to write: `value` null deletes the key.
    struct Change {
        std::string_view key;
        const StoredValue* value;
    };

    struct OpenError {
        std::string message;
        // The file itself is the problem (not a database, another program's database, damaged, of another layout),
        // as opposed to a condition of the device (a full disk, a lock, an I/O error, no permission), which leaves
        // the file as it is.
        bool badFile = false;
    };

    // Opens the file (created and marked as ours when missing or empty) and reads every row into `values`. Null on
    // failure, described in `error`; rows of an unknown form are skipped and counted in `skipped`. Nothing is written
    // into a file before it is known to be ours and to pass SQLite's quick check.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, StoredValueMap& values,
                                             std::size_t& skipped, OpenError& error);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Applies `deleteAll` (every row first) and then `changes` in one transaction: all or nothing.
    bool Write(bool deleteAll, const std::vector<Change>& changes, std::string& error);

private:
    explicit SqliteStore(sqlite3* database) : database(database) {}
    bool Prepare(std::string& error);
    bool Load(StoredValueMap& values, std::size_t& skipped, std::string& error);
    bool Step(sqlite3_stmt* statement, std::string& error);
    bool WriteChange(const Change& change, std::string& error);

    sqlite3* database;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

} // namespace Platform::Internal
