// The "glossaryPopover" screen of a ux-render "textbook": a term's definition pop-over over the book.
#include "tools/ux-render/ux-render-textbook-glossary-popover.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/glossary/entry/HXGlossaryPopoverViewController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXWindow.h"

namespace {

// Presents a term's definition pop-over above the book's first page, then prints what became of it
// as one line. The show step refuses a bad term or a book without a glossary before anything is
// presented, and leaves the pop-over in a shared reference from which the print step reads, so
// showing has to come first. A term the glossary lacks is no failure here: the pop-over still
// comes up, and the line reports it as not found.
constexpr double kPresentSeconds = 0.5;
// Counted in bytes, so a term of two-byte UTF-8 letters reaches the limit at 100 letters.
constexpr size_t kMaxTermLength = 200;

// Keeps the latest pop-over alive between showing and printing. The holder is allocated once and
// not deleted, so no destructor runs for it at exit.
Ref<HXGlossaryPopoverViewController>& shown() {
    static auto* s = new Ref<HXGlossaryPopoverViewController>;
    return *s;
}

}  // namespace

bool showGlossaryPopover(const OBValue& textbook, const UXRenderTextbookBook& b) {
    const OBValue& term = textbook["term"];
    if (!term.isString() || term.string().empty() || term.string().size() > kMaxTermLength)
        return uxRenderTextbookFail("a glossary pop-over's \"term\" is a text of 1 to " + std::to_string(kMaxTermLength) + " bytes");
    HXDocumentRoot* root = b.bookView ? b.bookView->documentRoot() : nullptr;
    Ref<OBObject> controller = root ? root->glossaryController() : nullptr;
    if (!controller) return uxRenderTextbookFail("the book has no glossary");
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    Ref<HXGlossaryPopoverViewController>& popover = shown();
    popover = HXGlossaryPopoverViewController::makeWithTerm_glossaryController(term.string(), controller.get());
    popover->setModalPresentationStyle(UXModalPresentationStylePopover);
    if (UXPopoverPresentationController* presentation = popover->popoverPresentationController()) {
        const GFRect bounds = b.bookView->view()->bounds();
        presentation->setSourceView(b.bookView->view());
        // In a view of 1024 by 768 this is x 492, y 256, 40 by 20: centred across, its top a third
        // of the way down.
        presentation->setSourceRect({{bounds.size.width / 2 - 20, bounds.size.height / 3}, {40, 20}});
        presentation->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    b.bookView->presentViewController_animated_completion(popover.get(), false);
    if (!popover->presentingViewController()) return uxRenderTextbookFail("the book view presented no glossary pop-over");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

// {"screen": "glossaryPopover", "shown", "term", "found" (a definition, not "Not found."), "notFound" (the label's
// text when shown), "frame" (the pop-over's view), "definition" (the definition's frame when found)}.
void printGlossaryPopover(const UXRenderTextbookBook& b) {
    Ref<HXGlossaryPopoverViewController>& popover = shown();
    UXView* view = popover && popover->isViewLoaded() ? popover->view() : nullptr;
    const bool up = view && view->window() == b.window;
    OBDictionary line{{"screen", OBValue("glossaryPopover")}, {"shown", OBValue(up)}};
    if (up) {
        UXLabel* notFound = popover->notFoundLabel();
        // A missing label counts as found, just as a hidden one does; so when this is false the
        // label exists and its text can be read below.
        const bool found = !(notFound && !notFound->isHidden());
        line.set("term", OBValue(popover->term()));
        line.set("found", OBValue(found));
        if (!found) line.set("notFound", OBValue(notFound->text()));
        line.set("frame", uxRenderTextbookFrameOf(view, b.window));
        if (found && popover->definition()) line.set("definition", uxRenderTextbookFrameOf(popover->definition(), b.window));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
