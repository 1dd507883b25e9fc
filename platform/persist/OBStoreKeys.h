#pragma once
// Names of the object-graph store: store types, options for adding a store,
// metadata keys and notifications.

#include <string_view>

// Store types.
inline constexpr std::string_view OBSQLiteStoreType = "OBSQLiteStoreType";
// A SQLite store in memory only, gone with its coordinator.
inline constexpr std::string_view OBInMemoryStoreType = "OBInMemoryStoreType";

// Options of addPersistentStoreWithType:configuration:URL:options:error:.
// Lightweight migration of a store made for an earlier model, inferred from the two models.
inline constexpr std::string_view OBMigratePersistentStoresAutomaticallyOption = "OBMigratePersistentStoresAutomaticallyOption";
inline constexpr std::string_view OBInferMappingModelAutomaticallyOption = "OBInferMappingModelAutomaticallyOption";
// A dictionary of SQLite pragma names to values ("synchronous" → "0"); "integrity_check"
// (any value) checks the whole file before the store is added.
inline constexpr std::string_view OBSQLitePragmasOption = "OBSQLitePragmasOption";
inline constexpr std::string_view OBReadOnlyPersistentStoreOption = "OBReadOnlyPersistentStoreOption";
// YES: a store in memory is made without the model's indexes. For one written once and read back a few
// times (a book parsed to be described), keeping them up on every insert costs more than they save.
inline constexpr std::string_view OBInMemoryStoreWithoutIndexesOption = "OBInMemoryStoreWithoutIndexesOption";
// Accepted for the callers that pass it; files here have no protection classes.
inline constexpr std::string_view OBPersistentStoreFileProtectionKey = "OBPersistentStoreFileProtectionKey";
inline constexpr std::string_view OBFileProtectionNone = "OBFileProtectionNone";

// Keys the store keeps in its metadata.
inline constexpr std::string_view OBStoreTypeKey = "OBStoreType";
inline constexpr std::string_view OBStoreUUIDKey = "OBStoreUUID";
inline constexpr std::string_view OBStoreModelVersionHashesKey = "OBStoreModelVersionHashes";
inline constexpr std::string_view OBStoreModelVersionIdentifiersKey = "OBStoreModelVersionIdentifiers";

// Posted by a coordinator (the object) after stores were added or removed,
// with the stores under these keys (arrays).
inline constexpr std::string_view OBPersistentStoreCoordinatorStoresDidChangeNotification =
    "OBPersistentStoreCoordinatorStoresDidChangeNotification";
inline constexpr std::string_view OBAddedPersistentStoresKey = "OBAddedPersistentStoresKey";
inline constexpr std::string_view OBRemovedPersistentStoresKey = "OBRemovedPersistentStoresKey";

// Posted by a context (the object) before and after it saves. The did-save
// notification carries the saved objects, arrays of the context's objects under the
// first three keys; the identifier keys carry arrays of object identifiers in the
// changes merged from elsewhere (mergeChangesFromRemoteContextSave:intoContexts:).
inline constexpr std::string_view OBManagedObjectContextWillSaveNotification = "OBManagedObjectContextWillSaveNotification";
inline constexpr std::string_view OBManagedObjectContextDidSaveNotification = "OBManagedObjectContextDidSaveNotification";
inline constexpr std::string_view OBInsertedObjectsKey = "OBInsertedObjectsKey";
inline constexpr std::string_view OBUpdatedObjectsKey = "OBUpdatedObjectsKey";
inline constexpr std::string_view OBDeletedObjectsKey = "OBDeletedObjectsKey";
inline constexpr std::string_view OBInsertedObjectIDsKey = "OBInsertedObjectIDsKey";
inline constexpr std::string_view OBUpdatedObjectIDsKey = "OBUpdatedObjectIDsKey";
inline constexpr std::string_view OBDeletedObjectIDsKey = "OBDeletedObjectIDsKey";

// Posted by a context (the object) as it processes its pending changes: its own
// inserts, updates and deletes since the last time (arrays of its objects under
// the three object keys above), and what a merge changed (the merged inserts as
// identifiers under OBInsertedObjectIDsKey, since they need not be registered).
inline constexpr std::string_view OBManagedObjectContextObjectsDidChangeNotification =
    "OBManagedObjectContextObjectsDidChangeNotification";
