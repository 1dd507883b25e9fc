/*
 * Reads three strings from a book's record and writes the library's strings back, each time inside
 * a block that the info source calls with the book. An empty string counts as nothing known in
 * both directions: it is left out of the answer and does not overwrite a stored value. Despite the
 * class name no book data is kept here, so each call goes to the source.
 */
#include "app/reader/bookmodel/DXAssetMetadataCache.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAssetMetadataCache);

Ref<DXAssetMetadataCache> DXAssetMetadataCache::make() { return adopt(new DXAssetMetadataCache(nullptr)); }

Ref<DXAssetMetadataCache> DXAssetMetadataCache::makeWithInfoSource(DXEpubInfoSource* source) {
    return adopt(new DXAssetMetadataCache(source));
}

DXEpubInfoSource* DXAssetMetadataCache::source() const {
    // The shared source is looked up at each use, so an object made without a source does not
    // touch the shared one when it is created.
    return _source ? _source.get() : DXEpubInfoSource::sharedInstance();
}

OBDictionary DXAssetMetadataCache::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(
    const std::string& assetID) {
    OBDictionary answer;
    // The block fills answer by reference, so it has to finish before the call returns. With no
    // record for the ID the answer stays empty.
    source()->readableBookInfoForDatabaseKey_sync_block(assetID, [&](DXBookInfo* book) {
        if (!book) return;
        // Only the first pair names its type; the list takes its element type from it.
        for (auto [key, value] : {std::pair<const char*, std::string>{"coverWritingMode", book->coverWritingModeString()},
                                  {"language", book->bookLanguage()},
                                  {"pageProgressionDirection", book->pageProgressionDirection()}})
            if (!value.empty()) answer.set(key, value);
    });
    return answer;
}

void DXAssetMetadataCache::saveTitle_author_genre_language_pageProgressionDirection_forAssetID(
    const std::string& title, const std::string& author, const std::string& genre, const std::string& language,
    const std::string& pageProgressionDirection, const std::string& assetID) {
    source()->writableBookInfoForDatabaseKey_sync_block(assetID, [&](DXBookInfo* book) {
        if (!book) return;
        // A value equal to the stored one calls no setter, so saving the same strings twice
        // changes nothing the second time.
        auto differs = [](const std::string& given, const std::string& stored) { return !given.empty() && given != stored; };
        // The sort title is rewritten only along with a changed title; when the title is the same,
        // a different sort title already stored stays.
        if (differs(title, book->bookTitle())) {
            book->setBookTitle(title);
            book->setSortTitle(title);
        }
        if (differs(author, book->bookAuthor())) {
            book->setBookAuthor(author);
            book->setSortAuthor(author);
        }
        if (differs(genre, book->genre())) book->setGenre(genre);
        if (differs(pageProgressionDirection, book->pageProgressionDirection()))
            book->setPageProgressionDirection(pageProgressionDirection);
        if (differs(language, book->bookLanguage())) book->setBookLanguage(language);
    });
}

void DXAssetMetadataCache::obRegister(OBRegistry& r) { r.def<DXAssetMetadataCache, OBObject>("DXAssetMetadataCache"); }
