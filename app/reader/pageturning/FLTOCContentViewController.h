#pragma once
// A list page of the directory switcher: a table of the book's contents (type
// 0), its bookmarks (1) or its notes (2), one row cell each with its page from
// the directory delegate (the reader) where known, kept in step with the store.
// An empty bookmark or note list explains how to add one. A tap on a row asks
// the reader to go there; a swipe to the left on a bookmark or note offers to
// delete it. The notes list is also a sharing list: while the reader edits its
// notes the table picks rows instead, and the picked notes are shared or
// deleted together.

#include "DXAssetSharingConnectionServer.h"
#include "FLTOCViewController.h"

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <string>
#include <vector>

class FLTOCBookmarksDescription;
class FLTOCTableViewCell;
class UXPreviewingContext;
#include "platform/core/OBDateFormatter.h"

class FLTOCContentViewController : public FLTOCViewController,
                                   public DXAssetSharingConnectionServer,
                                   public UXTableViewDataSource,
                                   public UXTableViewDelegate,
                                   public UXViewControllerPreviewingDelegate {
public:
    // A bookmark row's height, and the least a contents or a note row has.
    static constexpr GFFloat bookmarkRowHeight = 73;
    static constexpr GFFloat minimumContentsRowHeight = 52;
    static constexpr GFFloat minimumNoteRowHeight = 67;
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

    UXTableView* tableView() const noexcept { return _tableView.get(); }
    // The entry at a point of the view, or -1.
    int64_t entryIndexAtPoint(GFPoint point) const;
    // Where the entry's row stands in the view (empty past the rows).
    GFRect rowFrameAtIndex(int64_t index) const;
    // The row's height for its content at the table's width less the side insets.
    GFFloat heightForEntryAtIndex(int64_t index);
    // Whether the chapter's title is drawn as HTML: it opens a tag other than a closing or span one.
    static bool willUseWebViewForCellWithChapter(const Entry& entry);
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

    // --- The table -------------------------------------------------------------------------------------
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(entries().size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) override { return tocContentType() != TypeContents; }
    void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style, OBIndexPath* path) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    UXTableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    void tableView_willBeginEditingRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_didEndEditingRowAtIndexPath(UXTableView* table, OBIndexPath*) override;
    // A firm press on a row: the reader's preview of its place, rising from the row; pressing through goes there.
    UXPreviewingContext* tocPreviewingContext() const noexcept { return _tocPreviewingContext.get(); }
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;
    // The cell shows the row's entry.
    void configureCell_atIndexPath(UXTableViewCell* cell, OBIndexPath* path);

    static void obRegister(OBRegistry&);

protected:
    std::vector<Entry> readEntries() override;
    void entriesDidChange() override;

private:
    void impl_loadView();
    UXScrollView* impl_scrollView() { return _tableView.get(); }
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_viewWillAppear(bool animated);
    // The rows afresh; the drawn HTML titles go, as the colours or sizes they were drawn in may have.
    void impl_reload();
    void impl_updateView();
    double impl_calculateFontSize();
    OBFetchedResultsController* impl_fetchedResultsController();
    std::vector<Entry> annotationEntries(bool bookmarks);
    double topInset() const;
    void setAllSelected(bool selected);
    void notifyConnectionTypeChanged();
    void configureTOCCell(FLTOCTableViewCell* cell, const Entry& entry);
    void configureAnnotationCell(FLTOCTableViewCell* cell, const Entry& entry, GFFloat pageFontSize);
    // The page label's text: the reader's page title, else the page number; empty for none.
    static std::string pageText(const Entry& entry);
    std::string formattedDate(const Entry& entry);
    Ref<UXFont> fontFamilyFont(GFFloat size) const;
    GFFloat tableContentWidth() const;
    // The table's picks follow the entries' (they survive a reload).
    void showSelection();
    void readSelection();
    // Deletes the annotations and saves once; on failure they are listed again and the list says so.
    bool deleteAnnotations(const std::vector<Ref<DXAnnotation>>& doomed);
    void showDeletionFailure(const OBError* error);

    double _preferredFontSize = 0;
    Ref<OBFetchedResultsController> _bookmarksFetchedResultsController;
    Ref<UXTableView> _tableView;
    Ref<UXPreviewingContext> _tocPreviewingContext;
    Ref<OBDateFormatter> _dateFormatter;
    Ref<UXLabel> _failureLabel;
    std::string _deletionFailure;
    bool _sharing = false;
    Weak<OBObject> _sharingClient;
};
