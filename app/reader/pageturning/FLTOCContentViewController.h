#pragma once
// A list page of the directory switcher: the book's table of contents (type
// 0), its bookmarks (1) or its notes (2), one row each with its page number
// from the directory delegate (the reader) where known. `reload` reads the
// list again from the book; a tap on a row asks the delegate to go there.
// The notes list is also a sharing list: while the reader edits its notes a
// tap picks a row (or lets it go) instead, and the picked notes are shared or
// deleted together.

#include "DXAssetSharingConnectionServer.h"

#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <string>
#include <vector>


class FLTOCContentViewController : public FLContentViewController, public DXAssetSharingConnectionServer {
public:
    enum : int64_t { TypeContents = 0, TypeBookmarks = 1, TypeNotes = 2 };
    static constexpr double rowHeight = 44;

    struct Entry {
        std::string title;
        Ref<FLLocation> location;
        int64_t indentation = 0;
        int64_t pageNumber = NotFoundPage;
        // A contents entry's record, a bookmark's or note's own, and the page title the reader gives
        // them (the printed page, say); a contents entry's record also serves previews.
        Ref<FLNavigationInfo> chapter;
        Ref<DXAnnotation> annotation;
        std::string pageTitle;
        bool selected = false;
    };
    static constexpr int64_t NotFoundPage = INT64_MAX;

    FLTOCContentViewController() = default;
    static Ref<FLTOCContentViewController> make() { return makeController<FLTOCContentViewController>(); }

    OBObject* directoryDelegate() const { return _directoryDelegate.lock().get(); }
    void setDirectoryDelegate(OBObject* delegate) { _directoryDelegate = Weak<OBObject>(delegate); }
    int64_t tocContentType() const noexcept { return _tocContentType; }
    void setTocContentType(int64_t type);
    OBObject* paginationController() const noexcept { return _paginationController.get(); }
    void setPaginationController(OBObject* pagination) { _paginationController = Ref(pagination); }
    bool isVertical() const noexcept { return _vertical; }
    void setVertical(bool vertical) { _vertical = vertical; }
    // The switch's title of the list: "TOCSwitcher_TableOfContentsShort", "…_Bookmarks", "…_Notes".
    std::string title() const;
    void setCenteringInsets(GFEdgeInsets insets) { _centeringInsets = insets; }

    const std::vector<Entry>& entries() const noexcept { return _entries; }
    // Reads the entries again and shows them.
    void reloadEntries();
    // The entry at a point of the view, or -1.
    int64_t entryIndexAtPoint(GFPoint point) const;
    void selectEntryAtIndex(int64_t index);
    void tapGesture(UXGestureRecognizer* recognizer);
    // A row's text: the title, then the page title or number.
    static std::string rowText(const Entry& entry, bool sharing);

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
    std::vector<Entry> contentsEntries();
    // The rows of the list; a page that shows its entries otherwise has none.
    virtual void layoutRows();
    OBObject* directoryDelegateHeld() const { return _directoryDelegate.lock().get(); }

private:
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_reload() { reloadEntries(); }
    Ref<FLLocation> impl_currentLocation();
    std::vector<Entry> annotationEntries(bool bookmarks);
    double topInset() const;
    void setAllSelected(bool selected);
    void toggleSelectionAtIndex(int64_t index);
    void notifyConnectionTypeChanged();

    Weak<OBObject> _directoryDelegate;
    Ref<OBObject> _paginationController;
    int64_t _tocContentType = TypeContents;
    bool _vertical = false;
    GFEdgeInsets _centeringInsets{};
    std::vector<Entry> _entries;
    std::vector<Ref<UXLabel>> _rows;
    bool _sharing = false, _entriesRead = false;
    Weak<OBObject> _sharingClient;
    Ref<UXTapGestureRecognizer> _tapRecognizer;
};
