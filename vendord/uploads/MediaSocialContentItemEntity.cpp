#include "vendord/uploads/MediaSocialContentItemEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/uploads/UploadsEntityDescription.h"

OB_REGISTERS(MediaSocialContentItemEntity);

const VSSQLiteEntityDescription* MediaSocialContentItemEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = UploadsEntityDescription<MediaSocialContentItemEntity>(
        "MediaSocialContentItemEntity", "content_item", {"pid", "post_id", "item_id", "type"});
    return description;
}

OBDictionary MediaSocialContentItemEntity::newEntityValuesWithMediaSocialPostItem(const OBValue& item) {
    OBDictionary values;
    const OBValue& identifier = item[VSVMediaSocialItemKey::Identifier];
    const OBValue& type = item[VSVMediaSocialItemKey::Type];
    if (identifier.isString() || identifier.isNumber()) values.set("item_id", OBValue(identifier.stringValue()));
    if (type.isString()) values.set("type", type);
    return values;
}

void MediaSocialContentItemEntity::obRegister(OBRegistry& r) {
    r.def<MediaSocialContentItemEntity, VSSQLiteEntity>("MediaSocialContentItemEntity");
}
