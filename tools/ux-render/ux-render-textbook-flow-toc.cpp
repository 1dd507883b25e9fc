// The "flowTOC" screen of a ux-render "textbook": a flow book's table of contents in front, as the book opens on
// it or its contents button brings it.
#include "tools/ux-render/ux-render-textbook-flow-toc.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/documentview/HXImageView.h"
#include "app/textbook/navigation/HXFlowTOCTableViewCell.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/widgets/reps/RVWTableView.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

namespace {

// Manual seconds for the pages to give way to the contents.
constexpr double kShowSeconds = 5;
// Manual seconds for the rows and the header picture to come in.
constexpr double kSettleSeconds = 0.5;

HXFlowTOCViewController* flowInFront(HXBookViewController* book) {
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(book->visibleViewController());
    return flow && flow->isViewLoaded() && flow->view()->superview() == book->view() && !book->transitioningTOCSize() ? flow : nullptr;
}

// The rows a finger can reach: on screen, chapter by chapter, numbered from 1 (row 1 is the chapter's own).
OBValue rowsValue(HXFlowTOCViewController* flow, UXWindow* window) {
    RVWTableView* table = flow->tocTableView();
    OBArray rows;
    if (!table) return OBValue(rows);
    for (int64_t section = 0; section < table->numberOfSections(); ++section)
        for (int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
            Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, section);
            const GFRect frame = table->convertRect_toView(table->rectForRowAtIndexPath(path.get()), window);
            auto* cell = dynamic_cast<HXFlowTOCTableViewCell*>(table->cellForRowAtIndexPath(path.get()));
            if (!cell || !GFRectIntersectsRect(frame, window->bounds())) continue;
            OBDictionary entry{{"chapter", OBValue(section + 1)}, {"row", OBValue(row + 1)}, {"title", OBValue(cell->rowLabel()->text())},
                               {"frame", uxRenderTextbookFrame(frame)}};
            UXButton* disclosure = cell->openCloseButton();
            if (disclosure && !disclosure->isHidden()) {
                entry.set("disclosure", uxRenderTextbookFrameOf(disclosure, window));
                Ref<OBIndexPath> model = flow->modelIndexPathForTableIndexPath(path.get());
                entry.set("open", OBValue(model && flow->isSectionOpen(model.get())));
            }
            rows.push_back(OBValue(std::move(entry)));
        }
    return OBValue(std::move(rows));
}

}  // namespace

bool showFlowTOC(const OBValue&, const UXRenderTextbookBook& b) {
    HXBookViewController* book = b.bookView;
    // A book with a place kept opens on its pages: the contents button's way to the table.
    if (!flowInFront(book) && book->documentViewController()) {
        book->showTOC();
        uxRenderTextbookRunUntil([&] { return flowInFront(book) != nullptr; }, kShowSeconds);
    }
    if (!flowInFront(book)) return uxRenderTextbookFail("the book shows no flow table of contents (a paginated book's contents are the chapter browser)");
    uxRenderTextbookSettle(b.window, kSettleSeconds);
    return true;
}

// {"screen": "flowTOC", "front": "flowTOC", "pages" or the class in front, "header": [x, y, w, h] (while a header
// picture shows), "rows": [{"chapter", "row", "title", "frame", "disclosure" and "open" (for a row that opens)}…]}:
// numbers from 1 and frames in window points, so a tree can aim its taps at a disclosure.
void printFlowTOC(const UXRenderTextbookBook& b) {
    HXBookViewController* book = b.bookView;
    HXFlowTOCViewController* flow = flowInFront(book);
    UXViewController* front = book->visibleViewController();
    const bool pagesShow = book->documentViewController() && front == book->documentViewController();
    OBDictionary line{{"screen", OBValue("flowTOC")},
                      {"front", OBValue(flow ? "flowTOC" : pagesShow ? "pages" : front ? obClassNameOf(front) : "none")}};
    if (flow) {
        if (UXView* header = flow->headerView(); header && header->window() && !header->isHidden())
            line.set("header", uxRenderTextbookFrameOf(header, b.window));
        line.set("rows", rowsValue(flow, b.window));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
