#pragma once
// One media-social post ("post" of the uploads database) with what belongs to
// it: its uploads (attachments and their children), catalogue items and
// external targets. Creation times count seconds since the reference date.

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <vector>

#include "vendord/uploads/DirectUploadEntity.h"
class MediaSocialBulletin;
#include "vendord/uploads/MediaSocialContentItemEntity.h"
#include "vendord/uploads/MediaSocialExternalTargetEntity.h"
#include "vendord/uploads/MediaSocialPostAttachment.h"
class MediaSocialStatusPollRequest;
class OBRegistry;

inline constexpr double MediaSocialPostDefaultPollDuration = 10800;

class MediaSocialPostEntity : public VSSQLiteEntityOf<MediaSocialPostEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // "account_id", "author_id", "author_type", "message" when present; "is_attributed" 1 when attributed.
    static OBDictionary newEntityValuesWithMediaSocialPost(const OBValue& post);

    // Each top-level upload followed by its children.
    std::vector<Ref<DirectUploadEntity>> insertEntitiesForAttachments_withProperties(const OBArray& attachments,
                                                                                    const OBDictionary& properties);
    std::vector<Ref<MediaSocialContentItemEntity>> insertEntitiesForContentItems(const OBArray& items);
    std::vector<Ref<MediaSocialExternalTargetEntity>> insertEntitiesForExternalDestinations(const OBArray& destinations);
    OBArray contentItems();
    OBArray externalServiceDestinations();
    OBArray allUploadPersistentIdentifiers();
    std::vector<Ref<MediaSocialPostAttachment>> uploadedAttachments();

    bool isReadyToSend();
    bool hasActiivtyID();
    bool isOverPollDuration();
    Ref<MediaSocialStatusPollRequest> statusPollRequest();
    // One more poll; the interval and duration only when the interval is above epsilon.
    bool updateWithPollingInterval_pollDuration(double interval, double duration);
    Ref<MediaSocialBulletin> bulletin();
    bool deleteFromDatabase() override;

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<MediaSocialPostEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
    Ref<DirectUploadEntity> insertAttachment(const OBValue& attachment, const OBDictionary& common);
    Ref<VSSQLitePredicate> ownUploadsPredicate() const;
};
