/*
 * Gathers what a transfer needs from an upload row into an object of plain values, so later steps
 * can work without the entity. The account comes from the caller or, failing that, from the
 * upload's post.
 */
#include "vendord/uploads/DirectUploadRequest.h"

#include "platform/core/OBRuntime.h"
#include "vendord/uploads/DirectUploadEntity.h"
#include "vendord/uploads/MediaSocialPostEntity.h"

OB_REGISTERS(DirectUploadRequest);

namespace {
std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }
}  // namespace

Ref<DirectUploadRequest> DirectUploadRequest::initWithEntity_accountIdentifier(DirectUploadEntity* entity,
                                                                               const OBValue& accountIdentifier) {
    Ref<DirectUploadRequest> request = init();
    // Read in one call; the indexes below follow this order, with post_id at 3.
    OBArray row = entity->getValues_forProperties({"asset_url", "parent_upload_id", "parent_relationship_type", "post_id",
                                                   "source_app", "uti"});
    // Stays null when the row holds no text here.
    if (row[0].isString()) request->localAssetURL = OBURL::URLWithString(row[0].string());
    request->databaseIdentifier = entity->persistentID();
    request->parentUploadIdentifier = row[1].longLongValue();
    request->parentRelationshipType = stringOf(row[2]);
    request->sourceApplication = stringOf(row[4]);
    request->UTI = stringOf(row[5]);
    request->accountIdentifier = accountIdentifier;
    // A given account wins. Otherwise an upload with post_id 7, whose post has account_id 42, goes
    // up as account 42; with post_id 0 the account stays null.
    if (accountIdentifier.isNull() && row[3].longLongValue())
        request->accountIdentifier = MediaSocialPostEntity::initWithPersistentID_inDatabase(row[3].longLongValue(), entity->database())
                                         ->valueForProperty("account_id");
    return request;
}

// Copies field by field, so a new field must be added here as well. The URL object itself is
// shared between both requests.
Ref<DirectUploadRequest> DirectUploadRequest::copy() const {
    Ref<DirectUploadRequest> copy = init();
    copy->databaseIdentifier = databaseIdentifier;
    copy->accountIdentifier = accountIdentifier;
    copy->localAssetURL = localAssetURL;
    copy->UTI = UTI;
    copy->parentRelationshipType = parentRelationshipType;
    copy->parentUploadIdentifier = parentUploadIdentifier;
    copy->sourceApplication = sourceApplication;
    return copy;
}

void DirectUploadRequest::obRegister(OBRegistry& r) { r.def<DirectUploadRequest, OBObject>("DirectUploadRequest"); }
