#include "vendord/uploads/MediaSocialPostEntity.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVDirectUpload.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"
#include "vendord/uploads/DirectUploadEntity.h"
#include "vendord/uploads/MediaSocialContentItemEntity.h"
#include "vendord/uploads/MediaSocialExternalTargetEntity.h"
#include "vendord/uploads/MediaSocialPostAttachment.h"
#include "vendord/uploads/MediaSocialStatusPollRequest.h"
#include "vendord/uploads/UploadsEntityDescription.h"

#include <algorithm>
#include <cfloat>
#include <map>

OB_REGISTERS(MediaSocialPostEntity);

namespace {

std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

const char* mediaTypeName(int64_t type) {
    switch (type) {
        case VSVMediaSocialAttachmentTypeSong: return "song";
        case VSVMediaSocialAttachmentTypeImage: return "image";
        case VSVMediaSocialAttachmentTypeSoundBite: return "soundbite";
        case VSVMediaSocialAttachmentTypeVideo: return "video";
        default: return nullptr;
    }
}

// The place a post's bulletin is shown.
constexpr int64_t kBulletinDestinations = 14;

}  // namespace

const VSSQLiteEntityDescription* MediaSocialPostEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = UploadsEntityDescription<MediaSocialPostEntity>(
        "MediaSocialPostEntity", "post",
        {"pid", "account_id", "activity_id", "author_id", "author_type", "creation_time", "failure_count", "is_attributed",
         "is_failed", "message", "poll_count", "poll_interval", "poll_duration", "source_app"});
    return description;
}

OBDictionary MediaSocialPostEntity::newEntityValuesWithMediaSocialPost(const OBValue& post) {
    namespace K = VSVMediaSocialPostKey;
    OBDictionary values;
    if (post[K::AccountIdentifier].isNumber()) values.set("account_id", post[K::AccountIdentifier]);
    if (post[K::AuthorIdentifier].isString()) values.set("author_id", post[K::AuthorIdentifier]);
    if (post[K::AuthorType].isString()) values.set("author_type", post[K::AuthorType]);
    if (post[K::Text].isString()) values.set("message", post[K::Text]);
    if (post[K::IsAttributed].boolValue()) values.set("is_attributed", OBValue(int64_t(1)));
    return values;
}

Ref<DirectUploadEntity> MediaSocialPostEntity::insertAttachment(const OBValue& attachment, const OBDictionary& common) {
    OBDictionary values = DirectUploadEntity::newEntityValuesWithMediaSocialAttachment(attachment);
    for (const auto& [key, value] : common) values.set(key, value);
    Ref<DirectUploadEntity> upload = DirectUploadEntity::initWithPropertyValues_inDatabase(values, database());
    const OBValue& artists = attachment[VSVMediaSocialItemKey::Artists];
    if (upload && artists.isArray() && !artists.array().empty())
        upload->insertEntitiesForArtists_withProperties(artists.array(), {});
    return upload;
}

std::vector<Ref<DirectUploadEntity>> MediaSocialPostEntity::insertEntitiesForAttachments_withProperties(
    const OBArray& attachments, const OBDictionary& properties) {
    OBDictionary common = properties;
    common.set("creation_time", OBValue(OBDate::now().timeIntervalSinceReferenceDate()));
    common.set("post_id", OBValue(persistentID()));
    std::vector<Ref<DirectUploadEntity>> inserted;
    for (const OBValue& attachment : attachments) {
        Ref<DirectUploadEntity> parent = insertAttachment(attachment, common);
        if (!parent) continue;
        inserted.push_back(parent);
        const OBValue& children = attachment[VSVMediaSocialItemKey::ChildAttachments];
        if (!children.isDictionary()) continue;
        for (const auto& [relationship, child] : children.dictionary()) {
            OBDictionary childCommon = common;
            childCommon.set("parent_relationship_type", OBValue(relationship));
            childCommon.set("parent_upload_id", OBValue(parent->persistentID()));
            if (auto upload = insertAttachment(child, childCommon)) inserted.push_back(std::move(upload));
        }
    }
    return inserted;
}

std::vector<Ref<MediaSocialContentItemEntity>> MediaSocialPostEntity::insertEntitiesForContentItems(const OBArray& items) {
    std::vector<Ref<MediaSocialContentItemEntity>> inserted;
    for (const OBValue& item : items) {
        OBDictionary values = MediaSocialContentItemEntity::newEntityValuesWithMediaSocialPostItem(item);
        values.set("post_id", OBValue(persistentID()));
        if (auto entity = MediaSocialContentItemEntity::initWithPropertyValues_inDatabase(values, database()))
            inserted.push_back(std::move(entity));
    }
    return inserted;
}

std::vector<Ref<MediaSocialExternalTargetEntity>> MediaSocialPostEntity::insertEntitiesForExternalDestinations(
    const OBArray& destinations) {
    std::vector<Ref<MediaSocialExternalTargetEntity>> inserted;
    for (const OBValue& destination : destinations) {
        OBDictionary values = MediaSocialExternalTargetEntity::newEntityValuesWithMediaSocialExternalDestination(destination);
        values.set("post_id", OBValue(persistentID()));
        if (auto entity = MediaSocialExternalTargetEntity::initWithPropertyValues_inDatabase(values, database()))
            inserted.push_back(std::move(entity));
    }
    return inserted;
}

OBArray MediaSocialPostEntity::contentItems() {
    OBArray items;
    auto query = MediaSocialContentItemEntity::queryWithDatabase_predicate(
        database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("post_id", persistentID()), {"pid"});
    query->enumeratePersistentIDsAndProperties_usingBlock({"item_id", "type"}, [&](int64_t, const OBArray& row, bool*) {
        OBDictionary item;
        if (row[0].isString()) item.set(std::string(VSVMediaSocialItemKey::Identifier), row[0]);
        if (row[1].isString()) item.set(std::string(VSVMediaSocialItemKey::Type), row[1]);
        items.emplace_back(std::move(item));
    });
    return items;
}

OBArray MediaSocialPostEntity::externalServiceDestinations() {
    OBArray destinations;
    auto query = MediaSocialExternalTargetEntity::queryWithDatabase_predicate(
        database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("post_id", persistentID()), {"pid"});
    for (int64_t pid : query->copyEntityIdentifiers())
        destinations.push_back(MediaSocialExternalTargetEntity::initWithPersistentID_inDatabase(pid, database())->externalDestination());
    return destinations;
}

Ref<VSSQLitePredicate> MediaSocialPostEntity::ownUploadsPredicate() const {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("post_id", persistentID());
}

OBArray MediaSocialPostEntity::allUploadPersistentIdentifiers() {
    OBArray identifiers;
    for (int64_t pid : DirectUploadEntity::queryWithDatabase_predicate(database(), ownUploadsPredicate(), {"creation_time"})
                           ->copyEntityIdentifiers())
        identifiers.emplace_back(pid);
    return identifiers;
}

std::vector<Ref<MediaSocialPostAttachment>> MediaSocialPostEntity::uploadedAttachments() {
    auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {ownUploadsPredicate(),
         VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("state", VSVDirectUploadStateProcessing)});
    auto query = DirectUploadEntity::queryWithDatabase_predicate(database(), predicate, {"is_child", "pid"});
    std::vector<Ref<MediaSocialPostAttachment>> result;
    std::map<int64_t, Ref<MediaSocialPostAttachment>> parents;
    static const std::vector<std::string> properties{"album_id",     "asset_token",     "asset_token_type",
                                                     "category_name", "description",    "is_explicit",
                                                     "parent_upload_id", "parent_relationship_type", "preview_frame_time",
                                                     "title",        "upload_time",     "uti"};
    std::vector<std::pair<int64_t, OBArray>> rows;
    query->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& row, bool*) {
        rows.emplace_back(pid, row);
    });
    for (const auto& [pid, row] : rows) {
        if (!row[1].isString() || row[1].string().empty()) continue;
        Ref<MediaSocialPostAttachment> attachment = MediaSocialPostAttachment::init();
        attachment->albumIdentifier = stringOf(row[0]);
        attachment->assetToken = row[1].string();
        attachment->assetTokenType = stringOf(row[2]);
        attachment->categoryName = stringOf(row[3]);
        attachment->attachmentDescription = stringOf(row[4]);
        attachment->isExplicitContent = row[5].boolValue();
        attachment->previewFrameTime = row[8].doubleValue();
        attachment->title = stringOf(row[9]);
        attachment->uploadTime = row[10].doubleValue();
        attachment->typeIdentifier = stringOf(row[11]);
        for (const OBValue& artist : DirectUploadEntity::initWithPersistentID_inDatabase(pid, database())->artists())
            attachment->artists.push_back({stringOf(artist[VSVMediaSocialItemKey::Identifier]),
                                           stringOf(artist[VSVMediaSocialItemKey::Name])});
        int64_t parent = row[6].longLongValue();
        if (parent == 0) {
            parents[pid] = attachment;
            result.push_back(attachment);
        } else if (row[7].isString()) {
            auto found = parents.find(parent);
            if (found != parents.end()) found->second->addChildAttachment(row[7].string(), attachment);
        }
    }
    return result;
}

bool MediaSocialPostEntity::isReadyToSend() {
    OBArray row = getValues_forProperties({"is_failed", "activity_id"});
    if (row[0].boolValue() || (row[1].isString() && !row[1].string().empty())) return false;
    auto unfinished = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {ownUploadsPredicate(), VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
                                    "state", OBValue(int64_t(VSVDirectUploadStateProcessing)), VSSQLiteComparisonTypeNotEqual)});
    return DirectUploadEntity::queryWithDatabase_predicate(database(), unfinished)->countOfEntities() == 0;
}

bool MediaSocialPostEntity::hasActiivtyID() {
    OBValue activity = valueForProperty("activity_id");
    return activity.isString() && !activity.string().empty();
}

bool MediaSocialPostEntity::isOverPollDuration() {
    OBArray row = getValues_forProperties({"creation_time", "poll_duration"});
    return row[0].doubleValue() + row[1].doubleValue() < OBDate::now().timeIntervalSinceReferenceDate();
}

Ref<MediaSocialStatusPollRequest> MediaSocialPostEntity::statusPollRequest() {
    OBArray row = getValues_forProperties({"account_id", "activity_id", "poll_interval", "source_app", "poll_duration", "creation_time"});
    Ref<MediaSocialStatusPollRequest> request = MediaSocialStatusPollRequest::init();
    request->accountIdentifier = row[0];
    request->activityIdentifier = stringOf(row[1]);
    request->pollingInterval = row[2].doubleValue();
    request->postIdentifier = persistentID();
    request->sourceApplicationIdentifier = stringOf(row[3]);
    request->pollingDuration = row[4].doubleValue();
    request->postCreateTime = row[5].doubleValue();
    return request;
}

bool MediaSocialPostEntity::updateWithPollingInterval_pollDuration(double interval, double duration) {
    OBDictionary values{{"poll_count", OBValue(valueForProperty("poll_count").longLongValue() + 1)}};
    if (interval > DBL_EPSILON) {
        values.set("poll_interval", OBValue(interval));
        values.set("poll_duration", OBValue(duration));
    }
    return setValuesWithDictionary(values);
}

Ref<MediaSocialBulletin> MediaSocialPostEntity::bulletin() {
    std::vector<std::string> names;
    int64_t count = 0;
    DirectUploadEntity::queryWithDatabase_predicate(database(), ownUploadsPredicate(), {"creation_time"})
        ->enumeratePersistentIDsAndProperties_usingBlock({"parent_upload_id", "uti"}, [&](int64_t, const OBArray& row, bool*) {
            if (row[0].longLongValue() != 0) return;
            ++count;
            const char* name = mediaTypeName(VSVMediaSocialAttachmentTypeForTypeIdentifier(stringOf(row[1])));
            if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
        });
    if (count < 1) return nullptr;
    Ref<MediaSocialBulletin> bulletin = MediaSocialBulletin::init();
    bulletin->setDestinations(kBulletinDestinations);
    bulletin->setMediaTypes(std::move(names));
    bulletin->setNumberOfPosts(1);
    return bulletin;
}

bool MediaSocialPostEntity::deleteFromDatabase() {
    return database()->performTransactionWithBlock([&] {
        database()->executeSQL_bindings("DELETE FROM external_target WHERE post_id = ?", {persistentID()});
        // Its items go too: nothing reads them once the post is gone.
        database()->executeSQL_bindings("DELETE FROM content_item WHERE post_id = ?", {persistentID()});
        DirectUploadEntity::queryWithDatabase_predicate(database(), ownUploadsPredicate())->deleteAllEntities();
        return VSSQLiteEntity::deleteFromDatabase();
    });
}

void MediaSocialPostEntity::obRegister(OBRegistry& r) { r.def<MediaSocialPostEntity, VSSQLiteEntity>("MediaSocialPostEntity"); }
