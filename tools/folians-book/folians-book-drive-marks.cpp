/*
 * Gives the drive its steps for marking text: pressing out a selection, choosing from the
 * selection menu, writing a note and tapping a sticky. A step's words are counted, then checked,
 * then run, and the running code relies on the checks before it. Selections are made with real
 * touches through the window, while menu and note choices go straight to the chapter or reader.
 * The state added to each line walks the same chapters in the same order as the steps, so what it
 * lists can be acted on.
 */
#include "tools/folians-book/folians-book-drive-marks.h"

#include "tools/support/ToolArguments.h"

#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTouchType.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMRange.h"

#include <map>

namespace {

// The menu's names and the actions they send; "delete" removes the highlight the menu is about.
const std::map<std::string, std::string>& menuActions() {
    // The map is sorted by name, which is also the order of the "menu" field. The actions ending
    // in a colon take a sender; "deleteSelection" is not sent at all, since menu removes the
    // highlight itself.
    static const std::map<std::string, std::string> actions = {
        {"copy", "copyContent:"},       {"lookup", "lookupSelection:"},   {"highlight", "bookmarkSelection:"},
        {"note", "annotateSelection:"}, {"link", "selectBookmarkedLink:"}, {"search", "searchUsingSelection:"},
        {"share", "shareSelection:"},   {"select", "select:"},            {"delete", "deleteSelection"}};
    return actions;
}

GFPoint pointOf(const std::string& word) {
    const size_t comma = word.find(',');
    try {
        // "160,98" gives the point 160, 98. A part that is no number, or is too large for a
        // double, makes stod throw, and it ends in the same message as a missing comma.
        if (comma != std::string::npos) return {std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1))};
    } catch (const std::exception&) {
    }
    ToolArguments::fail("a point is X,Y, not \"" + word + "\"");
    return {};
}

std::vector<FLEPubContentViewController*> chaptersShown(FLFlowingBookViewController* reader) {
    std::vector<FLEPubContentViewController*> out;
    // A single chapter on screen can be both the first and the last content. It is listed once, or
    // its highlights and stickies would be reported and counted twice.
    for (FLContentViewController* c : {reader->firstContent(), reader->lastContent()})
        if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(c);
            chapter && chapter->isContentLoaded() && std::find(out.begin(), out.end(), chapter) == out.end())
            out.push_back(chapter);
    return out;
}

// The chapter the menu is about: one with a selection or a highlight tapped.
FLEPubContentViewController* menuChapter(FLFlowingBookViewController* reader) {
    // A tapped highlight shows as an owner id that is not null.
    for (FLEPubContentViewController* c : chaptersShown(reader))
        if (c->hasSelectionHere() || !c->tempOwnerID().isNull()) return c;
    // With neither a selection nor a tapped highlight the first shown chapter is returned, so a
    // result does not prove there is something to act on; callers test for that themselves.
    const std::vector<FLEPubContentViewController*> shown = chaptersShown(reader);
    return shown.empty() ? nullptr : shown.front();
}

// The highlight the menu acts on: the one tapped, else the newest under the selection.
Ref<DXAnnotation> menuTarget(FLEPubContentViewController* c) {
    if (Ref<DXAnnotation> tapped = c->selectedAnnotation()) return tapped;
    Ref<DOMRange> selected = c->_selectedDOMRange();
    Ref<DXAnnotation> newest;
    // The loop does not stop at a match: the last highlight in the list that meets the selection
    // is kept, so "newest" depends on the list's order. Without a selection nothing matches and
    // the result is null.
    for (const Ref<DXAnnotation>& a : c->fetchedAnnotations()) {
        if (a->annotationType() != DXAnnotationTypeHighlight || a->isAnnotationDeleted()) continue;
        Ref<DOMRange> r = c->DOMRangeForAnnotation(a.get());
        if (!selected || !r || !intersectsRange(r.get(), selected.get())) continue;
        newest = a;
    }
    return newest;
}

// A press held, then moved in steps to the end and lifted; a stylus presses at once.
void stroke(UXWindow* window, GFPoint from, GFPoint to, UXTouchType type) {
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window);
    uxSetTouchDriverTouchType(touch.get(), type);
    const size_t finger = touch->touchDown(from);
    // A finger must rest long enough to count as a long press before it moves, or the stroke would
    // be taken for a scroll or page turn.
    touch->wait(type == UXTouchTypeStylus ? 0.02 : 0.5);
    // Starts at 1 because the press is already at the start point. From x 100 to 200 the moves go
    // to 110, 120 and so on, and the tenth lands exactly on 200.
    for (int i = 1; i <= 10; ++i) {
        touch->touchMove(finger, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        touch->wait(0.02);
    }
    touch->touchUp(finger);
    // Set back to a finger so that a later touch does not inherit the stylus.
    uxSetTouchDriverTouchType(touch.get(), UXTouchTypeDirect);
}

bool menu(FLFlowingBookViewController* reader, const std::string& name, std::string* problem) {
    FLEPubContentViewController* c = menuChapter(reader);
    // The lookup throws for an unknown name, so foliansBookCheckMarksStep must have accepted it
    // first.
    const OBSel action = obSel(menuActions().at(name));
    if (name == "delete") {
        Ref<DXAnnotation> target = c ? menuTarget(c) : nullptr;
        if (!target) return *problem = "no highlight is selected or tapped", false;
        // The highlight is deleted and saved before the selection and owner id are cleared.
        // Clearing them is needed as well: menuChapter would otherwise still take this chapter for
        // one with a highlight tapped.
        c->book()->deleteAnnotation(target.get());
        c->saveAnnotations();
        c->clearSelection();
        c->setTempOwnerID(OBValue());
        return true;
    }
    // Asks the chapter just as the state's "menu" field does, so a choice that field does not list
    // is refused here.
    if (!c || !c->canPerformActionHere(action, nullptr)) return *problem = "the menu does not offer " + name + " here", false;
    obSend<void>(c, action, static_cast<OBObject*>(nullptr));
    return true;
}

// The note written in the editor that shows, or on the highlight the menu is about.
bool note(FLFlowingBookViewController* reader, const std::string& text, std::string* problem) {
    auto* editor = dynamic_cast<DXNoteFullscreenEditorController*>(reader->noteEditor());
    DXAnnotation* annotation = editor ? editor->annotation() : nullptr;
    // Holds its own reference, as the annotation is still needed while the editor is being closed.
    Ref<DXAnnotation> target = annotation ? Ref(annotation) : nullptr;
    if (!target)
        if (FLEPubContentViewController* c = menuChapter(reader)) target = menuTarget(c);
    if (!target) return *problem = "no note editor shows and no highlight is selected", false;
    // Typed into the editor, which hands its whole text over again as it closes.
    if (editor && editor->isViewLoaded() && editor->textView()) editor->textView()->setText(text);
    // The reader is told directly, so the note is also stored when no editor shows and the text
    // goes onto a highlight; editor is null then.
    reader->editorController_editedAnnotation_toText(editor, target.get(), text);
    if (reader->presentedViewController()) reader->dismissViewControllerAnimated_completion(false, {});
    return true;
}

bool sticky(FLFlowingBookViewController* reader, int64_t n, std::string* problem) {
    std::vector<Ref<UXButton>> all;
    for (FLEPubContentViewController* c : chaptersShown(reader))
        for (const Ref<UXButton>& b : reader->stickiesForContent(c)) all.push_back(b);
    // Numbers run on across the shown chapters: with two stickies on the first and one on the
    // second, 2 is the second chapter's. The end of the range is excluded, so 3 fails there.
    if (n < 0 || n >= int64_t(all.size())) return *problem = "the pages show " + std::to_string(all.size()) + " stickies, from 0", false;
    reader->notePressed(all[size_t(n)].get());
    return true;
}

OBValue rectValue(GFRect r) {
    return OBValue(OBArray{OBValue(r.origin.x), OBValue(r.origin.y), OBValue(r.size.width), OBValue(r.size.height)});
}

}  // namespace

// Tells how many words follow the step's name, or -1 when the step is not one of these and another
// handler should be asked.
int foliansBookMarksStepArguments(const std::string& name) {
    static const std::map<std::string, int> counts = {{"hold", 2}, {"pen", 2}, {"menu", 1}, {"note", 1}, {"sticky", 1}};
    auto found = counts.find(name);
    return found == counts.end() ? -1 : found->second;
}

// Refuses bad words before the step is run. It reads w[0] and w[1] without looking at the size, so
// w must already hold the number of words that foliansBookMarksStepArguments gave.
void foliansBookCheckMarksStep(const std::string& name, const std::vector<std::string>& w) {
    // The points are thrown away; the calls are made for the failure they raise on a malformed
    // one.
    if (name == "hold" || name == "pen") pointOf(w[0]), pointOf(w[1]);
    if (name == "menu" && !menuActions().count(w[0]))
        ToolArguments::fail("menu takes copy, lookup, highlight, note, link, search, share, select or delete");
    // Only digits pass, so "-1", "1x" and an empty word are refused before the run turns the word
    // into a number.
    if (name == "sticky" && (w[0].empty() || w[0].find_first_not_of("0123456789") != std::string::npos))
        ToolArguments::fail("sticky takes a number from 0");
}

bool foliansBookRunMarksStep(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name,
                             const std::vector<std::string>& w, std::string* problem) {
    if (name == "hold") return stroke(window, pointOf(w[0]), pointOf(w[1]), UXTouchTypeDirect), true;
    if (name == "pen") return stroke(window, pointOf(w[0]), pointOf(w[1]), UXTouchTypeStylus), true;
    if (name == "menu") return menu(reader, w[0], problem);
    if (name == "note") return note(reader, w[0], problem);
    if (name == "sticky") return sticky(reader, std::stoll(w[0]), problem);
    *problem = "unknown step " + name;
    return false;
}

void foliansBookAddMarksState(FLFlowingBookViewController* reader, UXWindow*, OBDictionary& state) {
    OBValue selection;
    OBArray offered, highlights, stickies;
    FLEPubContentViewController* target = menuChapter(reader);
    if (target && target->hasSelectionHere())
        if (Ref<DOMRange> r = selectedDOMRange(target->webView())) selection = OBValue(r->text());
    // The chapter may be menuChapter's fallback, with nothing selected or tapped; the list then
    // stays empty.
    if (target && (target->hasSelectionHere() || !target->tempOwnerID().isNull()))
        for (const auto& [name, action] : menuActions())
            if (name != "delete" && target->canPerformActionHere(obSel(action), nullptr)) offered.push_back(OBValue(name));
    for (FLEPubContentViewController* c : chaptersShown(reader)) {
        DXHighlightRenderingController* renderer = c->highlightRenderingController();
        UXView* engine = c->highlightEngineView();
        for (const Ref<DXAnnotation>& a : c->fetchedAnnotations()) {
            if (a->annotationType() != DXAnnotationTypeHighlight || a->isAnnotationDeleted()) continue;
            OBArray rects;
            // A highlight the renderer has not drawn is still listed, with no rects.
            if (DXHighlight* h = renderer->highlightWithData(a->annotationUuid()))
                for (const Ref<DXHighlightLine>& line : h->lines())
                    if (!GFRectIsEmpty(line->currentLineRect()))
                        rects.push_back(rectValue(engine->convertRect_toView(line->currentLineRect(), nullptr)));
            highlights.push_back(OBValue(OBDictionary{{"uuid", OBValue(a->annotationUuid())},
                                                      {"style", OBValue(int64_t(a->annotationStyle()))},
                                                      {"text", OBValue(a->annotationSelectedText())},
                                                      {"note", OBValue(a->annotationNote())},
                                                      {"rects", OBValue(std::move(rects))}}));
        }
        // Same walk as in sticky, so a button's index in this list is the number the "sticky" step
        // takes.
        for (const Ref<UXButton>& b : reader->stickiesForContent(c)) {
            DXAnnotation* a = reader->annotationForSticky(b.get());
            stickies.push_back(OBValue(OBDictionary{{"note", a ? OBValue(a->annotationNote()) : OBValue()},
                                                    {"rect", rectValue(b->convertRect_toView(b->bounds(), nullptr))}}));
        }
    }
    state.set("selection", selection);
    state.set("menu", OBValue(std::move(offered)));
    state.set("highlights", OBValue(std::move(highlights)));
    state.set("stickies", OBValue(std::move(stickies)));
}
