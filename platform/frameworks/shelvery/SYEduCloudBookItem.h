#pragma once
// One course-material book the course container knows, by its permlink: the
// library asset it became and the cover the library drew for it.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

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

    OBDictionary dictionaryRepresentation() const;
    static void obRegister(OBRegistry&);

private:
    explicit SYEduCloudBookItem(std::string permlink) : _permlink(std::move(permlink)) {}
    std::string _permlink;
    std::string _melodexuAssetID;
    std::string _title;
    OBData _cloudCoverImageData;
};
