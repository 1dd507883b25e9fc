/*
 * Lets a books view pull layout numbers, selection answers and search text from the screen that
 * hosts it, and push scrolling, selection and toolbar events back, without knowing that screen's
 * class. Apart from hidingSeriesItems, each method passes the asking view first, so a host can
 * tell apart the views it serves. The top layout guide and the embedded header height together
 * give the two resting offsets between which the search header docks.
 */
#pragma once
// What a books view asks and tells its host, the library screen. Every
// message is required of the host; the books view still sends only those the
// host answers, so a host built piece by piece never hears an unanswered one.

#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string>
#include <vector>

class FLLibraryAsset;
class FLLibraryBooksViewController;
class UXToolbar;
class UXView;

class FLLibraryBooksViewControllerDelegate {
public:
    // Virtual, so that a host destroyed through a pointer to this interface still runs its own
    // destructor.
    virtual ~FLLibraryBooksViewControllerDelegate() = default;
    using V = FLLibraryBooksViewController;
    virtual bool libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(V*, FLLibraryAsset*,
                                                                                                  std::function<void()>) = 0;
    virtual bool libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset*) = 0;
    virtual bool libraryBooksViewController_isObjectSelected(V*, FLLibraryAsset*) = 0;
    virtual void libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) = 0;
    virtual void libraryBooksViewController_layoutToolbar(V*, UXToolbar*) = 0;
    virtual GFFloat topLayoutGuideForLibraryBooksViewController(V*) = 0;
    virtual GFFloat topLayoutGuideForLibraryBooksViewController_forSearchBar(V*, bool) = 0;
    virtual GFFloat bottomOfToolbarForLibraryBooksViewController(V*) = 0;
    virtual void showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool) = 0;
    virtual GFFloat embeddedHeaderHeightForLibraryBooksViewController(V*) = 0;
    virtual GFFloat embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) = 0;
    // The distance is the part of the header that the current offset uncovers: docked up with a
    // top offset of -64, scrolling to -80 reports 16.
    virtual void libraryBooksViewController_unfurlEmbeddedHeader(V*, GFFloat) = 0;
    virtual void libraryBooksViewController_didShowEmbeddedHeader(V*, bool) = 0;
    virtual bool libraryBooksViewControllerIsDisablingMoving(V*) = 0;
    virtual void libraryBooksViewControllerResignSearch(V*) = 0;
    virtual UXView* toolbarControlForBooksViewController_forSeries(V*, bool) = 0;
    virtual void libraryBooksViewControllerSeriesTitleNeedsUpdate(V*) = 0;
    virtual GFRect mainToolbarFrameForBooksViewController(V*) = 0;
    virtual bool searchBarPushedUpForBooksViewController(V*) = 0;
    virtual std::string searchTextForLibraryBooksViewController(V*) = 0;
    virtual void libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>&, bool) = 0;
    virtual bool hidingSeriesItems() = 0;
};
