/*
 * Sends links written as strings through the document resolver and the content link resolver, and
 * checks which node, page or text position comes back. All but one of the tests share a small book
 * whose tree, paths and page counts are set by hand. The remaining one writes a chapter to a
 * temporary folder, because finding an element needs its text. The shared book's label map starts
 * empty, so a test that expects a printed page to resolve first calls updatePaginationResults. The
 * last test swaps in the resolver that the root makes for itself.
 */
#include "HXDocumentLinkResolver.h"

#include "app/textbook/model/HXContentLinkResolver.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// A part (a container at "OPS/part.xhtml", holding a container holding the front matter, i–xii) and a
// chapter at "OPS/c2.xhtml" numbered 1–12, with counts known and nothing loaded.
struct LinkedBook {
    // The order of these fields matters: initialisers run in declaration order, the root is made
    // from the context, and the resolver from the root.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> front, chapter;
    Ref<HXDocumentLinkResolver> resolver = HXDocumentLinkResolver::makeWithDocumentRoot(root.get());

    LinkedBook() {
        Ref<HXModelContainerNode> top = container("Book", "");
        Ref<HXModelContainerNode> part = container("Part", "OPS/part.xhtml");
        Ref<HXModelContainerNode> inner = container("Inner", "");
        front = node("OPS/c1.xhtml", RVWPListNumberFormatLowerRoman);
        chapter = node("OPS/c2.xhtml", RVWPListNumberFormatDecimal);
        inner->addNode(front);
        part->addNode(inner);
        top->addNode(part);
        top->addNode(chapter);
        root->setRootNode(top);
    }
    // An empty path is not set at all, so such a container stays out of the path index and can be
    // reached only through its parent.
    Ref<HXModelContainerNode> container(const char* title, const char* path) {
        Ref<HXModelContainerNode> c = HXModelContainerNode::makeWithTitle_includeInTOC_context(title, true, context.get());
        if (*path) c->setOrivanePubRelativePath(path);
        return c;
    }
    // Both nodes have twelve pages and start at 1, so the front matter covers absolute pages 0 to
    // 11 and the chapter 12 to 23.
    Ref<HXModelContentNode> node(const char* path, int32_t format) {
        Ref<HXModelContentNode> n = HXModelContentNode::makeWithTitle_includeInTOC_context("n", true, context.get());
        n->setOrivanePubRelativePath(path);
        n->setPageCount_forPresentationType(12, n->paginatedPresentationType());
        n->setDisplayStartingPageNumber_presentationType(1, n->paginatedPresentationType());
        n->setDisplayStartingPageFormat_presentationType(format, n->paginatedPresentationType());
        return n;
    }
    // The front matter's type serves for links into the chapter as well.
    HXPresentationType* type() { return front->paginatedPresentationType(); }
    Ref<HXModelLink> link(const std::string& target) { return HXModelLink::makeWithTarget_context(target, context.get()); }
    // The cast also gives null for an anchor of another kind, so a false result means "no page
    // anchor", not necessarily "nothing resolved".
    Ref<HXModelPageAnchor> resolve(const std::string& target) {
        return obCast<HXModelPageAnchor>(resolver->anchorFromAbsoluteLink_presentationType(link(target).get(), type()));
    }
};

// The link may be null, which makes an entry that matches its section but leads nowhere.
Ref<HXTOCTileModelEntry> entry(const char* section, Ref<HXModelLink> link) {
    Ref<HXTOCTileModelEntry> e = HXTOCTileModelEntry::make();
    e->setSectionIdentifier(section);
    e->setModelLink(std::move(link));
    return e;
}

}  // namespace

TEST(HXDocumentLinkResolver, PathsFindNodesAndContainersTheirFirstContentNode) {
    LinkedBook book;
    // The part's first child is another container, so the search has to go down two levels to
    // reach the front matter.
    EXPECT_EQ(book.resolver->contentNodeFromLink(book.link("opub:///0/0/0/OPS/part.xhtml").get()), book.front);
    EXPECT_EQ(book.resolver->contentNodeFromLink(book.link("opub:///0/0/0/OPS/c2.xhtml#x").get()), book.chapter);
    EXPECT_FALSE(book.resolver->contentNodeFromLink(book.link("opub:///0/0/0/OPS/none.xhtml").get()));
    Ref<HXModelLink> absolute =
        book.resolver->absoluteLink_withContentNode(book.link("opub:///0/0/0/OPS/c2.xhtml#p4").get(), book.front.get());
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->fragment(), "p4");
    EXPECT_EQ(book.resolver->contentNodeFromLink(absolute.get()), book.chapter) << "the node the link names, not the text's";

    // A package nested far deeper than any thread's stack would allow a recursion.
    Ref<HXModelContainerNode> deep = book.container("Deep", "OPS/deep.xhtml");
    HXModelContainerNode* at = deep.get();
    // Both the walk that fills the path index and the descent through first children have to cope
    // with this depth.
    for (int i = 0; i < 20000; ++i) {
        Ref<HXModelContainerNode> next = book.container("Level", "");
        at->addNode(next);
        // A plain pointer is enough here, as the tree keeps each level after the local reference
        // is gone.
        at = next.get();
    }
    Ref<HXModelContentNode> bottom = book.node("OPS/bottom.xhtml", 0);
    at->addNode(bottom);
    // The deep tree gets a root and resolver of its own, leaving the book's tree as it was. The
    // two roots share a context, so links made by the book serve here too.
    Ref<HXDocumentRoot> other = HXDocumentRoot::makeWithContext(book.context.get());
    other->setRootNode(deep);
    Ref<HXDocumentLinkResolver> resolver = HXDocumentLinkResolver::makeWithDocumentRoot(other.get());
    EXPECT_EQ(resolver->contentNodeFromLink(book.link("opub:///0/0/0/OPS/deep.xhtml").get()), bottom);
}

TEST(HXDocumentLinkResolver, PrintedPageLinksNeedTheMapAndNeverAnOverflowingNumber) {
    LinkedBook book;
    EXPECT_FALSE(book.resolve("folians:///#page(xii)")) << "before the map is built";
    book.resolver->updatePaginationResults();
    // The chapter's labels begin at absolute page 12, so "3" is 14 and "12" is 23. 4294967297 is
    // 2^32 + 1, which cut to 32 bits would find the page labelled "1". The twenty-digit number
    // does not fit even 64 bits.
    const struct {
        const char* label;
        uint64_t absolute;
    } cases[] = {{"xii", 11}, {"3", 14}, {"12", 23}, {"99", OBNotFound}, {"4294967297", OBNotFound}, {"99999999999999999999", OBNotFound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Ref<HXModelPageAnchor> anchor = book.resolve(std::string("folians:///#page(") + c.label + ")");
        if (c.absolute == OBNotFound) {
            EXPECT_FALSE(anchor);
            // The checks below read the anchor, so cases that must not resolve end here.
            continue;
        }
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->absolutePageIndex(), c.absolute);
        // The same label is asked for without an anchor, and both routes must agree on the page.
        EXPECT_EQ(book.resolver->absolutePageNumberFromCustomLink_presentationType(
                      book.link(std::string("folians:///#page(") + c.label + ")").get(), book.type()),
                  c.absolute);
    }
    book.resolver->invalidatePaginationResults();
    // This label resolved in the loop above, so its failure now comes from the invalidation.
    EXPECT_FALSE(book.resolve("folians:///#page(3)"));
}

TEST(HXDocumentLinkResolver, ChapterAndFigureLinksGoThroughTheTableOfContents) {
    LinkedBook book;
    Ref<HXTOCTileModel> first = HXTOCTileModel::makeWithTOCModel(book.root->tocModel().get()),
                           second = HXTOCTileModel::makeWithTOCModel(book.root->tocModel().get());
    // The linkless "s1" stands before one that leads to the front matter. If the scan went on
    // within the tile, the chapter link would give the front matter at page 0 instead of the
    // chapter.
    first->setPortraitEntries({entry("s1", nullptr), entry("s1", book.link("opub:///0/0/0/OPS/c1.xhtml"))});
    second->setPortraitEntries({entry("s1", book.link("opub:///0/0/0/OPS/c2.xhtml"))});
    book.root->tocModel()->setTiles({first, second});
    // The value carries no folder, as the resolver puts "OPS/" in front of it.
    book.root->tocModel()->setFigureReference({{"fig-7", "c2.xhtml"}});

    // The chapter's document without a fragment: the start of its node.
    Ref<HXModelContentNodeAnchor> chapter = obCast<HXModelContentNodeAnchor>(
        book.resolver->anchorFromAbsoluteLink_presentationType(book.link("folians:///#chapter(s1)").get(), book.type()));
    ASSERT_TRUE(chapter) << "the entry without a link passes its tile over; the next tile's link wins";
    EXPECT_EQ(chapter->contentNode(), book.chapter);
    // The entry's link leads to the chapter node, whose first page follows the twelve pages of
    // front matter: absolute page 12.
    EXPECT_EQ(book.resolver->absolutePageNumberFromCustomLink_presentationType(book.link("folians:///#chapter(s1)").get(), book.type()), 12u);
    EXPECT_EQ(book.resolver->absolutePageNumberFromCustomLink_presentationType(book.link("folians:///#chapter(s9)").get(), book.type()), OBNotFound);

    // "fig-7" is neither a page nor a chapter link, so it is looked up in the figure table and
    // goes on as a link to "OPS/c2.xhtml".
    Ref<OBObject> figure = book.resolver->anchorFromCustomLink_presentationType(book.link("folians:///#fig-7").get(), book.type());
    ASSERT_TRUE(obCast<HXModelContentNodeAnchor>(figure)) << "the figure's document, from its start";
    EXPECT_EQ(obCast<HXModelContentNodeAnchor>(figure)->contentNode(), book.chapter);
    // A key missing from the table gives null, not the start of some document.
    EXPECT_FALSE(book.resolver->anchorFromCustomLink_presentationType(book.link("folians:///#fig-8").get(), book.type()));
    EXPECT_FALSE(book.resolver->anchorFromCustomLink_presentationType(book.link("opub:///0/0/0/OPS/c2.xhtml").get(), book.type()))
        << "a package link is no custom link";
}

TEST(HXContentLinkResolver, CustomPagesInsideTheNodeAndLinksForAnotherNode) {
    LinkedBook book;
    // This resolver is bound to the chapter, so the pages it returns are counted from absolute
    // page 12.
    Ref<HXContentLinkResolver> resolver =
        HXContentLinkResolver::contentLinkResolverWithContentNode_presentationType(book.chapter.get(), book.type());
    // Absolute page 15 is the chapter's relative page 15 - 12 = 3. The node ends at 23, so 40
    // falls back to its first page, as do the number too long to hold and the xpointer.
    const struct {
        const char* target;
        uint64_t relative;
    } cases[] = {
        {"opub:///0/0/0/OPS/c2.xhtml#x-orivane-internal-absolutepageindex-15", 3},
        {"opub:///0/0/0/OPS/c2.xhtml#x-orivane-internal-absolutepageindex-40", 0},  // outside the node: its first page
        {"opub:///0/0/0/OPS/c2.xhtml#x-orivane-internal-absolutepageindex-99999999999999999999", 0},
        {"opub:///0/0/0/OPS/c2.xhtml#xpointer(/1/2)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Ref<HXModelPageAnchor> anchor = obCast<HXModelPageAnchor>(resolver->navigableAnchorFromLink(book.link(c.target).get()));
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->relativePageIndex(), c.relative);
    }
    // A link to the document itself: the node's start.
    Ref<HXModelContentNodeAnchor> start =
        obCast<HXModelContentNodeAnchor>(resolver->navigableAnchorFromLink(book.link("opub:///0/0/0/OPS/c2.xhtml").get()));
    // Without a fragment the result is a node anchor, a different type from the page anchors of
    // the cases above.
    ASSERT_TRUE(start);
    EXPECT_EQ(start->contentNode(), book.chapter);
    EXPECT_TRUE(obIsKindOfClass(start.get(), obClassNamed("HXModelNavigableAnchor")));
    // Must be in place before the next call, whose mismatch is both reported as an assertion and
    // answered with null.
    OBAssertionCapture capture;
    EXPECT_FALSE(resolver->navigableAnchorFromLink(book.link("opub:///0/0/0/OPS/c1.xhtml#p2").get()));
    // The exact number of reports is checked, so adding or removing an assertion on this path
    // means changing the number here.
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_TRUE(capture.contains("unexpectedly does not match ours"));
}

TEST(HXContentLinkResolver, AnElementLinkFindsItsStorageAnchorAndAnUnknownOneTheFirstPage) {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    // The replaced step is static and outlives the test, so it is set before anything can load and
    // has to be put back at the end.
    HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
    OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/ch1.xhtml", OBData::fromString(hxmodeltest::kText));
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
    // Folder and relative path together must name the file written above.
    node->setOrivanePubURL(folder->path());
    node->setOrivanePubRelativePath("ch1.xhtml");
    // Here the root is the content node itself, with no container around it.
    root->setRootNode(node);
    HXPresentationType* type = node->paginatedPresentationType();

    Ref<OBObject> element = HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(
        HXModelLink::makeWithTarget_context("opub:///0/0/0/ch1.xhtml#p2", context.get()).get(), node.get(), type);
    ASSERT_TRUE(obCast<HXModelStorageAnchor>(element));
    // The element "p2" begins at character 10 of the text read from the file.
    EXPECT_EQ(obCast<HXModelStorageAnchor>(element)->range().location, 10u);
    // This target is a plain relative path without a scheme. Its document is right but the element
    // does not exist, so the anchor falls back to page 0 instead of being null.
    Ref<OBObject> unknown = HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(
        HXModelLink::makeWithTarget_context("ch1.xhtml#nope", context.get()).get(), node.get(), type);
    ASSERT_TRUE(obCast<HXModelPageAnchor>(unknown));
    EXPECT_EQ(obCast<HXModelPageAnchor>(unknown)->relativePageIndex(), 0u);
    // Loads still queued could run after the step is put back or the folder is gone, so they are
    // waited for first.
    root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    HXModelContentLoadOperation::setReadingStep({});
}

TEST(HXDocumentLinkResolver, ALoadedRootOwnsOneThatResolvesItsLinks) {
    LinkedBook book;
    EXPECT_FALSE(book.root->documentLinkResolver()) << "none before the load";
    book.root->documentDidLoad();
    // Replaces the fixture's own resolver, so the helper below goes through the one the root made.
    book.resolver = book.root->documentLinkResolver();
    ASSERT_TRUE(book.resolver);
    // Reached by selector, the root must hand out the same object as the direct call, not a second
    // resolver.
    EXPECT_EQ(obSend<Ref<HXDocumentLinkResolver>>(book.root.get(), OB_SEL("documentLinkResolver")), book.resolver);
    EXPECT_EQ(book.resolver->contentNodeFromLink(book.link("opub:///0/0/0/OPS/c2.xhtml#x").get()), book.chapter);
    // Loading the root is not relied on to fill the label map, so it is built here before a
    // printed page is asked for.
    book.resolver->updatePaginationResults();
    Ref<HXModelPageAnchor> page = book.resolve("folians:///#page(3)");
    ASSERT_TRUE(page) << "a printed-page link once the book's pages are numbered";
    // Twelve pages of front matter, then the chapter's third page: 12 + 2 = 14.
    EXPECT_EQ(page->absolutePageIndex(), 14u);
}
