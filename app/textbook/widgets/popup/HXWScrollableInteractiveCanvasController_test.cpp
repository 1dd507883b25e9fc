/*
 * These tests lay out a text box whose first words are a link, send it made-up gestures and count
 * the links that get through. One delegate object plays every part the controller asks for: it
 * rules on the gesture, stands as both navigators, turns the URL into a link and receives that
 * link. A followed link therefore ends as one step of the delegate's counter. A last test leaves
 * gestures aside and puts the controller behind a scroll view to see which view is scaled.
 */
#include "HXWScrollableInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The scrollable canvas as the inner canvas's delegate: it allows links for the kinds it is given, offers no
// action of its own, and is the book's navigators.
class TDelegate : public OBObject {
public:
    // Gesture kinds for which a link may be followed; an empty set refuses them all.
    std::set<std::string> allowed;
    int followed = 0;
    // The cast gives null for a null argument or an object that is no gesture, and both are
    // refused before the kind is looked up.
    bool allows(OBObject*, OBObject* gesture, OBObject*) {
        auto* g = dynamic_cast<RVDGesture*>(gesture);
        return g && allowed.count(g->gestureKind());
    }
    // Registered under both navigator selectors below, so whichever navigator is asked for,
    // followLink: comes back to this object.
    OBObject* navigator(OBObject*) { return this; }
    // A fresh object on each call, whatever the URL: the tests count links and do not check where
    // they lead.
    Ref<OBObject> linkForURLInStorage(OBURL*, OBObject*) { return adopt(new OBObject()); }
    void followLink(OBObject*) { ++followed; }
};

// The registry is shared by the whole process while SetUp runs for each test, so the function's
// static lets the definition happen a single time.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TDelegate, OBObject>("THXWScrollableICCDelegate")
            .exposed("interactiveCanvasController:allowsHyperlinkWithGesture:forRep:", &TDelegate::allows)
            .exposed("bookNavigatorForInteractiveCanvasController:", &TDelegate::navigator)
            .exposed("documentNavigatorForInteractiveCanvasController:", &TDelegate::navigator)
            .exposed("linkForURL:inStorage:", &TDelegate::linkForURLInStorage)
            .exposed("followLink:", &TDelegate::followLink);
        return true;
    }();
    (void)once;
}

// The fixture holds the context, the delegate and the controller by reference, so they stay alive
// through a test.
class HXWScrollableInteractiveCanvasControllerTest : public UXToolkitTest {
protected:
    // Registration comes first: the controller reaches the delegate by selector, and the
    // delegate's selectors exist once its class is defined.
    void SetUp() override {
        registerOnce();
        icc = HXWScrollableInteractiveCanvasController::make();
        icc->setDelegate(delegate.get());
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Text", nullptr, false);
        paragraph->setValue_forProperty(OBValue(24.0), 17);
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "Linked words and more words", RVWPStorageKindTextBox, sheet.get(), paragraph.get());
        // The range starts at 0 and is 12 long, which is exactly "Linked words"; the rest of the
        // string stays plain text.
        storage->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("chapter2.xhtml")).get(),
                                       {0, 12});
        // The box is 300 by 100 at the origin, so (20, 14) and (290, 90) both lie inside it, the
        // first on the link and the second away from the text.
        icc->setInfosToDisplay({RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 100}), nullptr, storage)});
        // Layout is forced here because the gestures are sent straight away and need laid-out text
        // to be tested against.
        icc->layoutIfNeeded();
    }
    // The controller is torn down while the toolkit set up by the base class still stands.
    void TearDown() override {
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Place and state are set directly, with no touches played, so a row can present a gesture in
    // any state it likes.
    Ref<RVDGesture> gesture(std::string_view kind, GFPoint at, int64_t state) {
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(kind));
        g->setBoundsLocation(at);
        g->setGestureState(state);
        return g;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TDelegate> delegate = adopt(new TDelegate());
    Ref<HXWScrollableInteractiveCanvasController> icc;
};

}  // namespace

// A link follows, when its gesture ends, only for the kinds the delegate allows.
TEST_F(HXWScrollableInteractiveCanvasControllerTest, ALinkFollowsOnlyTheGesturesTheDelegateAllows) {
    // One row: the kinds allowed, the gesture sent with its state, and the number of links that
    // should have been followed afterwards.
    struct Case {
        const char* what;
        std::set<std::string> allowed;
        std::string_view kind;
        int64_t state;
        int followed;
    } cases[] = {
        {"an allowed tap", {std::string(RVWPImmediateSingleTap)}, RVWPImmediateSingleTap, RVDGestureStateEnded, 1},
        {"a long press while only taps are", {std::string(RVWPImmediateSingleTap)}, RVWPLongPress, RVDGestureStateEnded, 0},
        {"an allowed long press", {std::string(RVWPLongPress)}, RVWPLongPress, RVDGestureStateEnded, 1},
        {"an allowed long press not yet ended", {std::string(RVWPLongPress)}, RVWPLongPress, RVDGestureStateBegan, 0},
        {"a tap while nothing is", {}, RVWPImmediateSingleTap, RVDGestureStateEnded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The controller and delegate serve all the rows, so both the permission and the count are
        // set afresh; otherwise a link followed in one row would be counted in the next.
        delegate->allowed = c.allowed;
        delegate->followed = 0;
        Ref<RVDGesture> g = gesture(c.kind, {20, 14}, c.state);
        // Handling is asked for only after the controller accepts the gesture. A refusal at either
        // step leaves the count at 0, so the rows do not tell which step refused.
        if (icc->canHandleGesture(g.get())) icc->handleGesture(g.get());
        EXPECT_EQ(delegate->followed, c.followed);
    }
    delegate->allowed = {std::string(RVWPImmediateSingleTap)};
    delegate->followed = 0;
    // Taps are allowed here and the tap has ended, so the place is what makes the answer false.
    EXPECT_FALSE(icc->followHyperlinkForGesture(gesture(RVWPImmediateSingleTap, {290, 90}, RVDGestureStateEnded).get()))
        << "no link beside the text";
    EXPECT_EQ(delegate->followed, 0);
}

// As the scroll view it serves asks it: the canvas view is what zooms.
TEST_F(HXWScrollableInteractiveCanvasControllerTest, ItsScrollViewZoomsTheCanvasView) {
    // The scroll view is given the controller as its delegate, so the view to scale comes from
    // viewForZoomingInScrollView.
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {320, 480}});
    scroll->setDelegate(icc.get());
    ASSERT_TRUE(icc->canvasView());
    // The maximum is raised to 4 before the scale is set, which puts 2 inside the permitted range.
    scroll->setMaximumZoomScale(4);
    scroll->setZoomScale_animated(2, false);
    // The a entry of an unrotated transform is its horizontal scale, so 2 shows that the zoom
    // landed on the canvas view itself.
    EXPECT_EQ(icc->canvasView()->transform().a, 2);
}
