#pragma once
// What the library's asset records ask of the book database: a book's cover
// writing mode, language and page direction, and the library's own title,
// author and other strings written back into the record.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class DXEpubInfoSource;

class DXAssetMetadataCache : public OBObject {
public:
    // "new": on the shared book database.
    static Ref<DXAssetMetadataCache> make();
    static Ref<DXAssetMetadataCache> makeWithInfoSource(DXEpubInfoSource* source);

    // "coverWritingModeLanguageAndPageProgressionDirectionFromAssetID:": "coverWritingMode",
    // "language" and "pageProgressionDirection", each only when the record has it.
    OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string& assetID);
    // "saveTitle:author:genre:language:pageProgressionDirection:forAssetID:": writes
    // each non-empty value that differs from the record's (a title also as the
    // sort title, an author also as the sort author).
    void saveTitle_author_genre_language_pageProgressionDirection_forAssetID(
        const std::string& title, const std::string& author, const std::string& genre, const std::string& language,
        const std::string& pageProgressionDirection, const std::string& assetID);

    static void obRegister(OBRegistry&);

private:
    explicit DXAssetMetadataCache(DXEpubInfoSource* source) : _source(source) {}
    DXEpubInfoSource* source() const;

    Ref<DXEpubInfoSource> _source;
};
