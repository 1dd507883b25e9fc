// A list row's download button over a real library: paused while its download is, and telling the
// user once when the download it followed has brought the book.
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"

#include <gtest/gtest.h>

class FLLibraryRadialProgressViewAccessibility : public FLAXBookshelfFixture {};

TEST_F(FLLibraryRadialProgressViewAccessibility, PausedFollowsTheDownloadAndAFinishIsAnnouncedOnce) {
    ASSERT_TRUE(VXAccessibilityIsSafeCategoryInstalled("FLLibraryAccessibility")) << "the library's lookup by asset";
    setBooks({source->record("r", "Radial %@", {{"state", int16_t(2)}}), source->record("q", "Still here", {{"state", int16_t(2)}})});
    Ref<FLLibraryDownloadStatus> status = download("r", 0.4, 6);
    Ref<FLLibraryRadialProgressView> button = UXView::makeWithFrame<FLLibraryRadialProgressView>({{0, 0}, {30, 30}});
    Ref<FLLibraryRadialProgressView> second = UXView::makeWithFrame<FLLibraryRadialProgressView>({{0, 0}, {30, 30}});
    button->setProgressStatus(status);
    second->setProgressStatus(status);
    EXPECT_TRUE(obSend<bool>(button.get(), obSel("flaxPaused")));
    status->setState(2);
    EXPECT_FALSE(obSend<bool>(button.get(), obSel("flaxPaused")));
    FLAXNotificationRecorder heard;
    // Let go while the book still downloads: nothing to say.
    Ref<FLLibraryDownloadStatus> other = download("q", 0.1);
    button->setProgressStatus(other);
    EXPECT_TRUE(flaxAnnounced(heard).empty());
    button->setProgressStatus(status);
    // The book arrives: the two buttons let the same status go, and one notice is said.
    setBooks({source->record("r", "Radial %@", {{"state", int16_t(1)}}), source->record("q", "Still here", {{"state", int16_t(2)}})});
    button->setProgressStatus(nullptr);
    second->setProgressStatus(nullptr);
    EXPECT_EQ(flaxAnnounced(heard), (std::vector<std::string>{"Radial %@ finished downloading"}));
    // The same status followed again (the book downloads anew) is announced again when it ends.
    button->setProgressStatus(status);
    button->setProgressStatus(nullptr);
    EXPECT_EQ(flaxAnnounced(heard).size(), 2u);
}
