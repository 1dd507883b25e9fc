#pragma once
// Error codes of the object-graph store (in OBCocoaErrorDomain) and the keys of
// their user info.

#include "platform/core/OBError.h"

#include <string_view>

// With the file errors of OBError.h (OBFileReadNoSuchFileError, OBFileWriteUnknownError).
enum OBPersistenceErrorCode : int64_t {
    OBFileReadCorruptFileError = 259,
    OBManagedObjectValidationError = 1550,
    OBValidationMultipleErrorsError = 1560,
    OBValidationMissingMandatoryPropertyError = 1570,
    OBValidationRelationshipLacksMinimumCountError = 1580,
    OBValidationRelationshipExceedsMaximumCountError = 1590,
    OBValidationRelationshipDeniedDeleteError = 1600,
    OBManagedObjectReferentialIntegrityError = 133000,
    OBManagedObjectExternalRelationshipError = 133010,
    OBManagedObjectMergeError = 133020,
    OBPersistentStoreInvalidTypeError = 134000,
    OBPersistentStoreTypeMismatchError = 134010,
    OBPersistentStoreIncompatibleSchemaError = 134020,
    OBPersistentStoreSaveError = 134030,
    OBCoreDataError = 134060,
    OBPersistentStoreOperationError = 134070,
    OBPersistentStoreOpenError = 134080,
    OBPersistentStoreIncompatibleVersionHashError = 134100,
    OBMigrationError = 134110,
    OBMigrationMissingSourceModelError = 134130,
    OBMigrationMissingMappingModelError = 134140,
};

// Several errors at once: an array of OBError under this key.
inline constexpr std::string_view OBDetailedErrorsKey = "OBDetailedErrorsKey";
inline constexpr std::string_view OBValidationObjectErrorKey = "OBValidationObjectErrorKey";
inline constexpr std::string_view OBValidationKeyErrorKey = "OBValidationKeyErrorKey";
inline constexpr std::string_view OBValidationValueErrorKey = "OBValidationValueErrorKey";
// The objects whose save conflicted with changes in the store.
inline constexpr std::string_view OBPersistentStoreSaveConflictsErrorKey = "OBPersistentStoreSaveConflictsErrorKey";
// What SQLite said: its result code (number) and message.
inline constexpr std::string_view OBSQLiteErrorCodeKey = "OBSQLiteErrorCode";
inline constexpr std::string_view OBSQLiteErrorMessageKey = "OBSQLiteErrorMessage";

// An error of the store's domain with a description, and further user info.
Ref<OBError> obPersistenceError(int64_t code, std::string description, OBDictionary userInfo = {});
