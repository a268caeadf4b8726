#include "platform/settings/internal/sqlite_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace Platform::Internal {
namespace {

// Another process holding the file (a second game instance, a backup tool) gets this long before a save gives up.
constexpr int busyTimeoutMilliseconds = 1000;

// Our files carry this application id ("RVST") in their header, so a database of another program found at the
// store's path is recognised before anything is written into it.
constexpr std::int64_t applicationId = 0x52565354;

// WAL keeps readers off the writer's way and makes each commit one append; FULL syncs that append, so a save that
// answered true survives a power loss, and a save cut short leaves the previous commit.
constexpr const char* schema = "PRAGMA journal_mode=WAL;"
                               "PRAGMA synchronous=FULL;"
                               "CREATE TABLE IF NOT EXISTS settings("
                               "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// The first row's first column of a one-value statement (a pragma or a count), or the SQLite result code that stopped
// it.
struct Scalar {
    int result = SQLITE_OK;
    std::int64_t number = 0;
    std::string text;
};

Scalar ReadScalar(sqlite3* database, const char* sql)
{
    Scalar scalar;
    sqlite3_stmt* statement = nullptr;
    scalar.result = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (scalar.result == SQLITE_OK) {
        scalar.result = sqlite3_step(statement);
        if (scalar.result == SQLITE_ROW) {
            scalar.number = sqlite3_column_int64(statement, 0);
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text != nullptr) scalar.text = reinterpret_cast<const char*>(text);
            scalar.result = SQLITE_OK;
        } else if (scalar.result == SQLITE_DONE) {
            scalar.result = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return scalar;
}

// Only a file that SQLite itself calls damaged or not a database is the file's fault; every other failure (a full
// disk, a lock, an I/O error, no permission) is a condition of the device, and the file must stay where it is.
bool IsBadFile(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Reads, without writing anything, whether the file is ours: marked with our id, or an unmarked file that is empty
// or holds only our table (written before stores were marked). A file of another program, or one that fails SQLite's
// quick check, is refused as a bad file. Answers SQLITE_OK when the file may be opened as a store, with `fresh` when
// it still has to be marked.
int CheckOwnership(sqlite3* database, bool& fresh, std::string& message)
{
    const Scalar id = ReadScalar(database, "PRAGMA application_id");
    if (id.result != SQLITE_OK) return id.result;
    const Scalar tables = ReadScalar(database, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'");
    if (tables.result != SQLITE_OK) return tables.result;
    const Scalar ours = ReadScalar(database, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                             "name = 'settings'");
    if (ours.result != SQLITE_OK) return ours.result;
    fresh = id.number == 0;
    const bool unmarkedOurs = id.number == 0 && tables.number == ours.number;
    if (id.number != applicationId && !unmarkedOurs) {
        message = "the file is a database of another program";
        return SQLITE_NOTADB;
    }
    if (ours.number == 1) {
        const Scalar columns = ReadScalar(database, "SELECT group_concat(name, ',') FROM "
                                                    "(SELECT name FROM pragma_table_info('settings') ORDER BY cid)");
        if (columns.result != SQLITE_OK) return columns.result;
        if (columns.text != "key,type,value") {
            message = "the store's table has another layout (" + columns.text + ")";
            return SQLITE_NOTADB;
        }
    }
    const Scalar check = ReadScalar(database, "PRAGMA quick_check");
    if (check.result != SQLITE_OK) return check.result;
    if (check.text != "ok") {
        message = "the database is damaged: " + check.text;
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

enum TypeCode : int { IntType = 0, FloatType = 1, StringType = 2 };

// Blob and text binders treat a null pointer as SQL NULL, which an empty key or value must not become.
const char* NonNull(std::string_view text) { return text.empty() ? "" : text.data(); }

std::string_view ColumnBytes(sqlite3_stmt* statement, int column)
{
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data == nullptr ? std::string_view() : std::string_view(static_cast<const char*>(data), size);
}

// Floats are kept as their 32-bit pattern: SQLite turns a NaN into NULL, and this round-trips every value exactly.
std::optional<StoredValue> DecodeValue(sqlite3_stmt* statement)
{
    const int type = sqlite3_column_int(statement, 1);
    const int storage = sqlite3_column_type(statement, 2);
    if (type == StringType && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
        return StoredValue(std::string(ColumnBytes(statement, 2)));
    }
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const std::int64_t number = sqlite3_column_int64(statement, 2);
    if (type == IntType && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
        return StoredValue(static_cast<int>(number));
    }
    if (type == FloatType && number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
        return StoredValue(std::bit_cast<float>(static_cast<std::uint32_t>(number)));
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, StoredValueMap& values,
                                               std::size_t& skipped, OpenError& error)
{
    sqlite3* database = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int result = sqlite3_open_v2(file.c_str(), &database, flags, nullptr);
    std::unique_ptr<SqliteStore> store(new SqliteStore(database)); // closes the handle on every path below
    bool fresh = false;
    if (result == SQLITE_OK) {
        sqlite3_extended_result_codes(database, 1);
        sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
        result = CheckOwnership(database, fresh, error.message);
    }
    if (result == SQLITE_OK && fresh) {
        const std::string mark = "PRAGMA application_id = " + std::to_string(applicationId);
        result = sqlite3_exec(database, mark.c_str(), nullptr, nullptr, nullptr);
    }
    if (result == SQLITE_OK) result = sqlite3_exec(database, schema, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK && store->Prepare(error.message) && store->Load(values, skipped, error.message)) {
        return store;
    }
    // A table of our name whose statements or rows do not fit is a file of another layout: the file's fault too.
    const bool layout = result == SQLITE_OK && database != nullptr && sqlite3_errcode(database) == SQLITE_ERROR;
    if (result == SQLITE_OK && database != nullptr) result = sqlite3_extended_errcode(database);
    if (error.message.empty()) error.message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    error.badFile = layout || IsBadFile(result);
    return nullptr;
}

SqliteStore::~SqliteStore()
{
    for (sqlite3_stmt* statement : {begin, commit, rollback, upsert, remove, removeAll}) sqlite3_finalize(statement);
    sqlite3_close_v2(database);
}

bool SqliteStore::Prepare(std::string& error)
{
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
        {&remove, "DELETE FROM settings WHERE key = ?1"},
        {&removeAll, "DELETE FROM settings"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(database);
            return false;
        }
    }
    return true;
}

bool SqliteStore::Load(StoredValueMap& values, std::size_t& skipped, std::string& error)
{
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT key, type, value FROM settings", -1, &select, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(database);
        return false;
    }
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        auto value = DecodeValue(select);
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT || !value) {
            ++skipped;
            continue;
        }
        values.insert_or_assign(std::string(ColumnBytes(select, 0)), std::move(*value));
    }
    if (result != SQLITE_DONE) error = sqlite3_errmsg(database);
    sqlite3_finalize(select);
    return result == SQLITE_DONE;
}

bool SqliteStore::Step(sqlite3_stmt* statement, std::string& error)
{
    const int result = sqlite3_step(statement);
    if (result != SQLITE_DONE && result != SQLITE_ROW) error = sqlite3_errmsg(database);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

bool SqliteStore::WriteChange(const Change& change, std::string& error)
{
    sqlite3_stmt* statement = change.value != nullptr ? upsert : remove;
    sqlite3_bind_text64(statement, 1, NonNull(change.key), change.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (change.value != nullptr) {
        const StoredValue& value = *change.value;
        sqlite3_bind_int(statement, 2, static_cast<int>(value.index()));
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int64(statement, 3, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            sqlite3_bind_int64(statement, 3, std::bit_cast<std::uint32_t>(*real));
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_blob64(statement, 3, NonNull(text), text.size(), SQLITE_STATIC);
        }
    }
    return Step(statement, error);
}

bool SqliteStore::Write(bool deleteAll, const std::vector<Change>& changes, std::string& error)
{
    if (!Step(begin, error)) return false;
    bool written = !deleteAll || Step(removeAll, error);
    for (std::size_t i = 0; written && i < changes.size(); ++i) written = WriteChange(changes[i], error);
    if (written && Step(commit, error)) return true;
    std::string ignored; // the first error is the one worth reporting
    if (!sqlite3_get_autocommit(database)) Step(rollback, ignored);
    return false;
}

} // namespace Platform::Internal
