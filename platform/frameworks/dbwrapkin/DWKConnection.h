#pragma once
// One SQLite connection: statements whose "%@", "%lu", "%d" (and their kin)
// are bound parameters, a cache of prepared statements, writes grouped into
// batches by a delay and a change count, transactions, the user version, and
// an error handler that hears the failures a caller cannot handle in place —
// a file that cannot be opened, corruption, input and output errors. Every
// other failure (a constraint, no row) is answered as an error.
//
// A connection is used by one task at a time; with useSerialQueue() its work
// belongs on queue(), where its batch timer also runs.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBClass;
class OBDispatchQueue;
class OBError;
class OBRegistry;
struct sqlite3;
struct sqlite3_stmt;

inline constexpr std::string_view DWKSQLiteErrorDomain = "DWKSQLiteErrorDomain";
// Codes are SQLite's primary result codes; a query that found no row answers this one.
inline constexpr int64_t DWKSQLiteNotFoundError = 12;
// User-info keys of the errors.
inline constexpr std::string_view DWKSQLiteExtendedCodeKey = "DWKSQLiteExtendedCode";
inline constexpr std::string_view DWKSQLiteStatementKey = "DWKSQLiteStatement";

// SQLite's open flags, as callers pass them.
inline constexpr int DWKOpenReadOnly = 0x1;
inline constexpr int DWKOpenReadWrite = 0x2;
inline constexpr int DWKOpenCreate = 0x4;

// Flags of performWithFlags_action: run inside a transaction; take the write lock at its start.
inline constexpr int DWKPerformTransaction = 0x2;
inline constexpr int DWKPerformImmediate = 0x8;

// The current row of a query, valid inside the callback that receives it.
class DWKRow {
public:
    int columnCount() const;
    bool isNull(int column) const;
    int64_t integer(int column) const;
    uint64_t unsignedInteger(int column) const { return uint64_t(integer(column)); }
    double real(int column) const;
    std::string string(int column) const;
    OBData data(int column) const;
    // The column as a value: null, integer, real, string or data.
    OBValue value(int column) const;
    // A blob column unarchived (secure coding) as an object of the class; null with
    // *outError when the column holds no archive of that class.
    Ref<OBObject> objectOfClass(int column, const OBClass* cls, Ref<OBError>* outError) const;

private:
    friend class DWKConnection;
    explicit DWKRow(sqlite3_stmt* statement) : _statement(statement) {}
    sqlite3_stmt* _statement;
};

class DWKConnection : public OBObject {
public:
    // Hears (connection, the failing statement or null, the error).
    using ErrorHandler = std::function<void(DWKConnection*, const std::string*, OBError*)>;

    static Ref<DWKConnection> make(std::string label);
    ~DWKConnection() override;

    const std::string& label() const noexcept { return _label; }
    const std::string& path() const noexcept { return _path; }
    std::string description() const override;

    // Settings, made before opening.
    void setErrorHandler(ErrorHandler handler);
    void setTracing(bool tracing);
    void setUseAfterCloseIsFatal(bool fatal) { _useAfterCloseIsFatal = fatal; }
    void setMaximumCachedStatements(size_t count) { _maximumCachedStatements = count; }

    // Opens the file (a file-system path) with SQLite's open flags.
    bool openAtPath_flags_error(const std::string& path, int flags, Ref<OBError>* outError);
    // The standard settings of every connection: a busy time-out and foreign keys.
    bool setupPragmas(Ref<OBError>* outError);
    bool isOpen() const;
    // Commits a pending batch, finalises the cached statements and closes.
    bool close(Ref<OBError>* outError);

    // Gives the connection a serial queue of its own (labelled after it) for its work.
    void useSerialQueue();
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }

    // In write-ahead-log mode: hears the log's length in pages after each commit, in place of the
    // checkpoint SQLite would make then, so its owner checkpoints where it chooses (on a connection of
    // its own, say, where the commit need not wait for the disk); when it answers true the connection
    // makes a passive checkpoint itself at once. An empty handler gives SQLite's back.
    using LogCommitHandler = std::function<bool(int pages)>;
    void setLogCommitHandler(LogCommitHandler handler);

    // Groups writes into one transaction until `changes` statements changed rows or
    // `seconds` went by; 0 changes turns batching off.
    void setBatchingWithDelay_changeCount(double seconds, int changes);
    // Commits the pending batch, if any.
    bool flush(Ref<OBError>* outError = nullptr);

    // One statement with its parameters; steps it to the end.
    bool executeSQL(std::string_view sql, const OBArray& args = {});
    // Several statements without parameters, as written.
    bool executeRawSQL(std::string_view sql);
    // Calls `each` for every row until it answers false. False when the statement failed.
    bool enumerateRows(std::string_view sql, const OBArray& args, const std::function<bool(const DWKRow&)>& each);
    // Calls `first` with the first row; false with the not-found error when there is none.
    bool fetchFirstRow(std::string_view sql, const OBArray& args, const std::function<void(const DWKRow&)>& first);
    // The first column of the first row as an object of the class (see DWKRow::objectOfClass).
    Ref<OBObject> fetchObjectOfClass_sql_args(const OBClass* cls, std::string_view sql, const OBArray& args);

    std::optional<int64_t> userVersion();
    bool setUserVersion(int64_t version);

    // Runs the action inside a transaction when the flags ask for one: committed when it
    // answers true, rolled back otherwise (its error is handed out).
    bool performWithFlags_action(int flags, const std::function<bool(Ref<OBError>*)>& action,
                                 Ref<OBError>* outError);

    // The error of the last call, or null when it succeeded.
    Ref<OBError> lastError() const;
    static bool isNotFoundError(const OBError* error);

    static void obRegister(OBRegistry&);

private:
    struct Cache;
    explicit DWKConnection(std::string label);

    bool requireOpen(const char* method);
    sqlite3_stmt* prepare(std::string_view sql, const OBArray& args, std::string* outText);
    void release(sqlite3_stmt* statement);
    bool step(sqlite3_stmt* statement, const std::string& text, const std::function<bool(const DWKRow&)>& each);
    bool fail(int rc, const std::string* statement);
    bool failWith(Ref<OBError> error);
    bool beginBatchIfNeeded();
    void noteBatchedChange();
    bool commitBatch();
    void scheduleBatchTimer();
    void finaliseStatements();

    std::string _label;
    std::string _path;
    mutable std::recursive_mutex _lock;
    sqlite3* _db = nullptr;
    bool _readOnly = false;
    bool _tracing = false;
    bool _useAfterCloseIsFatal = false;
    size_t _maximumCachedStatements = 30;
    ErrorHandler _errorHandler;
    LogCommitHandler _logCommitHandler;
    Ref<OBDispatchQueue> _queue;
    Cache* _cache;
    Ref<OBError> _lastError;
    // Batching.
    double _batchDelay = 0;
    int _batchCount = 0;
    bool _inBatch = false;
    int _batchedChanges = 0;
    uint64_t _batchGeneration = 0;
};
