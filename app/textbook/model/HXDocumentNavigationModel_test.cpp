/*
 * Runs the navigation model against a small made-up book whose page numbers can be worked out by
 * hand. The fixture builds the tree, the package files and the table of contents, and makes the
 * model last; each test creates its own copy, so changes to nodes or tiles do not carry over. The
 * tests cover inferred units and index conversions, then titles, snippets and page numbers, then
 * units supplied by the caller.
 */
#include "HXDocumentNavigationModel.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// Four chapters of three content nodes, each node 10 pages; every node's entry is in the
// package, so each chapter becomes a unit. The first three chapters have table-of-contents tiles.
struct FourChapters {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    // Members are initialised in the order declared, and the root, the presentation type and the
    // top node all take this context, so it must stay above them.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    // Obtained by the same call the model makes, so the page counts set below are the ones
    // pageCount() reads.
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(context.get());
    Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    std::vector<Ref<HXModelContainerNode>> chapters;
    std::vector<Ref<HXModelContentNode>> nodes;
    Ref<HXDocumentNavigationModel> model;

    FourChapters() {
        root->setRootNode(top);
        std::vector<Ref<HXTOCTileModel>> tiles;
        for (int c = 0; c < 4; ++c) {
            auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter title " + std::to_string(c + 1),
                                                                                    true, context.get());
            top->addNode(chapter);
            chapters.push_back(chapter);
            for (int l = 0; l < 3; ++l) {
                const std::string entry = "c" + std::to_string(c) + "l" + std::to_string(l) + ".xhtml";
                // Written at the folder and entry name that the node is given below as its URL and
                // relative path; the two must agree for the entry to be found.
                OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString("x"));
                auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson title " + entry, true,
                                                                                   context.get());
                node->setOrivanePubURL(folder->path());
                node->setOrivanePubRelativePath(entry);
                // Node n therefore covers pages 10n to 10n + 9, and chapter c starts at page 30c.
                // The expected indexes in the tests rest on this.
                node->setPageCount_forPresentationType(10, paginated.get());
                chapter->addNode(node);
                nodes.push_back(node);
            }
            // Leaves the fourth unit without a tile, for the case of an empty section number.
            if (c < 3) {
                auto tile = HXTOCTileModel::makeWithTOCModel(root->tocModel().get());
                auto section = HXTOCTileModelEntry::make();
                section->setSectionIdentifier(std::to_string(c + 1));
                tile->setPortraitEntries({section});
                tiles.push_back(tile);
            }
        }
        root->tocModel()->setTiles(tiles);
        // Must come after the tree is complete, since the units and lookup tables are filled only
        // once. nullopt asks for units inferred from the root's children.
        model = HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(root.get(), std::nullopt);
    }
};

}  // namespace

TEST(HXDocumentNavigationModel, InfersOneUnitPerChapterAndConvertsIndexes) {
    FourChapters book;
    const auto& model = *book.model;
    ASSERT_EQ(model.navigationUnits().size(), 4u);
    const auto& units = model.navigationUnits();
    EXPECT_EQ(units[1]->nodes().size(), 3u);
    EXPECT_EQ(model.firstNavigationUnit(), units[0]);
    EXPECT_FALSE(model.navigationUnitPrecedingNavigationUnit(units[0].get()));
    EXPECT_FALSE(model.navigationUnitFollowingNavigationUnit(units[3].get()));
    EXPECT_EQ(model.navigationUnitFollowingNavigationUnit(units[0].get()), units[1]);
    // A second book of the same shape has different objects. Its unit 1 would have neighbours on
    // both sides if units were matched by content or position, so null shows that identity counts.
    FourChapters other;
    EXPECT_FALSE(model.navigationUnitPrecedingNavigationUnit(other.model->navigationUnits()[1].get()));
    EXPECT_FALSE(model.navigationUnitFollowingNavigationUnit(other.model->navigationUnits()[1].get()));

    // 12 nodes of 10 pages.
    EXPECT_EQ(model.pageCount(), 120u);
    EXPECT_EQ(model.contentNodes().size(), 12u);
    // Page 45 falls in node 4, which covers 40 to 49.
    EXPECT_EQ(model.contentNodeForAbsolutePageIndex(45), book.nodes[4]);
    EXPECT_FALSE(model.contentNodeForAbsolutePageIndex(OBNotFound));
    EXPECT_EQ(model.contentNodeForGUID(book.chapters[2]->nodeGUID()), book.chapters[2]) << "containers too";
    // Node 7 is the second node of the third chapter, as 7 / 3 = 2.
    EXPECT_EQ(model.navigationUnitContainingContentNode(book.nodes[7].get()), units[2]);

    auto* type = book.paginated.get();
    struct Case { uint64_t absolute, unitRelative; };
    // Covers the first page of the book, a page just inside a unit, and last pages. Page 59 is 29
    // in the unit that starts at 30, and 119 is 29 in the one that starts at 90.
    for (Case c : {Case{0, 0}, {31, 1}, {59, 29}, {119, 29}})
        EXPECT_EQ(model.navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(c.absolute, type),
                  c.unitRelative)
            << c.absolute;
    EXPECT_EQ(model.navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(OBNotFound, type), OBNotFound);
    // Node 5 starts at page 50, so its page 4 is absolute page 54, and 54 - 30 = 24 in the second
    // unit.
    EXPECT_EQ(model.navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
                  4, book.nodes[5].get(), type),
              24u);
    // The way back from the check above: 30 + 24 = 54.
    EXPECT_EQ(model.absolutePageIndexForNavigationUnitRelativePageIndex_inNavigationUnit_forPresentationType(
                  24, units[1].get(), type),
              54u);
    EXPECT_EQ(HXComparisonResultFromDifference(-5), -1);
    EXPECT_EQ(HXComparisonResultFromDifference(0), 0);
    EXPECT_EQ(HXComparisonResultFromDifference(9), 1);
}

TEST(HXDocumentNavigationModel, TitlesSnippetsAndPageNumberStrings) {
    FourChapters book;
    const auto& model = *book.model;
    const auto& units = model.navigationUnits();
    // Unit 1 is paired with tile 1, whose identifier is "2".
    EXPECT_EQ(model.chapterAndNumberStringForNavigationUnit(units[1].get()), "Chapter 2");
    EXPECT_EQ(model.titleStringForNavigationUnit(units[1].get()), "Chapter 2: Chapter title 2");
    // Past the last tile: an empty section number, still in the format.
    EXPECT_EQ(model.sectionIdentifierForNavigationUnit(units[3].get()), "");
    EXPECT_EQ(model.titleStringForNavigationUnit(units[3].get()), "Chapter : Chapter title 4");
    // A chapter the book gave no identifier has none: its title alone, no stray "Chapter : ".
    book.root->tocModel()->tiles()[0]->portraitEntries().front()->setSectionIdentifier("");
    // The tile was changed after the model was made; the model reads tiles on each call, so the
    // change shows at once.
    EXPECT_FALSE(model.sectionIdentifierForNavigationUnit(units[0].get()));
    EXPECT_EQ(model.titleStringForNavigationUnit(units[0].get()), "Chapter title 1");

    auto* type = book.paginated.get();
    // The third node of the fourth chapter, then that chapter's first node.
    EXPECT_EQ(model.majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(115, book.root.get(), type),
              "Lesson 4.2");
    // Page 115 lies in node 11, at index 2 in the chapter at index 3. The nodes were given no
    // snippets, so the text is generated and the minor half is the node's title.
    EXPECT_EQ(model.minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(115, book.root.get(), type),
              "Lesson title c3l2.xhtml");
    // Page 92 lies in node 9, at index 0 in its chapter, so the chapter form is used.
    EXPECT_EQ(model.majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(92, book.root.get(), type),
              "Chapter 4");
    EXPECT_EQ(model.minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(92, book.root.get(), type),
              "Chapter title 4");

    // Roman front matter in the first node, then the book's own numbers.
    book.nodes[0]->setDisplayStartingPageNumber_presentationType(1, type);
    book.nodes[0]->setDisplayStartingPageFormat_presentationType(RVWPListNumberFormatLowerRoman, type);
    book.nodes[1]->setDisplayStartingPageNumber_presentationType(1, type);
    // Index 3 is the fourth page of a node that starts at 1, hence 4 in lower-case Roman.
    EXPECT_EQ(model.pageNumberStringForAbsolutePageIndex_forPresentationType(3, type), "iv");
    // Index 12 is the third page of node 1, whose numbering starts again at 1.
    EXPECT_EQ(model.pageNumberStringForAbsolutePageIndex_forPresentationType(12, type), "3");
    // Node 2 has no starting number of its own, so the page shows its place in the whole book, 25
    // + 1, and does not carry on from node 1.
    EXPECT_EQ(model.pageNumberStringForAbsolutePageIndex_forPresentationType(25, type), "26");
    EXPECT_EQ(model.pageNumberStringForAbsolutePageIndex_forPresentationType(OBNotFound, type), "-");

    // Created before the failing calls so that it can record their messages.
    OBAssertionCapture capture;
    auto empty = HXNavigationUnit::emptyNavigationUnitWithContext(book.context.get());
    EXPECT_EQ(model.parentTitleForNavigationUnit(empty.get()), "");
    EXPECT_TRUE(capture.contains("can't get parent name from empty navigation unit"));
    EXPECT_FALSE(model.sectionIdentifierForNavigationUnit(nullptr));
    // Looks for the argument name that is filled into the message's '%s'.
    EXPECT_TRUE(capture.contains("navUnit"));
}

TEST(HXDocumentNavigationModel, GivenUnitsAndLinks) {
    FourChapters book;
    // Nodes 0 and 5 come from different chapters but stay in one unit, which shows that supplied
    // lists are not regrouped.
    auto model = HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(
        book.root.get(), std::vector<std::vector<Ref<HXModelContentNode>>>{{book.nodes[0], book.nodes[5]}, {book.nodes[9]}});
    ASSERT_EQ(model->navigationUnits().size(), 2u);
    EXPECT_EQ(model->navigationUnits()[0]->nodes()[1], book.nodes[5]);
    // Unit 1 holds only node 9, the first node of the fourth chapter, so the link should lead to
    // c3l0.xhtml.
    auto link = model->linkForNavigationUnitIndex(1);
    ASSERT_TRUE(link);
    EXPECT_NE(link->target().find("c3l0.xhtml"), std::string::npos) << link->target();
    // Index 2 equals the number of units, the first value out of range.
    EXPECT_FALSE(model->linkForNavigationUnitIndex(2));
}
