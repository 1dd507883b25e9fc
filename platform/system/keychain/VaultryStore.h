#pragma once
// The keychain's one store of a device root: "/var/Keychains/keychain-2.db"
// in WAL mode, shared by every program of the root (each opens it; a busy
// time-out waits for the others; every call is one transaction). Values and
// private keys are sealed with AES-256-GCM under the key of the item's
// accessibility class, bound to the item's identity; the class keys are kept
// wrapped by the device key.

#include "platform/core/OBObject.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/core/OBValue.h"
#include "platform/system/keychain/VaultryAccessibility.h"
#include "platform/system/keychain/VaultryTable.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class OBRegistry;
class VaultryKey;
struct sqlite3;
struct sqlite3_stmt;

class VaultryStore : public OBObject {
public:
    static constexpr std::string_view kPath = "/var/Keychains/keychain-2.db";
    static constexpr size_t kMaximumValueLength = 1 << 20;

    // The store of the current device root, opened on first use in this process; null with a status.
    static Ref<VaultryStore> current(int* outStatus);

    ~VaultryStore() override;

    int copyMatching(const OBDictionary& query, OBValue* result);
    int add(const OBDictionary& attributes, OBValue* result);
    int update(const OBDictionary& query, const OBDictionary& changes);
    int remove(const OBDictionary& query);

    // Every item an export carries (not "this device only", not on the token), as attribute dictionaries
    // with their values.
    int exportableItems(OBArray* out);
    // Replaces every such item by these, in one transaction; the others stay.
    int replaceExportableItems(const OBArray& items);

    // Keys on the token: a new pair is stored with its sealed private key; using one checks that it is
    // there, open and usable, then hands its private key (wiped afterwards) to the closure.
    int insertTokenKey(VaultryTable::Values complete, uint64_t flags, const OBData& privateKey,
                       const OBData& publicPoint, int64_t* outRowid);
    int useTokenKey(const VaultryKey& key, bool* outUnusable,
                    const std::function<int(const OBData& privateKey)>& use);
    int setTokenKeyUnusable(const VaultryKey& key, bool unusable);

    const OBSymmetricKey& deviceKey() const noexcept { return _deviceKey; }

    static void obRegister(OBRegistry&);

    struct Request;
    struct Row;

private:
    VaultryStore() = default;
    int open(const std::string& root);
    int createSchema();
    int loadClassKeys();

    int parse(const OBDictionary& dictionary, int use, Request* out) const;
    // One transaction over the items a query matches: none is -25300, a closed one -25308.
    int withMatches(const OBDictionary& query, bool write, bool withLimit,
                    const std::function<int(Request&, std::vector<Row>&, const VaultryAccessibility::LockState&)>& body);
    int deleteRow(const VaultryTable& table, int64_t rowid);
    int selectRows(const Request& request, bool withLimit, std::vector<Row>* rows);
    int closedStatus(const VaultryTable& table, const std::vector<Row>& rows,
                     const VaultryAccessibility::LockState& state) const;
    static int classStatus(int accessibility, const VaultryAccessibility::LockState& state);
    // A new row, its value sealed; a token key also keeps its flags and public point.
    int insertRow(const VaultryTable& table, const VaultryTable::Values& complete, const OBData& value,
                  bool orIgnore, uint64_t flags = 0, const OBData& publicPoint = OBData());
    int resultFor(const Request& request, std::vector<Row>& rows, OBValue* result);
    OBValue rowResult(const Request& request, Row& row, int* status);
    std::optional<OBData> seal(const VaultryTable& table, const VaultryTable::Values& complete, const OBData& value) const;
    std::optional<OBData> unseal(const VaultryTable& table, const Row& row) const;
    int selectExportable(const VaultryTable& table, std::vector<Row>* rows);
    int findTokenKey(const VaultryKey& key, Row* out);

    // Statements, cached by their text; bound parameters only.
    sqlite3_stmt* statement(const std::string& sql);
    int execute(const std::string& sql, const std::vector<OBValue>& binds);
    int transaction(bool write, const std::function<int()>& body);

    std::mutex _lock;
    sqlite3* _db = nullptr;
    std::string _root;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    OBSymmetricKey _deviceKey;
    std::map<int, OBSymmetricKey> _classKeys;
};
