/*
 * Keeps purchase records in one SQLite store and hands out contexts, lookups and fetch requests
 * over it. The model is built in code, the coordinator is made from it on first use, and a new
 * context goes through persistentStoreCoordinator(), which adds the store when there is none.
 * Lookups turn numeric identifiers into decimal strings, fetch one object identifier and load that
 * object in the caller's context. _storeLock covers adding, destroying and replacing the store,
 * while two once-flags cover making the model and the coordinator.
 */
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"

#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/OBError+TolanoExtras.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBStoreKeys.h"

#include <atomic>
#include <mutex>
#include <vector>

OB_REGISTERS(FLTolanoServerSource);

namespace {

// Identifiers are stored as text and matched by string equality, so a number has to take the same
// plain form on both sides: 42 becomes "42", with no padding or separators.
std::string decimal(uint64_t value) { return obStringWithFormat("%llu", value); }

// The purchase-history model: account ← database ↔ items. Deleting an account
// takes its databases and their items with it.
Ref<OBManagedObjectModel> makePurchasesModel() {
    // The attribute and relationship names below are the keys that the record classes read and
    // write and that the predicates spell out, as in "database.server.userUID"; a rename has to
    // reach all of these places.
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    model->setVersionIdentifiers({"FLPurchases 1"});

    Ref<OBEntityDescription> info = OBEntityDescription::make("FLTolanoServerInfo", "FLTolanoServerInfo");
    info->addAttribute("databaseVersion", OBStringAttributeType);
    // Indexed because the account lookups and the item predicates filter on it, the latter through
    // two relationships.
    info->addAttribute("userUID", OBStringAttributeType)->setIndexed(true);
    info->addAttribute("lastPolledAt", OBDoubleAttributeType);
    // Each relationship names its inverse, so "databases" here pairs with "server" on the other
    // entity. The owning side cascades and the owned side nullifies: deleting an item leaves its
    // database in place.
    info->addRelationship("databases", "FLTolanoServerDatabase", true, "server", OBCascadeDeleteRule);

    Ref<OBEntityDescription> database = OBEntityDescription::make("FLTolanoServerDatabase", "FLTolanoServerDatabase");
    database->addAttribute("identifier", OBStringAttributeType)->setIndexed(true);
    database->addRelationship("server", "FLTolanoServerInfo", false, "databases", OBNullifyDeleteRule);
    database->addRelationship("items", "FLTolanoServerItem", true, "database", OBCascadeDeleteRule);

    Ref<OBEntityDescription> item = OBEntityDescription::make("FLTolanoServerItem", "FLTolanoServerItem");
    for (const char* name : {"artist", "artworkTokenCode", "artworkURLString", "genre", "purchasedTokenCode", "title",
                             "sortedTitle", "sortedAuthor", "version", "displayVersion", "storeDownloadParameters",
                             "fileExtension"})
        item->addAttribute(name, OBStringAttributeType);
    item->addAttribute("storeID", OBStringAttributeType)->setIndexed(true);
    item->addAttribute("cloudID", OBStringAttributeType)->setIndexed(true);
    // The false default lets an item saved without this flag still match the "isHidden = false"
    // condition in predicateForItems.
    item->addAttribute("isHidden", OBBooleanAttributeType, true, OBValue(false));
    item->addAttribute("isDisabled", OBBooleanAttributeType, true, OBValue(false));
    // No default is given, unlike the two flags above, so an item for which nothing was set stays
    // distinct from one that holds 0.
    item->addAttribute("isExplicit", OBInteger64AttributeType);
    item->addAttribute("pageProgressionDirection", OBInteger64AttributeType);
    item->addAttribute("purchasedAt", OBDateAttributeType);
    item->addAttribute("expectedDate", OBDateAttributeType);
    item->addRelationship("database", "FLTolanoServerDatabase", false, "items", OBNullifyDeleteRule);

    model->addEntity(info);
    model->addEntity(database);
    model->addEntity(item);
    return model;
}

// A function-local static is initialised on first call, so the slot is ready even when another
// static initialiser asks for it.
std::atomic<FLTolanoServerSource*>& sharedSlot() {
    static std::atomic<FLTolanoServerSource*> slot{nullptr};
    return slot;
}

}  // namespace

// --- Making ------------------------------------------------------------------

FLTolanoServerSource* FLTolanoServerSource::sharedSource() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A source installed earlier through setSharedSource is kept; the default one is made only
        // for an empty slot. leak() hands the reference to the slot, which holds a raw pointer.
        if (!sharedSlot().load())
            sharedSlot().store(initWithIdentifier_databaseContainerPath(std::string(FLTolanoServerSourceDefaultIdentifier),
                                                                        std::nullopt)
                                   .leak());
    });
    return sharedSlot().load();
}

void FLTolanoServerSource::setSharedSource(Ref<FLTolanoServerSource> source) {
    // The one it replaces stays alive, and reachable, for the process: workers may still hold it.
    static std::mutex lock;
    // Allocated and never deleted, so no destructor releases the retired sources while the process
    // exits.
    static auto* retired = new std::vector<Ref<FLTolanoServerSource>>();
    // The exchange is atomic, so two concurrent callers each get a different replaced pointer and
    // none is retired twice. The mutex is needed only for the vector.
    FLTolanoServerSource* replaced = sharedSlot().exchange(source.leak());
    if (!replaced) return;
    std::lock_guard hold(lock);
    // adopt() takes over the reference that leak() gave up when this source was installed, so the
    // count stays balanced.
    retired->push_back(adopt(replaced));
}

Ref<FLTolanoServerSource> FLTolanoServerSource::initWithIdentifier_databaseContainerPath(
    std::string identifier, std::optional<std::string> databaseContainerPath) {
    return adopt(new FLTolanoServerSource(std::move(identifier), std::move(databaseContainerPath)));
}

Ref<FLTolanoServerSource> FLTolanoServerSource::make() {
    return initWithIdentifier_databaseContainerPath(std::string(FLTolanoServerSourceDefaultIdentifier), std::nullopt);
}

Ref<OBManagedObjectModel> FLTolanoServerSource::managedObjectModel() {
    // Concurrent first callers wait here until one of them has built the model, then all return
    // the same object.
    std::call_once(_modelSentinel, [this] {
        Ref<OBManagedObjectModel> model = makePurchasesModel();
        Ref<OBError> error;
        if (!model->validate(&error))
            OBException::raise("[FLTolanoServerSource managedObjectModel]",
                               "The purchase-history model \"FLPurchases\" could not be made: %s",
                               error ? error->description().c_str() : "invalid");
        // Assigned only after validation has passed, so a model that fails it is never handed out.
        _model = model;
    });
    return _model;
}

// --- Files -------------------------------------------------------------------

std::string FLTolanoServerSource::persistentStoreDirectory() const {
    // A given folder is used as it is, with no subfolder added.
    if (_databaseContainerPath) return *_databaseContainerPath;
    std::string documents = OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory);
    // The folder takes the default identifier, not _identifier. Sources with other identifiers and
    // no folder of their own share it and differ by file name.
    return obStringByAppendingPathComponent(documents, FLTolanoServerSourceDefaultIdentifier);
}

std::string FLTolanoServerSource::persistentStoreFileName() const {
    // With the default identifier this gives "FLTolanoServerSource-v12052014.sqlite". Changing
    // either part makes the source open a different file and leaves the old one unread.
    return obStringWithFormat("%@-%@.sqlite", _identifier, FLTolanoServerSourceStoreVersion);
}

std::string FLTolanoServerSource::persistentStorePath() const {
    return obStringByAppendingPathComponent(persistentStoreDirectory(), persistentStoreFileName());
}

bool FLTolanoServerSource::createPersistentDirectoryIfNeeded() const {
    return OBFileManager::defaultManager()->createDirectoryAtPath(persistentStoreDirectory(), true, nullptr, nullptr);
}

OBDictionary FLTolanoServerSource::storeOptions() {
    // The first two options let a store written under an earlier model be migrated with an
    // inferred mapping. The last turns file protection off, so the file can be opened while the
    // device is locked. The same options go to adding and to destroying the store.
    return OBDictionary{{std::string(OBMigratePersistentStoresAutomaticallyOption), true},
                        {std::string(OBInferMappingModelAutomaticallyOption), true},
                        {std::string(OBPersistentStoreFileProtectionKey), std::string(OBFileProtectionNone)}};
}

// --- The coordinator and contexts -----------------------------------------------

OBPersistentStoreCoordinator* FLTolanoServerSource::persistentStoreCoordinator() {
    std::call_once(_pscSentinel, [this] {
        // The folder has to exist before addStoreLocked can create the SQLite file in it.
        createPersistentDirectoryIfNeeded();
        _psc = OBPersistentStoreCoordinator::makeWithManagedObjectModel(managedObjectModel());
    });
    std::lock_guard g(_storeLock);
    // Checked on each call, outside the once-block, because workaround_18397698 can leave the
    // coordinator without a store. If adding failed earlier, the next call tries again.
    if (_psc->persistentStores().empty()) addStoreLocked();
    // The pointer is borrowed: _psc keeps the coordinator alive for as long as this source lives.
    return _psc.get();
}

void FLTolanoServerSource::addStoreLocked() {
    const std::string path = persistentStorePath();
    Ref<OBError> error;
    if (_psc->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, storeOptions(),
                                                                          &error))
        return;
    // A store that cannot be opened is started afresh, once.
    OBFileManager::defaultManager()->removeItemAtPath(persistentStoreDirectory());
    // The removal above took the whole folder, not just the store file, so it has to be made again
    // before the second attempt.
    createPersistentDirectoryIfNeeded();
    // A second failure is reported and not retried here; the coordinator is then returned without
    // a store.
    if (!_psc->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, storeOptions(),
                                                                           &error))
        VX_ASSERT_FAILURE("-[FLTolanoServerSource persistentStoreCoordinator]", "Failed to add Persistent Store: %@",
                          path);
}

Ref<OBManagedObjectContext> FLTolanoServerSource::newManagedObjectContext() {
    Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    // This call may open or create the store, so making the first context can involve file work.
    context->setPersistentStoreCoordinator(persistentStoreCoordinator());
    context->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    return context;
}

// --- Lookups -------------------------------------------------------------------

std::optional<OBArray> FLTolanoServerSource::existingEntitiesWithName_matchingPredicate_fromManagedObjectContext_limit_error(
    const std::string& entityName, OBPredicate* predicate, OBManagedObjectContext* context, uint64_t limit,
    Ref<OBError>* outError) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(entityName);
    request->setPredicate(predicate);
    // Only identifiers are fetched; the caller turns them into objects in its own context, as
    // lookup() does.
    request->setResultType(OBManagedObjectIDResultType);
    // Zero stands for no limit, so the request is left without one.
    if (limit != 0) request->setFetchLimit(limit);
    Ref<OBError> error;
    OBValue ids = context->executeFetchRequest_error(request.get(), &error);
    if (!ids.isArray()) {
        // An empty array means nothing matched, while nullopt means the fetch failed; callers have
        // to tell the two apart.
        if (outError) *outError = error;
        logRecursively(error.get());
        return std::nullopt;
    }
    return ids.array();
}

// Shared by the four typed lookups below. It asks for at most one identifier, and as the request
// has no sort order, which of several matches comes back is not fixed.
template <class T>
Ref<T> FLTolanoServerSource::lookup(const std::string& entityName, OBPredicate* predicate,
                                    OBManagedObjectContext* context, Ref<OBError>* outError) {
    Ref<OBError> error;
    auto ids = existingEntitiesWithName_matchingPredicate_fromManagedObjectContext_limit_error(entityName, predicate,
                                                                                              context, 1, &error);
    Ref<T> found;
    // Null results from an empty match, an identifier that cannot be loaded or an object of
    // another type. Loading passes nullptr for the error, so only a failed fetch is reported.
    if (ids && !ids->empty())
        if (auto id = ids->back().objectAs<OBManagedObjectID>())
            found = obCast<T>(context->existingObjectWithID_error(id.get(), nullptr));
    // The caller's error is left untouched on success and on an empty match, so a null result with
    // no error means "not there".
    if (!found && error && outError) *outError = error;
    return found;
}

Ref<FLTolanoServerInfo> FLTolanoServerSource::serverInfoForDSID_fromManagedObjectContext_error(
    uint64_t dsid, OBManagedObjectContext* context, Ref<OBError>* outError) {
    return lookup<FLTolanoServerInfo>("FLTolanoServerInfo", OBPredicate::predicateWithFormat("userUID = %@", decimal(dsid)).get(),
                                      context, outError);
}

Ref<FLTolanoServerDatabase> FLTolanoServerSource::serverDatabaseForDSID_fromManagedObjectContext_error(
    uint64_t dsid, OBManagedObjectContext* context, Ref<OBError>* outError) {
    // Follows the relationship to the account, so a database whose "server" is unset never
    // matches.
    return lookup<FLTolanoServerDatabase>(
        "FLTolanoServerDatabase", OBPredicate::predicateWithFormat("server.userUID = %@", decimal(dsid)).get(), context,
        outError);
}

Ref<FLTolanoServerDatabase> FLTolanoServerSource::serverDatabaseForDSID_withIdentifier_fromManagedObjectContext_error(
    uint64_t dsid, const std::string& identifier, OBManagedObjectContext* context, Ref<OBError>* outError) {
    // Both conditions are needed: the identifier alone could match a database that belongs to
    // another account.
    return lookup<FLTolanoServerDatabase>(
        "FLTolanoServerDatabase",
        OBPredicate::predicateWithFormat("identifier = %@ AND server.userUID = %@", identifier, decimal(dsid)).get(),
        context, outError);
}

Ref<FLTolanoServerItem>
FLTolanoServerSource::serverItemWithStoreID_inDatabaseWithIdentifier_forDSID_fromManagedObjectContext_error(
    uint64_t storeID, const std::string& databaseIdentifier, uint64_t dsid, OBManagedObjectContext* context,
    Ref<OBError>* outError) {
    // The same store identifier may occur under several accounts or databases, so the item is
    // pinned down by all three values.
    return lookup<FLTolanoServerItem>(
        "FLTolanoServerItem",
        OBPredicate::predicateWithFormat("storeID = %@ AND database.identifier = %@ and database.server.userUID = %@",
                                         decimal(storeID), databaseIdentifier, decimal(dsid))
            .get(),
        context, outError);
}

// --- Fetch requests ----------------------------------------------------------------

Ref<OBPredicate> FLTolanoServerSource::predicateForItems(bool includeHiddenItems) {
    std::optional<uint64_t> account = BCUserAccount::storeAccountID();
    // A constant false predicate keeps requests valid while signed out: they return no rows, where
    // a missing predicate would return the items of every account.
    if (!account) return OBPredicate::predicateWithValue(false);
    Ref<OBPredicate> byAccount = OBPredicate::predicateWithFormat("database.server.userUID = %@", decimal(*account));
    if (includeHiddenItems) return byAccount;
    // Hidden items are left out by adding a condition to the account filter, so neither form
    // reaches beyond the signed-in account.
    return OBCompoundPredicate::andPredicateWithSubpredicates(
        {byAccount, OBPredicate::predicateWithFormat("isHidden = %@", false)});
}

Ref<OBFetchRequest> FLTolanoServerSource::_itemsFetchRequestIncludingHiddenItems(bool includeHiddenItems) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerItem");
    request->setPredicate(predicateForItems(includeHiddenItems));
    // Without an account the predicate matches nothing, so there is nothing to sort.
    if (BCUserAccount::storeAccountID())
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("artist", true)});
    return request;
}

Ref<OBFetchRequest> FLTolanoServerSource::fetchRequestForStoreIDs(const std::vector<std::string>& storeIDs) {
    // Starts from the request for visible items, so identifiers of hidden items or of other
    // accounts yield no rows even when listed.
    Ref<OBFetchRequest> request = itemsFetchRequest();
    OBArray ids(storeIDs.begin(), storeIDs.end());
    // The existing predicate is combined with the new one, not replaced; setting only the "IN"
    // condition would drop the account filter.
    request->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates(
        {Ref<OBPredicate>(request->predicate()), OBPredicate::predicateWithFormat("storeID IN %@", OBValue(ids))}));
    request->setFetchLimit(storeIDs.size());
    return request;
}

// --- Truncation and repair -------------------------------------------------------------

bool FLTolanoServerSource::truncateDatabaseError(Ref<OBError>* outError) {
    static constexpr const char* method = "-[FLTolanoServerSource truncateDatabaseError:]";
    Ref<OBManagedObjectContext> context = newManagedObjectContext();
    context->reset();
    // Makes sure the coordinator exists and, where possible, has a store before the lock is taken
    // for the replacement.
    OBPersistentStoreCoordinator* psc = persistentStoreCoordinator();
    bool added = false;
    {
        // Destroying and adding happen under one hold of the lock. Otherwise another thread could
        // find the coordinator empty in between and add a store of its own.
        std::lock_guard g(_storeLock);
        auto stores = psc->persistentStores();
        // The address of the store in use is preferred; the computed path serves when no store
        // could be opened.
        std::string path = stores.empty() ? persistentStorePath() : psc->URLForPersistentStore(stores.back().get());
        Ref<OBError> error;
        if (psc->destroyPersistentStoreAtURL_withType_options_error(path, OBSQLiteStoreType, storeOptions(), &error)) {
            added = psc->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path,
                                                                                    storeOptions(), &error) != nullptr;
            if (!added) VX_ASSERT_FAILURE(method, "Failed to add new persistent store %@. error: %@", path, error);
        } else {
            VX_ASSERT_FAILURE(method, "Failed to destroy persistent store %@. error: %@", path, error);
        }
        // Handed out whichever step failed, since both write to the same variable.
        if (outError) *outError = error;
    }
    // The next update of every account fetches everything again.
    TolanoVLAPClientServices* client = TolanoVLAPClientServices::sharedClient();
    // Runs even when the replacement failed, and a missing client counts as a failure. The lock
    // has been released by now, so the client is not called while it is held.
    bool timersReset = client && client->resetPoliteTimers();
    return added && timersReset;
}

bool FLTolanoServerSource::workaround_18397698() {
    Ref<OBManagedObjectContext> context = newManagedObjectContext();
    Ref<OBFetchRequest> all = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerItem");
    Ref<OBError> error;
    uint64_t total = context->countForFetchRequest_error(all.get(), &error);
    // OBNotFound marks a failed count. It has to be caught here, as it would otherwise be compared
    // as a number of items.
    if (total == OBNotFound) {
        VX_LOG("Failed to fetch all items count %@", error);
        return false;
    }
    Ref<OBFetchRequest> distinct = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerItem");
    distinct->setResultType(OBDictionaryResultType);
    distinct->setPropertiesToFetch({"storeID"});
    // Grouping by storeID gives one row per identifier, so the number of rows is the number of
    // distinct items.
    distinct->setPropertiesToGroupBy({"storeID"});
    distinct->setReturnsDistinctResults(true);
    OBValue rows = context->executeFetchRequest_error(distinct.get(), &error);
    if (!rows.isArray()) {
        VX_LOG("Failed to fetch distinct items count %@", error);
        return false;
    }
    // Clears the context before the store beneath it may be destroyed.
    context->reset();
    const uint64_t distinctCount = rows.count();
    // Both limits have to be exceeded. 2001 items with 600 distinct identifiers pass 2000 and
    // 1800, so the store goes; 3000 items with 1000 identifiers are exactly three each and stay;
    // 1500 copies of one item stay too.
    if (total <= 2000 || total <= 3 * distinctCount) return false;

    bool destroyed = false;
    OBPersistentStoreCoordinator* psc = persistentStoreCoordinator();
    // Taken only now, so the counting above does not hold up other users of the coordinator.
    std::lock_guard g(_storeLock);
    for (const auto& store : psc->persistentStores()) {
        std::string path = psc->URLForPersistentStore(store.get());
        Ref<OBError> destroyError;
        // Uses each store's own type and address. No store is added back here; the next
        // persistentStoreCoordinator() call does that.
        if (psc->destroyPersistentStoreAtURL_withType_options_error(path, store->type(), storeOptions(), &destroyError))
            destroyed = true;
        else
            VX_LOG("Failed to delete database %@", destroyError);
    }
    // True as soon as one store was destroyed, even if another could not be; false also covers a
    // healthy cache and a failed count.
    return destroyed;
}

// The strings are the names under which the runtime finds these methods, with a colon for an
// argument. The typed lookups are not listed and are reached from C++ only.
void FLTolanoServerSource::obRegister(OBRegistry& r) {
    r.def<FLTolanoServerSource, OBObject>("FLTolanoServerSource")
        .classMethod("sharedSource", &FLTolanoServerSource::sharedSource)
        .exposed("persistentStoreCoordinator", &FLTolanoServerSource::persistentStoreCoordinator)
        .exposed("newManagedObjectContext", &FLTolanoServerSource::newManagedObjectContext)
        .exposed("itemsFetchRequest", &FLTolanoServerSource::itemsFetchRequest)
        .exposed("allItemsFetchRequest", &FLTolanoServerSource::allItemsFetchRequest)
        .exposed("predicateForItems:", &FLTolanoServerSource::predicateForItems)
        .exposed("workaround_18397698", &FLTolanoServerSource::workaround_18397698);
}
