/*
 * Puts one button with a fixed frame on a real canvas and checks it from both ends. Touches sent
 * through the driver must reach the owner as the right notices in the right order, and image
 * lookups must fall back, be cached and darken the layer. The same owner object supplies the
 * container's children and acts as the button's delegate, so it both feeds the rep and logs what
 * it is told. Touches are followed by a drain of the pump before anything is compared.
 */
#include "HXWButtonControlRep.h"

#include "HXWControlRepTesting.h"
#include "HXWButtonControlDelegate.h"
#include "HXWButtonControlLayout.h"
#include "HXWControlContainer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

Ref<RVUImage> image() {
    // Each call makes a new object, so the tests can tell images apart by pointer although they
    // all draw nothing.
    return RVUImage::imageWithSize_drawnUsingBlock({10, 10}, [](GFContext&) {});
}

// A button at (50, 50), 100 × 40, whatever the container.
class TButtonLayout : public HXWButtonControlLayout {
public:
    static Ref<TButtonLayout> make() {
        Ref<TButtonLayout> l = adopt(new TButtonLayout());
        l->initWithInfo(nullptr);
        return l;
    }
    // Registered below as computeLayoutGeometry, so the button covers x 50 to 150 and y 50 to 90.
    // The touch points in the tests depend on this frame.
    Ref<RVDLayoutGeometry> frame() { return RVDLayoutGeometry::makeWithFrame({{50, 50}, {100, 40}}); }
};

// The widget: the container's child, the images it has by (state, highlighted) key, and what it hears.
class TButtonOwner : public OBObject {
public:
    std::vector<Ref<OBObject>> children;
    std::map<int, Ref<RVUImage>> images;
    int64_t buttonState = 0;
    int presses = 0, asked = 0;
    std::vector<std::string> heard;
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
    Ref<RVUImage> imageFor(OBObject*, int64_t state, bool highlighted) {
        // Counts misses too, so an unchanged count proves that a lookup was served from the rep's
        // cache.
        ++asked;
        // The same key as the rep's cache: state times 2, plus 1 when highlighted. State 2 plain
        // is 4.
        auto it = images.find(int(state * 2 + highlighted));
        return it == images.end() ? nullptr : it->second;
    }
    int64_t state(OBObject*) { return buttonState; }
    // Counted as well as logged: the count survives when a test clears the log.
    void pressed(OBObject*) { ++presses; heard.push_back("pressed"); }
    void started(OBObject*) { heard.push_back("start"); }
    void ended(OBObject*) { heard.push_back("end"); }
};

void registerOnce() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TButtonLayout, HXWButtonControlLayout>("THXWButtonLayout").dispatched("computeLayoutGeometry", &TButtonLayout::frame);
        // No adjust selector is exposed, so the rep decides about darkening by comparing images.
        r.def<TButtonOwner, OBObject>("THXWButtonOwner")
            .adopts(HXWButtonControlDelegateProtocol)
            .exposed("controlContainerChildrenForLayout:", &TButtonOwner::childrenForLayout)
            .exposed("buttonControl:imageForState:highlighted:", &TButtonOwner::imageFor)
            .exposed("buttonControlState:", &TButtonOwner::state)
            .exposed("buttonControlWasPressed:", &TButtonOwner::pressed)
            .exposed("buttonControlInteractionWillStart:", &TButtonOwner::started)
            .exposed("buttonControlInteractionDidEnd:", &TButtonOwner::ended);
        return true;
    }();
    (void)once;
}

class HXWButtonControlRepTest : public hxwtest::ControlOnCanvasTest {
protected:
    void SetUp() override {
        // The classes must be known to the registry before the layout is made and shown.
        registerOnce();
        hxwtest::ControlOnCanvasTest::SetUp();
        button = TButtonLayout::make();
        rep = showControl<HXWButtonControlRep>(owner.get(), button);
        ASSERT_TRUE(rep);
        // Made the delegate explicitly; the rep would otherwise turn to its parent rep. The rep
        // keeps it weakly, and the fixture's reference keeps it alive.
        rep->setDelegate(owner.get());
    }
    Ref<TButtonOwner> owner = adopt(new TButtonOwner());
    Ref<TButtonLayout> button;
    HXWButtonControlRep* rep = nullptr;
};

}  // namespace

// A tap presses the button; a press dragged off it, or on a disabled button, presses nothing.
TEST_F(HXWButtonControlRepTest, ATapPressesAndADragOffCancels) {
    // (100, 70) is the middle of the button. There need be no move between touch down and release,
    // since the press is highlighted as soon as it begins.
    driver->tap({100, 70});
    OBTestPump::drain();
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"start", "pressed", "end"}));
    EXPECT_FALSE(rep->highlighted());

    owner->heard.clear();
    // (250, 250) lies outside the frame, so a move drops the highlight before the release and the
    // press notice is left out. The end is still told.
    driver->pan({100, 70}, {250, 250});
    OBTestPump::drain();
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"start", "end"})) << "released off the button";
    EXPECT_FALSE(rep->highlighted());

    // The rep asks for the state when a gesture is offered, so the change takes effect without a
    // new layout.
    owner->buttonState = 2;
    driver->wait(1);
    driver->tap({100, 70});
    OBTestPump::drain();
    // The one press is from the first tap; neither the drag nor the tap on the disabled button has
    // added to it.
    EXPECT_EQ(owner->presses, 1) << "disabled";
}

// Missing images fall back (highlighted to plain, state 1 to state 0), are cached under the key asked for, and a
// highlight without a pressed image darkens the plain one.
TEST_F(HXWButtonControlRepTest, MissingImagesFallBackAndAreCached) {
    Ref<RVUImage> normal = image(), pressed = image(), disabled = image();
    // Key 0 is state 0 plain and key 4 is state 2 plain. All other combinations are missing on
    // purpose.
    owner->images = {{0, normal}, {4, disabled}};
    struct Case {
        int64_t state;
        bool highlighted;
        RVUImage* shown;
        const char* what;
    } cases[] = {
        {0, false, normal.get(), "its own"},
        {0, true, normal.get(), "no pressed image: the plain one"},
        {1, false, normal.get(), "state 1 without images: state 0's"},
        {1, true, normal.get(), "and highlighted: state 0's plain"},
        {2, false, disabled.get(), "its own"},
        {3, false, nullptr, "none at all"},
    };
    // The order matters to the cache, not to the results. Each case asks the owner once, six times
    // in all: (1, true), for example, misses under key 3 and then finds key 2 already filled by
    // the case before it.
    for (const Case& c : cases) EXPECT_EQ(rep->imageForState_highlighted(c.state, c.highlighted), c.shown) << c.what;
    const int asked = owner->asked;
    // State 1 highlighted is now stored under its own key 3, so neither the owner nor the
    // fallbacks are needed.
    EXPECT_EQ(rep->imageForState_highlighted(1, true), normal.get());
    EXPECT_EQ(owner->asked, asked) << "cached";

    rep->setHighlighted(true);
    // Called directly to fill the layer now rather than wait for the invalidated layers to update.
    // Keys 0 and 1 give the same image, so the shade must appear.
    rep->didUpdateLayer(rep->layer());
    ASSERT_TRUE(rep->highlightLayer());
    EXPECT_EQ(rep->highlightLayer()->superlayer(), rep->layer());
    EXPECT_EQ(rep->layer()->contents(), Ref<OBObject>(normal->GFImageForNaturalSize()));
    rep->setHighlighted(false);
    rep->didUpdateLayer(rep->layer());
    // The shade is dropped, not hidden, so the accessor returns null again.
    EXPECT_FALSE(rep->highlightLayer());

    // A new size asks the layer to redisplay; the image stays rather than an empty drawing over it.
    rep->layer()->setBounds({{0, 0}, {37, 23}});
    rep->layer()->displayIfNeeded();
    // The rep's displayLayer does nothing, which is what keeps the same image object in place
    // here.
    EXPECT_EQ(rep->layer()->contents(), Ref<OBObject>(normal->GFImageForNaturalSize())) << "kept over a redisplay";
}
