/*
 * Gives the drive its double tap and the fields that tell what the reader shows over or beside the
 * page. The step finds out whether a loaded chapter lies under the point before it sends real
 * touches through the window, and the fields are read afterwards from the reader's live
 * controllers, the shared pasteboard and the read-aloud engine. Nothing is remembered between
 * calls, so each line reports the state at the moment it is asked for.
 */
#include "tools/folians-book/folians-book-drive-links.h"

#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/shell/book/FLFootnoteViewController.h"
#include "app/reader/shell/book/FLPreviewController.h"
#include "app/reader/shell/readaloud/FLReadAloudEngine.h"
#include "app/reader/bookweb/FLWebView.h"

#include "platform/core/OBURL.h"
#include "platform/ui/UXLookupViewController.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

namespace {

// The chapter whose view holds the window point, and the point in its web view.
FLEPubContentViewController* chapterAt(FLFlowingBookViewController* reader, UXWindow* window, GFPoint point, GFPoint* inWeb) {
    // The first and last content are the two ends of what is shown. They may be the same chapter,
    // which does no harm here since the first hit returns.
    for (FLContentViewController* content : {reader->firstContent(), reader->lastContent()}) {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
        FLWebView* web = chapter && chapter->isContentLoaded() ? chapter->webView() : nullptr;
        // A web view outside a window has no place on screen, so a window point cannot be
        // converted into it.
        if (!web || !web->window()) continue;
        const GFPoint local = window->convertPoint_toView(point, web);
        if (!GFRectContainsPoint(web->bounds(), local)) continue;
        *inWeb = local;
        return chapter;
    }
    return nullptr;
}

// Cuts white space from both ends: "  cell\n" has its first letter at 2 and its last at 5, so four
// characters stay. Text of white space alone has no start, and substr would throw on npos, hence
// the test.
std::string trimmed(std::string text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    const size_t end = text.find_last_not_of(" \t\r\n");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// The text of the first web page under a view: what a popover or preview shows.
std::optional<std::string> webTextUnder(UXView* view) {
    if (!view) return std::nullopt;
    // The search goes depth first. A web view whose document has no body yet does not end it, but
    // a body without text does, with an empty string.
    if (auto* web = dynamic_cast<UXWebView*>(view)) {
        DOMDocument* document = web->browserView() ? web->browserView()->mainFrame()->DOMDocument() : nullptr;
        DOMElement* body = document ? document->body() : nullptr;
        if (body) return trimmed(body->textContent());
    }
    for (const Ref<UXView>& sub : view->subviews())
        if (std::optional<std::string> text = webTextUnder(sub.get())) return text;
    return std::nullopt;
}

// Looks for a presented footnote or lookup first, then the note editor, then a visible preview,
// and reports the first one found. The value is null when there is none.
OBValue popoverField(FLFlowingBookViewController* reader) {
    if (auto* note = dynamic_cast<FLFootnoteViewController*>(reader->presentedViewController())) {
        // The controller may be presented before its view exists; loading it gives the search
        // below a view to walk.
        note->loadViewIfNeeded();
        return OBValue(OBDictionary{{"kind", OBValue("footnote")}, {"text", OBValue(webTextUnder(note->view()).value_or(""))}});
    }
    if (auto* lookup = dynamic_cast<UXLookupViewController*>(reader->presentedViewController()))
        return OBValue(OBDictionary{{"kind", OBValue("lookup")}, {"text", OBValue(lookup->string())}});
    // The note editor, full screen or as a press preview: the note as it stands in it.
    if (auto* editor = dynamic_cast<DXNoteFullscreenEditorController*>(reader->noteEditor());
        editor && editor->isViewLoaded() && editor->view()->window()) {
        DXAnnotation* annotation = editor->annotation();
        // The text view holds what is typed but perhaps not yet saved, so it goes before the
        // annotation's stored note.
        const std::string text = editor->textView() ? editor->textView()->text() : annotation ? annotation->annotationNote() : std::string();
        return OBValue(OBDictionary{{"kind", OBValue("note")}, {"text", OBValue(text)}});
    }
    if (FLPreviewController* preview = reader->isPreviewVisible() ? reader->preview() : nullptr) {
        std::optional<std::string> text = preview->isViewLoaded() ? webTextUnder(preview->view()) : std::nullopt;
        if (!text) {
            // A preview with no web text, such as a picture, is named by its file: a URL ending in
            // "images/map.png" gives "map.png".
            Ref<OBURL> url = preview->resource().objectAs<OBURL>();
            text = url ? url->lastPathComponent() : std::string();
        }
        return OBValue(OBDictionary{{"kind", OBValue("preview")}, {"text", OBValue(*text)}});
    }
    return OBValue();
}

// The element of a shown chapter marked as being read, by its id.
OBValue readAloudField(FLFlowingBookViewController* reader) {
    FLReadAloudEngine* engine = reader->readAloudEngine();
    DXBookInfo* book = reader->book();
    std::string marker = book ? book->mediaActiveClass() : std::string();
    // A book that names no active class of its own is searched for this one.
    if (marker.empty()) marker = "media-overlay-active";
    OBValue element;
    for (FLContentViewController* content : {reader->firstContent(), reader->lastContent()}) {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
        DOMDocument* document = chapter && chapter->isContentLoaded() && chapter->webView() ? chapter->webView()->mainFrameDocument() : nullptr;
        // The first marked element wins. Once one is found, a second chapter on screen is passed
        // over.
        if (!document || !element.isNull()) continue;
        for (const Ref<DOMElement>& marked : FLWebView::elementsMatchingSelector(document, "." + marker))
            if (element.isNull()) element = OBValue(marked->getAttribute("id"));
    }
    // Without an engine, or with nothing being read, the ordinal is null; 0 is a real chapter, so
    // it cannot stand for "none".
    std::optional<int64_t> ordinal = engine ? engine->ordinalBeingRead() : std::nullopt;
    return OBValue(OBDictionary{{"state", OBValue(reader->readAloudState())},
                                {"reading", OBValue(engine && engine->isReading())},
                                {"ordinal", ordinal ? OBValue(*ordinal) : OBValue()},
                                {"element", element}});
}

}  // namespace

std::optional<size_t> foliansBookDriveLinksArguments(const std::string& name) {
    // The count covers the words after the step's name: "double-tap 60,330" takes one, the point.
    if (name == "double-tap") return 1;
    return std::nullopt;
}

bool foliansBookDriveLinksRun(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name, GFPoint point,
                              std::string* problem) {
    // Another step's name returns false and leaves problem untouched.
    if (name != "double-tap") return false;
    GFPoint inWeb{};
    FLEPubContentViewController* chapter = chapterAt(reader, window, point, &inWeb);
    if (!chapter) {
        *problem = "no page of the book is at that point";
        return false;
    }
    // The driver works in window coordinates, so it gets the point as given and not the one
    // converted for the web view.
    UXTouchDriver::driverForWindow(window)->tap(point, 2);
    return true;
}

// What the share sheet over the reader offers: its text items.
OBValue shareField(FLFlowingBookViewController* reader) {
    auto* sheet = dynamic_cast<UXActivityViewController*>(reader->presentedViewController());
    if (!sheet) return OBValue();
    OBArray texts;
    // Items that are not strings, such as pictures, are left out. A sheet offering only those
    // still gives an empty list, while no sheet at all gives null.
    for (const OBValue& item : sheet->activityItems())
        if (item.isString()) texts.push_back(item);
    return OBValue(OBDictionary{{"items", OBValue(std::move(texts))}});
}

// Sets all four keys on each line, with null for what is absent, so a reader of the output need
// not test whether a key exists. Only "readAloud" is a dictionary even when nothing is read.
void foliansBookDriveLinksFields(FLFlowingBookViewController* reader, OBDictionary& line) {
    OBValue copied = UXPasteboard::generalPasteboard()->valueForPasteboardType("public.utf8-plain-text");
    // Content of another type counts as no text and is reported as null.
    line.set("pasteboard", copied.isString() ? copied : OBValue());
    line.set("popover", popoverField(reader));
    line.set("readAloud", readAloudField(reader));
    line.set("share", shareField(reader));
}
