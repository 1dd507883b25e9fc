/*
 * Shows a label control on a headless canvas and checks that its layer carries what the delegate
 * answers. One owner object serves both as the container's delegate, giving it the label layout,
 * and as the label's delegate, giving text and style. The test first lays the canvas out to obtain
 * the rep, then sets the delegate and forces another update, because the rep asks its delegate
 * only while updating.
 */
#include "HXWLabelControlRep.h"

#include "HXCanvasCreate.h"
#include "HXWControlContainer.h"
#include "HXWLabelControlDelegate.h"
#include "HXWLabelControlLayout.h"
#include "HXWLabelLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The widget: the container's children and the label's text, font and alignments.
class TLabelOwner : public OBObject {
public:
    std::vector<Ref<OBObject>> children;
    // A field rather than a constant, so the test can change the size between updates.
    GFFloat size = 12;
    std::vector<Ref<OBObject>> childrenForLayout(OBObject*) { return children; }
    std::string string(OBObject*) { return "Slide 2"; }
    std::string fontName(OBObject*) { return "DejaVuSans"; }
    GFFloat fontSize(OBObject*) { return size; }
    Ref<GFColor> color(OBObject*) { return GFColor::makeWithHexValue(0x336699); }
    // Differs from the vertical answer, so mixing up the two alignments would fail the test.
    int64_t horizontal(OBObject*) { return 1; }
    int64_t vertical(OBObject*) { return 2; }
};

// The selectors must match those the rep sends letter for letter, as the delegate is asked by
// name.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TLabelOwner, OBObject>("THXWLabelOwner")
            .adopts(HXWLabelControlDelegateProtocol)
            .exposed("controlContainerChildrenForLayout:", &TLabelOwner::childrenForLayout)
            .exposed("stringForLabelControl:", &TLabelOwner::string)
            .exposed("fontNameForLabelControl:", &TLabelOwner::fontName)
            .exposed("fontSizeForLabelControl:", &TLabelOwner::fontSize)
            .exposed("textColorForLabelControl:", &TLabelOwner::color)
            .exposed("horizontaAlignmentForLabelControl:", &TLabelOwner::horizontal)
            .exposed("verticalAlignmentForLabelControl:", &TLabelOwner::vertical);
        return true;
    }();
    (void)once;
}

class HXWLabelControlRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({300, 300});
        HXCanvasCreate(nullptr, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {300, 300}});
        window->addSubview(cvc->view());
    }
    void TearDown() override {
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Invalidating the layers makes the next layout update the reps again; a changed answer from
    // the delegate does not do so by itself.
    void update() {
        icc->canvas()->invalidateLayers();
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
};

}  // namespace

// The label asks its delegate on every update, draws its font at the canvas's scale, and shows above the canvas;
// a size a book style cannot draw leaves the label empty.
TEST_F(HXWLabelControlRepTest, TheLabelShowsWhatItsDelegateGivesAtTheCanvasScale) {
    Ref<TLabelOwner> owner = adopt(new TLabelOwner());
    Ref<HXWLabelControlLayout> counter = HXWLabelControlLayout::makeWithTag_index(4, 0);
    owner->children = {counter};
    Ref<HXWControlContainer> container = HXWControlContainer::makeWithContext_delegate(context.get(), owner.get());
    Ref<RVDGroupInfo> widget = RVDGroupInfo::makeWithContext_geometry(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 300}));
    widget->addChildInfo(container);
    icc->setInfosToDisplay({widget});
    icc->layoutIfNeeded();
    // The rep exists only after the layout pass above, and is found through the layout it shows.
    auto* rep = dynamic_cast<HXWLabelControlRep*>(icc->canvas()->repForLayout(counter.get()));
    ASSERT_TRUE(rep);
    // The owner has not been set yet, and the parent rep, the container's, does not adopt the
    // label protocol, so neither source gives a delegate.
    EXPECT_EQ(rep->delegate(), nullptr) << "its parent is no label delegate";
    // The rep holds its delegate weakly; the test's own reference keeps the owner alive.
    rep->setDelegate(owner.get());
    update();
    HXWLabelLayer* label = rep->labelLayer();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->string(), "Slide 2");
    EXPECT_EQ(label->fontName(), "DejaVuSans");
    // The owner gives 12 unscaled points, so the expected size follows whatever view scale the
    // canvas has.
    EXPECT_EQ(label->fontSize(), 12 * icc->canvas()->viewScale());
    EXPECT_EQ(label->horizontalAlignment(), 1);
    EXPECT_EQ(label->verticalAlignment(), 2);
    EXPECT_TRUE(label->line());
    std::vector<Ref<UXLayer>> layers;
    // Called directly to see what the rep hands the canvas, which must include the very layer that
    // was checked above.
    rep->addAdditionalChildLayersToArray(&layers);
    EXPECT_NE(std::find(layers.begin(), layers.end(), Ref<UXLayer>(label)), layers.end());

    // NaN times the scale is still NaN, so the layer gets a size it cannot use and makes no line,
    // though the text is unchanged.
    owner->size = NAN;
    update();
    EXPECT_FALSE(label->line());
}
