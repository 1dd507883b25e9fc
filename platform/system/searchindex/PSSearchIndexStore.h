#pragma once
// The device's search index file: SQLite with FTS5 over the text attributes, shared by
// every app of the device (each app's indexes apart by bundle identifier and name) and
// by vyn-searchctl. Every value is bound; search text reaches FTS5 as one quoted phrase.

#include "PSSearchableItem.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;
struct sqlite3;
struct sqlite3_stmt;

// One change of an index; a batch applies several in one transaction.
struct PSSearchIndexChange {
    enum class Kind { Index, Delete, DeleteAll, Announce } kind;
    std::vector<Ref<PSSearchableItem>> items;
    std::vector<std::string> identifiers;
};

struct PSSearchIndexReindexRequest {
    int64_t requestID = 0;
    bool all = true;
    std::vector<std::string> identifiers;
};

class PSSearchIndexStore : public OBObject {
public:
    // "/var/mobile/Library/SearchIndex/index.sqlite" of the current root.
    static std::string defaultPath();
    static Ref<PSSearchIndexStore> open(const std::string& path, Ref<OBError>* error = nullptr);
    ~PSSearchIndexStore() override;

    // Applies the changes and, when given, the client state, in one transaction.
    bool apply(const std::string& app, const std::string& name, const std::vector<PSSearchIndexChange>& changes,
               const std::optional<OBData>& clientState, Ref<OBError>* error = nullptr);
    std::optional<OBData> clientState(const std::string& app, const std::string& name);

    std::vector<Ref<PSSearchableItem>> items(const std::string& app, const std::string& name);
    // Items of the app whose text attributes hold the phrase.
    std::vector<Ref<PSSearchableItem>> query(const std::string& app, const std::string& text, size_t limit = 100);
    // Identifiers announced as about to change, oldest first.
    std::vector<std::string> announcements(const std::string& app, const std::string& name);

    int64_t addReindexRequest(const std::string& app, const std::optional<std::vector<std::string>>& identifiers);
    std::vector<PSSearchIndexReindexRequest> pendingReindexRequests(const std::string& app);
    void acknowledgeReindexRequest(int64_t requestID);
    bool isReindexRequestAcknowledged(int64_t requestID);

    static void obRegister(OBRegistry&);

private:
    explicit PSSearchIndexStore(sqlite3* db) : _db(db) {}
    struct Statement;
    bool exec(const char* sql);
    bool applyChange(const std::string& app, const std::string& name, const PSSearchIndexChange& change);
    bool indexItem(const std::string& app, const std::string& name, const PSSearchableItem& item);
    bool deleteItems(const std::string& app, const std::string& name, const std::vector<std::string>* identifiers);
    std::vector<Ref<PSSearchableItem>> rows(Statement& statement);

    std::mutex _mutex;
    sqlite3* _db;
    std::map<std::string, sqlite3_stmt*> _statements;
};
