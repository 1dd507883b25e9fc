// HXDocumentViewController: page bookmarks for the page reps (kept by the book's annotation controller and
// the user annotation delegate), the page pictures laid over the canvas while the contents are revealed,
// and the editor's and the widgets' scrollable canvases' questions.

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

// Names the function at the foot of the file that puts these methods on the class under their
// selectors.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerBookmarks);

namespace {

// Folds a null object and an object that does not know the selector into one null answer, so
// callers have a single case to check. The pointer comes back unretained.
OBObject* askObject(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) ? obSend<OBObject*>(o, sel) : nullptr;
}

// A page's absolute index in its node's paginated numbering; not found when either step is.
uint64_t absoluteIndexOfPage(HXModelPageInfo* page) {
    HXModelContentNode* node = page ? page->parent() : nullptr;
    HXPresentationType* type = node ? node->paginatedPresentationType() : nullptr;
    // Reached for a null page, a page without a node, and a node without a paginated presentation.
    if (!type) return OBNotFound;
    const uint64_t relative = node->relativeIndexOfPage_forPresentationType(page, type);
    // The marker for "not found" must not go on into the second step, where it would be taken for
    // a page number.
    if (relative == OBNotFound) return OBNotFound;
    return node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, type);
}

}  // namespace

// Through the runtime: a subclass may bring its own configuration.
Ref<OBObject> HXDocumentViewController::p_configuration() {
    static const OBSel configuration = obSel("configuration");
    return Ref<OBObject>(obSend<OBObject*>(this, configuration));
}

// Bookmarks.

bool HXDocumentViewController::isPageBookmarked(OBObject* pageInfo) {
    auto* page = dynamic_cast<HXModelPageInfo*>(pageInfo);
    // Flow pages are turned away before any delegate is asked.
    if (!page || dynamic_cast<HXModelFlowPageInfo*>(page)) return false;
    // The delegate is fetched by selector and not by a direct call, so a subclass that registers
    // its own answer is heard.
    OBObject* annotations = askObject(this, "userAnnotationDelegate");
    // A reflowable book is asked about the page object itself, any other book about the page's
    // absolute number. A delegate that is missing or does not know the question means not
    // bookmarked.
    if (isEpub()) {
        static const OBSel marked = obSel("isPageInfoBookmarked:");
        return annotations && obRespondsToSelector(annotations, marked) && obSend<bool>(annotations, marked, static_cast<OBObject*>(page));
    }
    const uint64_t absolute = absoluteIndexOfPage(page);
    static const OBSel physical = obSel("isPhysicalPageBookmarked:");
    // The order of the tests matters: the index is cast to a signed number only after "not found"
    // has been ruled out.
    return absolute != OBNotFound && annotations && obRespondsToSelector(annotations, physical) &&
           obSend<bool>(annotations, physical, int64_t(absolute));
}

// Asks the navigator for an anchor, then hands page and anchor to the book's annotation
// controller. Without a navigator the anchor is null and the bookmark is still requested.
void HXDocumentViewController::addBookmarkToPage(OBObject* pageInfo) {
    auto* page = dynamic_cast<HXModelPageInfo*>(pageInfo);
    if (!page) return;
    static const OBSel anchorFor = obSel("storageAnchorForBookmarksUsingViewCenter:"), mark = obSel("bookmarkPageInfo:anchor:");
    OBObject* navigator = _documentNavigator.get();
    // The view's centre is used for the anchor only when a single page is up, hence the negated
    // flag.
    Ref<OBObject> anchor = navigator && obRespondsToSelector(navigator, anchorFor) ? obSend<Ref<OBObject>>(navigator, anchorFor, !_isTwoUp)
                                                                                  : nullptr;
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<OBObject> controller = root ? root->annotationController() : nullptr;
    if (controller && obRespondsToSelector(controller.get(), mark)) obSend<void>(controller.get(), mark, static_cast<OBObject*>(page), anchor.get());
    // Runs even when no controller took the request, so the button and the page marks are brought
    // up to date either way.
    p_updateBookmarkAffordances();
}

void HXDocumentViewController::removeBookmarkFromPage(OBObject* pageInfo) {
    auto* page = dynamic_cast<HXModelPageInfo*>(pageInfo);
    if (!page) return;
    // A reflowable book sends "not found" in place of the number and leaves the controller to go
    // by the page. Any other book needs a real index, and without one the method returns before it
    // sends or refreshes anything.
    const uint64_t absolute = isEpub() ? OBNotFound : absoluteIndexOfPage(page);
    if (!isEpub() && absolute == OBNotFound) return;
    static const OBSel unmark = obSel("unbookmarkPageInfo:absolutePageIndex:");
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<OBObject> controller = root ? root->annotationController() : nullptr;
    if (controller && obRespondsToSelector(controller.get(), unmark))
        obSend<void>(controller.get(), unmark, static_cast<OBObject*>(page), absolute);
    p_updateBookmarkAffordances();
}

// Flow mode and reflowable books say no at once. Otherwise the nearest ancestor that conforms to
// HXPageBookmarkVisibility decides, and those above it are not asked.
bool HXDocumentViewController::bookmarksShouldBeVisible() {
    if (inFlowMode() || isEpub()) return false;
    static const OBSel visible = obSel("bookmarksShouldBeVisible");
    for (UXViewController* up = parentViewController(); up; up = up->parentViewController())
        if (obConformsToProtocol(up, "HXPageBookmarkVisibility"))
            return !obRespondsToSelector(up, visible) || obSend<bool>(up, visible);
    return true;
}

// The corner where a tap bookmarks a reflowable book's page, while the toolbar is away.
GFRect HXDocumentViewController::bookmarkHotspotRegionForPage(OBObject* pageInfo) {
    auto* page = dynamic_cast<HXModelPageInfo*>(pageInfo);
    static const OBSel hidden = obSel("isToolbarHidden"), dimension = obSel("bookmarkHotspotDimension");
    OBObject* toolbar = toolbarDelegate();
    if (!page || !page->geometry() || !isEpub() || !inPaginatedMode()) return GFRectZero;
    // The toolbar must say that it is hidden. With no delegate, or one that cannot answer, the
    // corner stays off.
    if (!toolbar || !obRespondsToSelector(toolbar, hidden) || !obSend<bool>(toolbar, hidden)) return GFRectZero;
    Ref<OBObject> configuration = p_configuration();
    const double d = configuration && obRespondsToSelector(configuration.get(), dimension) ? obSend<double>(configuration.get(), dimension) : 0;
    // Written as a negated comparison so that NaN fails it too; the second test takes out
    // infinity. A configuration without the dimension gives 0 and ends here as well.
    if (!(d > 0) || !std::isfinite(d)) return GFRectZero;
    const GFRect b = page->geometry()->boundsBeforeRotation();
    // The square sits against the right edge at the top of the unrotated page: a page 500 wide at
    // the origin with a dimension of 44 gives x 456, y 0 and 44 by 44.
    return {{GFRectGetMaxX(b) - GFFloat(d), b.origin.y}, {GFFloat(d), GFFloat(d)}};
}

// Page thumbnails: the current chapter's larger page pictures, one per relative page, side by side at the
// scroll view's size.

void HXDocumentViewController::showPageThumbnailsForPageIndexes_animated_duration(OBIndexSet* indexes, bool animated,
                                                                                  double duration) {
    RVDScrollView* scroll = canvasScrollView();
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    const uint64_t chapter = currentChapter();
    UXView* canvas = canvasViewController() ? canvasViewController()->canvasView() : nullptr;
    // Everything is checked before the first view is made, including that the contents have a tile
    // for the current chapter.
    if (!indexes || !scroll || !toc || !canvas || chapter == OBNotFound || chapter >= toc->tiles().size()) return;
    const std::vector<Ref<RVPData>>& thumbs = toc->tiles()[chapter]->largerThumbs();
    const GFSize size = scroll->bounds().size;
    indexes->enumerateIndexesUsingBlock([&](uint64_t i, bool*) {
        // Indexes already shown, past the last picture or without data are skipped, so overlapping
        // requests add no second view for a page.
        if (_thumbnailPageIndexes.count(i) || i >= thumbs.size() || !thumbs[i]) return;
        Ref<RVUImage> decoded = RVUImage::makeWithImageData(thumbs[i]->data());
        // The relative index alone sets the position: with a scroll view 500 wide, index 2 starts
        // at x 1000.
        Ref<UXImageView> view = UXImageView::makeWithFrame<UXImageView>({{GFFloat(i) * size.width, 0}, size});
        // A picture that cannot be decoded still leaves an empty view in place, and its index
        // counts as shown, so it is not tried again until the pictures are hidden.
        if (decoded && decoded->GFImageForNaturalSize()) view->setImage(UXImage::imageWithGFImage(decoded->GFImageForNaturalSize()));
        view->setAlpha(animated ? 0 : 1);
        canvas->addSubview(view.get());
        _thumbnailViews.push_back(view);
        // The views and the index set grow together and are emptied together when hidden. If one
        // were changed alone, pages would be doubled or left out.
        _thumbnailPageIndexes.insert(i);
    });
    if (!animated) return;
    // Copies the references so the views live through the animation even if the member list is
    // emptied meanwhile. Views from earlier calls are included, and their target is the same full
    // opacity.
    std::vector<Ref<UXImageView>> shown = _thumbnailViews;
    UXView::animateWithDuration_animations(duration, [shown] {
        for (const Ref<UXImageView>& v : shown) v->setAlpha(1);
    });
}

void HXDocumentViewController::showPageThumbnailsForMissingPageIndexes(OBIndexSet* indexes) {
    if (!indexes) return;
    // Works on a copy, since removing the visible range would otherwise change the caller's set.
    // With 0, 1 and 2 asked for and only page 0 visible, 1 and 2 are left. Without a visible range
    // the whole set is shown.
    Ref<OBIndexSet> missing = indexes->copy();
    if (_visibleRelativePageRange.location != OBNotFound) missing->removeIndexesInRange(_visibleRelativePageRange);
    showPageThumbnailsForPageIndexes_animated_duration(missing.get(), false, 0);
}

void HXDocumentViewController::hidePageThumbnailsAnimated_duration(bool animated, double duration) {
    // The members are emptied before any fade begins, so pictures asked for during the fade start
    // a new list and are not removed with the old ones.
    std::vector<Ref<UXImageView>> views = std::move(_thumbnailViews);
    _thumbnailViews.clear();
    _thumbnailPageIndexes.clear();
    // Holds its own references, which keep the views alive until the completion has run.
    auto remove = [views] {
        for (const Ref<UXImageView>& v : views) v->removeFromSuperview();
    };
    if (!animated) return remove();
    UXView::animateWithDuration_animations_completion(
        duration, [views] {
            for (const Ref<UXImageView>& v : views) v->setAlpha(0);
        },
        [remove](bool) { remove(); });
}

// A scroll view that is missing or of another class reads as not suspended, and the setter then
// does nothing.
bool HXDocumentViewController::suspendCanvasScroll() const {
    auto* scroll = dynamic_cast<HXScrollView*>(canvasScrollView());
    return scroll && scroll->suspendScrolling();
}

void HXDocumentViewController::setSuspendCanvasScroll(bool on) {
    if (auto* scroll = dynamic_cast<HXScrollView*>(canvasScrollView())) scroll->setSuspendScrolling(on);
}

// The editor's and the scrollable canvases' questions.

bool HXDocumentViewController::allowCopy() const {
    static const OBSel copy = obSel("allowCopy");
    OBObject* properties = bookPropertiesDelegate();
    return properties && obRespondsToSelector(properties, copy) && obSend<bool>(properties, copy);
}

// Gives an empty string when there is no navigation model or no current unit, so callers need no
// null check.
std::string HXDocumentViewController::titleOfCurrentNavigationUnit() const {
    HXDocumentNavigationModel* model = navigationModel();
    HXNavigationUnit* unit = currentNavigationUnit();
    return model && unit ? model->titleStringForNavigationUnit(unit) : std::string();
}

Ref<OBObject> HXDocumentViewController::activityItemProviderWithCachedAnnotation(OBObject* annotation) const {
    static const OBSel provider = obSel("activityItemProviderWithCachedAnnotation:");
    OBObject* properties = bookPropertiesDelegate();
    return properties && obRespondsToSelector(properties, provider) ? obSend<Ref<OBObject>>(properties, provider, annotation) : nullptr;
}

void obRegisterHXDocumentViewControllerBookmarks(OBRegistry& r) {
    using C = HXDocumentViewController;
    // Adds to the class's existing entry. The two scrollableCanvas names at the end lead to the
    // same methods as the plain ones, so a change to either method changes the answer for the
    // widgets' canvases as well.
    r.extend<C>()
        .adopts("HXPageBookmarking")
        .adopts("HXWScrollableCanvasHosting")
        .exposed("isPageBookmarked:", &C::isPageBookmarked)
        .exposed("addBookmarkToPage:", &C::addBookmarkToPage)
        .exposed("removeBookmarkFromPage:", &C::removeBookmarkFromPage)
        .exposed("bookmarksShouldBeVisible", &C::bookmarksShouldBeVisible)
        .exposed("bookmarkHotspotRegionForPage:", &C::bookmarkHotspotRegionForPage)
        .exposed("showPageThumbnailsForPageIndexes:animated:duration:", &C::showPageThumbnailsForPageIndexes_animated_duration)
        .exposed("showPageThumbnailsForMissingPageIndexes:", &C::showPageThumbnailsForMissingPageIndexes)
        .exposed("hidePageThumbnailsAnimated:duration:", &C::hidePageThumbnailsAnimated_duration)
        .exposed("suspendCanvasScroll", &C::suspendCanvasScroll)
        .exposed("setSuspendCanvasScroll:", &C::setSuspendCanvasScroll)
        .exposed("editorAllowsMagnifier", &C::editorAllowsMagnifier)
        .exposed("editorAllowsCaret", &C::editorAllowsCaret)
        .exposed("editorAllowsHyperlinkInteraction", &C::editorAllowsHyperlinkInteraction)
        .exposed("allowCopy", &C::allowCopy)
        .exposed("allowHighlighting", &C::allowHighlighting)
        .exposed("titleOfCurrentNavigationUnit", &C::titleOfCurrentNavigationUnit)
        .exposed("activityItemProviderWithCachedAnnotation:", &C::activityItemProviderWithCachedAnnotation)
        .exposed("scrollableCanvasAllowCopy", &C::allowCopy)
        .exposed("scrollableCanvasActivityItemProviderWithCachedAnnotation:", &C::activityItemProviderWithCachedAnnotation);
}
