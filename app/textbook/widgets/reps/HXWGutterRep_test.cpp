/*
 * Checks a gutter item's rep on a live canvas: which taps count as presses, what the press would
 * show, and what content is presented expanded. The fixture builds one item with a background, a
 * stage, a title and an associated info that owns a pop-up, lays it out and hands back its rep.
 * The first test sends real taps and reads what the controller recorded, while the other two ask
 * the rep directly. Each test calls showGutter before it touches the item or the pop-up.
 */
#include "HXWGutterRep.h"

#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/ui/UXScrollView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// A shape info that differs from its base only in adopting the pop-up protocol, which lets the
// tests tell a pop-up from a plain drawable.
class TPopUp : public TShapeInfo {
public:
    static Ref<TPopUp> make(RVPObjectContext* context) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TPopUp> info = adopt(new TPopUp(context, {{0, 0}, {10, 10}}, style));
        info->repClassName = "RVDShapeRep";
        return info;
    }
    static void obRegister(OBRegistry& r) { r.def<TPopUp, TShapeInfo>("THXWGutterPopUp").adopts("RVWPopUpInfo"); }

private:
    using TShapeInfo::TShapeInfo;
};

class HXWGutterRepTest : public PressingCanvasTest {
protected:
    void SetUp() override {
        // SetUp runs for each test but the static initialiser runs once per process, so the class
        // is registered a single time.
        static const bool once = [] {
            TPopUp::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        PressingCanvasTest::SetUp();
    }

    // At (50, 50), 200 by 100: a background over all of it, the stage on the left, the title on the right;
    // it stands for a shape that owns a pop-up.
    HXWGutterRep* showGutter() {
        item = HXWGutterInfo::makeWithContext(context.get());
        item->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {200, 100}));
        item->setBackgroundShape(shape({{0, 0}, {200, 100}}, "RVDShapeRep"));
        // In canvas coordinates the stage covers (60, 60) to (140, 120), as the item's origin (50,
        // 50) is added to its own (10, 10).
        item->setStageInfo(shape({{10, 10}, {80, 60}}, "RVDShapeRep"));
        Ref<RVWPShapeInfo> title = hxwTestTextBox(context.get(), "Figure 1");
        title->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({100, 10}, {90, 60}));
        item->setTitleShape(title);
        popUp = TPopUp::make(context.get());
        // The owner is 20 by 20, unlike the 80 by 60 stage, so a frame taken from the wrong one
        // would show up in the tests.
        item->setAssociatedInfo(TPopUpOwnerInfo::make(context.get(), {{0, 0}, {20, 20}}, "RVDShapeRep", popUp));
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(item)});
        // Reps exist only after layout, so the lookup at the end has to follow this.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWGutterRep*>(icc->repForInfo(item.get()));
    }
    Ref<HXWGutterInfo> item;
    Ref<TPopUp> popUp;
};

}  // namespace

TEST_F(HXWGutterRepTest, PressesOnTheStageOrBackgroundActButNotOnTheTitle) {
    HXWGutterRep* rep = showGutter();
    ASSERT_TRUE(rep);
    ASSERT_TRUE(rep->pressableHandler()) << "the canvas controller handles presses";
    ASSERT_TRUE(rep->stageRep());
    struct Case {
        const char* name;
        // Points are in the canvas. Less the item's origin, (100, 90) is (50, 40), inside the
        // stage; (70, 140) is (20, 90), below the stage, whose bottom is at 70; (190, 90) is (140,
        // 40), inside the title.
        GFPoint at;
        size_t presses;
    } cases[] = {{"stage", {100, 90}, 1}, {"background", {70, 140}, 1}, {"title", {190, 90}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier taps would otherwise be counted in this case.
        controller()->pressed.clear();
        tapOnCanvas(c.at);
        ASSERT_EQ(controller()->pressed.size(), c.presses);
        if (c.presses) {
            EXPECT_EQ(controller()->pressed[0], static_cast<OBObject*>(rep));
        }
        // After an accepted tap the flag is cleared in the closing animation's completion, just
        // before the action, so it must be down again by now.
        EXPECT_FALSE(rep->handlingPress());
    }
}

// The stage's own rep does not allow the pop-up (it owns none), yet the item shows its associated info's.
TEST_F(HXWGutterRepTest, TheAssociatedInfosPopUpDecidesWhatAPressDoes) {
    HXWGutterRep* rep = showGutter();
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->infoForPressable(), item->associatedInfo());
    EXPECT_EQ(rep->pressableAction(), HXWPressableActionShowPopUp);
    EXPECT_FALSE(hxwAllowsAction(rep->stageRep(), HXWPressableActionShowPopUp));
    EXPECT_TRUE(rep->wantsPressAction());
    EXPECT_TRUE(rep->wantsPressAnimation());
    EXPECT_EQ(rep->pressableAnimationLayer(), rep->stageRep()->layer());
    EXPECT_EQ(rep->frameForPopupInUnscaledCanvas(), (GFRect{{60, 60}, {80, 60}})) << "the pop-up points at the thumbnail";
    EXPECT_EQ(item->popUpInfo(), static_cast<OBObject*>(popUp.get()));
}

TEST_F(HXWGutterRepTest, TheExpandedContentIsThePopUpOfWhatItPresentsOrThatItself) {
    HXWGutterRep* rep = showGutter();
    ASSERT_TRUE(rep);
    Ref<TShapeInfo> plain = shape({{0, 0}, {10, 10}}, "RVDShapeRep");
    Ref<TPopUp> other = TPopUp::make(context.get());
    Ref<TPopUpOwnerInfo> owner = TPopUpOwnerInfo::make(context.get(), {{0, 0}, {10, 10}}, "RVDShapeRep", other);
    struct Case {
        const char* name;
        RVDInfo* present;
        OBObject* shown;
    } cases[] = {{"nothing", nullptr, nullptr}, {"a plain drawable", plain.get(), plain.get()},
                 {"a pop-up owner", owner.get(), other.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->setExpandedDrawableToPresent(Ref<RVDInfo>(c.present));
        EXPECT_EQ(rep->expandedContentDrawableToPresent(), c.shown);
    }
    EXPECT_EQ(rep->hostICC(), static_cast<OBObject*>(icc.get()));
    EXPECT_EQ(rep->expandableRep(), static_cast<OBObject*>(rep));
}
