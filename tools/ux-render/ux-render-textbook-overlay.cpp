// The "overlay" screen of a ux-render "textbook": jumps through the book view's page history, then its navigation
// overlay shown, as the book view will show it after a link's jump.
#include "tools/ux-render/ux-render-textbook-overlay.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXWindow.h"

#include <vector>

namespace {

// Manual seconds for the overlay's fade in.
constexpr double kShowSeconds = 0.5;

void tellHistory(HXBookViewController* book, const char* selector) {
    Ref<OBObject> history = book->bookspotHistorySlave();
    if (history && obRespondsToSelector(history.get(), obSel(selector))) obSend<void>(history.get(), obSel(selector));
}

OBValue buttonValue(UXButton* button, UXWindow* window) {
    return OBValue(OBDictionary{{"title", OBValue(button->titleForState(UXControlStateNormal))},
                                {"enabled", OBValue(button->isEnabled())},
                                {"frame", uxRenderTextbookFrameOf(button, window)}});
}

}  // namespace

bool showOverlay(const OBValue& textbook, const UXRenderTextbookBook& b) {
    std::vector<uint64_t> jumps;
    if (!uxRenderTextbookReadPages(textbook, "jumps", "an overlay screen's jumps", b, jumps)) return false;
    if (jumps.empty()) return uxRenderTextbookFail("an overlay screen needs its jumps, a list of pages from 1");
    HXBookViewController* book = b.bookView;
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    tellHistory(book, "recordCurrentLocationInHistory");
    for (uint64_t page : jumps) {
        tellHistory(book, "recordOutgoingMajorNavigationJump");
        if (!uxRenderTextbookShowPage(b, page)) return false;
        tellHistory(book, "recordCurrentLocationInHistory");
    }
    if (!book->navigationOverlay()) return uxRenderTextbookFail("the book view has no navigation overlay");
    book->p_setNavigationOverlayHidden_animated_autoHides(false, true, true);
    uxRenderTextbookSettle(b.window, kShowSeconds);
    return true;
}

// {"screen": "overlay", "page": the page in front (from 1), "overlay": {"shown", "frame", "back" and "forward":
// {"title", "enabled", "frame"}}}, frames in window points.
void printOverlay(const UXRenderTextbookBook& b) {
    HXBookViewController* book = b.bookView;
    HXDocumentViewController* pages = book->documentViewController();
    OBDictionary line{{"screen", OBValue("overlay")}};
    if (pages && book->visibleViewController() == pages) line.set("page", OBValue(pages->currentAbsolutePageIndex() + 1));
    if (auto* overlay = dynamic_cast<HXNavigationOverlayView*>(book->navigationOverlay())) {
        const bool shown = overlay->window() == b.window && !overlay->isHidden() && overlay->alpha() > 0;
        OBDictionary o{{"shown", OBValue(shown)}, {"frame", uxRenderTextbookFrameOf(overlay, b.window)}};
        if (overlay->prevButton()) o.set("back", buttonValue(overlay->prevButton(), b.window));
        if (overlay->nextButton()) o.set("forward", buttonValue(overlay->nextButton(), b.window));
        line.set("overlay", OBValue(std::move(o)));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
