#include "platform/system/coordination/OBFileCoordinator.h"

#include "platform/system/coordination/OBFilePresenter.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TPresenter : public OBObject, public OBFilePresenter {
public:
    Ref<OBURL> url;
    Ref<OBError> answer;
    int asked = 0;
    static Ref<TPresenter> make(const std::string& path) {
        static const bool once = [] {
            OBRegistry::shared().def<TPresenter, OBObject>("TFilePresenter").adopts("OBFilePresenter");
            return true;
        }();
        (void)once;
        Ref<TPresenter> p = adopt(new TPresenter());
        p->url = OBURL::fileURLWithPath(path);
        return p;
    }
    Ref<OBURL> presentedItemURL() override { return url; }
    OBDispatchQueue* presentedItemOperationQueue() override { return obDispatchGetMainQueue(); }
    void accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(Ref<OBError>)> handler) override {
        ++asked;
        handler(answer);
        handler(nullptr);  // a second answer is not counted
    }
};

class OBFileCoordinatorTest : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string folder = root.path() + "/books/a.epub";
    void SetUp() override {
        fs::create_directories(folder + "/OEBPS");
        std::ofstream(folder + "/OEBPS/ch1.xhtml") << "<p/>";
    }
    // Deletes the item through coordination and answers the error (none when it went).
    Ref<OBError> deleteItem(const std::string& path) {
        bool done = false;
        Ref<OBError> error;
        OBFileCoordinator::initWithFilePresenter(nullptr)->coordinateDeletingItemAtURL_completion(OBURL::fileURLWithPath(path).get(), [&](Ref<OBError> e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }, 10));
        return error;
    }
};

}  // namespace

TEST_F(OBFileCoordinatorTest, PresentersOfTheItemOrOfItsInsideLetGoBeforeItIsDeleted) {
    Ref<TPresenter> book = TPresenter::make(folder), chapter = TPresenter::make(folder + "/OEBPS/ch1.xhtml"),
                    neighbour = TPresenter::make(folder + "x"), gone = TPresenter::make(folder);
    for (TPresenter* p : {book.get(), chapter.get(), neighbour.get(), gone.get()}) OBFileCoordinator::addFilePresenter(p);
    OBFileCoordinator::addFilePresenter(book.get());
    OBFileCoordinator::removeFilePresenter(gone.get());
    EXPECT_FALSE(deleteItem(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(book->asked, 1) << "registered twice, asked once";
    EXPECT_EQ(chapter->asked, 1);
    EXPECT_EQ(neighbour->asked, 0) << "a name that only begins the same is another item";
    EXPECT_EQ(gone->asked, 0);
    for (TPresenter* p : {book.get(), chapter.get(), neighbour.get()}) OBFileCoordinator::removeFilePresenter(p);
}

TEST_F(OBFileCoordinatorTest, APresentersErrorHoldsTheDeletionBack) {
    Ref<TPresenter> book = TPresenter::make(folder);
    book->answer = OBError::make("TFileErrorDomain", 7, "still reading");
    OBFileCoordinator::addFilePresenter(book.get());
    Ref<OBError> error = deleteItem(folder);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 7);
    EXPECT_TRUE(fs::exists(folder));
    OBFileCoordinator::removeFilePresenter(book.get());
    book = nullptr;
    EXPECT_TRUE(OBFileCoordinator::filePresenters().empty());
}
