/*
 * Runs the edit-menu controller against a real key window whose first responder is a small editing
 * view, with a provider whose item list the tests can change. The view records the actions it
 * receives, so the tests can tell both which action arrived and how often. The last test needs no
 * window and checks the dictionary flag by itself.
 */
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An editing view that can copy and select, not paste.
class TAXEditingView : public UXView {
public:
    // Filled in order of arrival; a duplicate send would show as a second entry.
    std::vector<std::string> performed;
    bool canBecome() { return true; }
    void copy(OBObject*) { performed.push_back("copy"); }
    void selectAll(OBObject*) { performed.push_back("selectAll"); }
};

class TAXMenuProvider : public OBObject {
public:
    std::vector<Ref<OBObject>> items;
    std::vector<Ref<OBObject>> editMenuItems() { return items; }
};

class RVAccessibilityEditMenuControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test but the registry is shared by the process, so the static
        // initialiser registers the two classes a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXEditingView, UXView>("TAXEditingView")
                .dispatched("canBecomeFirstResponder", &TAXEditingView::canBecome)
                .exposed("copy:", &TAXEditingView::copy)
                .exposed("selectAll:", &TAXEditingView::selectAll);
            OBRegistry::shared()
                .def<TAXMenuProvider, OBObject>("TAXMenuProvider")
                .exposed("rvaxEditMenuItems", &TAXMenuProvider::editMenuItems)
                .adopts("RVAccessibilityEditMenuControllerItemProvider");
            return true;
        }();
        (void)once;
        window = UXWindow::make();
        // The controller starts its search at the key window, so without this step the view would
        // not be found as first responder.
        window->makeKeyAndVisible();
        view = UXView::makeWithFrame<TAXEditingView>({{0, 0}, {100, 100}});
        window->addSubview(view.get());
        window->setFirstResponder(view.get());
        provider = adopt(new TAXMenuProvider());
        // Copy appears twice to test merging and first-match behaviour. Paste has no handler in
        // the view, so it stands for an item that must be left out.
        provider->items = {UXMenuItem::makeWithTitle_action("Copy", obSel("copy:")),
                           UXMenuItem::makeWithTitle_action("Paste", obSel("paste:")),
                           UXMenuItem::makeWithTitle_action("Copy", obSel("copy:")),
                           UXMenuItem::makeWithTitle_action("Select All", obSel("selectAll:"))};
    }
    Ref<UXWindow> window;
    Ref<TAXEditingView> view;
    Ref<TAXMenuProvider> provider;
};

}  // namespace

TEST_F(RVAccessibilityEditMenuControllerTest, TitlesAreThoseTheFirstResponderCanPerformEachOnce) {
    RVAccessibilityEditMenuController* controller = RVAccessibilityEditMenuController::sharedController();
    // The runtime's class method must hand out the same instance as the C++ accessor.
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassOf<RVAccessibilityEditMenuController>(), obSel("sharedController")).get(),
              controller);
    std::vector<std::string> titles = controller->editMenuTitlesForItemProvider(provider.get());
    // Sorted here so that the comparison does not rely on an order the header leaves open.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy", "Select All"}));
    provider->items.clear();
    EXPECT_TRUE(controller->editMenuTitlesForItemProvider(provider.get()).empty());
    EXPECT_TRUE(controller->editMenuTitlesForItemProvider(nullptr).empty());
}

TEST_F(RVAccessibilityEditMenuControllerTest, PerformsTheFirstItemOfTheTitleOnceAndSkipsWhatIsNoMenuItem) {
    RVAccessibilityValidationCapture capture;
    // Put at the front so the walk has to get past it: the list becomes stray object, Copy, Paste,
    // Copy, Select All. Stopping at the stray object would make the Copy below fail.
    provider->items.insert(provider->items.begin(), adopt(new OBObject()));
    RVAccessibilityEditMenuController* controller = RVAccessibilityEditMenuController::sharedController();
    EXPECT_TRUE(controller->performActionTitled_forEditMenuProvider("Copy", provider.get()));
    EXPECT_EQ(view->performed, std::vector<std::string>{"copy"}) << "the first item of the title only";
    EXPECT_FALSE(controller->performActionTitled_forEditMenuProvider("Paste", provider.get()))
        << "nothing in the chain takes paste:";
    EXPECT_TRUE(capture.logged("Failed to cast object <OBObject: ")) << "the stray item is reported and skipped";

    // With no first responder the walk ends before it reads the items, so even Copy, which worked
    // above, is answered with false.
    window->setFirstResponder(nullptr);
    EXPECT_FALSE(controller->performActionTitled_forEditMenuProvider("Copy", provider.get()));
}

TEST(RVAccessibilityDictionaryDefinitionFlag, IsOneProcessWideFlagStartingOff) {
    EXPECT_FALSE(RVAccessibilityDictionaryDefinitionFlag());
    RVAccessibilitySetDictionaryDefinitionFlag(true);
    EXPECT_TRUE(RVAccessibilityDictionaryDefinitionFlag());
    // The flag outlives the test, so it is put back for others in the same process.
    RVAccessibilitySetDictionaryDefinitionFlag(false);
}
