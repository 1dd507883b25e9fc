/*
 * Builds the surroundings a canvas accessibility test runs in and takes them down again. SetUp
 * installs the categories, turns the screen reader status on and joins a controller, its scroll
 * view, a window and an editor. A test then makes infos with the factory helpers, hands them to
 * show, and only after that asks for their reps, containers and children, since those come from
 * the canvas's layout. The infos share one object context, which SetUp makes anew for each test.
 */
#pragma once
// Test support: a real interactive canvas in a window, laid out by the engine,
// with the canvas categories installed and the screen reader on; drawables made
// by the engine's own infos, selected through its canvas editor.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RVDCanvasAccessibilityTest : public UXToolkitTest {
protected:
    static void installCategories() {
        // The initializer of a function-level static runs once per process, so the categories are
        // installed by the first test and stay for the later ones; a second call does nothing.
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                 "RVDInteractiveCanvasControllerAccessibility", "RVDEditorControllerAccessibility",
                 "RVDVynCanvasViewControllerAccessibility", "RVDKnobAccessibility", "RVDMovieKnobAccessibility",
                 "RVDKnobTrackerAccessibility", "RVDLayoutAccessibility", "RVDShapeLayoutAccessibility",
                 "RVDLayoutGeometryAccessibility", "RVDInfoGeometryAccessibility", "RVDImageRepAccessibility",
                 "RVDMovieRepAccessibility", "RVDAudioRepAccessibility", "RVDShapeRepAccessibility",
                 "RVDContainerRepAccessibility", "RVDDrawableInfoAccessibility", "RVDImageInfoAccessibility",
                 "RVDMovieInfoAccessibility", "RVDShapeInfoAccessibility", "RVPDataAccessibility",
                 "RVSStyleAccessibility", "RVDShapeStyleAccessibility", "RVUXViewAccessibility"});
            return true;
        }();
        (void)once;
    }
    void SetUp() override {
        // The categories go in before the controller, its views and the editor are made, so that
        // these objects meet the category methods from their first call.
        installCategories();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        context = RVPObjectContext::make();
        window = makeVisibleWindow({600, 600});
        icc = RVDInteractiveCanvasController::make();
        // The scroll view fills the 600 by 600 window, so a frame given in a test, such as {{50,
        // 300}, {100, 50}}, has room to be laid out in view.
        icc->scrollView()->setFrame({{0, 0}, {600, 600}});
        window->addSubview(icc->scrollView());
        editor = RVDCanvasEditor::makeWithInteractiveCanvasController(icc.get());
        // The link is made in both directions: the editor is built on the controller, and the
        // controller is then told of its editor, through which select works.
        icc->setCanvasEditor(editor.get());
    }
    void TearDown() override {
        // The controller is torn down while the window and the toolkit's test state still stand;
        // the screen reader status is reset last, so that it does not leak into the next test.
        icc->teardown();
        UXToolkitTest::TearDown();
        UXAccessibilityStatus::setScreenReaderRunning(false);
    }

    // Makes a filled shape; rgb is a hex colour, so the default 0xFF0000 is red. The path source
    // takes the frame's size as its natural size, so the path is not scaled at first.
    Ref<RVDShapeInfo> shape(GFRect frame, uint32_t rgb = 0xFF0000, double angle = 0) {
        // Each shape gets a style of its own, so setting the fill here leaves the other shapes of
        // a test as they are.
        Ref<RVDShapeStyle> style =
            RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Fill", nullptr, false);
        style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(rgb))), 516);
        return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size, angle), style,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
    }
    // The data is plain text and not a decodable picture, which is enough for tests of names and
    // descriptions. With the default empty description, the image's label has to come from the
    // file name.
    Ref<RVDImageInfo> image(GFRect frame, std::string filename, std::string description = {}) {
        Ref<RVDImageInfo> i = RVDImageInfo::makeWithContext_geometry_imageData(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size),
            RVPData::makeWithData_filename_context(OBData::fromString("not a picture"), std::move(filename), context.get()));
        i->setAccessibilityDescription(std::move(description));
        return i;
    }
    // As with image, the bytes are no real media. An empty title makes the label fall back to the
    // file name, and audio marks the info as sound only.
    Ref<RVDMovieInfo> movie(GFRect frame, std::string title, bool audio = false, std::string filename = "clip.mp4") {
        Ref<RVDMovieInfo> m = RVDMovieInfo::makeWithContext_geometry_movieData(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size),
            RVPData::makeWithData_filename_context(OBData::fromString("media bytes"), std::move(filename), context.get()));
        m->setTitle(std::move(title));
        m->setAudioOnly(audio);
        return m;
    }
    void show(std::vector<Ref<RVDInfo>> infos) {
        icc->setInfosToDisplay(std::move(infos));
        // Layout is forced at once instead of waiting for the next pass, so a test can call repOf
        // straight after show.
        icc->layoutIfNeeded();
    }
    // The pointer is borrowed from the controller; do not keep it past another show or the
    // teardown.
    RVDRep* repOf(const RVDInfo* info) { return icc->repForInfo(info); }
    void select(const RVDInfo* info) { editor->setSelectionToRep(repOf(info)); }
    // Sent by name, as the answer comes from a category method and not from a member of RVDRep.
    // The info must be on show, since its rep is the receiver.
    Ref<OBObject> containerOf(const RVDInfo* info) { return obSend<Ref<OBObject>>(repOf(info), obSel("rvaxAccessibilityElement")); }
    std::vector<Ref<OBObject>> childrenOf(const RVDInfo* info) { return rvaxChildren(containerOf(info).get()); }
    // For selectors that answer a std::string only: the return type is fixed here.
    static std::string text(OBObject* o, const char* selector) { return obSend<std::string>(o, obSel(selector)); }

    // Members are released in reverse order, so the editor's reference goes first and the
    // context's last.
    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDCanvasEditor> editor;
};
