#pragma once
// The fields of an asset record, listed once: the record protocol, the
// library asset's stored attributes and the snapshots the library merges are
// all made from these lists. Each row: kind, the C++ getter, the stored key.
//   String std::string · URL Ref<OBURL> · Bool bool · Int64 int64_t ·
//   Int16 int16_t · UInt64 uint64_t · Number OBValue · Date std::optional<OBDate>

#define FL_ASSET_REQUIRED_FIELDS(X)                                          \
    X(String, accountID, "accountID")                                        \
    X(String, assetID, "assetID")                                            \
    X(String, storeID, "storeID")                                            \
    X(String, temporaryAssetID, "temporaryAssetID")                          \
    X(String, author, "author")                                              \
    X(String, sortAuthor, "sortAuthor")                                      \
    X(String, title, "title")                                                \
    X(String, sortTitle, "sortTitle")                                        \
    X(URL, url, "url")                                                       \
    X(String, genre, "genre")                                                \
    X(String, dataSourceIdentifier, "dataSourceIdentifier")                  \
    X(Bool, isSample, "sample")                                              \
    X(Bool, isProof, "proof")                                                \
    X(Bool, isCompressed, "compressed")                                      \
    X(Bool, isLocked, "locked")                                              \
    X(Bool, isEphemeral, "ephemeral")                                        \
    X(Int64, generation, "generation")                                       \
    X(Int64, fileSize, "fileSize")                                           \
    X(Int16, contentType, "contentType")                                     \
    X(Int16, state, "state")                                                 \
    X(Number, isExplicit, "isExplicit")                                      \
    X(Date, dataSourceInsertionDate, "dataSourceInsertionDate")              \
    X(Date, releaseDate, "releaseDate")                                      \
    X(Date, purchaseDate, "purchaseDate")                                    \
    X(Date, expectedDate, "expectedDate")                                    \
    X(Date, lastOpenDate, "lastOpenDate")                                    \
    X(Date, updateDate, "updateDate")                                        \
    X(Bool, shouldDisableOptimizeSpeed, "shouldDisableOptimizeSpeed")        \
    X(Bool, shouldDisableTouchEmulation, "shouldDisableTouchEmulation")      \
    X(Int16, desktopSupportLevel, "desktopSupportLevel")                     \
    X(String, scrollDirection, "scrollDirection")                            \
    X(Int64, pageCount, "pageCount")                                         \
    X(Int64, rating, "rating")                                               \
    X(Number, versionNumber, "versionNumber")                                \
    X(String, versionNumberHumanReadable, "versionNumberHumanReadable")      \
    X(String, bookDescription, "bookDescription")                            \
    X(String, comments, "comments")                                          \
    X(String, kind, "kind")                                                  \
    X(String, year, "year")                                                  \
    X(String, grouping, "grouping")                                          \
    X(Bool, computedRating, "computedRating")                                \
    X(Int64, metadataMigrationVersion, "metadataMigrationVersion")           \
    X(Bool, isDevelopment, "development")

// Optional fields: read only from a record whose class answers the getter.
#define FL_ASSET_OPTIONAL_FIELDS(X)                    \
    X(UInt64, storeFrontID, "storeFrontID")            \
    X(Number, assetIsHidden, "assetIsHidden")          \
    X(Number, seriesIsHidden, "seriesIsHidden")        \
    X(Number, seriesIsCloudOnly, "seriesIsCloudOnly")  \
    X(String, sequenceDisplayName, "sequenceDisplayName") \
    X(String, seriesID, "seriesID")                    \
    X(Number, seriesSortKey, "seriesSortKey")          \
    X(URL, permlink, "permlink")
