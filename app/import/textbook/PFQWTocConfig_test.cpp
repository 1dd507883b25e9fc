/*
 * Checks contents pages from the written XHTML to the finished page model, and the linking of tile
 * entries on its own. The loading tests share Book, which writes a fixture package, reads it into
 * a document root and then loads a page put in place of the first tile's. They look at the
 * resulting body: page size, z-order, viewport and links. The linking test skips the load and
 * hands plain storages to the linker, so its counts depend on the text alone. The last test drives
 * the state's cancellation with a scripted delegate.
 */
#include "app/import/textbook/PFQWTocConfig.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/import/textbook/PFQWTocConfigLocalToc.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// The default head content of page(): a link to the sheet that load() writes. A test that passes
// its own head loses this link, and the 768 by 1024 page size with it.
const char* const kPage = "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/toc.css\"/>";

std::string page(const std::string& body, const std::string& head = kPage) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Contents</title>" +
           head + "</head><body>" + body + "</body></html>\n";
}

// A text box of lines inside a local table of contents.
std::string localToc(const std::string& lines, const std::string& extra = {}) {
    // `lines` go inside the inner shape, after its 300 by 90 outline, and `extra` goes beside the
    // shape. Anything with content in `extra` therefore gives the contents object a second child,
    // which is how a test makes it one to be ignored.
    return "<object type=\"application/x-folians+toc\"><object type=\"application/x-folians+shape\">"
           "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"300\" height=\"90\"/></svg>" + lines + "</object>" +
           extra + "</object>";
}

// The fixture book read by the importer, and a chapter tile's browser page loaded from a page written for it.
struct Book {
    // The order of these members matters, as they are initialized from top to bottom: root needs
    // context, and folder needs the path of temp.
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder = textbookfixture::write(textbookfixture::Package{}, temp->path() + "/book.folians");

    Book() {
        Ref<OBError> error;
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow. A failed import is reported and the test runs on.
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    // This body runs before the members are destroyed, so operations still queued finish while
    // root, context and the temporary directory exist.
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    HXTOCTileModel* tile() const { return root->tocModel()->tiles().at(0).get(); }

    // The first tile's page: its one body, or none when the load fails.
    Ref<HXModelContentNodeBody> load(const std::string& document) {
        // Both files are overwritten at each call, so one Book can load several pages in turn. The
        // sheet is written even for a page that does not link it.
        textbookfixture::writeFile(folder + "/OPS/toc1.xhtml", document);
        textbookfixture::writeFile(folder + "/OPS/css/toc.css", "@page ::nth-instance { width: 768pt; height: 1024pt; }");
        Ref<HXModelContentNode> node = tile()->browserPageNode();
        auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
            nullptr, node.get(), root.get(), folder, "OPS/toc1.xhtml");
        HXContentLoadResult result;
        // The document is read by a direct call, without putting the operation on the root's
        // queue. A failed read and a count of bodies other than one both give null, so a test that
        // must tell them apart needs its own call. A body without pages still counts as loaded.
        if (!hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::NavigationPage, result) ||
            result.bodies.size() != 1)
            return nullptr;
        EXPECT_FALSE(result.bodies[0].first->isFlow());
        return result.bodies[0].second;
    }
};

Ref<HXTOCTileModelEntry> entry(const char* section, const char* title, int64_t page, RVPObjectContext* context) {
    Ref<HXTOCTileModelEntry> e = HXTOCTileModelEntry::make();
    e->setSectionIdentifier(section);
    e->setTitle(title);
    // A negative page leaves the display number unset, for an entry that has none.
    if (page >= 0) e->setDisplayPageNumberValue(page);
    // The target is made from the title, so entries with different titles link to different
    // places.
    e->setModelLink(HXModelLink::makeWithTarget_context(std::string("#") + title, context));
    return e;
}

Ref<HXWPStorage> storageOf(const std::string& text, RVPObjectContext* context) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context, text, RVWPStorageKindTextBox, sheet.get(), sheet->defaultStyleOfKind(RVSStyleKindParagraph).get());
}

size_t hyperlinks(RVWPStorage* storage) {
    size_t count = 0;
    // Counts over the whole storage and does not tell links that came with the text from those
    // added for the tile.
    storage->enumerateSmartFieldsWithAttributeKind_inRange_usingBlock(RVWPSmartFieldKindHyperlink, storage->range(),
                                                                     [&](RVWPSmartField*, OBRange) { ++count; });
    return count;
}

// A load delegate that plays back `answers` in order and counts the questions. It derives from
// OBObject alone, so the question reaches it through the name registered below.
class CancelAsker : public OBObject {
public:
    std::vector<bool> answers;
    size_t asked = 0;
    // Once the answers are used up it says no but still counts, so a question too many shows in
    // `asked`.
    bool operationShouldCancelLoad() { return asked < answers.size() ? answers[asked++] : (++asked, false); }
    static void obRegister(OBRegistry& r) {
        r.def<CancelAsker, OBObject>("TPFQWTocCancelAsker").factory(nullptr).exposed("operationShouldCancelLoad",
                                                                                      &CancelAsker::operationShouldCancelLoad);
    }
};

}  // namespace

TEST(PFQWTocConfig, ATilesPageIsOnePageOfItsMastersSizeWithTheLocalContentsAsAViewport) {
    Book book;
    // The entries have to be set before the load, because the links are made while the page is
    // being read.
    book.tile()->setLandscapeEntries({entry("1.1", "Membranes", 4, book.context.get())});
    // Must be in place before the load, which is when the assertion checked below is raised.
    OBAssertionCapture capture;
    Ref<HXModelContentNodeBody> body = book.load(page("<p>Inside this chapter</p>" + localToc("<p>1.1 Membranes 4</p>")));
    ASSERT_TRUE(body);
    EXPECT_TRUE(capture.contains("viewport widget must have a background color")) << "the page's text box has no fill";
    ASSERT_EQ(body->pages().size(), 1u);
    HXModelPageInfo* p = body->pages()[0].get();
    EXPECT_EQ(p->geometry()->size().width, 768);
    EXPECT_EQ(p->geometry()->size().height, 1024);
    EXPECT_EQ(pfxtest::shownText(body->bodyStorage().get()), "Inside this chapter");
    EXPECT_EQ(body->nodeUniqueIDForInfo(body->bodyStorage().get()), book.tile()->browserPageNode()->nodeGUID());
    // Bottom first: the body storage, the viewport, the body text box.
    HXDrawablesZOrder* order = p->drawablesZOrder();
    ASSERT_EQ(order->drawableCount(), 3u);
    EXPECT_EQ(order->drawableAtZOrder(0), Ref<OBObject>(body->bodyStorage()));
    auto viewport = obCast<HXWViewportInfo>(order->drawableAtZOrder(1));
    ASSERT_TRUE(viewport);
    EXPECT_TRUE(obCast<HXModelBodyTextInfo>(order->drawableAtZOrder(2)));
    ASSERT_EQ(p->modelBodyInfos().size(), 1u);
    EXPECT_EQ(p->floatingDrawables().size(), 1u) << "the viewport floats; the text box it scrolls does not";
    // The text box, one point wider, scrolls its storage with its entry linked.
    EXPECT_EQ(viewport->geometry()->size().width, 302);
    ASSERT_EQ(viewport->canvasInfos().size(), 1u);
    auto* content = dynamic_cast<RVWPShapeInfo*>(viewport->canvasInfos()[0].get());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->geometry()->position().y, 10);
    EXPECT_EQ(content->geometry()->size().width, 301);
    EXPECT_EQ(pfxtest::shownText(content->containedStorage()), "1.1 Membranes 4");
    // The line "1.1 Membranes 4" holds the three parts of the one entry in order, so it gets one
    // link each for "1.1", "Membranes" and "4".
    EXPECT_EQ(hyperlinks(content->containedStorage()), 3u) << "the tile's entry: section, title and page";

    // A text box that has links of its own gets no more, and still its viewport.
    body = book.load(page(localToc("<p><a href=\"http://example.com/\">1.1</a> Membranes 4</p>")));
    ASSERT_TRUE(body);
    viewport = obCast<HXWViewportInfo>(body->pages()[0]->drawablesZOrder()->drawableAtZOrder(1));
    ASSERT_TRUE(viewport);
    ASSERT_EQ(viewport->canvasInfos().size(), 1u);
    // The one link is the page's own, around "1.1". Had the entry been linked too, the count would
    // be higher.
    EXPECT_EQ(hyperlinks(dynamic_cast<RVWPShapeInfo*>(viewport->canvasInfos()[0].get())->containedStorage()), 1u);
}

// With no sheet sizing it, a tile's page is the book's paginated page and its text box lies inside a margin: a box
// of no size would lay its text out nowhere.
TEST(PFQWTocConfig, APageNoSheetSizesIsTheBooksPageWithItsTextInside) {
    Book book;
    Ref<HXModelContentNodeBody> body = book.load(page("<p>Contents of the chapter</p>", ""));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->pages().size(), 1u);
    const GFSize bookPage = book.root->properties()->paginatedPresentationType()->pageSize();
    // The text box loses 40 points on each side, 80 in each direction. A page no larger than that
    // would leave a box without size, and the checks below would prove nothing.
    ASSERT_GT(bookPage.width, 80);
    ASSERT_GT(bookPage.height, 80);
    HXModelPageInfo* p = body->pages()[0].get();
    EXPECT_EQ(p->geometry()->size().width, bookPage.width);
    EXPECT_EQ(p->geometry()->size().height, bookPage.height);
    ASSERT_EQ(p->modelBodyInfos().size(), 1u);
    const RVDInfoGeometry* box = p->modelBodyInfos()[0]->geometry();
    EXPECT_EQ(box->position().x, 40);
    EXPECT_EQ(box->position().y, 40);
    // For example, a page 768 wide would give a box 688 wide, starting at 40 and ending at 728.
    EXPECT_EQ(box->size().width, bookPage.width - 80);
    EXPECT_EQ(box->size().height, bookPage.height - 80);
    EXPECT_EQ(pfxtest::shownText(body->bodyStorage().get()), "Contents of the chapter");
}

TEST(PFQWTocConfig, WhatAPageLeavesOut) {
    struct Case {
        const char* name;
        std::string document;
        size_t zOrder;  // drawables on the page
        size_t pages;
    };
    // A count of 2 is the page's own pair, the body storage and the body text box; a viewport that
    // was kept would make it 3. Without a head the load still gives a body, but no page is made in
    // it.
    const Case cases[] = {
        {"a local contents object of two objects", page(localToc("<p>a</p>", "<object type=\"application/x-folians+shape\">"
                                                                             "<p>b</p></object>")), 2, 1},
        {"an object of no known type", page("<object type=\"application/x-other\"><p>x</p></object>"), 2, 1},
        {"no head: no page", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Book for every case, so nothing from one load can reach the next.
        Book book;
        Ref<HXModelContentNodeBody> body = book.load(c.document);
        ASSERT_TRUE(body);
        ASSERT_EQ(body->pages().size(), c.pages);
        // pages()[0] may be read only when there is a page; the case without a head has none.
        if (c.pages) {
            EXPECT_EQ(body->pages()[0]->drawablesZOrder()->drawableCount(), c.zOrder);
        }
    }
}

TEST(PFQWTocConfig, ADocumentThatDoesNotParseFailsTheLoad) {
    Book book;
    OBAssertionCapture capture;
    EXPECT_FALSE(book.load("<html><body><p>unclosed"));
    EXPECT_FALSE(book.load(""));
}

TEST(PFQWTocConfigLocalToc, EachEntryIsLinkedWithinItsOwnLine) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXTOCModel> toc = HXTOCModel::makeWithContext(context.get());
    Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(toc.get());
    // The second title contains a line separator. In the text it is expected with a zero-width
    // space before it, and it does not end the entry's line.
    tile->setLandscapeEntries({entry("1.1", "Cells", 4, context.get()), entry("1.2", "Cell\u2028walls", 5, context.get()),
                               entry("1.3", "Nuclei", 6, context.get())});
    struct Case {
        const char* name;
        std::string text;
        size_t fields;
    };
    // Three entries of three parts give at most 9. A title that is not found costs one link, and
    // its page number is still linked: 2 + 3 + 3 = 8. In "4 Cells 1.1" the section is found at the
    // end of the line with nothing after it for the title and page, so 1 + 3 + 3 = 7.
    const Case cases[] = {
        {"three lines of three", "1.1 Cells 4\n1.2 Cell\u200B\u2028walls 5\n1.3 Nuclei 6", 9},
        {"a separator without its zero-width space", "1.1 Cells 4\n1.2 Cell\u2028walls 5\n1.3 Nuclei 6", 8},
        {"a missing title keeps the position", "1.1 4\n1.2 Cell\u200B\u2028walls 5\n1.3 Nuclei 6", 8},
        {"the last line ends the text: later entries find nothing", "1.1 Cells 4", 3},
        {"an entry's parts out of order on its line", "4 Cells 1.1\n1.2 Cell\u200B\u2028walls 5\n1.3 Nuclei 6", 7},
    };
    for (const Case& c : cases) {
        // A new storage each time: links left from an earlier case would change the outcome.
        Ref<HXWPStorage> storage = storageOf(c.text, context.get());
        EXPECT_EQ(PFQWTocConfigLocalToc::linkEntriesOfTile_inStorage(tile.get(), storage.get(), context.get()), c.fields) << c.name;
    }
    EXPECT_EQ(PFQWTocConfigLocalToc::linkEntriesOfTile_inStorage(nullptr, storageOf("1.1 Cells 4", context.get()).get(),
                                                                 context.get()),
              0u)
        << "no tile, no entries";
}

TEST(PFQWTocConfigState, CancellationIsAskedUntilItIsAnswered) {
    // The static makes the registration happen once in the process, even when the test is
    // repeated.
    static bool once = [] {
        CancelAsker::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    Book book;
    // The tile may be null here, as nothing is linked. The body may not, or no state would be
    // made.
    Ref<PFQWTocConfigState> state = PFQWTocConfigState::makeWithDocumentRoot_nodeBody_tocTile_archive_documentEntryUri(
        book.root.get(), hx_newNodeBodyWithContext(book.context.get(), false), nullptr, PFXArchive::makeWithPath(book.folder),
        "OPS/cells.xhtml");
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->isCancelled()) << "no delegate";
    auto asker = adopt(new CancelAsker());
    // The first question gets no and the second yes. The third check must answer from what the
    // state remembers, which is why `asked` stays at 2.
    asker->answers = {false, true};
    state->setLoadDelegate(asker.get());
    EXPECT_FALSE(state->isCancelled());
    EXPECT_TRUE(state->isCancelled());
    EXPECT_TRUE(state->isCancelled());
    EXPECT_EQ(asker->asked, 2u) << "never asked again after a YES";
    EXPECT_TRUE(state->isTOC());
    EXPECT_FALSE(state->pageInfo()) << "no page before the head";
    // asker is declared after state and so goes first. The delegate is taken off while it is still
    // alive.
    state->setLoadDelegate(nullptr);
}
