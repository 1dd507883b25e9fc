// A real gutter widget on a canvas: one button that reads its title, gives the gutter hint and, activated, does
// what a tap does; its children are not elements.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/reps/HXWGutterRep.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// What the gutter opens: a shape that owns a pop-up, so a press acts.
class TAXPopUp : public TShapeInfo {
public:
    static Ref<TAXPopUp> make(RVPObjectContext* context) {
        static const bool once = [] {
            OBRegistry::shared().def<TAXPopUp, TShapeInfo>("THXAXGutterPopUp").adopts("RVWPopUpInfo");
            return true;
        }();
        (void)once;
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        Ref<TAXPopUp> info = adopt(new TAXPopUp(context, {{0, 0}, {10, 10}}, style));
        info->repClassName = "RVDShapeRep";
        return info;
    }

private:
    using TShapeInfo::TShapeInfo;
};

class HXWGutterRepAccessibility : public PressingCanvasTest {
protected:
    void SetUp() override {
        hxaxLoadWidgetSupportForTesting();
        PressingCanvasTest::SetUp();
    }
    HXWGutterRep* showGutter(const std::string& title, Ref<RVDInfo> expandedDrawable) {
        item = HXWGutterInfo::makeWithContext(context.get());
        item->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {200, 100}));
        item->setBackgroundShape(shape({{0, 0}, {200, 100}}, "RVDShapeRep"));
        item->setStageInfo(shape({{10, 10}, {80, 60}}, "RVDShapeRep"));
        Ref<RVWPShapeInfo> titleShape = hxwTestTextBox(context.get(), title);
        titleShape->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({100, 10}, {90, 60}));
        item->setTitleShape(titleShape);
        item->setAssociatedInfo(TPopUpOwnerInfo::make(context.get(), {{0, 0}, {20, 20}}, "RVDShapeRep", TAXPopUp::make(context.get())));
        item->setExpandedDrawableToPresent(std::move(expandedDrawable));
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(item)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWGutterRep*>(icc->repForInfo(item.get()));
    }
    Ref<HXWGutterInfo> item;
};

}  // namespace

TEST_F(HXWGutterRepAccessibility, ReadsItsTitleAndActivatingItDoesWhatATapDoes) {
    HXAXAssistiveScope scope(true, false);
    Ref<TShapeInfo> figure = shape({{0, 0}, {20, 20}}, "RVDShapeRep");
    figure->setAccessibilityDescription("A cell dividing");
    HXWGutterRep* rep = showGutter("Figure 1", figure);
    ASSERT_TRUE(rep && rep->pressableHandler());
    EXPECT_TRUE(obSend<bool>(rep, obSel("isAccessibilityElement")));
    EXPECT_EQ(obSend<std::string>(rep, obSel("accessibilityLabel")), "Figure 1");
    EXPECT_EQ(obSend<std::string>(rep, obSel("rvaxLabel")), "A cell dividing") << "what reps inside it take as their label";
    EXPECT_EQ(obSend<std::string>(rep, obSel("accessibilityHint")), "Double tap to open.");
    EXPECT_EQ(obSend<uint64_t>(rep, obSel("accessibilityTraits")), UXAccessibilityTraitButton);
    EXPECT_TRUE(obSend<OBArray>(rep, obSel("rvaxLoadChildrenIntoCollection:"), OBArray{}).empty());
    std::vector<std::string> read;
    for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(window.get())) read.push_back(UXAccessibility::label(element.get()));
    EXPECT_EQ(read, std::vector<std::string>{"Figure 1"}) << "one element, its parts not read apart";

    controller()->pressed.clear();
    EXPECT_TRUE(obSend<bool>(rep, obSel("accessibilityActivate")));
    OBTestPump::drain();
    ASSERT_EQ(controller()->pressed.size(), 1u) << "the press a tap makes";
    EXPECT_EQ(controller()->pressed[0], static_cast<OBObject*>(rep));
}

// The author's description comes only from a drawable; a gutter that opens nothing has none, and a long title
// is cut to the spoken bound.
TEST_F(HXWGutterRepAccessibility, WithoutADrawableThereIsNoDescriptionAndTitlesAreBounded) {
    HXAXAssistiveScope scope(true, false);
    HXWGutterRep* rep = showGutter(std::string(1500, 'a'), nullptr);
    ASSERT_TRUE(rep);
    EXPECT_EQ(obSend<std::string>(rep, obSel("rvaxLabel")), "");
    EXPECT_EQ(obSend<std::string>(rep, obSel("accessibilityLabel")).size(), 1024u);
}
