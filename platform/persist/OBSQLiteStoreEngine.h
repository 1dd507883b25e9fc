#pragma once
// The SQLite side of a store: the connection, its statements, the schema and
// its migration, the metadata, rows read and written, and transactions. Used
// only under its coordinator's lock.

#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class OBEntityDescription;
class OBError;
class OBFetchRequest;
class OBManagedObject;
class OBManagedObjectModel;
class OBManagedObjectSlot;
class OBPredicate;
class OBPropertyDescription;
class OBRelationshipDescription;
class OBSortDescriptor;
class OBSQLiteStatement;
class OBSQLTranslator;
namespace SQLite {
class Database;
class Statement;
class Exception;
}

// One stored object: its key, its version and its values by property index
// (a to-one as the destination's key, 0 for none; to-many entries null).
struct OBStoreRow {
    int64_t key = 0;
    int64_t version = 0;
    std::vector<OBValue> values;
};

// What to select for a fetch.
struct OBStoreQuery {
    const OBEntityDescription* entity = nullptr;
    const OBPredicate* predicate = nullptr;
    const std::vector<Ref<OBSortDescriptor>>* sortDescriptors = nullptr;
    uint64_t limit = 0;
    uint64_t offset = 0;
};

class OBSQLiteStoreEngine {
public:
    // Opens (or creates) the store file, or one in memory for an empty path.
    // Fails with an error for a file that is not a store, is damaged or
    // truncated, or was made for another model that cannot be migrated.
    static std::unique_ptr<OBSQLiteStoreEngine> open(const std::string& path, const OBDictionary& options,
                                                     OBManagedObjectModel* model, std::string identifier,
                                                     Ref<OBError>* outError);
    // The metadata of the store file at the path, without adding it.
    static std::optional<OBDictionary> readMetadata(const std::string& path, Ref<OBError>* outError);
    ~OBSQLiteStoreEngine();

    const OBDictionary& metadata() const noexcept { return _metadata; }
    const std::string& identifier() const noexcept { return _identifier; }

    // Reads; each fails with an error for a damaged file.
    bool rowForKey(const OBEntityDescription* entity, int64_t key, std::optional<OBStoreRow>& out, Ref<OBError>* outError);
    // False in `translated` when SQL cannot select what the query asks (then nothing is read).
    // A row whose key `keyOnly` answers yes for comes with its key and version only (its values empty): the
    // caller already holds them.
    bool fetchRows(const OBStoreQuery& query, bool& translated, std::vector<OBStoreRow>& out, Ref<OBError>* outError,
                   const std::function<bool(int64_t)>& keyOnly = {});
    bool fetchKeys(const OBStoreQuery& query, bool& translated, std::vector<int64_t>& out, Ref<OBError>* outError);
    bool count(const OBStoreQuery& query, bool& translated, uint64_t& out, Ref<OBError>* outError);
    // Rows of the fetched properties' values (to-one and object identifiers as keys).
    // `properties` gets the description of each fetched property (null for the object identifier).
    bool fetchProperties(const OBFetchRequest* request, const OBEntityDescription* entity, bool& translated,
                         std::vector<const OBPropertyDescription*>& properties, std::vector<OBArray>& out,
                         Ref<OBError>* outError);
    bool destinationKeys(const OBRelationshipDescription* toMany, int64_t key, std::vector<int64_t>& out,
                         Ref<OBError>* outError);

    // Writes, between begin and commit (or rollback); errors come as SQLite exceptions,
    // which errorFrom turns into store errors.
    void begin();
    void commit();
    void rollback();
    int64_t allocateKeys(const OBEntityDescription* entity, int64_t count);
    // The key a to-one slot's object is written as.
    using SlotKey = int64_t (*)(const OBManagedObject*);
    void insertRow(const OBEntityDescription* entity, const OBStoreRow& row);
    // The same straight from an object's slots (one per property), bound where they are held.
    void insertRow(const OBEntityDescription* entity, int64_t key, int64_t version, const OBManagedObjectSlot* slots,
                   SlotKey keyOf);
    // Writes the row with its new version when the stored one is still `expectedVersion`
    // (any when negative); false when it was not (a conflict) or the row is gone.
    bool updateRow(const OBEntityDescription* entity, const OBStoreRow& row, int64_t expectedVersion);
    bool updateRow(const OBEntityDescription* entity, int64_t key, int64_t version, const OBManagedObjectSlot* slots,
                   SlotKey keyOf, int64_t expectedVersion);
    bool touchRow(const OBEntityDescription* entity, int64_t key, int64_t newVersion, int64_t expectedVersion);
    bool deleteRow(const OBEntityDescription* entity, int64_t key, int64_t expectedVersion);
    void addPair(const OBRelationshipDescription* toMany, int64_t source, int64_t destination);
    void removePair(const OBRelationshipDescription* toMany, int64_t source, int64_t destination);
    // Removes every pair that names the object, in every table of pairs of its entity.
    void removePairsOf(const OBEntityDescription* entity, int64_t key);
    void writeMetadata(const OBDictionary& metadata);
    // Keys of the rows of the entity a to-one relationship points at one of the keys
    // (for batch deletion), and the clearing of those references.
    std::vector<int64_t> keysReferencing(const OBRelationshipDescription* toOne, const std::vector<int64_t>& keys);
    // Keys of the destinations of the rows through a relationship of any kind.
    std::vector<int64_t> relatedKeys(const OBRelationshipDescription* rel, const std::vector<int64_t>& keys);
    void nullifyReferences(const OBRelationshipDescription* toOne, const std::vector<int64_t>& keys);
    void deleteRows(const OBEntityDescription* entity, const std::vector<int64_t>& keys);

    // A store error from a SQLite failure: a damaged file is OBFileReadCorruptFileError.
    static Ref<OBError> errorFrom(const SQLite::Exception& e, int64_t code, const std::string& what);

private:
    OBSQLiteStoreEngine() = default;
    SQLite::Statement& statement(const std::string& sql);
    // The same for the reads and writes of rows, which go straight through SQLite's handle.
    OBSQLiteStatement& reading(const std::string& sql);
    bool openFile(const std::string& path, const OBDictionary& options, Ref<OBError>* outError);
    bool prepareSchema(const OBDictionary& options, Ref<OBError>* outError);
    std::string rowColumns(const OBEntityDescription* entity, const std::string& alias);
    bool translate(OBSQLTranslator& t, const OBStoreQuery& query, bool withSort);
    // Translates the query and runs the body with it, turning SQLite failures into errors.
    template <class Body>
    bool select(const OBStoreQuery& query, bool withSort, bool& translated, Ref<OBError>* outError, Body&& body);
    void bindAll(SQLite::Statement& s, const std::vector<OBValue>& values);
    void writeValue(const char* key, const OBValue& value);

    // The statements of an entity's rows, made once.
    struct Layout {
        std::vector<const OBPropertyDescription*> stored;  // attributes and to-ones, in property order
        std::string columns;                               // "t0"."Z_PK", "t0"."Z_OPT", …
        std::string insert, update, updateChecked;
        // The prepared insert, owned by the statement table and forgotten with it:
        // a save of many rows binds it again without looking it up by its text.
        OBSQLiteStatement* insertStatement = nullptr;
    };
    // Finalises every statement; the layouts' prepared ones go with them.
    void clearStatements();
    Layout& layout(const OBEntityDescription* entity);
    // The row at the statement's current step, its columns those of the layout from the first.
    OBStoreRow readRow(const OBSQLiteStatement& s, const OBEntityDescription* entity, const Layout& l);
    // The entity's insert with its key and version bound, and its layout.
    OBSQLiteStatement& inserting(const OBEntityDescription* entity, int64_t key, int64_t version, const Layout*& out);

    std::unique_ptr<SQLite::Database> _db;
    std::unordered_map<const OBEntityDescription*, Layout> _layouts;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> _statements;
    std::unordered_map<std::string, std::unique_ptr<OBSQLiteStatement>> _readings;
    OBManagedObjectModel* _model = nullptr;
    std::string _path;
    std::string _identifier;
    OBDictionary _metadata;
    bool _inTransaction = false;
};
