#pragma once
// The cover preview's companion: it shows the download's progress over the large cover once the
// preview is committed (and the downloading text only once asked to), shows the cover's back button,
// and gives the preview's actions (share, show in store) for a book with a store identifier.

#include "app/reader/sharing/VXActivityController.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class FLLibraryAsset;
class FLLibraryBookCoverViewController;
class UXViewController;

class FLLibraryPreviewCoverWorker : public OBObject {
public:
    static Ref<FLLibraryPreviewCoverWorker> make() { return adopt(new FLLibraryPreviewCoverWorker()); }

    UXViewController* originatingViewController() const;
    void setOriginatingViewController(UXViewController* controller);
    FLLibraryBookCoverViewController* bookCoverViewController() const noexcept { return _bookCoverViewController.get(); }
    void setBookCoverViewController(Ref<FLLibraryBookCoverViewController> cover);
    bool committed() const noexcept { return _committed; }
    void setCommitted(bool on) { _committed = on; }
    bool showDownloading() const noexcept { return _showDownloading; }
    void setShowDownloading(bool on);
    bool showBackButton() const noexcept { return _showBackButton; }
    void setShowBackButton(bool on);
    double lastDownloadProgress() const noexcept { return _lastDownloadProgress; }
    bool lastCompleted() const noexcept { return _lastCompleted; }

    void _updateDownloadProgress_completed(double progress, bool completed);
    // The share and show-in-store actions of a book whose store identifier is a non-zero number; none
    // for any other book.
    OBArray _previewActionItemsForBook(FLLibraryAsset* book);
    void _shareBook(FLLibraryAsset* book);
    void _showInStore(FLLibraryAsset* book);
    // The share sheet's property values of a book (none for one no longer valid or an unknown key).
    OBValue _valueOfAnnotationProperty_activityType_book(const std::string& key, const std::string& activityType, FLLibraryAsset* book);
    // What a share or show-in-store asked when no share sheet or store flow answered, for the record.
    const std::string& lastUnansweredRequest() const noexcept { return _lastUnansweredRequest; }

    static void obRegister(OBRegistry&);

private:
    FLLibraryPreviewCoverWorker() = default;
    void applyProgress();

    Weak<UXViewController> _originatingViewController;
    Ref<FLLibraryBookCoverViewController> _bookCoverViewController;
    bool _committed = false;
    bool _showDownloading = false;
    bool _showBackButton = false;
    double _lastDownloadProgress = 0;
    bool _lastCompleted = false;
    std::string _lastUnansweredRequest;
    Ref<VXActivityController> _activityController;
};
