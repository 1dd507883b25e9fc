#pragma once
// One modal dialog at a time for the posts and uploads that used up their
// retries or that the service refused: later failures fold into the dialog
// shown (its text counts them); the answer, delete or try later, goes to the
// delegate with the identifiers it covers.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/uploads/MediaSocialErrorDelegate.h"

#include <optional>
#include <string>
#include <vector>

class DirectUploadEntity;
class MediaSocialPostEntity;
class OBRegistry;
#include "vendord/frame/UserNotification.h"
class VIDialog;

class MediaSocialErrorCoordinator : public OBObject {
public:
    static Ref<MediaSocialErrorCoordinator> initWithDispatchQueue(OBDispatchQueue* queue) {
        return adopt(new MediaSocialErrorCoordinator(queue));
    }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    bool addDialogForPost(MediaSocialPostEntity* post);
    bool addDialogForPost_errorMessage_canRetry(MediaSocialPostEntity* post, const std::string& message, bool canRetry);
    bool addDialogForUpload(DirectUploadEntity* upload);
    bool addDialogForUploadIdentifiers(const std::vector<int64_t>& identifiers);
    void dismissAllDialogs();
    // While the delegate hears the answer: what it covers; else what is collected.
    std::vector<int64_t> postIdentifiers() const;
    std::vector<int64_t> uploadIdentifiers() const;

    // The text of a post as the dialog shows it: one line, at most 40 characters and "…".
    static std::string shortenedText(const std::string& text);
    // The dialog's message for these counts (none: no dialog can be made).
    static std::optional<std::string> combinedMessage(size_t posts, size_t uploads);
    static void obRegister(OBRegistry&);

private:
    explicit MediaSocialErrorCoordinator(OBDispatchQueue* queue) : _dispatchQueue(queue) {}
    bool show(const std::optional<std::string>& message, bool canRetry);
    void _sendDidFinishWithResponseFlags(uint64_t flags);
    std::optional<std::string> postMessage(MediaSocialPostEntity* post);
    std::optional<std::string> uploadMessage(DirectUploadEntity* upload);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<UserNotification> _notification;
    std::vector<int64_t> _postIDs, _uploadIDs;
    std::optional<std::vector<int64_t>> _temporaryPostIDs, _temporaryUploadIDs;
    OBWeakDelegate<MediaSocialErrorDelegate> _delegate;
};
