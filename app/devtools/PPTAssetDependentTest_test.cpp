/*
 * Checks how a performance test finds its book: which definitions are reported, which book
 * matches, and on which thread the look-up runs. The fixture supplies the library, the tests queue
 * and the helper that asks for the book on that queue. The last test leaves the main thread free
 * to drain its queue by hand, and so sees the tests queue while it waits.
 */
#include "app/devtools/PPTAssetDependentTest.h"

#include "app/devtools/PPTTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <thread>

using PPTAssetDependentTestTest = ppttest::PPTLibraryFixture;

TEST_F(PPTAssetDependentTestTest, ADefinitionWithoutAStringTitleIsABrokenInvariant) {
    // One definition has no title and the other has a number; both must give the same single
    // report.
    for (const OBDictionary& options : {OBDictionary(), OBDictionary{{"bookTitle", OBValue(int64_t(7))}}}) {
        OBAssertionCapture captured;
        Ref<PPTAssetDependentTest> test = make<PPTAssetDependentTest>("PPTOpenBookTest", options);
        ASSERT_TRUE(test);
        const std::vector<OBAssertionReport> reports = captured.reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].message, "testOptions should have a string value for key 'bookTitle'");
        EXPECT_EQ(reports[0].file, "PPTOpenBookTest");
        // The file and line are fixed values inside the report, so moving the code does not change
        // them.
        EXPECT_EQ(reports[0].line, 33);
        EXPECT_FALSE(foundOnQueue(test.get())) << "no title, no book";
    }
    // A fresh capture, so that the reports from the loop cannot count against the good definition.
    OBAssertionCapture captured;
    EXPECT_TRUE(make("PPTWaitForMigrationTest", ppttest::definition("Book")));
    EXPECT_TRUE(captured.reports().empty());
}

// The first local book whose sort title is the title, case included; looked up again until one is found.
TEST_F(PPTAssetDependentTestTest, TheBookIsTheLocalOneWithExactlyTheTitle) {
    // This one has the right title but the wrong state; the next is local, but its title differs
    // in case and ending.
    addBook("cloud", "The adventures of quillibaxer", FLAssetStateCloud);
    addBook("other", "The Adventures of Quillibaxer (Portrait)");
    Ref<PPTAssetDependentTest> test = make<PPTAssetDependentTest>("PPTCloseBookTest", ppttest::definition("The adventures of quillibaxer"));
    ASSERT_TRUE(test);
    EXPECT_FALSE(foundOnQueue(test.get())) << "neither a book in the cloud nor another case";
    addBook("local", "The adventures of quillibaxer");
    // The miss before the book was added must not have been kept.
    EXPECT_TRUE(foundOnQueue(test.get())) << "asked again";
    auto* book = dynamic_cast<FLLibraryAsset*>(test->asset());  // cached: no look-up on this thread
    ASSERT_TRUE(book);
    EXPECT_EQ(book->assetID(), "local");
}

// The screens' context belongs to the main thread: the tests queue hands the look-up there and waits.
TEST_F(PPTAssetDependentTestTest, TheLookUpRunsOnTheMainThreadWhileTheTestsQueueWaits) {
    addBook("1", "example");
    Ref<PPTAssetDependentTest> test = make<PPTAssetDependentTest>("PPTWaitForMigrationTest", ppttest::definition("example"));
    ASSERT_TRUE(test);
    // Written on the tests queue and read on this thread, hence atomic.
    std::atomic<bool> looked{false}, found{false};
    // Queued without waiting, because this is the main thread: blocked here, it could not run the
    // look-up the tests queue hands to it.
    obDispatchAsync(queue.get(), [&] {
        found = test->asset() != nullptr;
        looked = true;
    });
    OBDispatchQueue* main = obDispatchGetMainQueue();
    // Yields until the look-up arrives on the main queue. The bound turns a look-up that never
    // arrives into a failed check instead of a hang.
    for (int spins = 0; main->pendingMainBlocks() == 0 && spins < 100000000; ++spins) std::this_thread::yield();
    ASSERT_GT(main->pendingMainBlocks(), 0u) << "the look-up went to the main queue";
    // Nothing has drained the main queue yet, so `asset` cannot have returned with the book.
    EXPECT_FALSE(looked.load()) << "and the tests queue waits for it";
    OBTestPump::drain();
    EXPECT_TRUE(looked.load());
    EXPECT_TRUE(found.load());
}
