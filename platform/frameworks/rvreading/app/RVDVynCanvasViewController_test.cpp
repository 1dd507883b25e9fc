/*
 * Exercises the canvas view controller largely through messages sent by name, so the registration
 * table is tested along with the methods behind it. The first test puts the controller in a
 * visible window and follows its owner and its edit menu. The second works without a window and
 * compares the controller's answers with those of the canvas controller it was given. Each test
 * ends by tearing its controller down.
 */
#include "RVDVynCanvasViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

class RVDVynCanvasViewControllerTest : public UXToolkitTest {};

TEST_F(RVDVynCanvasViewControllerTest, ItsOwnerIsHeldWeaklyAndTheEditMenuShowsTheExtraItems) {
    Ref<UXWindow> window = makeVisibleWindow({300, 300});
    Ref<RVDVynCanvasViewController> controller = RVDVynCanvasViewController::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    controller->setInteractiveCanvasController(icc.get());
    controller->view()->setFrame(window->bounds());
    window->addSubview(controller->view());

    Ref<OBObject> owner = adopt(new OBObject());
    obSend<void>(controller.get(), obSel("setDelegate:"), owner.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(controller.get(), obSel("delegate")), owner);
    // Drops the test's last reference; the one returned in the check above was a temporary. If the
    // setter held the owner strongly, the next check would still get it back.
    owner = nullptr;
    EXPECT_FALSE(obSend<Ref<OBObject>>(controller.get(), obSel("delegate")));

    UXMenuController* menu = UXMenuController::sharedMenuController();
    // The menu controller is shared, so it is hidden first. Otherwise a menu left open earlier
    // would make the next check fail.
    menu->setMenuVisible(false);
    obSend<void>(controller.get(), obSel("showEditMenuForSelection:"), static_cast<OBObject*>(nullptr));
    EXPECT_FALSE(menu->isMenuVisible());  // nothing to offer
    Ref<UXMenuItem> look = UXMenuItem::makeWithTitle_action("Look Up", obSel("lookUp:"));
    obSend<void>(controller.get(), obSel("setExtraMenuItems:"), std::vector<Ref<OBObject>>{Ref<OBObject>(look.get())});
    ASSERT_EQ(obSend<std::vector<Ref<OBObject>>>(controller.get(), obSel("extraMenuItems")).size(), 1u);
    // The null argument is fine here, as the handler ignores it and works from the stored items.
    obSend<void>(controller.get(), obSel("showEditMenuForSelection:"), static_cast<OBObject*>(nullptr));
    EXPECT_TRUE(menu->isMenuVisible());
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Look Up");
    menu->setMenuVisible(false);

    obSend<void>(controller.get(), obSel("setContextMenuMightBeDisplayed:"), true);
    EXPECT_TRUE(obSend<bool>(controller.get(), obSel("contextMenuMightBeDisplayed")));
    controller->teardown();
}

}  // namespace

// The canvas layer a host that drew the canvas before hands its layers to is the canvas view's; it zooms with its scroll view.
TEST_F(RVDVynCanvasViewControllerTest, ItsCanvasLayerAndTheViewForRecognizersAreItsCanvasViews) {
    Ref<RVDVynCanvasViewController> controller = RVDVynCanvasViewController::make();
    // With no canvas controller set, both questions have to answer null and not reach through the
    // missing controller.
    EXPECT_EQ(controller->canvasLayer(), nullptr) << "no canvas yet";
    EXPECT_EQ(controller->viewForGestureRecognizer(nullptr), nullptr);
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    controller->setInteractiveCanvasController(icc.get());
    EXPECT_EQ(obSend<UXLayer*>(controller.get(), obSel("canvasLayer")), icc->canvasView()->canvasLayer());
    // A null recognizer still gets the canvas view, since the answer does not depend on who asks.
    // The casts bring both sides to one pointer type for the comparison.
    EXPECT_EQ(obSend<OBObject*>(controller.get(), obSel("viewForGestureRecognizer:"), static_cast<OBObject*>(nullptr)),
              static_cast<OBObject*>(icc->canvasView()));
    // An assertion and not an expectation, because the check after it dereferences the scroll
    // view.
    ASSERT_TRUE(icc->scrollView());
    EXPECT_EQ(obSend<OBObject*>(controller.get(), obSel("zoomGestureRecognizer")),
              static_cast<OBObject*>(icc->scrollView()->pinchGestureRecognizer()))
        << "the canvas zooms with its scroll view's pinch";
    // The controller lets go of the canvas controller here, but the test's own reference keeps it
    // alive for its separate teardown.
    controller->teardown();
    icc->teardown();
}
