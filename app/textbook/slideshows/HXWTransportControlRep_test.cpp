/*
 * Shows a 300 by 30 bar on a test canvas, with real players as its slaves, and checks its frames,
 * button states, images and counter text. The control container's rep is taught to answer
 * slaveForTransportControl: from one shared weak slot, so a test swaps or removes the slave by
 * assigning that slot. Updates only mark the controls invalid, so the helpers drain the pump and
 * run a layout pass before anything on screen is read. Taps go through the canvas at the buttons'
 * computed frames.
 */
#include "app/textbook/slideshows/HXWTransportControlRep.h"

#include "app/textbook/slideshows/CASWXPlayerController.h"
#include "app/textbook/slideshows/HXWTransportControlLayout.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXDocumentFactory.h"
#include "app/textbook/slideshows/SWXZinjoPlayerController.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/canvas/HXWControlRepTesting.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"
#include "app/textbook/widgets/canvas/HXWLabelControlRep.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {

using Tag = HXWTransportControlLayout::Tag;

// A bar 300 wide and 30 high at the canvas's top left.
class TTransportLayout : public HXWTransportControlLayout {
public:
    static Ref<TTransportLayout> make() {
        Ref<TTransportLayout> l = adopt(new TTransportLayout());
        l->init();
        return l;
    }
    // Reached through the computeLayoutGeometry selector that registerOnce binds, not through a
    // C++ override. tap() repeats the 300 by 30 size, so the two must change together.
    Ref<RVDLayoutGeometry> frame() { return RVDLayoutGeometry::makeWithFrame({{0, 0}, {300, 30}}); }
};

// The widget: gives the container its child.
class TShowOwner : public OBObject {
public:
    std::vector<Ref<OBObject>> children;
    // Gives the same list whichever layout asks, as a test shows only one bar.
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
};

// The slide show's rep stands above the bar; in these tests the control container's rep plays it.
Weak<OBObject>& currentSlave() {
    // A function-local static lets the free function below reach the slot. It is weak so that it
    // does not keep a player alive; once the player is gone, it locks to null.
    static Weak<OBObject> slave;
    return slave;
}
// The strong reference from lock() ends with this statement, so the returned pointer relies on the
// test holding the player, as the fixture's member does.
OBObject* slaveFor(OBObject*, OBSel, OBObject*) { return currentSlave().lock().get(); }

void registerOnce() {
    // The registry is shared by the whole process while SetUp runs for each test, so the static
    // initialiser makes the definitions happen once.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TTransportLayout, HXWTransportControlLayout>("THXWTransportLayout").dispatched("computeLayoutGeometry", &TTransportLayout::frame);
        r.def<TShowOwner, OBObject>("THXWTransportShowOwner").exposed("controlContainerChildrenForLayout:", &TShowOwner::childrenForLayout);
        // This extension stays in place for later tests in the same process; what it answers
        // depends only on the slot.
        r.extend<HXWControlContainerRep>().adopts("HXWTransportControlParent").function("slaveForTransportControl:", &slaveFor);
        return true;
    }();
    (void)once;
}

// Twelve slides of one event each.
OBValue twelveSlides() {
    OBArray navigator, events;
    for (int i = 0; i < 12; ++i) {
        // Entry i of the navigator points at event i, so slide and event numbers coincide. The
        // loop bound and the two counts below must stay equal.
        navigator.push_back(OBValue::dictionary({{"eventIndex", OBValue(i)}}));
        // Nothing plays by itself and no event has animations, so the show moves only when a test
        // steps it.
        events.push_back(OBValue::dictionary({{"automaticPlay", OBValue(false)},
                                              {"eventInitialStates", OBValue::array({})},
                                              {"eventAnimations", OBValue::array({})}}));
    }
    return OBValue::dictionary({{"slideCount", OBValue(12)},
                                {"pageCount", OBValue(12)},
                                {"loopSlideshow", OBValue(false)},
                                {"navigatorEvents", OBValue(navigator)},
                                {"textures", OBValue::dictionary({})},
                                {"eventTimelines", OBValue(events)}});
}

class HXWTransportControlRepTest : public hxwtest::ControlOnCanvasTest {
protected:
    void SetUp() override {
        // The test classes must be registered before the bar is made and shown, because their
        // methods are found by selector.
        registerOnce();
        hxwtest::ControlOnCanvasTest::SetUp();
        player = makePlayer();
        // Filled before the control is shown; a button or counter asked during that step would
        // otherwise find no slave and report it.
        currentSlave() = Weak<OBObject>(player.get());
        bar = TTransportLayout::make();
        rep = showControl<HXWTransportControlRep>(owner.get(), bar);
        ASSERT_TRUE(rep);
    }
    void TearDown() override {
        // The slot outlives the fixture, so it is emptied before the next test can see this one's
        // player.
        currentSlave() = Weak<OBObject>();
        hxwtest::ControlOnCanvasTest::TearDown();
    }
    Ref<CASWXPlayerController> makePlayer() {
        Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, twelveSlides());
        document->setIsLegacy(true);
        // The document and layer are kept in the fixture, so they last as long as the test
        // whatever the player itself holds on to.
        documents.push_back(document);
        Ref<UXLayer> layer = UXLayer::make();
        layer->setBounds({{0, 0}, {300, 200}});
        layers.push_back(layer);
        Ref<CASWXPlayerController> p = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
        p->prepareWithEndShowHandler(nullptr);
        return p;
    }
    // Null when the layout has no rep on the canvas or its rep is of another class.
    template <class R>
    R* repFor(RVDLayout* layout) { return dynamic_cast<R*>(icc->canvas()->repForLayout(layout)); }
    HXWButtonControlRep* button(uint64_t tag) {
        // The tag is the index, so the array has to follow the order of the tag values, and only
        // the three button tags may be passed.
        HXWButtonControlLayout* layouts[] = {bar->restartButtonLayout(), bar->previousButtonLayout(), bar->nextButtonLayout()};
        return repFor<HXWButtonControlRep>(layouts[tag]);
    }
    std::string counter() {
        // Pending work runs first, then layout, so that the text read is the one after the last
        // step. "none" tells a missing label layer from a label with empty text.
        OBTestPump::drain();
        icc->layoutIfNeeded();
        HXWLabelControlRep* label = repFor<HXWLabelControlRep>(bar->labelLayout());
        return label && label->labelLayer() ? label->labelLayer()->string() : "none";
    }
    void tap(uint64_t tag) {
        // Aims at the middle of the button. For the next button, whose frame starts at 190 and is
        // 35 by 30, that is the point (207.5, 15).
        const GFRect f = HXWTransportControlLayout::frameForTag(tag, {300, 30});
        driver->tap({GFRectGetMidX(f), GFRectGetMidY(f)});
        OBTestPump::drain();
        icc->layoutIfNeeded();
    }
    bool anyChildInvalid() {
        bool invalid = false;
        // Counts on every dependent layout being a control layout, as the cast is used without a
        // check.
        for (const Ref<RVDLayout>& child : bar->dependentLayouts())
            invalid |= dynamic_cast<HXWControlLayout*>(child.get())->invalidControlFlag();
        return invalid;
    }

    // Lists, because a test may make a second player with its own document and layer.
    std::vector<Ref<SWXDocument>> documents;
    std::vector<Ref<UXLayer>> layers;
    Ref<CASWXPlayerController> player;
    Ref<TShowOwner> owner = adopt(new TShowOwner());
    Ref<TTransportLayout> bar;
    // Not an owning pointer: it must not be used after the control has been taken off the canvas.
    HXWTransportControlRep* rep = nullptr;
};

}  // namespace

TEST_F(HXWTransportControlRepTest, TheFourFramesOfA300WideBar) {
    struct Case { RVDLayout* child; GFRect frame; };
    // Previous ends at 75 + 35 = 110, where the counter begins, and the counter ends at 110 + 80 =
    // 190, where Next begins. That group runs from 75 to 225, leaving 75 on each side of the 300.
    const Case cases[] = {{bar->restartButtonLayout(), {{0, 0}, {35, 30}}},
                          {bar->previousButtonLayout(), {{75, 0}, {35, 30}}},
                          {bar->labelLayout(), {{110, 0}, {80, 30}}},
                          {bar->nextButtonLayout(), {{190, 0}, {35, 30}}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.child->geometry());
        EXPECT_EQ(c.child->geometry()->frame(), c.frame);
    }
    // The background sits behind the buttons and the counter.
    ASSERT_TRUE(rep->backgroundLayer());
    EXPECT_TRUE(rep->backgroundLayer()->contents());
}

TEST_F(HXWTransportControlRepTest, AtTheFirstSlideRestartAndPreviousAreDisabled) {
    EXPECT_EQ(counter(), "1/12");
    struct Case { uint64_t tag; int64_t state; const char* image; };
    const Case first[] = {{Tag::kRestartTag, 2, "HXSW_control_restart_D"},
                          {Tag::kPreviousTag, 2, "HXSW_control_previous_D"},
                          {Tag::kNextTag, 0, "HXSW_control_next_N"}};
    for (const Case& c : first) {
        HXWButtonControlRep* b = button(c.tag);
        ASSERT_TRUE(b) << c.tag;
        EXPECT_EQ(rep->buttonControlState(b), c.state) << c.tag;
        // Three separate checks: the name is built correctly, an image can be found for the
        // button, and the button's layer has contents.
        EXPECT_EQ(HXWTransportControlRep::imageNameForTag_state_highlighted(c.tag, c.state, false), c.image);
        EXPECT_TRUE(rep->buttonControl_imageForState_highlighted(b, c.state, false)) << c.image;
        EXPECT_TRUE(b->layer()->contents()) << c.tag;
    }
    EXPECT_EQ(HXWTransportControlRep::imageNameForTag_state_highlighted(Tag::kNextTag, 0, true), "HXSW_control_next_P");

    tap(Tag::kPreviousTag);  // disabled: nothing happens
    tap(Tag::kRestartTag);
    EXPECT_EQ(player->transportControlSlaveIndex(), 0u);

    // Two steps from index 0 reach index 2, which the counter shows as 3. Previous becomes usable
    // as soon as the first slide is left.
    tap(Tag::kNextTag);
    tap(Tag::kNextTag);
    EXPECT_EQ(player->transportControlSlaveIndex(), 2u);
    EXPECT_EQ(counter(), "3/12");
    EXPECT_EQ(rep->buttonControlState(button(Tag::kPreviousTag)), 0);

    tap(Tag::kPreviousTag);
    EXPECT_EQ(counter(), "2/12");
    tap(Tag::kRestartTag);
    EXPECT_EQ(counter(), "1/12");
    EXPECT_EQ(rep->buttonControlState(button(Tag::kRestartTag)), 2);
}

TEST_F(HXWTransportControlRepTest, AnotherPlayersNotificationIsIgnored) {
    Ref<CASWXPlayerController> other = makePlayer();
    icc->layoutIfNeeded();
    // Without this starting point, the check after the other player's step would prove nothing.
    ASSERT_FALSE(anyChildInvalid());
    other->transportControlSlaveGotoNext();  // announced by the other show's player
    EXPECT_FALSE(anyChildInvalid());
    // Same class and same notification as the step above; only the sender differs. The flag is
    // read before counter(), whose layout pass brings the controls up to date.
    player->transportControlSlaveGotoNext();
    EXPECT_TRUE(anyChildInvalid());
    EXPECT_EQ(counter(), "2/12");

    // Out of the rep tree the control no longer listens.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    // The player still steps and the fixture still holds the bar, so the flags can be read; they
    // stay unset because the observer was removed with the rep.
    player->transportControlSlaveGotoNext();
    EXPECT_FALSE(anyChildInvalid());
}

TEST_F(HXWTransportControlRepTest, WithoutASlaveTheButtonsAreDisabledAndTheCounterReadsNone) {
    // Looking for a slave that is not there reports an assertion, so the capture has to exist
    // before the first question.
    OBAssertionCapture capture;
    currentSlave() = Weak<OBObject>();
    EXPECT_EQ(rep->buttonControlState(button(Tag::kNextTag)), 2);
    EXPECT_EQ(rep->stringForLabelControl(nullptr), "1/0");
    rep->buttonControlWasPressed(button(Tag::kNextTag));
    // The press found the button disabled and returned, so the player that was detached from the
    // bar did not move.
    EXPECT_EQ(player->transportControlSlaveIndex(), 0u);
    ASSERT_FALSE(capture.reports().empty());
    EXPECT_TRUE(capture.contains("invalid nil value for 'slave'"));
    // A button of no known tag has no image.
    EXPECT_EQ(HXWTransportControlRep::imageNameForTag_state_highlighted(7, 0, false), "");
}

TEST_F(HXWTransportControlRepTest, ANewerShowsPlayerDrivesTheBarToo) {
    SWXTestFolder folder;
    using swxtest::event;
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(swxtest::writeShow(folder, {{"a", {event({})}, {}}, {"b", {event({})}, {}}, {"c", {event({})}, {}}}));
    Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
    Ref<UXLayer> layer = UXLayer::make();
    Ref<SWXZinjoPlayerController> newer = SWXZinjoPlayerController::makeWithSWXDocument_showLayer(
        dynamic_cast<SWXZinjoDocument*>(document.get()), layer.get());
    newer->prepareWithEndShowHandler(nullptr);
    newer->playPreparedShow();
    // The bar is already on screen with the old player. The swap needs no new registration,
    // because the slave is looked up for each question and each update.
    currentSlave() = Weak<OBObject>(newer.get());
    // The announcement is what makes the bar ask again, so the counter goes from the old show's
    // count of 12 to this one's 3.
    newer->transportControlSlaveGotoLast();  // only announces
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(rep->buttonControlState(button(Tag::kPreviousTag)), 2) << "disabled on the first slide";
    EXPECT_EQ(rep->buttonControlState(button(Tag::kNextTag)), 0);

    // Next plays the slide's event, whose end moves the show on.
    tap(Tag::kNextTag);
    EXPECT_EQ(newer->transportControlSlaveIndex(), 1u);
    EXPECT_EQ(counter(), "2/3");
    EXPECT_EQ(rep->buttonControlState(button(Tag::kPreviousTag)), 0);
    tap(Tag::kPreviousTag);
    EXPECT_EQ(counter(), "1/3");
}
