/*
 * Checks the default press answers by showing one shape per case on a test canvas and asking its
 * rep through the sending functions. A case pairs an info, with or without a pop-up, with the rep
 * class that info names, since those two decide the action. The fixture registers the two test
 * classes with the runtime before the canvas is set up, so that they can be found by name.
 */
#include "RVDRep+HXWPressableAdditions.h"

#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/RVDRep+HXWAdditions.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvutility/RVUDevice.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// A widget's rep that can be shown full screen, and a pop-up's own kind of info.
class TExpandableRep : public RVDShapeRep {
public:
    // The adopted protocol is all that sets this class apart from a plain RVDShapeRep, and it is
    // all that repClassIsExpandable looks for.
    static void obRegister(OBRegistry& r) {
        r.def<TExpandableRep, RVDShapeRep>("THXWExpandableRep")
            .factory([] { return Ref<OBObject>(adopt(new TExpandableRep())); })
            .adopts("HXWExpandableRep");
    }
};

// Passes both tests in hxwDefaultPopUpInfo: it is an engine info, and it conforms to RVWPopUpInfo.
class TPopUpInfo : public TShapeInfo {
public:
    static Ref<TPopUpInfo> make(RVPObjectContext* context) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TPopUpInfo> info = adopt(new TPopUpInfo(context, {{0, 0}, {10, 10}}, style));
        info->repClassName = "RVDShapeRep";
        return info;
    }
    static void obRegister(OBRegistry& r) { r.def<TPopUpInfo, TShapeInfo>("THXWPopUpInfo").adopts("RVWPopUpInfo"); }

private:
    using TShapeInfo::TShapeInfo;
};

class RVDRepPressableAdditionsTest : public CanvasTest {
protected:
    void SetUp() override {
        // SetUp runs for each test but the registry is shared, so the static keeps the classes
        // from being registered twice.
        static const bool once = [] {
            TExpandableRep::obRegister(OBRegistry::shared());
            TPopUpInfo::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        CanvasTest::SetUp();
    }
    RVDRep* repOf(Ref<TShapeInfo> info) { return show<RVDRep>({info}); }
};

}  // namespace

TEST_F(RVDRepPressableAdditionsTest, TheActionComesFromThePopUpAndTheRepClassOfTheInfo) {
    // The action and canExpand are separate answers: the plain shape may expand, yet pressing it
    // does nothing.
    struct Case {
        const char* name;
        bool popUp;
        const char* repClass;
        int64_t action;
        bool canExpand, allowsPopUp;
    } cases[] = {
        {"plain shape", false, "RVDShapeRep", HXWPressableActionNone, true, false},
        {"expandable widget", false, "THXWExpandableRep", HXWPressableActionExpand, true, false},
        {"pop-up owner", true, "RVDShapeRep", HXWPressableActionShowPopUp, false, true},
        {"expandable pop-up owner off a compact textbook canvas", true, "THXWExpandableRep", HXWPressableActionShowPopUp, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TPopUpInfo> popUp = c.popUp ? TPopUpInfo::make(context.get()) : nullptr;
        Ref<TShapeInfo> info = c.popUp ? Ref<TShapeInfo>(TPopUpOwnerInfo::make(context.get(), {{50, 50}, {100, 100}}, c.repClass, popUp))
                                       : shape({{50, 50}, {100, 100}}, c.repClass);
        RVDRep* rep = repOf(info);
        ASSERT_TRUE(rep);
        EXPECT_EQ(hxwInfoForPressable(rep), info.get());
        EXPECT_EQ(hxwPopUpInfo(rep), c.popUp ? static_cast<OBObject*>(popUp.get()) : nullptr);
        // The last row, traced: the rep class is expandable and the pop-up is found, but the
        // canvas is not a compact textbook one, so the pop-up (1) is chosen over expanding (2).
        EXPECT_EQ(hxwPressableAction(rep), c.action);
        EXPECT_EQ(hxwCanExpand(rep), c.canExpand);
        EXPECT_EQ(hxwAllowsAction(rep, HXWPressableActionShowPopUp), c.allowsPopUp);
        // Expanding a pop-up owner waits for a phone-sized screen; anything else may expand.
        EXPECT_EQ(hxwAllowsAction(rep, HXWPressableActionExpand), RVUPhoneUI() || !c.popUp);
        // Following a hyperlink falls to the default branch of hxwDefaultAllowsAction, which
        // allows it whatever the info is.
        EXPECT_TRUE(hxwAllowsAction(rep, HXWPressableActionFollowHyperlink));
        EXPECT_EQ(hxwWidgetInteractionMode(rep), 0u) << "no host gives a mode: the page's";
        EXPECT_FALSE(hxwWidgetInteractionAllowOnPageForCompact(rep));
        EXPECT_FALSE(hxwWidgetInteractionAllowAutoplayForCompact(rep));
    }
}
