#pragma once
// A list page of the directory switcher: the book's table of contents (type
// 0), its bookmarks (1) or its notes (2), one row each with its page from the
// directory delegate (the reader) where known, kept in step with the store.
// An empty bookmark or note list explains how to add one. A tap on a row asks
// the reader to go there; a swipe to the left on a bookmark or note deletes
// it. The notes list is also a sharing list: while the reader edits its notes
// a tap picks a row (or lets it go) instead, and the picked notes are shared
// or deleted together.

#include "DXAssetSharingConnectionServer.h"
#include "FLTOCViewController.h"

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <string>
#include <vector>

class FLTOCBookmarksDescription;

class FLTOCContentViewController : public FLTOCViewController, public DXAssetSharingConnectionServer {
public:
    static constexpr double rowHeight = 44;
    // The empty-list view's tag.
    static constexpr int64_t emptyListTag = 9999;

    FLTOCContentViewController() = default;
    ~FLTOCContentViewController() override;
    static Ref<FLTOCContentViewController> make() { return makeController<FLTOCContentViewController>(); }

    // Replaces the computed font size when not 0.
    double preferredFontSize() const noexcept { return _preferredFontSize; }
    void setPreferredFontSize(double size) { _preferredFontSize = size; }
    // The book's writing direction: 1 right to left (its language's, else its page progression), else 0.
    int64_t writingDirection() const;
    // "tocCell", "bookmarkCell" or "noteCell".
    std::string reuseIdentifier() const;

    // The bookmarks or notes of the book in the store, in the order of their places, then of their
    // making; made once, none without an annotation store.
    OBFetchedResultsController* bookmarksFetchedResultsController();
    void destroyFetchedResultsController() override;

    // The entry at a point of the view, or -1.
    int64_t entryIndexAtPoint(GFPoint point) const;
    void tapGesture(UXGestureRecognizer* recognizer);
    void swipeGesture(UXGestureRecognizer* recognizer);
    // A row's text: the title, then the page title or number.
    static std::string rowText(const Entry& entry, bool sharing);

    // Deletes that bookmark or note alone, saved once; a store that fails keeps the row and says so.
    bool deleteEntryAtIndex(int64_t index);
    // What the list says after a deletion the store refused; empty otherwise.
    const std::string& deletionFailureMessage() const noexcept { return _deletionFailure; }
    // The explanation an empty bookmark or note list shows in place of its rows, or none.
    FLTOCBookmarksDescription* emptyListView();

    // --- Sharing: the book, and in the notes list the notes the user picks ---------------------------
    bool isSharing() const noexcept { return _sharing; }
    int32_t assetSharingConnectionTypeForClient(OBObject* client) override;
    void beginAssetSharingConnectionWithClient(OBObject* client) override;
    void endAssetSharingConnectionWithClient(OBObject* client) override;
    void assetSharingConnectionClient_performRequest(OBObject* client, int32_t request) override;
    int64_t bookSharingRequestNumberOfSelectedAnnotations(OBObject* client) override;
    Ref<DXAnnotation> bookSharingRequestClient_selectedAnnotationAtIndex(OBObject* client, int64_t index) override;
    int64_t bookSharingRequestNumberOfAnnotations(OBObject* client) override;
    Ref<DXAnnotation> bookSharingRequestClient_annotationAtIndex(OBObject* client, int64_t index) override;
    void selectAll(OBObject* sender);
    void selectNone(OBObject* sender);
    // Deletes the picked notes through the book's annotation store, saved once.
    void deleteSelected(OBObject* sender);
    // Tells the sharing client how many notes are picked.
    void notifyBookSharingClientSelectionChanged();

    static void obRegister(OBRegistry&);

protected:
    std::vector<Entry> readEntries() override;
    void entriesDidChange() override;
    // The rows of the list; a page that shows its entries otherwise has none.
    virtual void layoutRows();

private:
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_viewWillAppear(bool animated);
    void impl_reload() { reloadEntries(); }
    void impl_updateView();
    double impl_calculateFontSize();
    OBFetchedResultsController* impl_fetchedResultsController();
    Ref<FLLocation> impl_currentLocation();
    std::vector<Entry> annotationEntries(bool bookmarks);
    double topInset() const;
    void setAllSelected(bool selected);
    void toggleSelectionAtIndex(int64_t index);
    void notifyConnectionTypeChanged();
    // Deletes the annotations and saves once; on failure they are listed again and the list says so.
    bool deleteAnnotations(const std::vector<Ref<DXAnnotation>>& doomed);
    void showDeletionFailure(const OBError* error);

    double _preferredFontSize = 0;
    Ref<OBFetchedResultsController> _bookmarksFetchedResultsController;
    std::vector<Ref<UXLabel>> _rows;
    Ref<UXLabel> _failureLabel;
    std::string _deletionFailure;
    bool _sharing = false;
    Weak<OBObject> _sharingClient;
    Ref<UXTapGestureRecognizer> _tapRecognizer;
    Ref<UXSwipeGestureRecognizer> _swipeRecognizer;
};
