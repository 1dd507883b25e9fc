#pragma once
// Tradewell's SQLite database: one connection to one file, and one serial
// queue on which all its work runs, one piece at a time. Work started on that
// queue (from inside another piece of its work) runs in place, so a
// transaction or a synchronous block never waits for itself. Transactions are
// BEGIN/COMMIT around a block that answers whether to commit; one started
// inside another becomes a savepoint of it. A file that turns out not to be a
// database, or damaged, is emptied and opened afresh, and the setup block runs
// on the new connection. Only the queue uses the connection, so it is opened
// without SQLite's own lock.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
class OBRegistry;
class OBURL;
class VSSQLiteCheckpointer;
class VSSQLiteStatement;

class VSSQLiteDatabase : public OBObject {
public:
    using StatementBlock = std::function<void(VSSQLiteStatement* statement)>;
    using SetupBlock = std::function<void(VSSQLiteDatabase* database)>;

    // Null when the file cannot be opened (its folder is missing, it cannot be written).
    static Ref<VSSQLiteDatabase> initWithDatabaseURL(const OBURL* url);
    static Ref<VSSQLiteDatabase> initWithDatabasePath(const std::string& path);
    ~VSSQLiteDatabase() override;

    const std::string& path() const noexcept { return _path; }
    OBDispatchQueue* dispatchQueue() const noexcept { return _queue.get(); }
    // Whether the calling thread runs this database's work now.
    bool isOnDatabaseQueue() const;

    // BEGIN, the block, then COMMIT when it answers true, else ROLLBACK; the caller waits.
    // Answers whether the block's work was committed.
    bool performTransactionWithBlock(const std::function<bool()>& block);
    // The same, its COMMIT not waiting for the disk (synchronous=NORMAL for that one commit): a crash of
    // the machine may lose it, a crash of the process does not. Inside another transaction it is the
    // outer one's work and commits as that one does.
    bool performTransactionWithoutWaitingForDiskWithBlock(const std::function<bool()>& block);
    // Waits until what this connection committed is on the disk (the write-ahead log synced); false
    // when the disk refused. After commits that did not wait, before acting on them outside the file.
    bool syncCommittedWork();
    void dispatchBlockSync(const std::function<void()>& block);
    void dispatchBlockAsync(std::function<void()> block);
    void dispatchAfter_block(OBDispatchTime when, std::function<void()> block);
    // A new, suspended source whose handlers run on the database's queue; the caller owns it.
    Ref<OBDispatchSource> newDispatchSourceWithType(OBDispatchSourceType type);

    // Runs one statement to its end; false when it fails (a failure is logged at level 3:
    // callers that expect failures, such as schema upgrades, ignore the answer).
    bool executeSQL(std::string_view sql);
    // The same with values bound to its "?" placeholders. Such a statement is run again and again
    // (an insert per row), so it is kept prepared, as a cached one is.
    bool executeSQL_bindings(std::string_view sql, const OBArray& bindings);
    // Lends a prepared statement to the block; false when it cannot be prepared (logged).
    // A cached statement is kept for the next call with the same text (at most
    // kMaximumCachedStatements are kept; past them each is prepared for its call alone).
    bool prepareStatementForSQL_cache_usingBlock(std::string_view sql, bool cache, const StatementBlock& block);
    static constexpr size_t kMaximumCachedStatements = 256;

    // A number derived from the file (a largest identifier, say), kept while no other connection
    // commits to it: none once one did, or once the connection was opened again.
    std::optional<int64_t> keptIntegerForKey(std::string_view key);
    void keepInteger_forKey(int64_t value, std::string_view key);

    int32_t userVersion();
    bool setUserVersion(int32_t version);
    int64_t lastInsertRowID();
    int64_t changes();

    void accessDatabaseUsingBlock(const std::function<void(sqlite3* connection)>& block);
    // A file with a write-ahead log: its checkpoints run on a queue of their own from now on, on
    // this connection and on those made again after a reset, so no commit waits for one.
    void setCheckpointsOffQueue();
    VSSQLiteCheckpointer* checkpointer() const noexcept { return _checkpointer.get(); }
    // Kept and run on every connection that is set up again after a reset.
    void setSetupBlock(SetupBlock block);
    // Throws the connection away, empties the file and opens it again, then runs the setup block.
    void resetDatabase();

    static void obRegister(OBRegistry&);

private:
    explicit VSSQLiteDatabase(std::string path);
    bool open();
    void close();
    void runOnQueue(const std::function<void()>& block);
    void afterWork();
    void noteResult(int result);
    bool transactionStatement(const std::string& sql);
    int synchronousLevel();
    bool prepareStatement(std::string_view sql, bool cache, int failureLogLevel, const StatementBlock& block);

    std::string _path;
    Ref<OBDispatchQueue> _queue;
    sqlite3* _connection = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> _statementCache;
    std::set<sqlite3_stmt*> _statementsInUse;
    struct KeptInteger {
        int64_t value;
        int64_t dataVersion;  // the connection's count of other connections' commits when kept
    };
    std::map<std::string, KeptInteger, std::less<>> _keptIntegers;
    int64_t dataVersion();
    int _transactionDepth = 0;
    bool _needsReset = false;
    SetupBlock _setupBlock;
    Ref<VSSQLiteCheckpointer> _checkpointer;
};

// Empties the database file at the path (with its journal and write-ahead log).
bool VSVSQLiteResetDatabaseAtPath(const std::string& path);
