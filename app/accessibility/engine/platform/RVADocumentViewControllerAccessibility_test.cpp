/*
 * Checks the labels and actions that the categories add to the document screen, the document
 * manager and the find panel. The document screen is a real controller, while the other two are
 * test controllers registered under the engine's names with their buttons exposed as ivars.
 * Loading a controller's view sets off the labelling, so the tests prepare the buttons first and
 * then ask for the view. For find-next, the panel, the finder and the text editor each record what
 * reached them, and a shared flag switches the advanced search on or off.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"

#include <functional>

namespace {

// Lives outside the fixture because the category method that answers it is a plain function with
// no captures. It is read on each call, so a test can change it after the category is installed.
bool advancedSearch = false;

class TAXDocumentManagerViewController : public UXViewController {
public:
    // Null until a test assigns them, which is how a missing button is produced.
    Ref<UXBarButtonItem> _addButton, _shareButton, _deleteButton, _duplicateButton;
    // Has no target or action, since the tests look only at the label the category puts on the
    // item.
    static Ref<UXBarButtonItem> item() { return UXBarButtonItem::makeWithTitle_style_target_action("x", UXBarButtonItemStylePlain, nullptr, {}); }
};

// What the panel's find-next reaches: the find-replace controller and its text editor, whose block is the text
// editing category's (a flag set while the block runs).
class TAXTextEditor : public OBObject {
public:
    // True only while a block passed to the editor runs. The panel samples it to learn whether its
    // find-next was wrapped.
    bool affectingSelection = false;
};

class TAXFinder : public OBObject {
public:
    Ref<TAXTextEditor> editingController = adopt(new TAXTextEditor());
    // Counts how often the finder was told that the active match changed.
    int told = 0;
};

class TAXFindPanel : public UXViewController {
public:
    Ref<TAXFinder> findReplaceController = adopt(new TAXFinder());
    // Gets one entry for each find-next that reaches the panel: the size says how many times it
    // ran, and the value whether it ran inside the editor's block.
    std::vector<bool> nextRanAffectingSelection;
    int exits = 0;
    // Buttons serve for the text fields too, because the category finds these objects by key and
    // only labels them.
    Ref<UXButton> _findField = UXButton::buttonWithType(UXButtonTypeCustom), _nextButton = UXButton::buttonWithType(UXButtonTypeCustom),
                  _previousButton = UXButton::buttonWithType(UXButtonTypeCustom), _replaceWithField = UXButton::buttonWithType(UXButtonTypeCustom),
                  _gearButton = UXButton::buttonWithType(UXButtonTypeCustom);
};

class RVADocumentViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // Runs once for the process, since the registry keeps the classes and the categories
        // between tests.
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
                .ivar("findReplaceController", &TAXFindPanel::findReplaceController)
                .function("viewDidUnload", +[](OBObject*, OBSel) {})
                .function("findNext:", +[](OBObject* self, OBSel, OBObject*) {
                    auto* panel = static_cast<TAXFindPanel*>(self);
                    // The flag is copied at the moment of the call. Read after find-next returned
                    // it would be false again in both modes.
                    panel->nextRanAffectingSelection.push_back(panel->findReplaceController->editingController->affectingSelection);
                })
                .function("exitFind:", +[](OBObject* self, OBSel, OBObject*) { ++static_cast<TAXFindPanel*>(self)->exits; });
            // Runs the block before returning. The category relies on that order, as it tells the
            // finder about the new match straight after this call.
            r.def<TAXTextEditor, OBObject>("TAXTextEditor").function("rvaxPerformBlockAffectingTextSelection:", +[](OBObject* self, OBSel, std::function<void()> block) {
                auto* editor = static_cast<TAXTextEditor*>(self);
                editor->affectingSelection = true;
                block();
                editor->affectingSelection = false;
            });
            r.def<TAXFinder, OBObject>("TAXFinder")
                .ivar("editingController", &TAXFinder::editingController)
                .function("rvaxDidChangeActiveFindResult", +[](OBObject* self, OBSel) { ++static_cast<TAXFinder*>(self)->told; });
            // The controller's answer, switched by the test, laid over it as a layer above would.
            RVAccessibilitySafeCategoryDefinition("TAXAdvancedSearchAccessibility", "RVAccessibility")
                .method("supportsAdvancedTextSearchExperience", +[](OBObject*, OBSel) { return advancedSearch; });
            RVAccessibilityInstallSafeCategory("TAXAdvancedSearchAccessibility");
            RVAccessibilityInstallSafeCategories({"RVADocumentViewControllerAccessibility", "RVADocumentManagerViewControllerAccessibility",
                                                  "RVAFindReplaceUIControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVADocumentViewControllerAccessibility, TheDocumentScreensToolbarNamesTheButtonsItHas) {
    Ref<RWADocument> document = RWADocument::make();
    // No toolbar buttons are prepared here, so the labels must land on those the real screen
    // makes. Keys that hold nothing are passed over without a report on this screen.
    Ref<RVADocumentViewController> screen = RVADocumentViewController::makeWithDocument(document.get());
    // Sent by selector so that the call goes through the category, which lets the screen build its
    // toolbar first and labels the buttons afterwards.
    obSend<void>(screen.get(), obSel("loadApplicationToolbar"));
    EXPECT_EQ(UXAccessibility::label(screen->sharingButton()), "share");
    EXPECT_EQ(UXAccessibility::label(screen->coachingTipsButton()), "Tips");
    EXPECT_EQ(UXAccessibility::hint(screen->coachingTipsButton()), "Shows tips for this screen");
}

TEST_F(RVADocumentViewControllerAccessibility, TheManagersToolbarFollowsItsModeAndReportsMissingButtons) {
    using M = TAXDocumentManagerViewController;
    Ref<M> manager = UXViewController::makeController<M>();
    // The share button is left out on purpose: the normal mode looks for add and share, so exactly
    // one of its two reports is expected.
    manager->_addButton = M::item();
    manager->_deleteButton = M::item();
    manager->_duplicateButton = M::item();
    // Has to be in place before the next statement, because asking for the view loads it and the
    // missing button is reported during that load.
    RVAccessibilityValidationCapture capture;
    (void)manager->view();
    EXPECT_EQ(UXAccessibility::label(manager->_addButton.get()), "new document");
    EXPECT_TRUE(capture.logged("Share button should not be nil."));
    EXPECT_FALSE(capture.logged("Add button should not be nil."));
    // Entering editing labels the other pair of buttons. Delete and duplicate got no label at
    // load, when only the normal mode's buttons were handled.
    manager->setEditing_animated(true, false);
    EXPECT_EQ(UXAccessibility::label(manager->_deleteButton.get()), "Delete");
    EXPECT_EQ(UXAccessibility::label(manager->_duplicateButton.get()), "Duplicate");
}

TEST_F(RVADocumentViewControllerAccessibility, TheFindPanelNamesItsControlsAndItsViewKnowsItWhileLoaded) {
    Ref<TAXFindPanel> panel = UXViewController::makeController<TAXFindPanel>();
    // Asking for the view loads it, and the category then labels the controls and points the view
    // back at its panel.
    UXView* view = panel->view();
    EXPECT_EQ(UXAccessibility::label(panel->_findField.get()), "find");
    EXPECT_EQ(UXAccessibility::label(panel->_gearButton.get()), "options");
    EXPECT_EQ(UXAccessibility::label(panel->_previousButton.get()), "previous match");
    EXPECT_EQ(rvaxParentFindReplaceController(view).get(), panel.get());
    // Sent by hand. The panel's own method does nothing, so it is the category that clears the
    // link from the view to the panel.
    obSend<void>(panel.get(), obSel("viewDidUnload"));
    EXPECT_EQ(rvaxParentFindReplaceController(view), nullptr);
}

TEST_F(RVADocumentViewControllerAccessibility, FindNextMovesTheSelectionQuietlyOnlyWithTheAdvancedSearch) {
    struct Case { bool advanced; bool quiet; int told; };
    // With the search off, the panel's find-next runs directly: the flag is false and the finder
    // hears nothing. With it on, the same call runs inside the editor's block, so the flag is
    // true, and the finder is then told once.
    for (const Case c : {Case{false, false, 0}, Case{true, true, 1}}) {
        advancedSearch = c.advanced;
        // A new panel for each case brings its own finder and editor, so the counts start from
        // zero.
        Ref<TAXFindPanel> panel = UXViewController::makeController<TAXFindPanel>();
        obSend<void>(panel.get(), obSel("findNext:"), static_cast<OBObject*>(nullptr));
        // Stops the test here when nothing was recorded, because the next check reads the first
        // entry.
        ASSERT_EQ(panel->nextRanAffectingSelection.size(), 1u) << "the panel's own find-next ran once";
        EXPECT_EQ(panel->nextRanAffectingSelection[0], c.quiet) << c.advanced;
        EXPECT_EQ(panel->findReplaceController->told, c.told) << c.advanced;
    }
    advancedSearch = false;
}

TEST_F(RVADocumentViewControllerAccessibility, TheScreenReadersEscapeLeavesTheFind) {
    Ref<TAXFindPanel> panel = UXViewController::makeController<TAXFindPanel>();
    EXPECT_TRUE(obSend<bool>(panel.get(), obSel("accessibilityPerformEscape")));
    EXPECT_TRUE(obSend<bool>(panel.get(), obSel("rvaxExitFind")));
    // The escape forwards to the panel's exit method, which the second send calls directly. Each
    // of them reaches the panel's own exit once, giving two.
    EXPECT_EQ(panel->exits, 2);
}

}  // namespace
