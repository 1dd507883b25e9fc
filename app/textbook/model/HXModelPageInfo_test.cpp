/*
 * Checks a page's character range, its lifecycle forwarding and its position in the node's
 * numbering. To see what the text boxes are told, the tests add four lifecycle methods to the box
 * class through the shared registry, each of which appends the box and a short name to one
 * process-wide list. heardBy() then picks out the entries of a single box in the order they came.
 * The list outlives each test, so it has to be cleared before boxes are created.
 */
#include "HXModelPageInfo.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// The lifecycle calls body boxes hear, as a category adding them to the class would.
std::vector<std::pair<const OBObject*, std::string>>& heardByBoxes() {
    // Allocated once and not freed, because the methods added to the registry below write to it
    // for as long as the process runs.
    static auto* heard = new std::vector<std::pair<const OBObject*, std::string>>();
    // A static initialiser runs once, so the methods are registered on the first call and not
    // again on later ones.
    static bool once = [] {
        // Makes a method body that remembers which call it stands for, so one piece of code serves
        // all four.
        auto note = [](const char* what) {
            return std::function<void(OBObject*, RVKDocumentRoot*)>(
                [what](OBObject* box, RVKDocumentRoot*) { heard->emplace_back(box, what); });
        };
        OBRegistry::shared()
            .extend<HXModelBodyTextInfo>()
            .method("willBeAddedToDocumentRoot:", note("willAdd"))
            .method("wasAddedToDocumentRoot:", note("wasAdded"))
            .method("willBeRemovedFromDocumentRoot:", note("willRemove"))
            .method("wasRemovedFromDocumentRoot:", note("wasRemoved"));
        return true;
    }();
    (void)once;
    return *heard;
}

// Boxes are told apart by address alone.
std::vector<std::string> heardBy(const OBObject* box) {
    std::vector<std::string> out;
    for (const auto& [who, what] : heardByBoxes())
        if (who == box) out.push_back(what);
    return out;
}

}  // namespace

// Covers either index missing, an empty page at 10, a normal page from 10 to 25, and an end that
// lies before the start.
TEST(HXModelPageInfo, BodyStorageRangeNeedsBothIndexes) {
    auto context = RVPObjectContext::make();
    struct Case { uint64_t start, end; OBRange range; };
    const Case cases[] = {{OBNotFound, OBNotFound, OBInvalidRange}, {10, OBNotFound, OBInvalidRange},
                          {OBNotFound, 20, OBInvalidRange}, {10, 10, {10, 0}}, {10, 25, {10, 15}}, {30, 20, OBInvalidRange}};
    for (const auto& c : cases) {
        auto page = HXModelPageInfo::makeWithContext(context.get());
        // An index of OBNotFound is left unset, which also tests that a new page starts out with
        // both unknown.
        if (c.start != OBNotFound) page->setPageStartCharIndex(c.start);
        if (c.end != OBNotFound) page->setPageEndCharIndex(c.end);
        EXPECT_EQ(page->bodyStorageRange(), c.range) << c.start << " " << c.end;
    }
}

// Follows one box added before the page joins a root and one added after; both must end up with
// the same four calls in the same order.
TEST(HXModelPageInfo, BodyBoxesJoinTheRootThroughThePageAndFlowPagesCountInThePaginatedNumbering) {
    auto context = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(context.get());
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("One", true, context.get());
    auto body = HXModelContentNodeBody::makeWithContext(context.get());
    auto page = HXModelFlowPageInfo::makeWithContext(context.get());
    // This plain page takes position 0 in the body, so the flow page under test gets relative
    // index 1.
    body->addPageInfo(HXModelPageInfo::makeWithContext(context.get()));
    body->addPageInfo(page);
    page->setParent(node.get());
    // The node stands alone with no pages ahead of it, so the page's absolute index comes out as
    // 1, the same as its relative one.
    node->setPageCount_forPresentationType(2, node->paginatedPresentationType());
    heardByBoxes().clear();  // a repeated run's boxes may reuse these addresses
    auto box = HXModelBodyTextInfo::makeWithContext_geometry(context.get(), nullptr);
    page->addBodyBoxInfo_insertContext(box);  // not in a root: no lifecycle calls
    EXPECT_EQ(box->parentInfo(), page.get());
    EXPECT_TRUE(heardBy(box.get()).empty());
    // The page's drawable storage serves as the sign of whether the page has joined the root.
    EXPECT_FALSE(page->floatingDrawableStorage()->isInDocumentRoot(root.get()));
    RVKAddToDocumentRoot(page.get(), root.get());
    EXPECT_TRUE(page->floatingDrawableStorage()->isInDocumentRoot(root.get()));
    EXPECT_EQ(heardBy(box.get()), (std::vector<std::string>{"willAdd", "wasAdded"})) << "the root's add reaches it through the page";
    // A box added to the page now it is in the root hears the add itself, around its joining.
    auto late = HXModelBodyTextInfo::makeWithContext_geometry(context.get(), nullptr);
    page->addBodyBoxInfo_insertContext(late);
    EXPECT_EQ(heardBy(late.get()), (std::vector<std::string>{"willAdd", "wasAdded"}));
    // One removal at the page reaches both boxes, including the one that joined late.
    RVKRemoveFromDocumentRoot(page.get(), root.get());
    EXPECT_EQ(heardBy(box.get()), (std::vector<std::string>{"willAdd", "wasAdded", "willRemove", "wasRemoved"}));
    EXPECT_EQ(heardBy(late.get()), (std::vector<std::string>{"willAdd", "wasAdded", "willRemove", "wasRemoved"}));
    RVKAddToDocumentRoot(page.get(), root.get());
    EXPECT_EQ(page->relativePageIndexInParent(), 1u);
    EXPECT_EQ(page->absolutePageIndex(), 1u);
    EXPECT_EQ(box->bodyStorage(), nullptr);
    EXPECT_EQ(page->layoutClass(), nullptr);  // the page layout registers above the model

    // Started only now, so that just the three refused calls below are counted.
    OBAssertionCapture capture;
    page->setParentInfo(box.get());
    page->setOwningAttachment(box.get());
    EXPECT_FALSE(page->copyWithContext(context.get()));
    // ASSERT ends the test here if a report is missing, before the list is indexed.
    ASSERT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(capture.reports()[0].message, "HXModelPageInfos have no info parent");
    EXPECT_EQ(capture.reports()[1].message, "Can't set owning attachment on page info. It's a page.");
    EXPECT_EQ(page->parentInfo(), nullptr);
}
