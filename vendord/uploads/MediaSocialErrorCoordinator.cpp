#include "vendord/uploads/MediaSocialErrorCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/frame/UserNotification.h"
#include "vendord/frame/UserNotificationCenter.h"
#include "vendord/uploads/DirectUploadEntity.h"
#include "vendord/uploads/MediaSocialPostEntity.h"
#include "vendord/uploads/MediaSocialStrings.h"

#include <algorithm>

OB_REGISTERS(MediaSocialErrorCoordinator);

namespace {

void addOnce(std::vector<int64_t>& set, int64_t identifier) {
    if (std::find(set.begin(), set.end(), identifier) == set.end()) set.push_back(identifier);
}

// The music application's short name, none when it is not installed.
std::optional<std::string> musicApplicationName() {
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier("com.orivane.Music");
    if (!record || !record->isInstalled()) return std::nullopt;
    for (const char* key : {"LocalizedShortName", "DisplayName", "BundleName"})
        if (record->dictionary()[key].isString() && !record->dictionary()[key].string().empty()) return record->dictionary()[key].string();
    return std::string("Music");
}

// UTF-8 characters, not bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        unsigned char lead = text[at];
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace

std::string MediaSocialErrorCoordinator::shortenedText(const std::string& text) {
    std::vector<std::string> chars = characters(text);
    bool cut = chars.size() >= 41;
    if (cut) chars.resize(40);
    std::string out;
    for (const std::string& c : chars) out += c == "\n" ? " " : c;
    size_t first = out.find_first_not_of(" \t\r\n"), last = out.find_last_not_of(" \t\r\n");
    out = first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
    return cut ? out + "\u2026" : out;
}

std::optional<std::string> MediaSocialErrorCoordinator::combinedMessage(size_t posts, size_t uploads) {
    std::string key = std::string("MEDIA_SOCIAL_COMBINED_ERROR_%@_") + (posts == 1 ? "POST" : "POSTS") + "_%@_" + (uploads == 1 ? "UPLOAD" : "UPLOADS");
    return MediaSocialStrings::format(key, {MediaSocialStrings::number(int64_t(posts)), MediaSocialStrings::number(int64_t(uploads))});
}

std::optional<std::string> MediaSocialErrorCoordinator::postMessage(MediaSocialPostEntity* post) {
    OBValue text = post->valueForProperty("message");
    if (!text.isString() || text.string().empty()) return std::nullopt;
    return MediaSocialStrings::format("MEDIA_SOCIAL_ERROR_MESSAGE_FORMAT_%@", {shortenedText(text.string())});
}

std::optional<std::string> MediaSocialErrorCoordinator::uploadMessage(DirectUploadEntity* upload) {
    OBArray row = upload->getValues_forProperties({"title", "uti"});
    if (row[0].isString() && !row[0].string().empty()) return MediaSocialStrings::format("UPLOAD_ERROR_MESSAGE_FORMAT_%@", {row[0].string()});
    switch (VSVMediaSocialAttachmentTypeForTypeIdentifier(row[1].stringValue())) {
        case VSVMediaSocialAttachmentTypeSong: return MediaSocialStrings::string("UPLOAD_ERROR_MESSAGE_AUDIO");
        case VSVMediaSocialAttachmentTypeImage: return MediaSocialStrings::string("UPLOAD_ERROR_MESSAGE_IMAGE");
        case VSVMediaSocialAttachmentTypeSoundBite: return MediaSocialStrings::string("UPLOAD_ERROR_MESSAGE_SOUND_BITE");
        case VSVMediaSocialAttachmentTypeVideo: return MediaSocialStrings::string("UPLOAD_ERROR_MESSAGE_VIDEO");
        default: return std::nullopt;
    }
}

bool MediaSocialErrorCoordinator::addDialogForPost(MediaSocialPostEntity* post) {
    addOnce(_postIDs, post->persistentID());
    if (!_uploadIDs.empty()) return show(combinedMessage(_postIDs.size(), _uploadIDs.size()), true);
    if (_postIDs.size() == 1) return show(postMessage(post), true);
    return show(MediaSocialStrings::format("MEDIA_SOCIAL_ERROR_MESSAGE_FORMAT_PLURAL_%@", {MediaSocialStrings::number(int64_t(_postIDs.size()))}), true);
}

bool MediaSocialErrorCoordinator::addDialogForPost_errorMessage_canRetry(MediaSocialPostEntity* post, const std::string& message, bool canRetry) {
    addOnce(_postIDs, post->persistentID());
    OBValue text = post->valueForProperty("message");
    if (!text.isString() || text.string().empty()) return false;
    return show(MediaSocialStrings::format("MEDIA_SOCIAL_ERROR_MESSAGE_FORMAT_%@_DUE_TO_ERROR_%@", {shortenedText(text.string()), message}), canRetry);
}

bool MediaSocialErrorCoordinator::addDialogForUpload(DirectUploadEntity* upload) {
    addOnce(_uploadIDs, upload->persistentID());
    if (!_postIDs.empty()) return show(combinedMessage(_postIDs.size(), _uploadIDs.size()), true);
    if (_uploadIDs.size() == 1) return show(uploadMessage(upload), true);
    return show(MediaSocialStrings::format("UPLOAD_ERROR_MESSAGE_FORMAT_PLURAL_%@", {MediaSocialStrings::number(int64_t(_uploadIDs.size()))}), true);
}

bool MediaSocialErrorCoordinator::addDialogForUploadIdentifiers(const std::vector<int64_t>& identifiers) {
    if (_postIDs.size() + _uploadIDs.size() + identifiers.size() < 2) return false;
    for (int64_t identifier : identifiers) addOnce(_uploadIDs, identifier);
    if (!_postIDs.empty()) return show(combinedMessage(_postIDs.size(), _uploadIDs.size()), true);
    return show(MediaSocialStrings::format("UPLOAD_ERROR_MESSAGE_FORMAT_PLURAL_%@", {MediaSocialStrings::number(int64_t(_uploadIDs.size()))}), true);
}

bool MediaSocialErrorCoordinator::show(const std::optional<std::string>& message, bool canRetry) {
    std::optional<std::string> title = musicApplicationName();
    if (!message || !title) return false;
    std::vector<Ref<VIDialogButton>> buttons;
    for (const char* key : canRetry ? std::vector<const char*>{"MEDIA_SOCIAL_ERROR_BUTTON_TRY_LATER", "MEDIA_SOCIAL_ERROR_BUTTON_DELETE"}
                                    : std::vector<const char*>{"MEDIA_SOCIAL_ERROR_BUTTON_OK"}) {
        std::optional<std::string> label = MediaSocialStrings::string(key);
        if (!label) return false;
        buttons.push_back(VIDialogButton::buttonWithTitle(*label));
    }
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(*title, *message, std::move(buttons));
    UserNotificationCenter* center = UserNotificationCenter::defaultCenter();
    if (_notification) {
        center->updateUserNotification_withDialog(_notification.get(), dialog.get());
        return true;
    }
    Ref<MediaSocialErrorCoordinator> self(this);
    _notification = center->showDialog_withCompletionBlock(dialog.get(), [self](uint64_t flags) {
        obDispatchAsync(self->_dispatchQueue.get(), [self, flags] {
            self->_notification = nullptr;
            self->_sendDidFinishWithResponseFlags(flags);
        });
    });
    return true;
}

void MediaSocialErrorCoordinator::_sendDidFinishWithResponseFlags(uint64_t flags) {
    _temporaryPostIDs = std::exchange(_postIDs, {});
    _temporaryUploadIDs = std::exchange(_uploadIDs, {});
    if (auto delegate = _delegate.lock())
        delegate->mediaSocialErrorCoordinator_didFinishWithResult(this, flags ? MediaSocialErrorResultRetry : MediaSocialErrorResultDelete);
    _temporaryPostIDs.reset();
    _temporaryUploadIDs.reset();
}

void MediaSocialErrorCoordinator::dismissAllDialogs() {
    _postIDs.clear();
    _uploadIDs.clear();
    if (_notification) UserNotificationCenter::defaultCenter()->cancelUserNotification(std::exchange(_notification, nullptr).get());
}

std::vector<int64_t> MediaSocialErrorCoordinator::postIdentifiers() const { return _temporaryPostIDs ? *_temporaryPostIDs : _postIDs; }
std::vector<int64_t> MediaSocialErrorCoordinator::uploadIdentifiers() const { return _temporaryUploadIDs ? *_temporaryUploadIDs : _uploadIDs; }

void MediaSocialErrorCoordinator::obRegister(OBRegistry& r) { r.def<MediaSocialErrorCoordinator, OBObject>("MediaSocialErrorCoordinator"); }
