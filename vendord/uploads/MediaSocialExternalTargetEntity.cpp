#include "vendord/uploads/MediaSocialExternalTargetEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/uploads/DirectUploadSecretBox.h"
#include "vendord/uploads/UploadsEntityDescription.h"

OB_REGISTERS(MediaSocialExternalTargetEntity);

namespace {

void setSealed(OBDictionary& values, const char* column, const OBValue& token) {
    if (!token.isString()) return;
    if (auto sealed = DirectUploadSecretBox::seal(token.string())) values.set(column, OBValue(std::move(*sealed)));
}

void setOpened(OBDictionary& destination, std::string_view key, const OBValue& stored) {
    if (auto token = DirectUploadSecretBox::open(stored)) destination.set(std::string(key), OBValue(std::move(*token)));
}

}  // namespace

const VSSQLiteEntityDescription* MediaSocialExternalTargetEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = UploadsEntityDescription<MediaSocialExternalTargetEntity>(
        "MediaSocialExternalTargetEntity", "external_target",
        {"pid", "access_token", "page_access_token", "page_id", "post_id", "service_type"});
    return description;
}

OBDictionary MediaSocialExternalTargetEntity::newEntityValuesWithMediaSocialExternalDestination(const OBValue& destination) {
    OBDictionary values;
    setSealed(values, "access_token", destination[VSVMediaSocialItemKey::AccessToken]);
    setSealed(values, "page_access_token", destination[VSVMediaSocialItemKey::PageAccessToken]);
    const OBValue& page = destination[VSVMediaSocialItemKey::PageIdentifier];
    if (page.isString()) values.set("page_id", page);
    const OBValue& service = destination[VSVMediaSocialItemKey::ServiceIdentifier];
    int64_t type = MediaSocialExternalServiceTypeOther;
    if (service.isString() && service.string() == VSVMediaSocialPostExternalServiceFacebook)
        type = MediaSocialExternalServiceTypeFacebook;
    else if (service.isString() && service.string() == VSVMediaSocialPostExternalServiceTwitter)
        type = MediaSocialExternalServiceTypeTwitter;
    values.set("service_type", OBValue(type));
    return values;
}

OBValue MediaSocialExternalTargetEntity::externalDestination() {
    OBArray row = getValues_forProperties({"access_token", "page_access_token", "page_id", "service_type"});
    OBDictionary destination;
    setOpened(destination, VSVMediaSocialItemKey::AccessToken, row[0]);
    setOpened(destination, VSVMediaSocialItemKey::PageAccessToken, row[1]);
    if (row[2].isString()) destination.set(std::string(VSVMediaSocialItemKey::PageIdentifier), row[2]);
    int64_t type = row[3].longLongValue();
    if (type == MediaSocialExternalServiceTypeFacebook)
        destination.set(std::string(VSVMediaSocialItemKey::ServiceIdentifier), OBValue(VSVMediaSocialPostExternalServiceFacebook));
    else if (type == MediaSocialExternalServiceTypeTwitter)
        destination.set(std::string(VSVMediaSocialItemKey::ServiceIdentifier), OBValue(VSVMediaSocialPostExternalServiceTwitter));
    return OBValue(std::move(destination));
}

void MediaSocialExternalTargetEntity::obRegister(OBRegistry& r) {
    r.def<MediaSocialExternalTargetEntity, VSSQLiteEntity>("MediaSocialExternalTargetEntity");
}
