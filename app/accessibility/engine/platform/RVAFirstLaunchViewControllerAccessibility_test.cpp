/*
 * Tries both categories on small controllers defined under the class names they target, one with
 * two buttons and one with a single checkable row. SetUp defines the classes and installs the
 * categories once. Each test loads a controller's view, which puts the buttons or the row in
 * place, then sends the tap or the appearance itself. The outcome is read from a log of events in
 * the first test and from the row's accessibility attributes in the second.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/app/RVDCheckableTableViewCell.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class TAXFirstLaunch : public UXViewController {
public:
    Ref<UXButton> start = UXButton::buttonWithType(UXButtonTypeCustom), later = UXButton::buttonWithType(UXButtonTypeCustom);
    // Written by the buttons' own action and by the test's observer, so that one list shows which
    // came first.
    std::vector<std::string> heard;
};

class TAXInspectorPane : public UXViewController {
public:
    Ref<RVDCheckableTableViewCell> row = RVDCheckableTableViewCell::makeWithReuseIdentifier("row");
};

class RVAFirstLaunchViewControllerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXFirstLaunch, UXViewController>("RVAFirstLaunchViewController")
                .function("viewDidLoad", +[](OBObject* self, OBSel) {
                    auto* c = static_cast<TAXFirstLaunch*>(self);
                    // These targets are added in the covered viewDidLoad, which the category calls
                    // before it adds its own; the order the test expects comes from that.
                    for (UXButton* b : {c->start.get(), c->later.get()}) {
                        b->addTarget_action_forControlEvents(c, obSel("own:"), UXControlEventTouchUpInside);
                        // The category finds buttons by searching the controller's view, so they
                        // must be placed in it here.
                        c->view()->addSubview(b);
                    }
                })
                .function("own:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TAXFirstLaunch*>(self)->heard.push_back("own"); });
            r.def<TAXInspectorPane, UXViewController>("RVDTableViewBasedInspectorPane")
                .function("viewDidLoad", +[](OBObject* self, OBSel) {
                    auto* c = static_cast<TAXInspectorPane*>(self);
                    c->view()->addSubview(c->row.get());
                })
                .function("viewDidAppear:", +[](OBObject*, OBSel, bool) {});
            RVAccessibilityInstallSafeCategories({"RVAFirstLaunchViewControllerAccessibility", "RVDTableViewBasedInspectorPaneAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVAFirstLaunchViewControllerAccessibility, EitherButtonChangesTheScreenAfterItsOwnAction) {
    Ref<TAXFirstLaunch> screen = UXViewController::makeController<TAXFirstLaunch>();
    (void)screen->view();
    std::vector<UXAccessibilityNotifications> heard;
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) {
        if (n == UXAccessibilityScreenChangedNotification) {
            heard.push_back(n);
            screen->heard.push_back("screen changed");
        }
    });
    screen->later->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // The observer refers to locals of this test, so it is removed before they go out of scope.
    UXAccessibility::removeObserver(token);
    // Comparing the whole list also shows that one tap gives one notification, not several.
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"own", "screen changed"}));
}

TEST_F(RVAFirstLaunchViewControllerAccessibility, AnInspectorPanesCheckableRowsAreNamedByTheirImage) {
    Ref<TAXInspectorPane> pane = UXViewController::makeController<TAXInspectorPane>();
    (void)pane->view();
    Ref<UXImage> image = UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); }));
    // The label is set on the image, not on the button or the row, because the image is where the
    // category looks for the name.
    obSend<void>(image.get(), obSel("setAccessibilityLabel:"), std::string("Shadow"));
    // Must come before viewDidAppear:, when the category reads the normal-state image; a row
    // without one would be passed over.
    pane->row->imageButton()->setImage_forState(image, UXControlStateNormal);
    obSend<void>(pane.get(), obSel("viewDidAppear:"), true);
    EXPECT_TRUE(UXAccessibility::isElement(pane->row.get()));
    EXPECT_EQ(UXAccessibility::label(pane->row.get()), "Shadow");
}

}  // namespace
