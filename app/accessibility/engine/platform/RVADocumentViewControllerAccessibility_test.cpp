#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"

namespace {

class TAXDocumentManagerViewController : public UXViewController {
public:
    Ref<UXBarButtonItem> _addButton, _shareButton, _deleteButton, _duplicateButton;
    static Ref<UXBarButtonItem> item() { return UXBarButtonItem::makeWithTitle_style_target_action("x", UXBarButtonItemStylePlain, nullptr, {}); }
};

class TAXFindPanel : public UXViewController {
public:
    Ref<UXButton> _findField = UXButton::buttonWithType(UXButtonTypeCustom), _nextButton = UXButton::buttonWithType(UXButtonTypeCustom),
                  _previousButton = UXButton::buttonWithType(UXButtonTypeCustom), _replaceWithField = UXButton::buttonWithType(UXButtonTypeCustom),
                  _gearButton = UXButton::buttonWithType(UXButtonTypeCustom);
};

class RVADocumentViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            using M = TAXDocumentManagerViewController;
            r.def<M, UXViewController>("RVADocumentManagerViewController")
                .ivar("_addButton", &M::_addButton)
                .ivar("_shareButton", &M::_shareButton)
                .ivar("_deleteButton", &M::_deleteButton)
                .ivar("_duplicateButton", &M::_duplicateButton);
            r.def<TAXFindPanel, UXViewController>("RVAFindReplaceUIController")
                .ivar("_findField", &TAXFindPanel::_findField)
                .ivar("_nextButton", &TAXFindPanel::_nextButton)
                .ivar("_previousButton", &TAXFindPanel::_previousButton)
                .ivar("_replaceWithField", &TAXFindPanel::_replaceWithField)
                .ivar("_gearButton", &TAXFindPanel::_gearButton)
                .function("viewDidUnload", +[](OBObject*, OBSel) {});
            RVAccessibilityInstallSafeCategories({"RVADocumentViewControllerAccessibility", "RVADocumentManagerViewControllerAccessibility",
                                                  "RVAFindReplaceUIControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVADocumentViewControllerAccessibility, TheDocumentScreensToolbarNamesTheButtonsItHas) {
    Ref<RWADocument> document = RWADocument::make();
    Ref<RVADocumentViewController> screen = RVADocumentViewController::makeWithDocument(document.get());
    obSend<void>(screen.get(), obSel("loadApplicationToolbar"));
    EXPECT_EQ(UXAccessibility::label(screen->sharingButton()), "share");
    EXPECT_EQ(UXAccessibility::label(screen->coachingTipsButton()), "Tips");
    EXPECT_EQ(UXAccessibility::hint(screen->coachingTipsButton()), "Shows tips for this screen");
}

TEST_F(RVADocumentViewControllerAccessibility, TheManagersToolbarFollowsItsModeAndReportsMissingButtons) {
    using M = TAXDocumentManagerViewController;
    Ref<M> manager = UXViewController::makeController<M>();
    manager->_addButton = M::item();
    manager->_deleteButton = M::item();
    manager->_duplicateButton = M::item();
    RVAccessibilityValidationCapture capture;
    (void)manager->view();
    EXPECT_EQ(UXAccessibility::label(manager->_addButton.get()), "new document");
    EXPECT_TRUE(capture.logged("Share button should not be nil."));
    EXPECT_FALSE(capture.logged("Add button should not be nil."));
    manager->setEditing_animated(true, false);
    EXPECT_EQ(UXAccessibility::label(manager->_deleteButton.get()), "Delete");
    EXPECT_EQ(UXAccessibility::label(manager->_duplicateButton.get()), "Duplicate");
}

TEST_F(RVADocumentViewControllerAccessibility, TheFindPanelNamesItsControlsAndItsViewKnowsItWhileLoaded) {
    Ref<TAXFindPanel> panel = UXViewController::makeController<TAXFindPanel>();
    UXView* view = panel->view();
    EXPECT_EQ(UXAccessibility::label(panel->_findField.get()), "find");
    EXPECT_EQ(UXAccessibility::label(panel->_gearButton.get()), "options");
    EXPECT_EQ(UXAccessibility::label(panel->_previousButton.get()), "previous match");
    EXPECT_EQ(rvaxParentFindReplaceController(view).get(), panel.get());
    obSend<void>(panel.get(), obSel("viewDidUnload"));
    EXPECT_EQ(rvaxParentFindReplaceController(view), nullptr);
}

}  // namespace
