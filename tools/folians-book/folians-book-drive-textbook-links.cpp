/*
 * Finds the hyperlinks showing on the canvas, numbers them from 0 and taps one by its number, and
 * takes the page history one step back. The links are collected afresh for every tap, so a number
 * holds only for what the page shows at that moment. A malformed number goes to the argument
 * parser's failure, while a step that cannot be done returns false with its reason in the caller's
 * string.
 */
#include "tools/folians-book/folians-book-drive-textbook-links.h"

#include "tools/support/ToolArguments.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"

#include "platform/core/OBRange.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <vector>

namespace {

// Writes through the pointer unchecked, so callers must pass a real string. It returns false so
// that a step can report and leave in one statement; on success the string is left untouched.
bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

// The text reps on the canvas, in the canvas's order.
void collectTextReps(RVDRep* rep, std::vector<RVWPRep*>& out) {
    // A rep is added before its children, depth first. Link numbers follow from this order, so
    // changing the walk would renumber the links.
    if (auto* text = dynamic_cast<RVWPRep*>(rep)) out.push_back(text);
    for (const Ref<RVDRep>& child : rep->childReps()) collectTextReps(child.get(), out);
}

// Where each link shown in the visible part of the canvas lies, in window points, in text order per rep.
std::vector<GFRect> visibleLinkRects(RVDInteractiveCanvasController* icc, UXWindow* window) {
    // Without a canvas or its view the list stays empty, which the tap step then reports as 0
    // links.
    std::vector<GFRect> rects;
    RVDCanvas* canvas = icc ? icc->canvas() : nullptr;
    if (!canvas || !icc->canvasView()) return rects;
    std::vector<RVWPRep*> reps;
    for (const Ref<RVDRep>& rep : canvas->topLevelReps()) collectTextReps(rep.get(), reps);
    // In unscaled canvas coordinates, so a link's rectangle is compared with it before being
    // converted to the view's bounds.
    const GFRect visible = icc->visibleUnscaledRect();
    for (RVWPRep* rep : reps) {
        RVWPStorage* storage = rep->storage();
        if (!storage || !storage->hasSmartFields()) continue;
        // The whole storage is enumerated, whatever part of it this rep lays out, so each field
        // still has to pass the tests below.
        storage->enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(
            RVWPSmartFieldKindHyperlink, storage->range(), [&](RVWPSmartField*, OBRange range) {
                // The field's first line: a tap lands on one line of it.
                std::vector<Ref<RVWPSelection>> lines = rep->lineSelectionsForSelection(RVWPSelection::makeWithRange(range).get());
                const GFRect local = lines.empty() ? GFRectNull : rep->rectForSelection(lines.front().get());
                if (GFRectIsNull(local) || local.size.width <= 0) return;  // not laid out on this rep
                const GFRect unscaled = GFRectApplyAffineTransform(local, rep->transformInRoot());
                // Links out of view get no number: if the first two of five are scrolled away, the
                // third is link 0.
                if (!GFRectIntersectsRect(unscaled, visible)) return;
                rects.push_back(icc->canvasView()->convertRect_toView(icc->convertUnscaledToBoundsRect(unscaled), window));
            });
    }
    return rects;
}

}  // namespace

uint64_t foliansBookTextbookLinkIndexOf(const std::string& word) {
    try {
        size_t used = 0;
        const unsigned long long n = std::stoull(word, &used);
        // std::stoull stops at the first character it cannot use, so "12ab" gives 12 with two
        // characters used and fails the length test. It also accepts "-1" and wraps it to a huge
        // value, hence the look at the sign. Empty or overflowing input throws and is caught
        // below. The largest number taken is 99999.
        if (used == word.size() && !word.empty() && word[0] != '-' && n < 100000) return n;
    } catch (const std::exception&) {
    }
    ToolArguments::fail("tap-link takes a link's number from 0, not \"" + word + "\"");
    return 0;
}

bool foliansBookTextbookTapLink(HXDocumentViewController* pages, UXWindow* window, uint64_t index, std::string* problem) {
    RVDInteractiveCanvasController* icc = pages ? pages->interactiveCanvasController() : nullptr;
    if (!icc) return fail(problem, "tap-link needs the pages in front");
    const std::vector<GFRect> links = visibleLinkRects(icc, window);
    // Numbers start at 0, so with three links 2 is the last one accepted; an empty page refuses
    // every number.
    if (index >= links.size())
        return fail(problem, "the page shows " + std::to_string(links.size()) + " links, not a link " + std::to_string(index));
    const GFRect r = links[index];
    UXTouchDriver::driverForWindow(window)->tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    return true;
}

bool foliansBookTextbookBack(HXDocumentViewController* pages, std::string* problem) {
    // The cast gives null for a missing navigator as well as for one of another type, so both end
    // in the same message.
    auto* navigator = pages ? dynamic_cast<HXDocumentNavigator*>(pages->documentNavigator()) : nullptr;
    if (!navigator) return fail(problem, "back needs the pages in front");
    // Asked first so that an empty history fails the step with a reason.
    if (!navigator->canNavigateByHistoryDirection(HXBookDirectionBackward)) return fail(problem, "the page history has no step back");
    navigator->navigateByHistoryDirection(HXBookDirectionBackward);
    return true;
}
