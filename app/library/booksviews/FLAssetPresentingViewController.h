#pragma once
// The container that hosts one book while it opens: its placeholder (a cover) fills the view until
// the book's view controller arrives, and its preferred content size follows the placeholder's.
// This is the part the library's previews use: preview actions, the automatic download and open
// settings, the download-progress block and the block that loads the book. The book-opening flow
// builds the rest on it (hosting the reader, the open and close animations).

#include "platform/ui/UXViewController.h"

#include <functional>
#include <string>

class FLAssetPresentingViewController : public UXViewController {
public:
    using ProgressBlock = std::function<void(double progress, bool completed)>;
    // Called with the lookup's three results: the book view controller, its asset, an error.
    using LoadCompletion = std::function<void(Ref<OBObject> controller, Ref<OBObject> asset, Ref<OBObject> error)>;
    using LoadBlock = std::function<void(LoadCompletion)>;

    static Ref<FLAssetPresentingViewController> makeWithAssetID_placeholder(std::string assetID, UXViewController* placeholder);
    FLAssetPresentingViewController() = default;

    const std::string& assetPresenterAssetID() const noexcept { return _assetID; }
    UXViewController* placeholderViewController() const noexcept { return _placeholder.get(); }
    // What previewActionItems answers while the container is shown as a preview.
    const OBArray& fl_previewActionItems() const noexcept { return _previewActionItems; }
    void setFl_previewActionItems(OBArray items) { _previewActionItems = std::move(items); }
    bool autoDownload() const noexcept { return _autoDownload; }
    void setAutoDownload(bool on) { _autoDownload = on; }
    bool autoOpen() const noexcept { return _autoOpen; }
    void setAutoOpen(bool on) { _autoOpen = on; }
    double autoOpenDelay() const noexcept { return _autoOpenDelay; }
    void setAutoOpenDelay(double seconds) { _autoOpenDelay = seconds; }
    bool minifiedBarHidden() const noexcept { return _minifiedBarHidden; }
    void setMinifiedBarHidden(bool hidden) { _minifiedBarHidden = hidden; }
    const ProgressBlock& downloadProgressBlock() const noexcept { return _progressBlock; }
    void setDownloadProgressBlock(ProgressBlock block) { _progressBlock = std::move(block); }
    const LoadBlock& loadBlock() const noexcept { return _loadBlock; }
    void loadWithAssetWithBlock(LoadBlock block) { _loadBlock = std::move(block); }
    // Hands a download report to the progress block, when one is set.
    void reportDownloadProgress(double progress, bool completed);

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();
    OBArray impl_previewActionItems() { return _previewActionItems; }
    void impl_preferredContentSizeDidChange(UXViewController* child);

    std::string _assetID;
    Ref<UXViewController> _placeholder;
    OBArray _previewActionItems;
    ProgressBlock _progressBlock;
    LoadBlock _loadBlock;
    double _autoOpenDelay = 0;
    bool _autoDownload = false, _autoOpen = false, _minifiedBarHidden = false;
};
