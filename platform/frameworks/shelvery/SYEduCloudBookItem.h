#pragma once
// One course-material book the course container knows, by its permlink: the
// library asset it became and the cover the library drew for it, and, for a book
// whose file lies in the course container of Skyvault, the file's path (logical:
// the placeholder's item for a book not on the device), author and book type.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBRegistry;

class SYEduCloudBookItem : public OBObject {
public:
    static Ref<SYEduCloudBookItem> makeWithPermlink(std::string permlink);
    static Ref<SYEduCloudBookItem> makeWithDictionary(const std::string& permlink, const OBValue& stored);

    const std::string& permlink() const noexcept { return _permlink; }
    const std::string& melodexuAssetID() const noexcept { return _melodexuAssetID; }
    void setMelodexuAssetID(std::string id) { _melodexuAssetID = std::move(id); }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const OBData& cloudCoverImageData() const noexcept { return _cloudCoverImageData; }
    void setCloudCoverImageData(OBData data) { _cloudCoverImageData = std::move(data); }
    // Host path of the book's file in the course container; "" for a book with no file there.
    const std::string& path() const noexcept { return _path; }
    void setPath(std::string path) { _path = std::move(path); }
    const std::string& author() const noexcept { return _author; }
    void setAuthor(std::string author) { _author = std::move(author); }
    int64_t bookType() const noexcept { return _bookType; }
    void setBookType(int64_t type) { _bookType = type; }

    OBDictionary dictionaryRepresentation() const;
    static void obRegister(OBRegistry&);

private:
    explicit SYEduCloudBookItem(std::string permlink) : _permlink(std::move(permlink)) {}
    std::string _permlink;
    std::string _melodexuAssetID;
    std::string _title;
    OBData _cloudCoverImageData;
    std::string _path;
    std::string _author;
    int64_t _bookType = 0;
};
