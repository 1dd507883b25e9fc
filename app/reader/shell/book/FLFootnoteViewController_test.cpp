/*
 * Checks footnotes from page text to popover, and the preview used for non-linear documents and
 * web addresses. Two tests use the footnote controller alone, one on the composed string and one
 * on a page really loaded into its web view. The other two go through the reader of the window
 * fixture, and look at which controllers it presents or holds. Where presentation or loading takes
 * time, the test pumps the event loop before it looks.
 */
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/shell/book/FLFootnoteViewController.h"
#include "app/reader/shell/book/FLWebContentPreviewController.h"

#include "app/reader/shell/book/FLBookViewControllerTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/dispatch/OBTestPump.h"

namespace {

TEST(FLFootnoteViewController, TheStyleSheetCannotCloseItsElement) {
    // Both "</" pairs in this sheet are rewritten, the one in "</style>" and the one in
    // "</script>". The opening "<script>" keeps its '<', which is harmless text while the style
    // element stays open.
    const std::string page = FLFootnoteViewController::pageForNote("<p>n</p>", "p{color:red}</style><script>x()</script>");
    // The page's own "</style>" is followed by "</head>", so this sequence could only come from
    // the sheet.
    EXPECT_EQ(page.find("</style><script>"), std::string::npos);
    EXPECT_NE(page.find("<body><p>n</p></body>"), std::string::npos);
    EXPECT_NE(page.find("p{color:red}\\3C /style>"), std::string::npos);
}

TEST_F(F1Window, AFootnoteShowsInAPopoverFromItsViewAndGoes) {
    Ref<DOMDocument> document = DOMDocument::make(OBURL::URLWithString("about:blank"), "text/html", true);
    Ref<DOMElement> note = document->createElement("aside");
    note->setAttribute_value("id", "n1");
    note->appendChild(document->createTextNode("A note.").get());
    Ref<UXView> from = UXView::make({{100, 200}, {20, 20}});
    // The source view has to be in the reader's view tree, as the popover is anchored to it.
    reader->view()->addSubview(from.get());

    reader->showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(nullptr, "Note", note.get(),
                                                                                           from.get(), "aside{margin:0}");
    OBTestPump::runFor(1);
    FLFootnoteViewController* footnote = reader->footnoteController();
    // Asserted, not just expected, because the lines below dereference the pointer.
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(reader->presentedViewController(), footnote);
    EXPECT_EQ(footnote->popoverPresentationController()->sourceView(), from.get());
    EXPECT_EQ(footnote->title(), "Note");
    // The note's own element is in the page, id included, and not only its text.
    EXPECT_NE(footnote->html().find("<aside id=\"n1\">A note.</aside>"), std::string::npos);
    EXPECT_NE(footnote->html().find("aside{margin:0}"), std::string::npos);

    reader->dismissCurrentPopover();
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
}

TEST(FLFootnoteViewController, TheNoteRunsNoScriptOfTheBook) {
    Ref<DOMDocument> document = DOMDocument::make(OBURL::URLWithString("about:blank"), "text/html", true);
    Ref<DOMElement> note = document->createElement("aside");
    note->setAttribute_value("id", "n1");
    Ref<DOMElement> script = document->createElement("script");
    // When the parser reaches this script, the aside around it is already in the tree. If scripts
    // ran, the lookup would find "n1" and leave the data-ran mark.
    script->appendChild(document->createTextNode("document.getElementById('n1').setAttribute('data-ran', 'yes');").get());
    note->appendChild(script.get());
    note->appendChild(document->createTextNode("A note.").get());
    Ref<FLFootnoteViewController> footnote =
        FLFootnoteViewController::makeWithTitle_forNode_withUserStylesheet("Note", note.get(), "", nullptr);
    // The controller's view is never asked for here: webView() alone creates the web view and
    // starts the load.
    UXWebView* page = footnote->webView();
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // The frame may have no document yet, or one without the note, so both are checked on each
        // turn.
        DOMDocument* shown = page->browserView()->mainFrame()->DOMDocument();
        return shown && shown->getElementById("n1");
    }));
    // Work still queued after the note appears gets its turn, so that a missing mark means the
    // script did not run and not that it was late.
    OBTestPump::drain();
    DOMElement* shown = page->browserView()->mainFrame()->DOMDocument()->getElementById("n1");
    EXPECT_FALSE(shown->hasAttribute("data-ran"));
    // textContent also includes the script's source, which comes first. "A note." has 7
    // characters, so finding it at size - 7 means that it ends the text.
    EXPECT_EQ(shown->textContent().find("A note."), shown->textContent().size() - 7);
}

TEST_F(F1Window, ANonLinearDocumentOpensAsAPreviewOverThePages) {
    Ref<FLDocument> notes = book->documentWithOrdinal(4);
    // The jump below opens a preview only for a document of this kind, so the fixture's book is
    // checked first.
    ASSERT_TRUE(notes && notes->nonlinearElement());
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(4).get(), false);
    auto* preview = dynamic_cast<FLWebContentPreviewController*>(reader->preview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->url()->absoluteString(), book->urlForDocument(notes.get())->absoluteString());
    // The preview is a child of the reader, unlike the footnote, which is presented over it.
    EXPECT_EQ(preview->parentViewController(), reader.get());
    EXPECT_TRUE(reader->isPreviewVisible());
    EXPECT_FALSE(reader->controlsVisible());

    // A web address previews as a web page; other addresses preview nothing.
    EXPECT_NE(dynamic_cast<FLWebContentPreviewController*>(
                  reader->contentViewController_previewViewControllerForURL(nullptr, OBURL::URLWithString("https://example.com/").get()).get()),
              nullptr);
    EXPECT_EQ(reader->contentViewController_previewViewControllerForURL(nullptr, OBURL::URLWithString("file:///etc/hosts").get()),
              nullptr);
}

}  // namespace
