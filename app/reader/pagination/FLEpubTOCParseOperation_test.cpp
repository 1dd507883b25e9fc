/*
 * Checks the rules string built from two selector lists, then runs whole pagination batches over
 * small books and looks at what reached the book record. The fixture's parsed() repaginates, runs
 * the batch to its end, quits the controller and drains the pump before it reads the record, so no
 * work of the batch is still pending when the values are compared.
 */
#include "FLEpubTOCParseOperation.h"

#include "FLPaginationTesting.h"

#include "platform/ui/UXTesting.h"

using namespace paginationtest;

TEST(FLEpubTOCParseOperation, RulesListHorizontalThenHiddenEntries) {
    EXPECT_EQ(FLEpubTOCParseOperation::rulesForLists("#a, #b", "#c"),
              "#a, #b { -webkit-text-combine: horizontal; }\n\n#c { display: none; }\n\n");
    EXPECT_EQ(FLEpubTOCParseOperation::rulesForLists("", "#c"), "#c { display: none; }\n\n");
    EXPECT_EQ(FLEpubTOCParseOperation::rulesForLists("", ""), "");
}

class TOCParseTest : public UXToolkitTest {
protected:
    // Paginates the book once and answers what its record holds of its table-of-contents page.
    std::pair<OBValue, OBValue> parsed(PaginatedBook& b) {
        Ref<ContentStyle> s = style(16);
        Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
        controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
        EXPECT_TRUE(runBatchToEnd(controller.get()));
        controller->quit();
        OBTestPump::drain();
        // Refreshing with merging off drops the values held in memory, so both answers are read
        // again as the batch saved them.
        b.book->managedObjectContext()->refreshObject_mergeChanges(b.book.get(), false);
        return {b.book->tocIsVertical(), b.book->tocIdCssRules()};
    }
};

TEST_F(TOCParseTest, AVerticalPageStoresRulesForItsHorizontalAndHiddenEntries) {
    PaginatedBook b(threeChapterBook(" style=\"-webkit-writing-mode: vertical-rl; writing-mode: vertical-rl\"",
                                     " style=\"-webkit-writing-mode: horizontal-tb; writing-mode: horizontal-tb\"",
                                     " style=\"display: none\""));
    ASSERT_TRUE(b.book);
    auto [vertical, rules] = parsed(b);
    EXPECT_TRUE(vertical.boolValue());
    EXPECT_EQ(rules.string(), "#t1 { -webkit-text-combine: horizontal; }\n\n#t2 { display: none; }\n\n");
}

TEST_F(TOCParseTest, HorizontalPagesAndBooksWithoutOneStoreNoRules) {
    for (const char* fixture : {"F1-reflowable", "F5-japanese-rtl"}) {
        PaginatedBook b(fixture);
        ASSERT_TRUE(b.book) << fixture;
        auto [vertical, rules] = parsed(b);
        // Null is tested apart from false: a page that was never parsed must not pass for one that
        // was found horizontal.
        EXPECT_FALSE(vertical.isNull()) << fixture;
        EXPECT_FALSE(vertical.boolValue()) << fixture;
        EXPECT_EQ(rules.string(), "") << fixture;
    }
}
