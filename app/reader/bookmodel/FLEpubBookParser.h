#pragma once
// The EPUB parser: reads the unpacked book at its record's bundle path (see
// FLEpubBook) and writes what it read into the record: metadata, display
// options, documents with their media overlays, the table of contents,
// landmarks and printed pages, the obfuscated fonts, the fixed-layout page
// size, and the book's cached data ("tocCfiIdMap"). A book that cannot be read
// leaves its record as it was.

#include "app/reader/bookmodel/FLBookParser.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

struct FLEpubBook;

inline constexpr std::string_view FLEpubBookParserTocCfiIdMapKey = "tocCfiIdMap";

class FLEpubBookParser : public FLBookParser {
public:
    static Ref<FLEpubBookParser> makeWithBook(DXBookInfo* book);

    // The version this parser writes; a record of another version is parsed again.
    static constexpr std::string_view kParserVersion = "FLEpubBookParser 1";
    // The page size of a fixed-layout book none of whose pages says it.
    static constexpr int64_t kDefaultFixedLayoutWidth = 1024;
    static constexpr int64_t kDefaultFixedLayoutHeight = 768;

    // "cachedDataForBookDatabaseKey:cacheKey:": the value under the key in the
    // book's cached-data property list, read from its file on every call; null
    // when there is none.
    static OBValue cachedDataForBookDatabaseKey_cacheKey(const std::string& databaseKey, const std::string& cacheKey);
    // The cached-data file of a key: "<Caches>/FLEpubBookParser/<key as file name>.plist"; empty for an invalid key.
    static std::string cachedDataPathForBookDatabaseKey(const std::string& databaseKey);
    static void removeCachedDataForBookDatabaseKey(const std::string& databaseKey);
    // Whether the cached data is held in memory for the process instead of in its file: for a run
    // whose books are parsed into a database held in memory and thrown away at its end, whose
    // cached data would only be written, synced and removed again. Off unless set.
    static void setKeepsCachedDataInMemory(bool inMemory);

    // "recomputeFixedLayoutDimensionsForBook:": for a fixed-layout book whose
    // width or height is 0, the viewport of the first document, then of each
    // document in order until both are known; else 1024 × 768.
    static void recomputeFixedLayoutDimensionsForBook(DXBookInfo* book);

    static void obRegister(OBRegistry&);

private:
    explicit FLEpubBookParser(DXBookInfo* book) : FLBookParser(book) {}
    int64_t impl_parse(bool force);
    std::string impl_parserVersion() { return std::string(kParserVersion); }
    void store(const FLEpubBook& contents);
    void writeCachedData(const FLEpubBook& contents);
};
