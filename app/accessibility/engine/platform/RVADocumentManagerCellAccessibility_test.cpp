/*
 * Checks the cell categories against small test classes registered under the engine's class names,
 * with fields exposed under the keys the categories read. The fixture registers the classes and
 * installs the categories once, then builds a new cell with a picture and a name for each test.
 * One test lists the cell's children, which links them to the cell, and then reads their labels
 * and traits and activates the name. The other runs badge and progress pairs through the document
 * cell's value, ending with a badge the category does not know.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Needs no fields: the category takes the picture's label and traits from its container, so only
// the registered class name matters here.
class TAXCellImageLayer : public UXLayer {};

class TAXCellLabelLayer : public UXLayer {
public:
    std::string _text, _dateString;
};

class TAXGridDelegate : public OBObject {
public:
    // One entry for each message received, so the test can tell a single rename from a repeated
    // one.
    std::vector<std::string> heard;
};

class TAXGrid : public OBObject {
public:
    Ref<OBObject> delegate;
};

class TAXDocumentCell : public UXView {
public:
    Ref<UXLayer> imageLayer, labelLayer;
    // Left null by the fixture, so a test can first activate the name with no grid to tell and
    // then supply one.
    Ref<OBObject> gridView;
    bool selected = false;
};

class TAXSyncedCell : public UXView {
public:
    std::string statusBadgeName;
    // An OBValue rather than a double, so that a default one can stand for a cell with no
    // transfer, which is different from a transfer at zero.
    OBValue transferProgress;
};

class RVADocumentManagerCellAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, so a function-local static keeps a second
        // test from defining the same classes again. The classes are defined before the categories
        // that name them are installed.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXCellImageLayer, UXLayer>("RVADocumentManagerCellImageLayer");
            r.def<TAXCellLabelLayer, UXLayer>("RVADocumentManagerCellLabelLayer")
                .ivar("_text", &TAXCellLabelLayer::_text)
                .ivar("_dateString", &TAXCellLabelLayer::_dateString);
            // Only the rename selector is given, which is the first one the category tries, so the
            // fallback to a plain cell tap is not exercised.
            r.def<TAXGridDelegate, OBObject>("TAXGridDelegate").function("gridView:didTapNameForCell:", +[](OBObject* self, OBSel, OBObject*, OBObject*) {
                static_cast<TAXGridDelegate*>(self)->heard.push_back("rename");
            });
            r.def<TAXGrid, OBObject>("TAXGrid").ivar("delegate", &TAXGrid::delegate);
            using C = TAXDocumentCell;
            // The selection is a function instead of an ivar, and it reads the field on each call,
            // so changing the field later is seen at the next read of the traits.
            r.def<C, UXView>("RVADocumentManagerCell")
                .ivar("imageLayer", &C::imageLayer)
                .ivar("labelLayer", &C::labelLayer)
                .ivar("gridView", &C::gridView)
                .function("isSelected", +[](OBObject* self, OBSel) { return static_cast<C*>(self)->selected; });
            r.def<TAXSyncedCell, UXView>("RVADocumentManagerDocumentCell")
                .ivar("statusBadgeName", &TAXSyncedCell::statusBadgeName)
                .ivar("transferProgress", &TAXSyncedCell::transferProgress);
            RVAccessibilityInstallSafeCategories({"RVADocumentManagerCellAccessibility", "RVADocumentManagerCellImageLayerAccessibility",
                                                  "RVADocumentManagerCellLabelLayerAccessibility", "RVADocumentManagerDocumentCellAccessibility"});
            return true;
        }();
        (void)once;
        cell = UXView::makeWithFrame<TAXDocumentCell>({{0, 0}, {120, 160}});
        Ref<TAXCellLabelLayer> name = adopt(new TAXCellLabelLayer());
        name->_text = "Field notes";
        name->_dateString = "12 March";
        cell->imageLayer = adopt(new TAXCellImageLayer());
        cell->labelLayer = name;
    }
    Ref<TAXDocumentCell> cell;
};

TEST_F(RVADocumentManagerCellAccessibility, ACellIsItsPictureAndItsRenameButton) {
    EXPECT_FALSE(UXAccessibility::isElement(cell.get()));
    EXPECT_EQ(UXAccessibility::label(cell.get()), "Field notes, 12 March");
    // Must come before the reads on the parts: listing the children is what sets each part's
    // container, and the picture's label is empty without it.
    const std::vector<Ref<OBObject>> kids = UXAccessibility::children(cell.get());
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].get(), cell->imageLayer.get()) << "the picture first";
    EXPECT_EQ(UXAccessibility::label(kids[0].get()), "Field notes, 12 March");
    EXPECT_EQ(UXAccessibility::hint(kids[0].get()), "Double tap to open.");
    // Set after the children were listed, to show that the picture asks the cell for its traits on
    // each read and holds no copy.
    cell->selected = true;
    EXPECT_TRUE(UXAccessibility::traits(kids[0].get()) & UXAccessibilityTraitSelected) << "the cell's traits";
    EXPECT_EQ(UXAccessibility::label(kids[1].get()), "rename Field notes");
    EXPECT_EQ(UXAccessibility::traits(kids[1].get()), UXAccessibilityTraitButton);

    EXPECT_FALSE(obSend<bool>(kids[1].get(), obSel("accessibilityActivate"))) << "no grid to tell";
    Ref<TAXGrid> grid = adopt(new TAXGrid());
    Ref<TAXGridDelegate> delegate = adopt(new TAXGridDelegate());
    grid->delegate = delegate;
    cell->gridView = grid;
    EXPECT_TRUE(obSend<bool>(kids[1].get(), obSel("accessibilityActivate")));
    // Comparing the whole list also proves that the earlier activation without a grid sent
    // nothing.
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"rename"});
}

TEST_F(RVADocumentManagerCellAccessibility, ADocumentCellSaysItsSyncState) {
    struct Case {
        const char* badge;
        OBValue progress;
        const char* value;
    };
    // The first case shows the badge winning over a progress of 0.5. The share badge with 0.25
    // falls through to the percentage, and with neither badge nor number the value is the
    // superclass's, empty here.
    for (const Case& c : {Case{"sf_dm_statusbadge_download", OBValue(0.5), "waiting to download"},
                          Case{"sf_dm_statusbadge_upload", OBValue(), "waiting to upload"}, Case{"sf_dm_statusbadge_share", OBValue(0.25), "25% transferred"},
                          Case{"", OBValue(1.0), "100% transferred"}, Case{"", OBValue(), ""}}) {
        Ref<TAXSyncedCell> synced = UXView::makeWithFrame<TAXSyncedCell>({});
        synced->statusBadgeName = c.badge;
        synced->transferProgress = c.progress;
        EXPECT_EQ(UXAccessibility::value(synced.get()), c.value) << c.badge;
        EXPECT_TRUE(UXAccessibility::traits(synced.get()) & UXAccessibilityTraitUpdatesFrequently);
    }
    Ref<TAXSyncedCell> odd = UXView::makeWithFrame<TAXSyncedCell>({});
    odd->statusBadgeName = "sf_dm_statusbadge_mystery";
    // Set up before the value is read, because reading it is what makes the report.
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(UXAccessibility::value(odd.get()), "");
    EXPECT_TRUE(capture.logged("Unknown badge name for RVADocumentManagerDocumentCell: sf_dm_statusbadge_mystery."));
}

}  // namespace
