/*
 * Remembers the current chapter of a table of contents and turns it into a row position in the
 * entry list. A transition stores the chapter and scrolls to its first row, while a thumbnail
 * request gets that row's rectangle in the caller's layer. Both cope with a missing list and with
 * a chapter that has no rows.
 */
#include "HXChapterBrowserController.h"

#include "HXTOCEntryListView.h"

#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXChapterBrowserController);

HXChapterBrowserController::HXChapterBrowserController() = default;
HXChapterBrowserController::~HXChapterBrowserController() = default;

void HXChapterBrowserController::setPageAreaBackgroundColor(UXColor* color) {
    _pageAreaBackgroundColor = Ref<UXColor>(color);
}

void HXChapterBrowserController::impl_willTransitionFromChapterIndex(uint64_t chapter) {
    // Stored before the list is looked up, so the chapter is kept even when there is no row to
    // scroll to.
    _chapterIndex = chapter;
    if (HXTOCEntryListView* list = listView(); list && list->firstRowOfChapter(chapter) != OBNotFound)
        list->scrollToRow(list->firstRowOfChapter(chapter));
}

// Until thumbnails are drawn, a page's thumbnail is its chapter's first row.
GFRect HXChapterBrowserController::impl_rectForPageThumbnail(uint64_t, uint64_t chapterIndex, UXLayer* layer) {
    HXTOCEntryListView* list = listView();
    const uint64_t row = list ? list->firstRowOfChapter(chapterIndex) : OBNotFound;
    // A missing list also yields OBNotFound, so this one check guards the use of the list below.
    if (row == OBNotFound || !layer) return GFRectZero;
    return list->layer()->convertRect_toLayer(list->frameOfRow(size_t(row)), layer);
}

// The page index is ignored: the stored chapter is passed back in, which leaves it unchanged and
// scrolls to its first row again.
void HXChapterBrowserController::scrollToThumbnailAtIndex(uint64_t) { impl_willTransitionFromChapterIndex(_chapterIndex); }

void HXChapterBrowserController::obRegister(OBRegistry& r) {
    using C = HXChapterBrowserController;
    auto b = r.def<C, HXTOCViewController>("HXChapterBrowserController");
    b.factory([] { return Ref<OBObject>(makeController<C>()); })
        .exposed("chapterIndex", &C::chapterIndex)
        .exposed("scrollToThumbnailAtIndex:", &C::scrollToThumbnailAtIndex)
        .property("pageAreaBackgroundColor", &C::pageAreaBackgroundColor, &C::setPageAreaBackgroundColor);
    HXTOCEntryListRegisterLeastOperations(b);
}
