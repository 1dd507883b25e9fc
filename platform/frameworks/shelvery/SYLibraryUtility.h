#pragma once
// A book's own identifier, read from its folder: the key the book database
// gives the book, so that the library and the reader name a book alike.
// The store id from the book's "MelodexMetadata.plist" when allowed; else the
// package's unique identifier without a leading "urn:<name>:" (one that
// cannot serve as a host name gives "id-" and 32 hexadecimal digits of its
// SHA-256); with hashing, a book that cannot say who it is gets the MD5 of
// its folder's path. The package is read as warily as the book model reads
// it: no links or special files, no entities, no network, bounded sizes.

#include "platform/core/OBObject.h"

#include <string>

class OBError;
class OBRegistry;

inline constexpr std::string_view SYLibraryUtilityErrorDomain = "SYLibraryUtilityErrorDomain";
enum SYLibraryUtilityError : int64_t {
    SYLibraryUtilityErrorNoPath = 1,
    SYLibraryUtilityErrorNoIdentifier = 2,  // the book names no identifier (and hashing was not allowed)
};

class SYLibraryUtility : public OBObject {
public:
    // "identifierFromBookPath:allowHash:allowStoreID:error:"; "" with the error when there is none.
    static std::string identifierFromBookPath_allowHash_allowStoreID_error(const std::string& path, bool allowHash,
                                                                           bool allowStoreID, Ref<OBError>* outError);
    // "identifierFromBookPath:error:": store ids allowed, no hashing.
    static std::string identifierFromBookPath_error(const std::string& path, Ref<OBError>* outError);

    // The package's unique identifier as written; "" when the package cannot be read safely.
    static std::string packageUniqueIdentifierAtPath(const std::string& path);
    // The store id "MelodexMetadata.plist" names for the book (inside a folder, beside a file); "" without.
    static std::string storeIDFromMetadataAtPath(const std::string& path);
    // The database key of a unique identifier.
    static std::string databaseKeyFromUniqueIdentifier(const std::string& uniqueIdentifier);

    static void obRegister(OBRegistry&);
};
