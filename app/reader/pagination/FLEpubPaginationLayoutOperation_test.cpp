#include "FLEpubPaginationLayoutOperation.h"

#include "FLPaginationLayoutTestReports.h"
#include "FLPaginationTesting.h"

#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "platform/ui/UXTesting.h"

using namespace paginationtest;

namespace {

class EpubPaginationLayoutOperationTest : public UXToolkitTest {
protected:
    // A batch of the fixture book under the style, run to its end.
    void paginate(PaginatedBook& b, float size, Ref<FLPaginationController>& controller) {
        Ref<ContentStyle> s = style(size);
        c = configuration(1, s.get());
        controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
        controller->repaginateWithStyle_geometry(s.get(), c.get());
        ASSERT_TRUE(runBatchToEnd(controller.get()));
    }
    Ref<FLFlowingBookPlistConfiguration> c;
};

}  // namespace

// While layout is tested, each document laid out off screen is reported on the main thread with the book's
// key, its job, its render tree and the count it measured; a document that does not lay out is reported failed.
TEST_F(EpubPaginationLayoutOperationTest, WhileLayoutIsTestedEachDocumentLaidOutIsReportedWithItsTreeAndCount) {
    PaginatedBook b("F1-reflowable");
    ASSERT_TRUE(b.book);
    Ref<TLayoutReports> reports = TLayoutReports::make();
    TestingLayout testing(reports.get());
    Ref<FLPaginationController> controller;
    paginate(b, 16, controller);

    const auto& records = controller->paginationInfo();
    ASSERT_EQ(int64_t(records.size()), b.book->linearDocumentCount());
    ASSERT_EQ(reports->documents.size(), records.size());
    EXPECT_FALSE(reports->offMainThread);
    const OBValue key(DXTestDriver::getBookKeyWithBook_style_geometry(b.book.get(), c->style().get(), c.get()));
    for (size_t i = 0; i < records.size(); ++i) {
        const TLayoutReports::Layout& heard = reports->documents[i];
        FLDocumentPageCount& record = *records[i];
        SCOPED_TRACE(record.href());
        EXPECT_EQ(heard.info["book"], key);
        const OBDictionary& job = heard.info["job"].dictionary();
        EXPECT_EQ(job["href"].stringValue(), record.href());
        EXPECT_EQ(job["url"].stringValue(), b.book->urlForHref(record.href())->absoluteString());
        EXPECT_EQ(job["documentOrdinal"].longLongValue(), record.documentOrdinal());
        ASSERT_TRUE(heard.info["fail"].isBool());
        EXPECT_FALSE(heard.info["fail"].boolValue());
        EXPECT_EQ(heard.tree.rfind("block html", 0), 0u) << heard.tree;
        EXPECT_EQ(heard.pages, uint64_t(record.pageCount()));
    }
    controller->quit();
    OBTestPump::drain();

    // Given up (no time to lay out): reported failed, with no tree.
    reports->documents.clear();
    FLEpubPaginationLayoutOperation::setLayoutTimeout(0);
    paginate(b, 20, controller);
    FLEpubPaginationLayoutOperation::setLayoutTimeout(FLEpubPaginationLayoutOperation::kDefaultLayoutTimeout);
    ASSERT_EQ(int64_t(reports->documents.size()), b.book->linearDocumentCount());
    for (const TLayoutReports::Layout& heard : reports->documents) {
        EXPECT_TRUE(heard.info["fail"].boolValue());
        EXPECT_EQ(heard.tree, "");
    }
    controller->quit();
    OBTestPump::drain();
}

TEST_F(EpubPaginationLayoutOperationTest, WhenLayoutIsNotTestedNothingIsReported) {
    PaginatedBook b("F1-reflowable");
    ASSERT_TRUE(b.book);
    Ref<TLayoutReports> reports = TLayoutReports::make();
    { TestingLayout testing(reports.get()); }  // the driver is there, its layout delegate gone
    Ref<FLPaginationController> controller;
    paginate(b, 16, controller);
    EXPECT_FALSE(controller->paginationInfo().empty());
    EXPECT_TRUE(reports->order.empty());
    controller->quit();
    OBTestPump::drain();
}
