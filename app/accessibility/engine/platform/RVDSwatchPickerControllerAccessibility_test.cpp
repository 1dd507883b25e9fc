#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "app/accessibility/engine/platform/UXScrollView+RVAccessibility.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

class TAXSwatchPicker : public UXViewController {
public:
    // Created with the controller, so it is there to be read when the refresh after viewDidLoad
    // asks for the current page.
    Ref<UXPageControl> pageControl = UXPageControl::make();
    Ref<UXScrollView> scroller;
    // Kept in page order for the test's own use; the category finds the grids by walking the view
    // tree.
    std::vector<Ref<TAXSwatchGrid>> grids;
};

class RVDSwatchPickerControllerAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            TAXSwatchGrid::registerOnce();
            r.def<TAXSwatchPicker, UXViewController>("RVDSwatchPickerController")
                .ivar("pageControl", &TAXSwatchPicker::pageControl)
                .function("viewDidLoad", +[](OBObject* self, OBSel) {
                    auto* picker = static_cast<TAXSwatchPicker*>(self);
                    picker->scroller = UXScrollView::make({{0, 0}, {300, 200}});
                    picker->view()->addSubview(picker->scroller.get());
                    // Added right to left: the page order is where they stand.
                    for (int page = 2; page >= 0; --page) {
                        // Page n starts at x = 300 * n, so the three grids stand at 0, 300 and
                        // 600, each as wide as the scroll view.
                        Ref<TAXSwatchGrid> grid = UXView::makeWithFrame<TAXSwatchGrid>({{300.0 * page, 0}, {300, 200}});
                        picker->scroller->addSubview(grid.get());
                        // Pages are made in the order 2, 1, 0, and inserting each at the front
                        // leaves grids[0] as page 0.
                        picker->grids.insert(picker->grids.begin(), grid);
                    }
                })
                .function("scrollViewDidEndDecelerating:", +[](OBObject*, OBSel, OBObject*) {})
                .function("p_loadPageAtIndex:", +[](OBObject* self, OBSel, uint64_t page) {
                    auto* picker = static_cast<TAXSwatchPicker*>(self);
                    // Page 3 lands at x = 900, to the right of the first three, so appending it
                    // keeps the list in page order.
                    Ref<TAXSwatchGrid> grid = UXView::makeWithFrame<TAXSwatchGrid>({{300.0 * double(page), 0}, {300, 200}});
                    picker->scroller->addSubview(grid.get());
                    picker->grids.push_back(grid);
                });
            RVAccessibilityValidationCapture::setPreferences(false, false);
            // Follows the class definitions above, because the category attaches to the picker
            // class by name.
            RVAccessibilityInstallSafeCategory("RVDSwatchPickerControllerAccessibility");
            return true;
        }();
        (void)once;
    }
    static bool hidden(UXView* v) { return obSend<bool>(v, obSel("accessibilityElementsHidden")); }
};

TEST_F(RVDSwatchPickerControllerAccessibility, OnlyTheCurrentPagesGridShowsItsSwatches) {
    // Set before the view loads, since the refresh that follows viewDidLoad is where the device
    // kind is checked.
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    Ref<TAXSwatchPicker> picker = UXViewController::makeController<TAXSwatchPicker>();
    picker->pageControl->setNumberOfPages(3);
    (void)picker->view();
    // The grids are made in viewDidLoad, so the count also confirms that asking for the view
    // loaded it, before any index below is used.
    ASSERT_EQ(picker->grids.size(), 3u);
    EXPECT_FALSE(hidden(picker->grids[0].get()));
    EXPECT_TRUE(hidden(picker->grids[1].get()));
    EXPECT_TRUE(hidden(picker->grids[2].get()));
    EXPECT_TRUE(rvaxScrollStatusPrefersHorizontal(picker->scroller.get())) << "on a phone";
    // Moving the page control does not refresh the grids by itself; the callback sent next does,
    // once the controller's own version has run.
    picker->pageControl->setCurrentPage(2);
    obSend<void>(picker.get(), obSel("scrollViewDidEndDecelerating:"), static_cast<OBObject*>(picker->scroller.get()));
    EXPECT_TRUE(hidden(picker->grids[0].get()));
    EXPECT_FALSE(hidden(picker->grids[2].get()));
    picker->pageControl->setNumberOfPages(4);
    picker->pageControl->setCurrentPage(3);
    // The category refreshes after the page has been added, so the new grid is already in the view
    // tree. Sorted by position it comes fourth, at index 3, which matches the current page.
    obSend<void>(picker.get(), obSel("p_loadPageAtIndex:"), uint64_t(3));
    ASSERT_EQ(picker->grids.size(), 4u);
    EXPECT_FALSE(hidden(picker->grids[3].get())) << "a page loaded late is the current one";
    // The grid shown before is hidden by the same refresh, so two pages are never exposed together
    // here.
    EXPECT_TRUE(hidden(picker->grids[2].get()));
}

}  // namespace
