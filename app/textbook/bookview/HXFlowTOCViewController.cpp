#include "HXFlowTOCViewController.h"

#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(HXFlowTOCViewController);

HXFlowTOCViewController::HXFlowTOCViewController() = default;
HXFlowTOCViewController::~HXFlowTOCViewController() = default;

uint64_t HXFlowTOCViewController::rowFor(uint64_t chapter, uint64_t lesson) {
    HXTOCEntryListView* list = listView();
    const uint64_t first = list ? list->firstRowOfChapter(chapter) : OBNotFound;
    if (first == OBNotFound || lesson == OBNotFound) return first;
    const uint64_t row = first + lesson;
    return row < list->rowCount() && list->chapterIndexOfRow(size_t(row)) == chapter ? row : first;
}

void HXFlowTOCViewController::scrollToRowForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson) {
    if (const uint64_t row = rowFor(chapter, lesson); row != OBNotFound) listView()->scrollToRow(size_t(row));
}

double HXFlowTOCViewController::bottomSeparatorYPositionForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson) {
    const uint64_t row = rowFor(chapter, lesson);
    if (row == OBNotFound) return std::nan("");
    HXTOCEntryListView* list = listView();
    const GFRect frame = list->convertRect_toView(list->frameOfRow(size_t(row)), view());
    return double(frame.origin.y + frame.size.height);
}

void HXFlowTOCViewController::obRegister(OBRegistry& r) {
    using C = HXFlowTOCViewController;
    auto b = r.def<C, HXTOCViewController>("HXFlowTOCViewController");
    b.factory([] { return Ref<OBObject>(makeController<C>()); })
        .property("zipPackage", &C::zipPackage, &C::setZipPackage)
        .property("hasPaginatedData", &C::hasPaginatedData, &C::setHasPaginatedData)
        .property("theme", &C::theme, &C::setTheme)
        .property("reflowablePaginationController", &C::reflowablePaginationController, &C::setReflowablePaginationController)
        .exposed("scrollToRowForChapterIndex:lessonIndex:", &C::scrollToRowForChapterIndex_lessonIndex)
        .exposed("bottomSeparatorYPositionForChapterIndex:lessonIndex:", &C::bottomSeparatorYPositionForChapterIndex_lessonIndex);
    HXTOCEntryListRegisterLeastOperations(b);
}
