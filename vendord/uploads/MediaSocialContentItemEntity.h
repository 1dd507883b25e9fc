#pragma once
// One catalogue item a post names ("content_item" of the uploads database).

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

class OBRegistry;

class MediaSocialContentItemEntity : public VSSQLiteEntityOf<MediaSocialContentItemEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // "item_id" and "type" of an item ({identifier, type}), each when present.
    static OBDictionary newEntityValuesWithMediaSocialPostItem(const OBValue& item);
    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<MediaSocialContentItemEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
