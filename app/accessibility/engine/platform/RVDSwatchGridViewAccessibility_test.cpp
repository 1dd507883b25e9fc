#include "app/accessibility/engine/platform/RVDSwatchAccessibilityElement.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Its label is whatever name it was given, so an empty name makes an unlabelled swatch.
class TAXSwatchItem : public OBObject {
public:
    std::string name;
};

class RVDSwatchGridViewAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXSwatchItem, OBObject>("TAXSwatchItem").function("accessibilityLabel", +[](OBObject* self, OBSel) {
                return static_cast<TAXSwatchItem*>(self)->name;
            });
            RVAccessibilityValidationCapture::setPreferences(false, false);
            TAXSwatchGrid::registerOnce();
            return true;
        }();
        (void)once;
        // Made anew for each test, outside the one-time block, so grids from one test do not stay
        // in the next one's window.
        window = makeVisibleWindow({400, 400});
    }
    static Ref<TAXSwatchItem> item(const char* name) {
        Ref<TAXSwatchItem> i = adopt(new TAXSwatchItem());
        i->name = name;
        return i;
    }
    Ref<UXWindow> window;
};

TEST_F(RVDSwatchGridViewAccessibility, OneButtonASwatchRowByRowOnlyOnceInAWindow) {
    Ref<TAXSwatchGrid> grid = UXView::makeWithFrame<TAXSwatchGrid>({{0, 0}, {200, 100}});
    Ref<TAXSwatchItem> red = item("red"), green = item("green"), blank = item(""), blue = item("blue");
    grid->mItems = {OBValue(red), OBValue(green), OBValue(blank), OBValue(blue)};
    grid->mRowCount = 2;
    grid->mItemsPerRow = 2;
    grid->selectedItem = green;
    // This empty answer must not be stored, or the request after the grid joins the window would
    // be empty too.
    EXPECT_TRUE(UXAccessibility::children(grid.get()).empty()) << "not in a window";
    window->addSubview(grid.get());
    const std::vector<Ref<OBObject>> kids = UXAccessibility::children(grid.get());
    EXPECT_FALSE(UXAccessibility::isElement(grid.get()));
    ASSERT_EQ(kids.size(), 3u) << "the unlabelled one left out";
    EXPECT_EQ(UXAccessibility::label(kids[0].get()), "red");
    EXPECT_EQ(UXAccessibility::label(kids[2].get()), "blue");
    // The blank item holds row 1, column 0, so blue is the third element but keeps the fourth
    // cell: 200 / 2 = 100 wide, 100 / 2 = 50 high, starting at (100, 50).
    EXPECT_EQ(UXAccessibility::frame(kids[2].get()), (GFRect{{100, 50}, {100, 50}})) << "second row, second column";
    EXPECT_EQ(UXAccessibility::traits(kids[1].get()), UXAccessibilityTraitButton | UXAccessibilityTraitSelected);
    obSend<void>(grid.get(), obSel("setSelectedItem:"), static_cast<OBObject*>(blue.get()));
    // The elements fetched before the change are checked again, which shows that their traits are
    // updated in place rather than on new objects.
    EXPECT_EQ(UXAccessibility::traits(kids[1].get()), UXAccessibilityTraitButton);
    EXPECT_EQ(UXAccessibility::traits(kids[2].get()), UXAccessibilityTraitButton | UXAccessibilityTraitSelected);
    EXPECT_EQ(static_cast<RVDSwatchAccessibilityElement*>(kids[0].get())->swatchElement().get(), red.get());
}

// Four items at two per swatch make two swatches, at item indices 0 and 2. The second is therefore
// "cool", and the "2" items get no element.
TEST_F(RVDSwatchGridViewAccessibility, LargeSwatchesGroupTheirItems) {
    Ref<TAXSwatchGrid> grid = UXView::makeWithFrame<TAXSwatchGrid>({{0, 0}, {200, 50}});
    grid->mItems = {OBValue(item("warm")), OBValue(item("warm 2")), OBValue(item("cool")), OBValue(item("cool 2"))};
    grid->mRowCount = 1;
    grid->mItemsPerRow = 2;
    grid->mSwatchSize = 3;
    grid->itemCountPerSwatch = 2;
    window->addSubview(grid.get());
    const std::vector<Ref<OBObject>> kids = UXAccessibility::children(grid.get());
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(UXAccessibility::label(kids[1].get()), "cool");
}

}  // namespace
