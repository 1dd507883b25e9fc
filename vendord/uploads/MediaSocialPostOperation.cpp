/*
 * Carries one social post from stored or caller-filled fields to a single JSON request and reports
 * what came of it. The fields are filled first, either from an entity or by hand, and run() then
 * builds the body, encodes it, looks up the address in the URL bag and sends the request as a
 * sub-operation. Each way out of run() goes through finish(), which records the error and success
 * and hands over the response. The lock covers just the user agent and the result block; the other
 * fields are read without it, so they must be set before the operation is queued.
 */
#include "vendord/uploads/MediaSocialPostOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/uploads/MediaSocialPostEntity.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(MediaSocialPostOperation);

namespace {

// Null, numbers and other non-strings become an empty string, which the code below treats as "not
// given".
std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

// Leaves the key out altogether instead of sending an empty string.
void setIfPresent(OBDictionary& d, const char* key, const std::string& value) {
    if (!value.empty()) d.set(key, OBValue(value));
}

// Answers with these statuses still carry the service's own account of the failure.
bool passesThrough(int64_t status) { return status == 409 || status == 500 || status == 502; }

}  // namespace

// The status poll builds its agent here too, so a post and its polls present themselves alike for
// the same application.
std::string MediaSocialUserAgentForBundleIdentifier(const std::string& bundleIdentifier) {
    return VSDevice::currentDevice()->userAgentWithBundleIdentifier_version(bundleIdentifier, "1.0");
}

// Copies what the post needs out of the entity, so that run() works from the operation's own
// fields and does not go back to the entity.
Ref<MediaSocialPostOperation> MediaSocialPostOperation::initWithPostEntity(MediaSocialPostEntity* entity) {
    Ref<MediaSocialPostOperation> operation = adopt(new MediaSocialPostOperation());
    // Values are read back by position, so this list and the row indices below must change
    // together: row[5] is source_app and row[6] is creation_time.
    OBArray row = entity->getValues_forProperties(
        {"account_id", "author_id", "author_type", "is_attributed", "message", "source_app", "creation_time"});
    // Kept as a value, not a string, so that the owner entry sends it in its original type and a
    // null can mean "no account".
    operation->accountID = row[0];
    operation->authorID = stringOf(row[1]);
    operation->authorType = stringOf(row[2]);
    operation->isAttributed = row[3].boolValue();
    operation->text = stringOf(row[4]);
    operation->createTime = row[6].doubleValue();
    operation->postIdentifier = entity->persistentID();
    operation->attachments = entity->uploadedAttachments();
    operation->contentItems = entity->contentItems();
    operation->externalServiceDestinations = entity->externalServiceDestinations();
    // Without a source application the agent stays empty, and run() then sets none on either the
    // bag context or the request.
    if (row[5].isString()) operation->_userAgent = MediaSocialUserAgentForBundleIdentifier(row[5].string());
    return operation;
}

std::string MediaSocialPostOperation::userAgent() const {
    std::lock_guard g(_lock);
    return _userAgent;
}

void MediaSocialPostOperation::setUserAgent(std::string agent) {
    std::lock_guard g(_lock);
    _userAgent = std::move(agent);
}

MediaSocialPostOperation::ResultBlock MediaSocialPostOperation::resultBlock() const {
    std::lock_guard g(_lock);
    return _resultBlock;
}

void MediaSocialPostOperation::setResultBlock(ResultBlock block) {
    std::lock_guard g(_lock);
    _resultBlock = std::move(block);
}

// Describes one attachment for the "content" list. Optional texts are dropped when empty, while
// contentTokenType and uploadTimestamp are set for every attachment.
OBDictionary MediaSocialPostOperation::_attachmentDictionaryWithAttachment(const MediaSocialPostAttachment& a) const {
    OBDictionary d;
    setIfPresent(d, "albumId", a.albumIdentifier);
    setIfPresent(d, "contentToken", a.assetToken);
    // An attachment without a token type is sent as "AssetToken".
    d.set("contentTokenType", OBValue(a.assetTokenType.empty() ? std::string("AssetToken") : a.assetTokenType));
    setIfPresent(d, "category", a.categoryName);
    setIfPresent(d, "description", a.attachmentDescription);
    setIfPresent(d, "title", a.title);
    if (a.isExplicitContent) d.set("parentalAdvisoryType", OBValue("Explicit"));
    // The author takes precedence; the account stands in only when there is no author, and is
    // written as a string here, so account 123 becomes "123".
    if (!authorID.empty()) d.set("artistVeskId", OBValue(authorID));
    else if (!accountID.isNull()) d.set("artistVeskId", OBValue(accountID.stringValue()));
    // Artists without an identifier are skipped, and the key is left out if none remain.
    OBArray artists;
    for (const MediaSocialPostArtist& artist : a.artists)
        if (!artist.identifier.empty()) artists.emplace_back(artist.identifier);
    if (!artists.empty()) d.set("allArtistVeskIds", OBValue(std::move(artists)));
    // Songs and sound bites share the request type "Audio" and are told apart by audioType. An
    // attachment of another type than these four gets no requestType.
    switch (a.attachmentType()) {
        case VSVMediaSocialAttachmentTypeSong:
            d.set("audioType", OBValue("Song"));
            d.set("requestType", OBValue("Audio"));
            break;
        case VSVMediaSocialAttachmentTypeImage: d.set("requestType", OBValue("Image")); break;
        case VSVMediaSocialAttachmentTypeSoundBite:
            d.set("audioType", OBValue("SoundBite"));
            d.set("requestType", OBValue("Audio"));
            break;
        case VSVMediaSocialAttachmentTypeVideo: {
            char frame[32];
            // Rounds to a whole number without decimals, so 12.4 becomes "12". The size argument
            // keeps a very large value from overrunning the buffer.
            std::snprintf(frame, sizeof frame, "%.0f", a.previewFrameTime);
            d.set("previewFrameTimeCode", OBValue(frame));
            d.set("requestType", OBValue("Video"));
            d.set("videoType", OBValue("VideoClip"));
            break;
        }
        default: break;
    }
    // A cover image is not a content entry of its own: its tokens are folded into the parent's
    // entry. Unlike contentTokenType, a missing cover token type gets no default.
    if (const MediaSocialPostAttachment* cover = a.childForRelationship(VSVMediaSocialPostAttachmentRelationshipCoverImage)) {
        setIfPresent(d, "coverArtToken", cover->assetToken);
        setIfPresent(d, "coverArtTokenType", cover->assetTokenType);
    }
    // Seconds become milliseconds, with the fraction dropped before multiplying: 1700000000.75
    // gives 1700000000000, not 1700000000750.
    d.set("uploadTimestamp", OBValue(int64_t(std::trunc(a.uploadTime)) * 1000));
    return d;
}

// Translates one sharing destination into the service's form. The access token is copied for every
// kind of destination, but only if it is a string.
OBDictionary MediaSocialPostOperation::_externalServiceDictionaryWithDestination(const OBValue& destination) {
    namespace K = VSVMediaSocialItemKey;
    OBDictionary d;
    if (destination[K::AccessToken].isString()) d.set("accessToken", destination[K::AccessToken]);
    // Returns early so that page keys are not looked at for Twitter; any other service identifier
    // goes on to the Facebook types below.
    if (stringOf(destination[K::ServiceIdentifier]) == VSVMediaSocialPostExternalServiceTwitter) {
        d.set("type", OBValue("twitter"));
        return d;
    }
    // Either a page identifier or a page token is enough to make this a page post; with neither it
    // goes to the wall.
    bool page = false;
    if (destination[K::PageIdentifier].isString()) d.set("pageId", destination[K::PageIdentifier]), page = true;
    if (destination[K::PageAccessToken].isString()) d.set("pageToken", destination[K::PageAccessToken]), page = true;
    d.set("type", OBValue(page ? "facebook_page" : "facebook_wall"));
    return d;
}

// Builds the body afresh from the current fields on each call and leaves out keys that have
// nothing to say.
OBDictionary MediaSocialPostOperation::_requestBodyDictionary() const {
    // The identifier travels as decimal text, so 77 is sent as "77".
    OBDictionary body{{"client_post_id", OBValue(std::to_string(postIdentifier))}};
    if (!text.empty()) body.set("shareText", OBValue(text));
    // An author counts only with both identifier and type. Otherwise the account becomes the owner
    // with the user type, and with no account either there is no owner key.
    if (!authorID.empty() && !authorType.empty())
        body.set("owner", OBValue::dictionary({{"id", authorID}, {"type", authorType}}));
    else if (!accountID.isNull())
        body.set("owner", OBValue::dictionary({{"id", accountID}, {"type", OBValue(VSVMediaSocialPostAuthorTypeUser)}}));
    OBArray content;
    for (const Ref<MediaSocialPostAttachment>& attachment : attachments) content.emplace_back(_attachmentDictionaryWithAttachment(*attachment));
    if (!content.empty()) body.set("content", OBValue(std::move(content)));
    // Unlike the upload timestamp, this keeps milliseconds: 1.5 seconds becomes 1500. Zero or a
    // negative time means unset and is not sent.
    if (createTime > 0) body.set("createTime", OBValue(int64_t(std::floor(createTime * 1000))));
    if (isAttributed) body.set("isAttributed", OBValue(true));
    // Each content item yields an entry, even one that lacks an identifier or a type.
    OBArray targets;
    for (const OBValue& item : contentItems) {
        OBDictionary target;
        if (item[VSVMediaSocialItemKey::Identifier].isString()) target.set("id", item[VSVMediaSocialItemKey::Identifier]);
        if (item[VSVMediaSocialItemKey::Type].isString()) target.set("type", item[VSVMediaSocialItemKey::Type]);
        targets.emplace_back(std::move(target));
    }
    // The shape depends on the count: one target is sent as a plain dictionary, several as an
    // array, and none leaves the key out.
    if (targets.size() == 1) body.set("target", targets[0]);
    else if (targets.size() > 1) body.set("target", OBValue(std::move(targets)));
    OBArray shareTo;
    for (const OBValue& destination : externalServiceDestinations) shareTo.emplace_back(_externalServiceDictionaryWithDestination(destination));
    if (!shareTo.empty()) body.set("shareTo", OBValue(std::move(shareTo)));
    return body;
}

// Common end of run(). The operation's error and success and the response's error are all set
// before the block is called, so the block sees the final state.
void MediaSocialPostOperation::finish(const Ref<MediaSocialPostResponse>& response, const Ref<OBError>& error, bool success) {
    setError(error);
    setSuccess(success);
    response->error = error;
    // The block is taken out under the lock but called after it is released, because a block that
    // used this operation's locked accessors would otherwise deadlock on the non-recursive mutex.
    // Clearing the member means the block is called at most once and what it captured is not held
    // on to.
    ResultBlock block;
    {
        std::lock_guard g(_lock);
        block = std::move(_resultBlock);
        _resultBlock = nullptr;
    }
    if (block) block(response.get());
}

void MediaSocialPostOperation::run() {
    Ref<MediaSocialPostResponse> response = MediaSocialPostResponse::init();
    // Set before anything can fail, so that a failed response still tells which post it belongs
    // to.
    response->postIdentifier = postIdentifier;
    Ref<OBError> encodingError;
    // Encoding comes first, so a post that cannot be written as JSON ends here before the bag is
    // loaded or a request is made.
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(_requestBodyDictionary()), 0, &encodingError);
    if (!json) {
        VSDebugLog(1, "MediaSocialPostOperation: Could not encode message: %@", OBValue(encodingError));
        return finish(response, encodingError, false);
    }
    // One copy serves both the bag context and the request, so the two agree even if the agent is
    // changed meanwhile.
    std::string agent = userAgent();
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    if (!agent.empty()) context->setUserAgent(agent);
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), &error);
    OBValue endpoints = bag ? bag->valueForKey(VSVURLBagKeyVeltrune) : OBValue();
    // A bag that did not load and a bag without this address end the same way, with VSErrorNoURL.
    if (!endpoints["createSocialPost"].isString()) {
        VSDebugLog(1, "MediaSocialPostOperation: No URL to create social post");
        return finish(response, VSError(VSErrorNoURL), false);
    }
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(endpoints["createSocialPost"].string());
    properties->setHTTPBody(OBValue(std::move(*json)));
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
    if (!agent.empty()) properties->setUserAgent(agent);
    properties->setMelodexStoreRequest(true);
    VSVAddMediaSocialHeadersToURLRequestProperties(properties.get());
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    request->setDataProvider(provider.get());
    request->setLoadsHTTPFailures(true);
    VSDebugLog(2, "MediaSocialPostOperation: Sending post with identifier: %@", postIdentifier);
    bool ran = runSubOperation(request.get(), &error);
    // Zero stands for "no response", which the range check below counts as a failure.
    int64_t status = request->response() ? request->response()->statusCode() : 0;
    // A status outside 200 to 299 fails the post unless its body is worth reading. A 404 becomes
    // VSErrorUploadFailed with 404 in its user info, whereas a 409 goes on to have its answer
    // parsed below.
    if (ran && (status < 200 || status > 299) && !passesThrough(status)) {
        ran = false;
        error = VSErrorBySettingUserInfoValue(VSError(VSErrorUploadFailed).get(), VSVMediaSocialHTTPStatusCodeKey, OBValue(status));
    }
    // After a failure the output stays null, so the response is not filled from it and keeps its
    // initial failed result.
    OBValue output = ran ? request->output() : OBValue();
    if (ran && output.isDictionary()) {
        if (output["status"].isString() && output["status"].string() == "error") {
            VSDebugLog(1, "MediaSocialPostOperation: Post failed with error: %@", output["error"]);
            error = VSError(VSErrorUnknown);
        }
        // Goes in before the dictionary is parsed, because the parsing reads statusCode when it
        // classifies an error.
        response->statusCode = status;
        response->setValuesWithResponseDictionary(output.dictionary());
    }
    finish(response, error, ran);
}

void MediaSocialPostOperation::obRegister(OBRegistry& r) { r.def<MediaSocialPostOperation, VIOperation>("MediaSocialPostOperation"); }
