#pragma once
// The purchase-history cache: an object-graph store over SQLite holding the
// signed-in account's purchased items. Owns the model, the store file and its
// coordinator, makes contexts, answers the lookups and fetch requests of the
// purchase-history code, truncates the store when the account changes, and
// repairs it once at start-up.
//
// The model and the coordinator are made once, on first use, from any thread.
// Every context is a confinement context: made and used on one thread.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FLTolanoServerDatabase;
class FLTolanoServerInfo;
class FLTolanoServerItem;
class OBError;
class OBFetchRequest;
class OBManagedObject;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPersistentStoreCoordinator;
class OBPredicate;
class OBRegistry;

inline constexpr std::string_view FLTolanoServerSourceDefaultIdentifier = "FLTolanoServerSource";
// Part of the store file's name: a store under another word is another file.
inline constexpr std::string_view FLTolanoServerSourceStoreVersion = "v12052014";

class FLTolanoServerSource : public OBObject {
public:
    // The shared cache: identifier "FLTolanoServerSource", the default folder.
    static FLTolanoServerSource* sharedSource();
    static void setSharedSource(Ref<FLTolanoServerSource> source);
    // A folder of none means the default: "FLTolanoServerSource" in the documents folder.
    static Ref<FLTolanoServerSource> initWithIdentifier_databaseContainerPath(
        std::string identifier, std::optional<std::string> databaseContainerPath);
    static Ref<FLTolanoServerSource> make();

    const std::string& identifier() const noexcept { return _identifier; }
    const std::optional<std::string>& databaseContainerPath() const noexcept { return _databaseContainerPath; }

    // Made once. A model that cannot be made raises "[FLTolanoServerSource managedObjectModel]".
    Ref<OBManagedObjectModel> managedObjectModel();
    std::string persistentStoreDirectory() const;
    std::string persistentStoreFileName() const;
    std::string persistentStorePath() const;
    bool createPersistentDirectoryIfNeeded() const;
    // Made once; the store is added on first use, and again on a later use when
    // the start-up repair destroyed it.
    OBPersistentStoreCoordinator* persistentStoreCoordinator();
    // A confinement context without undo, whose in-memory changed properties win
    // over the store's. The caller owns it.
    Ref<OBManagedObjectContext> newManagedObjectContext();

    // Lookups by account identifier (decimal in the store). Each hands out a
    // fetch error only when nothing was found.
    Ref<FLTolanoServerInfo> serverInfoForDSID_fromManagedObjectContext_error(uint64_t dsid, OBManagedObjectContext* context,
                                                                             Ref<OBError>* outError);
    Ref<FLTolanoServerDatabase> serverDatabaseForDSID_fromManagedObjectContext_error(uint64_t dsid,
                                                                                     OBManagedObjectContext* context,
                                                                                     Ref<OBError>* outError);
    Ref<FLTolanoServerDatabase> serverDatabaseForDSID_withIdentifier_fromManagedObjectContext_error(
        uint64_t dsid, const std::string& identifier, OBManagedObjectContext* context, Ref<OBError>* outError);
    Ref<FLTolanoServerItem> serverItemWithStoreID_inDatabaseWithIdentifier_forDSID_fromManagedObjectContext_error(
        uint64_t storeID, const std::string& databaseIdentifier, uint64_t dsid, OBManagedObjectContext* context,
        Ref<OBError>* outError);
    // Object identifiers of the entity's matching objects (at most `limit`, 0 for
    // all); none on a fetch error, which is handed out.
    std::optional<OBArray> existingEntitiesWithName_matchingPredicate_fromManagedObjectContext_limit_error(
        const std::string& entityName, OBPredicate* predicate, OBManagedObjectContext* context, uint64_t limit,
        Ref<OBError>* outError);

    // The signed-in account's items (hidden ones too when asked); without a
    // signed-in account, a predicate that matches nothing.
    Ref<OBPredicate> predicateForItems(bool includeHiddenItems);
    Ref<OBFetchRequest> _itemsFetchRequestIncludingHiddenItems(bool includeHiddenItems);
    Ref<OBFetchRequest> itemsFetchRequest() { return _itemsFetchRequestIncludingHiddenItems(false); }
    Ref<OBFetchRequest> allItemsFetchRequest() { return _itemsFetchRequestIncludingHiddenItems(true); }
    Ref<OBFetchRequest> fetchRequestForStoreIDs(const std::vector<std::string>& storeIDs);

    // Replaces the store with an empty one at the same address and resets the
    // client's polite timers; true only when both worked.
    bool truncateDatabaseError(Ref<OBError>* outError);
    // The start-up repair: destroys the store when it holds mostly duplicates
    // (over 2000 items, more than three per distinct store identifier).
    bool workaround_18397698();

    static void obRegister(OBRegistry&);

private:
    FLTolanoServerSource(std::string identifier, std::optional<std::string> databaseContainerPath)
        : _identifier(std::move(identifier)), _databaseContainerPath(std::move(databaseContainerPath)) {}
    static OBDictionary storeOptions();
    // With _storeLock held: adds the store, deleting the folder and trying once more when that fails.
    void addStoreLocked();
    template <class T>
    Ref<T> lookup(const std::string& entityName, OBPredicate* predicate, OBManagedObjectContext* context,
                  Ref<OBError>* outError);

    std::once_flag _modelSentinel;
    std::once_flag _pscSentinel;
    Ref<OBPersistentStoreCoordinator> _psc;
    Ref<OBManagedObjectModel> _model;
    std::string _identifier;
    std::optional<std::string> _databaseContainerPath;
    // Held while the store is added, destroyed or replaced.
    std::recursive_mutex _storeLock;
};
