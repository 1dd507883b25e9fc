/*
 * Plays the screen's side of the delegate for a test: some public fields hold the answers it
 * gives, others record what it was told. A test gets a host from make(), which registers the type
 * with the runtime first, then sets the answers and later reads back the taps, title updates and
 * separator changes. Calls with no field behind them do nothing or return a fixed value.
 */
#pragma once
// For the bookshelf's tests, tools and benchmark: the library screen as far as the bookshelf asks
// it (a toolbar bottom, the selection, moving), answering by name as the real screen does.
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/booksviews/FLLibraryBooksViewControllerDelegate.h"
#include "platform/core/OBRuntime.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace bookshelftest {

class THost : public OBObject, public FLLibraryBooksViewControllerDelegate {
public:
    using V = FLLibraryBooksViewController;
    // Answers both top layout guide calls as well as the toolbar bottom call, so the three always
    // agree.
    GFFloat toolbarBottom = 64;
    bool disablingMoving = false;
    bool selectAnswer = true;
    // Holds asset IDs rather than books, so a different object with the same ID also counts as
    // selected.
    std::set<std::string> selected;
    // Asset IDs in tap order. A tap with a null book adds an empty string, so the size still
    // equals the number of taps.
    std::vector<std::string> tapped;
    int titleUpdates = 0;
    // Each value passed as `show`, in order and with repeats, so a test can also see redundant
    // calls.
    std::vector<bool> separators;
    // A raw pointer that does not keep the view alive: whoever sets it must hold the view for as
    // long as the host may be asked for it.
    UXView* seriesControl = nullptr;
    // What the screen does with a tap, as the real one opens a series; none: nothing more.
    std::function<void(FLLibraryAsset*)> onSelect;

    static Ref<THost> make() {
        // The static's initialiser runs once per process, before the first host is created, so
        // later calls do not register the same name again.
        static const bool once = [] {
            OBRegistry::shared()
                .def<THost, OBObject>("TBookshelfHost")
                .adopts("FLLibraryBooksViewControllerDelegate")
                .exposed("bottomOfToolbarForLibraryBooksViewController:", &THost::bottomOfToolbarForLibraryBooksViewController)
                .exposed("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:",
                         &THost::libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion)
                .exposed("libraryBooksViewController:isObjectSelected:", &THost::libraryBooksViewController_isObjectSelected)
                .exposed("libraryBooksViewControllerIsDisablingMoving:", &THost::libraryBooksViewControllerIsDisablingMoving)
                .exposed("libraryBooksViewControllerSeriesTitleNeedsUpdate:", &THost::libraryBooksViewControllerSeriesTitleNeedsUpdate)
                .exposed("showToolbarSeparatorLineForlibraryBooksViewController:show:",
                         &THost::showToolbarSeparatorLineForlibraryBooksViewController_show)
                .exposed("toolbarControlForBooksViewController:forSeries:", &THost::toolbarControlForBooksViewController_forSeries);
            return true;
        }();
        (void)once;
        return adopt(new THost());
    }
    // The tap is recorded before onSelect runs, so the callback already finds it in `tapped`. The
    // callback also gets null books and may change selectAnswer for this same tap, since that is
    // read last. The dismissal completion is not called.
    bool libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(V*, FLLibraryAsset* book,
                                                                                          std::function<void()>) override {
        tapped.push_back(book ? book->assetID() : std::string());
        if (onSelect) onSelect(book);
        return selectAnswer;
    }
    bool libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset*) override { return true; }
    // A null book is never selected; the check also keeps assetID() from being called on it.
    bool libraryBooksViewController_isObjectSelected(V*, FLLibraryAsset* book) override {
        return book && selected.count(book->assetID());
    }
    void libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) override {}
    void libraryBooksViewController_layoutToolbar(V*, UXToolbar*) override {}
    GFFloat topLayoutGuideForLibraryBooksViewController(V*) override { return toolbarBottom; }
    GFFloat topLayoutGuideForLibraryBooksViewController_forSearchBar(V*, bool) override { return toolbarBottom; }
    GFFloat bottomOfToolbarForLibraryBooksViewController(V*) override { return toolbarBottom; }
    void showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool show) override { separators.push_back(show); }
    GFFloat embeddedHeaderHeightForLibraryBooksViewController(V*) override { return 0; }
    GFFloat embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) override { return 0; }
    void libraryBooksViewController_unfurlEmbeddedHeader(V*, GFFloat) override {}
    void libraryBooksViewController_didShowEmbeddedHeader(V*, bool) override {}
    bool libraryBooksViewControllerIsDisablingMoving(V*) override { return disablingMoving; }
    void libraryBooksViewControllerResignSearch(V*) override {}
    UXView* toolbarControlForBooksViewController_forSeries(V*, bool) override { return seriesControl; }
    void libraryBooksViewControllerSeriesTitleNeedsUpdate(V*) override { ++titleUpdates; }
    GFRect mainToolbarFrameForBooksViewController(V*) override { return GFRectZero; }
    bool searchBarPushedUpForBooksViewController(V*) override { return false; }
    std::string searchTextForLibraryBooksViewController(V*) override { return {}; }
    void libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>&, bool) override {}
    bool hidingSeriesItems() override { return false; }
};

}  // namespace bookshelftest
