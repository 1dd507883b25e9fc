/*
 * Converts a course book to and from the dictionary the container stores under its permlink. Only
 * the asset ID, title and cover go into it: the permlink is the key, and the path, author and book
 * type are left out, so an item made from a dictionary starts without them.
 */
#include "SYEduCloudBookItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(SYEduCloudBookItem);

Ref<SYEduCloudBookItem> SYEduCloudBookItem::makeWithPermlink(std::string permlink) {
    return adopt(new SYEduCloudBookItem(std::move(permlink)));
}

Ref<SYEduCloudBookItem> SYEduCloudBookItem::makeWithDictionary(const std::string& permlink, const OBValue& stored) {
    auto item = makeWithPermlink(permlink);
    // Stored by another version or damaged: wrong kinds are left out.
    if (stored["melodexuAssetID"].isString()) item->_melodexuAssetID = stored["melodexuAssetID"].string();
    if (stored["title"].isString()) item->_title = stored["title"].string();
    if (stored["cloudCoverImageData"].isData()) item->_cloudCoverImageData = stored["cloudCoverImageData"].data();
    return item;
}

OBDictionary SYEduCloudBookItem::dictionaryRepresentation() const {
    // Empty fields get no key and read back as their empty defaults. An item with just a title
    // gives one key; a new item gives an empty dictionary, which once saved still makes its
    // permlink known.
    OBDictionary d;
    if (!_melodexuAssetID.empty()) d.set("melodexuAssetID", _melodexuAssetID);
    if (!_title.empty()) d.set("title", _title);
    if (_cloudCoverImageData.length()) d.set("cloudCoverImageData", _cloudCoverImageData);
    return d;
}

void SYEduCloudBookItem::obRegister(OBRegistry& r) {
    r.def<SYEduCloudBookItem, OBObject>("SYEduCloudBookItem")
        .exposed("permlink", &SYEduCloudBookItem::permlink)
        .exposed("melodexuAssetID", &SYEduCloudBookItem::melodexuAssetID)
        .exposed("setMelodexuAssetID:", &SYEduCloudBookItem::setMelodexuAssetID)
        .exposed("cloudCoverImageData", &SYEduCloudBookItem::cloudCoverImageData)
        .exposed("setCloudCoverImageData:", &SYEduCloudBookItem::setCloudCoverImageData)
        .exposed("path", &SYEduCloudBookItem::path)
        .exposed("author", &SYEduCloudBookItem::author)
        .exposed("bookType", &SYEduCloudBookItem::bookType);
}
