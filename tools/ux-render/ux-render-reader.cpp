/*
 * Opens a book for the tree and shows it in an FLBookViewController, in two steps that share one
 * ReaderScene. buildReaderController loads the book through an in-memory source, sets up the
 * controller and stores the footnote's description. showReaderOverlays runs later, once the
 * controller is the window's root, and presents that footnote. The scene holds one reader, so
 * building another replaces the first.
 */
#include "tools/ux-render/ux-render-reader.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"

#include <cstdio>

namespace {

// What a reader of the tree keeps alive while the screen is drawn.
struct ReaderScene {
    Ref<DXEpubInfoSource> source;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
    Ref<FLBookViewController> reader;
    // A copy of the tree's value, held from the building of the controller until its window
    // exists.
    OBValue footnote;
};

// Kept until the process ends and never torn down: the book database's own statics may be gone by then.
ReaderScene& scene() {
    static ReaderScene* s = new ReaderScene();
    return *s;
}

}  // namespace

Ref<UXViewController> buildReaderController(const OBValue& d, const std::string& folder) {
    std::string path = d["book"].string();
    if (!path.empty() && path[0] != '/') path = folder + "/" + path;
    ReaderScene& s = scene();
    Ref<OBError> error;
    // Each step runs only if the one before gave a result, so the single test of s.book below
    // covers all three, and error carries the reason if there is one.
    s.source = DXEpubInfoSource::makeInMemory(&error);
    if (s.source) s.context = s.source->newManagedObjectContext();
    if (s.context) s.book = s.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(),
                                                                                    s.context.get(), &error);
    if (!s.book) {
        std::fprintf(stderr, "ux-render: cannot open the book %s%s%s\n", path.c_str(), error ? ": " : "",
                     error ? error->localizedDescription().c_str() : "");
        return nullptr;
    }
    s.reader = FLBookViewController::makeWithBook(s.book.get());
    if (d["pageCount"].isNumber()) s.reader->setPageCount(d["pageCount"].longLongValue());
    // Only an explicit false hides the controls; an absent key or a value that is not a boolean
    // shows them.
    s.reader->setControlsVisible(!d["controlsVisible"].isBool() || d["controlsVisible"].boolValue());
    s.footnote = d["footnote"];
    return s.reader;
}

void showReaderOverlays(UXWindow* window) {
    ReaderScene& s = scene();
    // Does nothing unless the stored reader is this window's root controller and its footnote is a
    // dictionary.
    if (!s.reader || !s.footnote.isDictionary() || window->rootViewController() != s.reader.get()) return;
    Ref<DOMDocument> document = DOMDocument::make(OBURL::URLWithString("about:blank"), "text/html", true);
    Ref<DOMElement> note = document->createElement("aside");
    // The text goes in as a text node, so markup in it is shown as characters and not parsed.
    note->appendChild(document->createTextNode(s.footnote["text"].string()).get());
    UXView* root = s.reader->view();
    GFRect b = root->bounds();
    // The footnote is presented from a view, so a 20 × 20 one is added at the centre: bounds of
    // 375 × 812 put it at (177.5, 396).
    Ref<UXView> anchor = UXView::make({{b.size.width / 2 - 10, b.size.height / 2 - 10}, {20, 20}});
    root->addSubview(anchor.get());
    s.reader->showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(
        nullptr, s.footnote["title"].string(), note.get(), anchor.get(), s.footnote["stylesheet"].string());
    // Gives the presentation 0.6 seconds on the pump before the pending changes are flushed.
    OBTestPump::runFor(0.6);
    UXTransaction::flush();
}
