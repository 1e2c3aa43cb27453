/*
 * Implements the Registry interface over an SQLite database file. Keys are rows linked by parent
 * id, and values are rows tied to their key's id; both store the name as given plus an upper-cased
 * copy for matching without case. Each public method takes the instance mutex and checks its
 * arguments and path first. It then hands a lambda to Run, which opens the store on first use,
 * runs the lambda as one transaction and retries it while another process holds the database.
 * Inside the lambda, KeyId and Walk turn a handle plus a path into a live key id. SQLite failures
 * travel as StoreFailure exceptions, which Run turns into a result code and a message for
 * LastStoreMessage, while handles other than the roots are numbers private to this instance,
 * mapped to key ids in handles_.
 */
#include "platform/registry/sqlite_registry.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/windows_case.h"

namespace vk::platform {
namespace {

// Marks the file as ours, so that another SQLite database given by mistake is
// refused rather than altered ("VKRG").
constexpr int kApplicationId = 0x564B5247;
// Written into user_version of a new store. A store with a higher user_version is refused by
// PrepareSchema; a lower or equal one is used as it is.
constexpr int kSchemaVersion = 1;

// Checked before any transaction starts: SplitPath refuses a longer key name, and RegSetValueExA a
// longer value name, with ERROR_INVALID_PARAMETER.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;

// A writer holds the store for microseconds per call; the timeout only
// matters when another process deletes a large tree or is stuck. Some busy
// states are reported without waiting (a reader meeting a checkpoint, a
// recovering WAL), so a whole call is also retried a few times.
constexpr int kBusyTimeoutMilliseconds = 10000;
// The number of tries for one call in Run and for schema preparation in Open. The pause before try
// n+1 is 10·n ms, so the seven pauses add up to 280 ms before the eighth busy failure is returned.
constexpr int kBusyAttempts = 8;

constexpr const char* kSchema = R"(
CREATE TABLE registry_keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE registry_values(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
CREATE INDEX registry_values_in_order ON registry_values(key, id);
INSERT INTO registry_keys(id, parent, name, folded) VALUES
  (1, NULL, CAST('HKEY_CLASSES_ROOT' AS BLOB), CAST('HKEY_CLASSES_ROOT' AS BLOB)),
  (2, NULL, CAST('HKEY_CURRENT_USER' AS BLOB), CAST('HKEY_CURRENT_USER' AS BLOB)),
  (3, NULL, CAST('HKEY_LOCAL_MACHINE' AS BLOB), CAST('HKEY_LOCAL_MACHINE' AS BLOB));
PRAGMA application_id = 1447776839;
PRAGMA user_version = 1;
)";
// The schema text spells the id in decimal; this keeps it equal to kApplicationId, which
// PrepareSchema compares with the id stored in the file.
static_assert(kApplicationId == 1447776839);

// Key ids of the roots, fixed by the schema. Ids come from AUTOINCREMENT and
// are never reused, so a handle to a deleted key can never reach a new one.
std::int64_t RootId(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return 1;
  if (key == HKEY_CURRENT_USER) return 2;
  if (key == HKEY_LOCAL_MACHINE) return 3;
  // 0 is never a key id, so it means "not a root". Callers then look the handle up in handles_,
  // and RegDeleteKeyA relies on ids 1 to 3 being exactly the roots.
  return 0;
}

// The "A" functions take C strings: anything after a zero byte is not part
// of the name.
std::string_view CutAtZero(std::string_view text) {
  std::size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Returns views into the caller's string, so names must not outlive it. For example, "A\B\" gives
// {"A", "B"}, while "" gives no names, which callers take as the key itself.
LSTATUS SplitPath(std::string_view path, std::vector<std::string_view>* names) {
  names->clear();
  path = CutAtZero(path);
  if (path.empty()) return ERROR_SUCCESS;
  // Only one trailing separator is dropped: "A\\" becomes "A\", and the loop then fails on its
  // empty last name.
  if (path.back() == '\\') path.remove_suffix(1);
  if (path.empty() || path.front() == '\\') return ERROR_BAD_PATHNAME;
  while (true) {
    std::size_t separator = path.find('\\');
    std::string_view name = path.substr(0, separator);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    names->push_back(name);
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return ERROR_SUCCESS;
}

LSTATUS StatusOf(int sqliteCode) {
  // Extended result codes are switched on in Open, so the low byte picks the primary code;
  // SQLITE_BUSY_SNAPSHOT, for example, maps like SQLITE_BUSY.
  switch (sqliteCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    // Any other code, including a constraint violation or an I/O error, is reported as a registry
    // I/O failure.
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

// The only failures that Run and Open retry. Once the tries run out, StatusOf maps both to
// ERROR_BUSY.
bool IsBusy(int sqliteCode) {
  int primary = sqliteCode & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A failure of the database inside a call. It never leaves this file: the
// transaction runner turns it into a result code.
struct StoreFailure {
  int code;
  std::string message;
};

// Makes a failure that is not the database's own (a file that is not ours).
struct StoreRefusal {
  LSTATUS status;
  std::string message;
};

// Reads the connection's message at the point of failure, before a later reset or rollback on the
// same connection can replace it.
[[noreturn]] void Fail(sqlite3* db, int code) { throw StoreFailure{code, sqlite3_errmsg(db)}; }

// A cached prepared statement, reset when the use ends.
class Statement {
 public:
  // Does not own the statement: the cache in statements_ does, and the cache finalizes it.
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  // Resetting on scope exit, including during unwinding from a throw, lets the next Prepare of the
  // same SQL reuse the statement. Clearing drops the copied blobs.
  ~Statement() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t number) {
    Check(sqlite3_bind_int64(statement_, index, number));
    return *this;
  }
  // Names and data are bytes, never text: Windows-1252 is not UTF-8.
  Statement& Bind(int index, std::string_view bytes) {
    // A null pointer would bind NULL rather than an empty blob.
    const char* data = bytes.empty() ? "" : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers pass temporaries such as
    // UpperCase1252's result, which are gone by the time Step runs.
    Check(sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool Step() {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // Any other code throws StoreFailure. It reaches Run, which rolls back the whole call.
    Fail(sqlite3_db_handle(statement_), code);
  }
  std::int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string Bytes(int column) {
    const void* data = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    // SQLite returns a null pointer for a zero-length blob, so null and size 0 both give an empty
    // string.
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
  }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) Fail(sqlite3_db_handle(statement_), code);
  }
  sqlite3_stmt* statement_;
};

class SqliteRegistry final : public Registry {
 public:
  SqliteRegistry(const std::filesystem::path& file, StoreCreation creation);
  ~SqliteRegistry() override;
  SqliteRegistry(const SqliteRegistry&) = delete;
  SqliteRegistry& operator=(const SqliteRegistry&) = delete;

  LSTATUS RegCreateKeyA(HKEY key, std::string_view subKey, HKEY* result) override;
  LSTATUS RegOpenKeyA(HKEY key, std::string_view subKey, HKEY* result) override;
  LSTATUS RegCloseKey(HKEY key) override;
  LSTATUS RegSetValueA(HKEY key, std::string_view subKey, std::uint32_t type,
                       std::string_view data) override;
  LSTATUS RegSetValueExA(HKEY key, std::string_view valueName, std::uint32_t reserved,
                         std::uint32_t type, const void* data, std::uint32_t size) override;
  LSTATUS RegQueryValueExA(HKEY key, std::string_view valueName, RegistryValue* value) override;
  LSTATUS RegQueryInfoKeyA(HKEY key, std::uint32_t* subKeyCount,
                           std::uint32_t* valueCount) override;
  LSTATUS RegEnumKeyA(HKEY key, std::uint32_t index, std::string* name) override;
  LSTATUS RegEnumValueA(HKEY key, std::uint32_t index, std::string* name,
                        RegistryValue* value) override;
  LSTATUS EnumerateSubKeys(HKEY key, std::vector<std::string>* names) override;
  LSTATUS EnumerateValues(HKEY key, std::vector<NamedRegistryValue>* values) override;
  LSTATUS RegDeleteValueA(HKEY key, std::string_view valueName) override;
  LSTATUS RegDeleteKeyA(HKEY key, std::string_view subKey) override;
  LSTATUS RegDeleteTreeA(HKEY key, std::string_view subKey) override;
  std::string LastStoreMessage() const override;

 private:
  enum class Access { kRead, kWrite };
  enum class Missing { kFail, kCreate };

  void OpenOnce();
  void Open();
  void PrepareSchema();
  void Execute(const char* sql);
  void RollBackIfOpen();
  Statement Prepare(const char* sql);

  // Runs body as one transaction, retried while the store is busy. Call with
  // mutex_ held.
  template <typename Body>
  LSTATUS Run(Access access, Body&& body);

  // Inside a transaction: the live key a handle names.
  LSTATUS KeyId(HKEY key, std::int64_t* id);
  // Inside a transaction: the key at path below the live key a handle names.
  LSTATUS Walk(HKEY key, const std::vector<std::string_view>& names, Missing missing,
               std::int64_t* id);
  void SetValue(std::int64_t key, std::string_view name, std::uint32_t type, std::string_view data);
  void DeleteSubtree(std::int64_t key, bool keepKey);

  HKEY NewHandle(std::int64_t id);

  // Held for the whole of each public call. The connection is opened with SQLITE_OPEN_NOMUTEX, and
  // statements_ and handles_ have no other guard.
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  // OpenOnce runs Open a single time. A failed open is kept in openStatus_ and returned by every
  // later call without a new try.
  bool openTried_ = false;
  LSTATUS openStatus_ = ERROR_SUCCESS;
  // Set by a store failure and cleared by each call that gets through Run's transaction. After a
  // failed open it keeps the open message, because Run returns before touching it.
  std::string lastMessage_;
  std::filesystem::path file_;
  std::string fileName_;
  StoreCreation creation_;
  // Keyed by the address of the SQL literal, not its text. Entries live until the connection is
  // closed.
  std::map<const char*, sqlite3_stmt*> statements_;
  // Maps a handle number to a key id. Only RegCloseKey removes entries, so a handle to a deleted
  // key stays here, and KeyId reports ERROR_KEY_DELETED for it.
  std::map<std::uint32_t, std::int64_t> handles_;
  std::uint32_t nextHandle_ = 1;
};

// Does no I/O. The file is opened by the first call that runs a transaction, so an open failure
// shows up as that call's result.
SqliteRegistry::SqliteRegistry(const std::filesystem::path& file, StoreCreation creation)
    : file_(file), fileName_(file.string()), creation_(creation) {}

void SqliteRegistry::OpenOnce() {
  if (openTried_) return;
  openTried_ = true;
  try {
    Open();
  } catch (const StoreFailure& failure) {
    openStatus_ = StatusOf(failure.code);
    // Busy and unclassified failures become ERROR_CANTOPEN, because the open is never tried again.
    // Other codes, such as ERROR_BADDB, pass through unchanged.
    if (openStatus_ == ERROR_BUSY || openStatus_ == ERROR_REGISTRY_IO_FAILED) {
      openStatus_ = ERROR_CANTOPEN;
    }
    lastMessage_ = fileName_ + ": " + failure.message;
  } catch (const StoreRefusal& refusal) {
    openStatus_ = refusal.status;
    lastMessage_ = fileName_ + ": " + refusal.message;
  }
  // A half-opened connection is closed, so db_ stays null and Run returns openStatus_ from then
  // on. Statements are finalized first because sqlite3_close refuses a connection that still has
  // them.
  if (openStatus_ != ERROR_SUCCESS && db_ != nullptr) {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

// Handles still open are just forgotten; only the cached statements and the connection are
// released.
SqliteRegistry::~SqliteRegistry() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  if (db_ != nullptr) sqlite3_close(db_);
}

void SqliteRegistry::Open() {
  // A store that must not be made reads as an empty one when it is missing:
  // a store in memory, gone with the process.
  std::error_code error;
  // If exists itself fails, that overload returns false, so the file counts as missing.
  const bool stayEmpty = creation_ == StoreCreation::kNever && !std::filesystem::exists(file_, error);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (creation_ == StoreCreation::kWhenMissing || stayEmpty) flags |= SQLITE_OPEN_CREATE;
  int code = sqlite3_open_v2(stayEmpty ? ":memory:" : file_.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // sqlite3_open_v2 can fail after allocating a connection, and that connection then has the
    // more specific message. db_ stays set, and OpenOnce closes it.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw StoreFailure{code, message};
  }
  sqlite3_extended_result_codes(db_, 1);
  // SQLite itself waits up to 10 s for a lock before the retry loops here ever see SQLITE_BUSY.
  sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
  // Retried like a call in Run: up to kBusyAttempts tries with growing pauses. A failure that is
  // not busy is rethrown at once.
  for (int attempt = 1;; ++attempt) {
    try {
      PrepareSchema();
      return;
    } catch (const StoreFailure& failure) {
      // Rolls back first, so that a BEGIN left open by the failed try does not make the next try's
      // BEGIN fail.
      RollBackIfOpen();
      if (!IsBusy(failure.code) || attempt == kBusyAttempts) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
    }
  }
}

void SqliteRegistry::PrepareSchema() {
  // WAL lets readers go on while one process writes; NORMAL synchronisation
  // in WAL mode still never tears the store, a power cut may only lose the
  // last calls. A store on a read-only medium stays in its journal mode.
  char* error = nullptr;
  int code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, &error);
  sqlite3_free(error);
  int primary = code & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || IsBusy(code)) Fail(db_, code);
  Execute("PRAGMA synchronous=NORMAL");

  // Uses a one-off statement rather than the cache, and finalizes it on each path out.
  auto readHeader = [this](std::int64_t* applicationId, std::int64_t* version,
                           std::int64_t* tables) {
    sqlite3_stmt* raw = nullptr;
    const char* sql =
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT user_version FROM pragma_user_version),"
        " (SELECT count(*) FROM sqlite_schema)";
    int prepared = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    if (prepared != SQLITE_OK) Fail(db_, prepared);
    int stepped = sqlite3_step(raw);
    if (stepped != SQLITE_ROW) {
      sqlite3_finalize(raw);
      Fail(db_, stepped);
    }
    *applicationId = sqlite3_column_int64(raw, 0);
    *version = sqlite3_column_int64(raw, 1);
    *tables = sqlite3_column_int64(raw, 2);
    sqlite3_finalize(raw);
  };

  std::int64_t applicationId = 0, version = 0, tables = 0;
  Execute("BEGIN");
  readHeader(&applicationId, &version, &tables);
  Execute("COMMIT");
  // All three zero means an empty or newly created database file. A file with tables but no
  // application id falls through and is refused below as a foreign database.
  if (applicationId == 0 && version == 0 && tables == 0) {
    // A new store. Another process may be creating it at the same moment, so
    // look again once the write lock is held.
    Execute("BEGIN IMMEDIATE");
    readHeader(&applicationId, &version, &tables);
    if (applicationId == 0 && version == 0 && tables == 0) {
      // sqlite3_exec runs every statement of kSchema inside this transaction. If one fails, Open's
      // catch rolls the whole transaction back, so no partial schema remains.
      Execute(kSchema);
      // These are the values just written, so the checks below pass without reading the file
      // again.
      applicationId = kApplicationId;
      version = kSchemaVersion;
    }
    Execute("COMMIT");
  }
  // A different id is refused with ERROR_BADDB, and OpenOnce keeps that result for the life of the
  // instance.
  if (applicationId != kApplicationId) {
    throw StoreRefusal{ERROR_BADDB, "not a registry store (another SQLite database)"};
  }
  if (version > kSchemaVersion) {
    throw StoreRefusal{ERROR_BADDB,
                       "the registry store was written by a newer velmor-kit (format " +
                           std::to_string(version) + ")"};
  }
}

void SqliteRegistry::Execute(const char* sql) {
  char* error = nullptr;
  // Runs one or more statements without caching them. The error text is copied into message before
  // sqlite3_free releases it.
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw StoreFailure{code, message};
  }
}

void SqliteRegistry::RollBackIfOpen() {
  // Autocommit 0 means a transaction is open. The rollback's own result is ignored.
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// Prepare returns the same sqlite3_stmt for the same literal. A body must therefore never hold two
// Statements of one SQL at once, or they would share bindings and position.
Statement SqliteRegistry::Prepare(const char* sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return Statement(found->second);
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) Fail(db_, code);
  statements_.emplace(sql, statement);
  return Statement(statement);
}

// BEGIN IMMEDIATE takes the write lock at the start, so a busy store fails before the body does
// any work; a plain BEGIN for reads takes no lock until the first read. A body result other than
// ERROR_SUCCESS rolls back, so a body may write and then return a failure without leaving partial
// changes.
template <typename Body>
LSTATUS SqliteRegistry::Run(Access access, Body&& body) {
  OpenOnce();
  if (db_ == nullptr) return openStatus_;
  for (int attempt = 1;; ++attempt) {
    try {
      Execute(access == Access::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
      LSTATUS status = body();
      if (status == ERROR_SUCCESS) {
        Execute("COMMIT");
      } else {
        RollBackIfOpen();
      }
      lastMessage_.clear();
      return status;
    } catch (const StoreFailure& failure) {
      RollBackIfOpen();
      // Only busy failures are retried, and the body runs again from the beginning in a fresh
      // transaction. That is why bodies that fill an output clear it first.
      if (IsBusy(failure.code) && attempt < kBusyAttempts) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
        continue;
      }
      lastMessage_ = fileName_ + ": " + failure.message;
      return StatusOf(failure.code);
    } catch (const std::bad_alloc&) {
      RollBackIfOpen();
      lastMessage_.clear();
      return ERROR_OUTOFMEMORY;
    }
  }
}

LSTATUS SqliteRegistry::KeyId(HKEY key, std::int64_t* id) {
  std::int64_t found = RootId(key);
  if (found == 0) {
    // A handle that is neither a root nor in handles_ was never opened here or has been closed.
    auto handle = handles_.find(static_cast<std::uint32_t>(key));
    if (handle == handles_.end()) return ERROR_INVALID_HANDLE;
    found = handle->second;
  }
  Statement alive = Prepare("SELECT 1 FROM registry_keys WHERE id = ?1");
  alive.Bind(1, found);
  // Checked in every transaction, because this or another process may have deleted the key since
  // the handle was opened. Ids are never reused, so a stale id cannot reach a newer key.
  if (!alive.Step()) return ERROR_KEY_DELETED;
  *id = found;
  return ERROR_SUCCESS;
}

// Matches each name through the folded column, so "software" finds a key stored as "Software", and
// a created key keeps the caller's case in name. With kCreate, every missing name from the first
// gap down is inserted: for path A\B\C with only A present, B and then C are inserted.
LSTATUS SqliteRegistry::Walk(HKEY key, const std::vector<std::string_view>& names, Missing missing,
                             std::int64_t* id) {
  std::int64_t current = 0;
  if (LSTATUS found = KeyId(key, &current); found != ERROR_SUCCESS) return found;
  for (std::string_view name : names) {
    std::string folded = UpperCase1252(name);
    Statement find = Prepare("SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2");
    find.Bind(1, current).Bind(2, folded);
    if (find.Step()) {
      current = find.Integer(0);
      continue;
    }
    if (missing == Missing::kFail) return ERROR_FILE_NOT_FOUND;
    Statement insert =
        Prepare("INSERT INTO registry_keys(parent, name, folded) VALUES (?1, ?2, ?3)");
    insert.Bind(1, current).Bind(2, name).Bind(3, folded);
    insert.Step();
    // The new key's id. AUTOINCREMENT makes it larger than any id used before, including ids of
    // deleted keys.
    current = sqlite3_last_insert_rowid(db_);
  }
  *id = current;
  return ERROR_SUCCESS;
}

void SqliteRegistry::SetValue(std::int64_t key, std::string_view name, std::uint32_t type,
                              std::string_view data) {
  // A value written again keeps its place and the case of its first name.
  Statement upsert = Prepare(
      "INSERT INTO registry_values(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
  // The name is stored exactly as given; an empty name is the default value.
  upsert.Bind(1, key).Bind(2, name).Bind(3, UpperCase1252(name)).Bind(4, type).Bind(5, data);
  upsert.Step();
}

void SqliteRegistry::DeleteSubtree(std::int64_t key, bool keepKey) {
  // Recursive queries rather than cascading deletes: cascades are triggers,
  // and their nesting depth is limited.
  Statement values = Prepare(
      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
      " SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id)"
      " DELETE FROM registry_values WHERE key IN tree");
  // Values are deleted first, because their tree query walks keys that the second statement then
  // removes.
  values.Bind(1, key);
  values.Step();
  Statement keys = Prepare(
      "WITH RECURSIVE tree(id) AS (SELECT id FROM registry_keys WHERE id = ?1 AND ?2 = 0"
      " UNION ALL SELECT id FROM registry_keys WHERE parent = ?1 AND ?2 = 1"
      " UNION ALL SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id)"
      " DELETE FROM registry_keys WHERE id IN tree");
  // ?2 picks the starting set: 0 starts from the key itself, 1 from its children only. For
  // example, with keepKey on key 7, which has children 8 and 9 and grandchild 10, rows 8, 9 and 10
  // are deleted. Key 7 stays, with its values already gone.
  keys.Bind(1, key).Bind(2, keepKey ? 1 : 0);
  keys.Step();
}

// Searches upward for a free number, wrapping from 0x80000000 back to 1, so a handle never equals
// a root or 0. For example, with 1 and 2 taken and nextHandle_ at 1, it returns 3 and leaves
// nextHandle_ at 4.
HKEY SqliteRegistry::NewHandle(std::int64_t id) {
  // Handles are small numbers below the roots' range, never 0.
  while (nextHandle_ == 0 || nextHandle_ >= 0x80000000u || handles_.count(nextHandle_) != 0) {
    nextHandle_ = nextHandle_ >= 0x80000000u ? 1 : nextHandle_ + 1;
  }
  std::uint32_t handle = nextHandle_++;
  handles_.emplace(handle, id);
  return HKEY{handle};
}

LSTATUS SqliteRegistry::RegCreateKeyA(HKEY key, std::string_view subKey, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  std::vector<std::string_view> names;
  // The path is checked before Run, so a bad path fails without opening the store.
  if (LSTATUS status = SplitPath(subKey, &names); status != ERROR_SUCCESS) return status;
  std::int64_t id = 0;
  // An empty path creates nothing, so a read transaction is enough.
  LSTATUS status = Run(names.empty() ? Access::kRead : Access::kWrite,
                       [&] { return Walk(key, names, Missing::kCreate, &id); });
  if (status != ERROR_SUCCESS) return status;
  *result = names.empty() && RootId(key) != 0 ? key : NewHandle(id);
  return ERROR_SUCCESS;
}

LSTATUS SqliteRegistry::RegOpenKeyA(HKEY key, std::string_view subKey, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  std::vector<std::string_view> names;
  if (LSTATUS status = SplitPath(subKey, &names); status != ERROR_SUCCESS) return status;
  std::int64_t id = 0;
  LSTATUS status = Run(Access::kRead, [&] { return Walk(key, names, Missing::kFail, &id); });
  if (status != ERROR_SUCCESS) return status;
  *result = names.empty() && RootId(key) != 0 ? key : NewHandle(id);
  return ERROR_SUCCESS;
}

LSTATUS SqliteRegistry::RegCloseKey(HKEY key) {
  std::lock_guard lock(mutex_);
  // Touches no database, so it works even when the store failed to open.
  if (RootId(key) != 0) return ERROR_SUCCESS;
  return handles_.erase(static_cast<std::uint32_t>(key)) == 1 ? ERROR_SUCCESS
                                                              : ERROR_INVALID_HANDLE;
}

LSTATUS SqliteRegistry::RegSetValueA(HKEY key, std::string_view subKey, std::uint32_t type,
                                     std::string_view data) {
  if (type != REG_SZ) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  std::vector<std::string_view> names;
  if (LSTATUS status = SplitPath(subKey, &names); status != ERROR_SUCCESS) return status;
  // Data is kept up to its first zero, and one zero is added: "abc" is stored as the 4 bytes
  // "abc\0".
  std::string text(CutAtZero(data));
  text.push_back('\0');
  return Run(Access::kWrite, [&] {
    std::int64_t id = 0;
    if (LSTATUS walked = Walk(key, names, Missing::kCreate, &id); walked != ERROR_SUCCESS) {
      return walked;
    }
    SetValue(id, "", REG_SZ, text);
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegSetValueExA(HKEY key, std::string_view valueName, std::uint32_t,
                                       std::uint32_t type, const void* data, std::uint32_t size) {
  if (data == nullptr && size != 0) return ERROR_NOACCESS;
  valueName = CutAtZero(valueName);
  if (valueName.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  // A null data with size 0 stores an empty value of the given type.
  std::string_view bytes(static_cast<const char*>(data), data == nullptr ? 0 : size);
  return Run(Access::kWrite, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    SetValue(id, valueName, type, bytes);
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegQueryValueExA(HKEY key, std::string_view valueName,
                                         RegistryValue* value) {
  valueName = CutAtZero(valueName);
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query =
        Prepare("SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2");
    query.Bind(1, id).Bind(2, UpperCase1252(valueName));
    // With value null, the call only tests whether the value exists.
    if (!query.Step()) return ERROR_FILE_NOT_FOUND;
    if (value != nullptr) {
      value->type = static_cast<std::uint32_t>(query.Integer(0));
      value->data = query.Bytes(1);
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegQueryInfoKeyA(HKEY key, std::uint32_t* subKeyCount,
                                         std::uint32_t* valueCount) {
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query = Prepare(
        "SELECT (SELECT count(*) FROM registry_keys WHERE parent = ?1),"
        " (SELECT count(*) FROM registry_values WHERE key = ?1)");
    query.Bind(1, id);
    // The query always yields exactly one row, so Step's result is not checked.
    query.Step();
    if (subKeyCount != nullptr) *subKeyCount = static_cast<std::uint32_t>(query.Integer(0));
    if (valueCount != nullptr) *valueCount = static_cast<std::uint32_t>(query.Integer(1));
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegEnumKeyA(HKEY key, std::uint32_t index, std::string* name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query = Prepare(
        "SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
    query.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
    if (!query.Step()) return ERROR_NO_MORE_ITEMS;
    *name = query.Bytes(0);
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegEnumValueA(HKEY key, std::uint32_t index, std::string* name,
                                      RegistryValue* value) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query = Prepare(
        "SELECT name, type, data FROM registry_values WHERE key = ?1 ORDER BY id"
        " LIMIT 1 OFFSET ?2");
    query.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
    if (!query.Step()) return ERROR_NO_MORE_ITEMS;
    *name = query.Bytes(0);
    if (value != nullptr) {
      value->type = static_cast<std::uint32_t>(query.Integer(1));
      value->data = query.Bytes(2);
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::EnumerateSubKeys(HKEY key, std::vector<std::string>* names) {
  if (names == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    // Cleared inside the body, so that a retried try does not append the names twice.
    names->clear();
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query = Prepare("SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY folded");
    query.Bind(1, id);
    while (query.Step()) names->push_back(query.Bytes(0));
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::EnumerateValues(HKEY key, std::vector<NamedRegistryValue>* values) {
  if (values == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  return Run(Access::kRead, [&] {
    values->clear();
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement query =
        Prepare("SELECT name, type, data FROM registry_values WHERE key = ?1 ORDER BY id");
    query.Bind(1, id);
    while (query.Step()) {
      values->push_back(
          {query.Bytes(0), {static_cast<std::uint32_t>(query.Integer(1)), query.Bytes(2)}});
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegDeleteValueA(HKEY key, std::string_view valueName) {
  valueName = CutAtZero(valueName);
  std::lock_guard lock(mutex_);
  return Run(Access::kWrite, [&] {
    std::int64_t id = 0;
    if (LSTATUS found = KeyId(key, &id); found != ERROR_SUCCESS) return found;
    Statement remove = Prepare("DELETE FROM registry_values WHERE key = ?1 AND folded = ?2");
    remove.Bind(1, id).Bind(2, UpperCase1252(valueName));
    remove.Step();
    // sqlite3_changes counts the rows changed by the DELETE just run on this connection; 0 means
    // no value had that name.
    return sqlite3_changes(db_) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegDeleteKeyA(HKEY key, std::string_view subKey) {
  std::lock_guard lock(mutex_);
  std::vector<std::string_view> names;
  if (LSTATUS status = SplitPath(subKey, &names); status != ERROR_SUCCESS) return status;
  return Run(Access::kWrite, [&] {
    std::int64_t id = 0;
    if (LSTATUS walked = Walk(key, names, Missing::kFail, &id); walked != ERROR_SUCCESS) {
      return walked;
    }
    // Ids 1 to 3 are the roots, so a path that resolves to a root, such as an empty subKey on
    // HKEY_CURRENT_USER, is refused.
    if (id <= 3) return ERROR_ACCESS_DENIED;
    Statement children = Prepare("SELECT 1 FROM registry_keys WHERE parent = ?1 LIMIT 1");
    children.Bind(1, id);
    if (children.Step()) return ERROR_ACCESS_DENIED;
    // On a key without subkeys this removes its values and the key row itself.
    DeleteSubtree(id, false);
    return ERROR_SUCCESS;
  });
}

LSTATUS SqliteRegistry::RegDeleteTreeA(HKEY key, std::string_view subKey) {
  std::lock_guard lock(mutex_);
  std::vector<std::string_view> names;
  if (LSTATUS status = SplitPath(subKey, &names); status != ERROR_SUCCESS) return status;
  return Run(Access::kWrite, [&] {
    std::int64_t id = 0;
    if (LSTATUS walked = Walk(key, names, Missing::kFail, &id); walked != ERROR_SUCCESS) {
      return walked;
    }
    // keepKey is true exactly when the path is empty. A root, which only an empty path can reach,
    // is therefore emptied but never removed.
    DeleteSubtree(id, names.empty());
    return ERROR_SUCCESS;
  });
}

std::string SqliteRegistry::LastStoreMessage() const {
  std::lock_guard lock(mutex_);
  return lastMessage_;
}

}  // namespace

std::unique_ptr<Registry> OpenSqliteRegistry(const std::filesystem::path& file,
                                             StoreCreation creation) {
  return std::make_unique<SqliteRegistry>(file, creation);
}

}  // namespace vk::platform
