/*
 * Checks the base controller alone, then through a small subclass, then as the runtime sees it.
 * The subclass shows how overriding works here: its content view is found by selector once
 * registered, not by a C++ override. The last test guards the signatures and the 32-bit offset
 * that runtime callers depend on.
 */
#include "app/reader/shell/navigation/FLPageNavigationViewController.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

namespace {

// A navigation controller that names a content view: the base snapshots it.
class TNavigation : public FLPageNavigationViewController {
public:
    TNavigation() = default;
    Ref<UXView> content;
    // Hides a private, non-virtual base method of the same name, so only the registration in the
    // test below makes contentView() reach it.
    UXView* impl_contentView() { return content.get(); }
};

TEST(FLPageNavigationViewController, ItsOwnOperationsDoNothing) {
    Ref<FLPageNavigationViewController> nav = FLPageNavigationViewController::make();
    int calls = 0;
    // The base drops the completion uncalled, so a caller must not wait for it; calls therefore
    // stays 0.
    nav->setViewControllers_direction_animated_completion({UXViewController::make()}, 0, true, [&](bool) { ++calls; });
    nav->turnToPageNumber_animated(1, true);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(nav->viewControllers().empty());
    EXPECT_EQ(nav->visiblePages(), OBMakeRange(OBNotFound, 0));
    EXPECT_EQ(nav->contentView(), nullptr);
    EXPECT_EQ(nav->contentViewImage(), nullptr);
    EXPECT_TRUE(nav->isZoomedOut());
    nav->setPageCount(7);
    nav->setPageOffset(3);
    EXPECT_EQ(nav->pageCount(), 7);
    EXPECT_EQ(nav->pageOffset(), 3);
}

TEST(FLPageNavigationViewController, TheContentViewImageIsASnapshotOfTheContentView) {
    // Comes before the controller is made and used, so that the contentView selector resolves to
    // the subclass.
    OBRegistry::shared().def<TNavigation, FLPageNavigationViewController>("TNavigation").dispatched("contentView", &TNavigation::impl_contentView);
    OBManualClockScope clock{1000};
    Ref<TNavigation> nav = UXViewController::makeController<TNavigation>();
    nav->content = UXView::make({{0, 0}, {30, 20}});
    nav->content->setBackgroundColor(UXColor::blueColor());
    Ref<UXImage> image = nav->contentViewImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (GFSize{30, 20}));
}


TEST(FLPageNavigationViewController, AnswersTheValidationRowsWithTheirEncodings) {
    using R = OBValidationRow;
    const std::vector<R> rows = {
        {R::KindOf, "FLPageScrollerViewController", "FLPageNavigationViewController"},
        {R::Method, "FLPageNavigationViewController", "pageOffset", "i"},
        {R::Method, "FLPageNavigationViewController", "turnToPageNumber:animated:", "v", {"q", "B"}},
    };
    // Reports each failing row separately and lets the test go on to the offset checks.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
    Ref<FLPageNavigationViewController> nav = FLPageNavigationViewController::make();
    nav->setPageOffset(FLPageNavigationViewController::NotFound);
    // Key-value coding reads through the registered getter, so NotFound arrives clamped to 32
    // bits, whereas nav->pageOffset() would still return it whole.
    EXPECT_EQ(obValueForKey(nav.get(), "pageOffset").longLongValue(), std::numeric_limits<int32_t>::max());
    nav->setPageOffset(12);
    EXPECT_EQ(obValueForKey(nav.get(), "pageOffset").longLongValue(), 12);
}

}  // namespace
