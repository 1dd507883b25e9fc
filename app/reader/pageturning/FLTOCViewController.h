#pragma once
// The base of the table-of-contents screens of the directory: the content type
// (contents, bookmarks or notes), the book's navigation entries through a
// fetched-results controller, the fonts and colours of the entries by theme
// and device, and which optional questions the reader (an
// "FLTOCViewControllerDelegate") answers, found once per delegate.

#include "FLDirectoryContent.h"

#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBFetchedResultsControllerDelegate.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBNotification.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXScrollView.h"

#include <string>
#include <vector>

class OBLog;
class UXViewController;
class UXColor;
class UXScrollView;
class OBNotification;

class FLTOCViewController : public FLDirectoryContent, public OBFetchedResultsControllerDelegate {
public:
    enum : int64_t { TypeContents = 0, TypeBookmarks = 1, TypeNotes = 2 };
    // What a list shows of one row: a contents entry's record or a bookmark's or note's own, where it
    // goes, and the page the reader gives it.
    struct Entry {
        std::string title;
        Ref<FLLocation> location;
        int64_t indentation = 0;
        int64_t pageNumber = NotFoundPage;
        Ref<FLNavigationInfo> chapter;
        Ref<DXAnnotation> annotation;
        std::string pageTitle;
        // A note's or bookmark's own: the marked text, the note, when it was made.
        std::string text, note;
        OBDate date{};
        bool excludedFromSample = false;
        bool selected = false;
    };
    // A list shows at most this many rows, so a hostile book cannot fill memory with them.
    static constexpr size_t maxRows = 10000;

    FLTOCViewController() = default;
    ~FLTOCViewController() override;

    int64_t tocContentType() const noexcept { return _tocContentType; }
    void setTocContentType(int64_t type);
    OBObject* paginationController() const noexcept { return _paginationController.get(); }
    void setPaginationController(OBObject* pagination) { _paginationController = Ref(pagination); }
    bool isVertical() const noexcept { return _vertical; }
    void setVertical(bool vertical) { _vertical = vertical; }
    GFEdgeInsets centeringInsets() const noexcept { return _centeringInsets; }
    void setCenteringInsets(GFEdgeInsets insets) { _centeringInsets = insets; }
    // The switch's title: "TOCSwitcher_TableOfContentsShort", "TOCSwitcher_Bookmarks", "TOCSwitcher_Notes".
    std::string title() const;

    // Which optional questions the reader answers, in order: the chapter picked, a chapter's page
    // title, an annotation's page title, an annotation's chapter title.
    bool answersDidSelectChapter() const noexcept { return _tocFlags[0]; }
    bool answersPageTitleForChapter() const noexcept { return _tocFlags[1]; }
    bool answersPageTitleForAnnotation() const noexcept { return _tocFlags[2]; }
    bool answersChapterTitleForAnnotation() const noexcept { return _tocFlags[3]; }

    // --- Fonts and colours ------------------------------------------------------------------------------
    bool isLandscape() const;
    bool isThemeFlowingBook() const;
    // Page themes: 14 in landscape, else 19 on a tablet and 14 on a phone; other themes 17 and 16.
    double calculateFontSize() { return obSend<double>(this, OB_SEL("calculateFontSize")); }
    // The chapter fonts at the current size, made again when the size changed.
    void establishChapterFonts();
    UXFont* chapterTopLevelFont() const noexcept { return _chapterTopLevelFont.get(); }
    UXFont* chapterSubLevelFont() const noexcept { return _chapterSubLevelFont.get(); }
    double sizeOfCachedFonts() const noexcept { return _sizeOfCachedFonts; }
    Ref<UXFont> pageLabelFont();
    Ref<UXColor> themeContentBackgroundColor() const;
    Ref<UXColor> textColor() const;
    Ref<UXColor> selectedTextColor() const;
    Ref<UXColor> pageNumberTextColor() const;

    // --- Entries ------------------------------------------------------------------------------------------
    // The shown list: the contents here (the lists add bookmarks and notes); none past the type.
    OBFetchedResultsController* fetchedResultsController() {
        return obSend<OBFetchedResultsController*>(this, OB_SEL("fetchedResultsController"));
    }
    // The book's navigation entries in their order, made once until destroyed; none without a store.
    OBFetchedResultsController* tocFetchedResultsController();
    virtual void destroyFetchedResultsController();
    bool fetchedResultsControllerAscendingOrder() const { return true; }
    const std::vector<Entry>& entries() const noexcept { return _entries; }
    // Takes the reader to the entry: a chapter through the reader's chapter pick when it answers one.
    void selectEntryAtIndex(int64_t index);
    // The reader's preview of an entry's place (a chapter's or a bookmark's or note's), the entry kept with
    // it; none when the reader gives none.
    Ref<UXViewController> previewViewControllerForEntry(const Entry& entry);
    // Pressing through a preview: the reader goes to the entry kept with it, which is let go of either way.
    void commitPreviewViewController(UXViewController* preview);
    // Reads the shown list again (fetching it when not yet fetched), with the reader's pages.
    void reloadEntries();
    // The scrolling view of the screen (its table or page).
    UXScrollView* scrollView() { return obSend<UXScrollView*>(this, OB_SEL("scrollView")); }

    // Empty here: the screens show their entries.
    void updateView() { obSend<void>(this, OB_SEL("updateView")); }
    void paginationDidLoad() { obSend<void>(this, OB_SEL("paginationDidLoad")); }
    void paginationDataLoaded(OBNotification* notification);
    void invalidateFollowingThemeChange() { updateView(); }

    // The store changed what the list shows.
    void controllerDidChangeContent(OBFetchedResultsController* controller) override;

    static void obRegister(OBRegistry&);

protected:
    // The entries of the contents; the lists answer their annotations.
    virtual std::vector<Entry> readEntries();
    std::vector<Entry> contentsEntries();
    // After the entries were read; the screens show them.
    virtual void entriesDidChange() {}
    std::vector<Entry>& mutableEntries() noexcept { return _entries; }
    bool entriesRead() const noexcept { return _entriesRead; }
    // Fetches when not yet fetched; false (logged) when the fetch failed.
    bool ensureFetched(OBFetchedResultsController* controller);
    // A fetch controller let go of: the next one fetches afresh.
    void forgetFetch(const OBFetchedResultsController* controller) {
        if (_lastFetched == controller) _lastFetched = nullptr;
    }
    static void logFetchFailure(const OBError* error);
    // A change of the text size the user prefers reloads the screen (until its views are let go).
    void observeContentSizeCategory();
    // The directory's string of the key from this library's table, else the fallback.
    static std::string localizedOr(std::string_view key, std::string_view fallback);
    static const OBLog& directoryLog();

private:
    void impl_setDirectoryDelegate(OBObject* delegate);
    double impl_calculateFontSize();
    OBFetchedResultsController* impl_fetchedResultsController() { return tocFetchedResultsController(); }
    UXScrollView* impl_scrollView() { return nullptr; }
    // Every directory screen stands where the directory does.
    Ref<FLLocation> impl_currentLocation();
    void impl_nothing() {}
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_themeDidChange();
    void impl_releaseViews();
    void impl_preferredContentSizeChanged(OBNotification*) { reload(); }

    int64_t _tocContentType = TypeContents;
    Ref<OBObject> _paginationController;
    bool _vertical = false;
    GFEdgeInsets _centeringInsets{};
    bool _tocFlags[4] = {false, false, false, false};
    bool _scrollIndicatorsNeedToBeFlashed = false;
    bool _observingPagination = false;
    Ref<OBFetchedResultsController> _fetchedResultsController;
    const OBFetchedResultsController* _lastFetched = nullptr;
    Ref<UXFont> _chapterTopLevelFont, _chapterSubLevelFont;
    double _sizeOfCachedFonts = 0;
    std::vector<Entry> _entries;
    bool _entriesRead = false;
};
