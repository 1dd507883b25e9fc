/*
 * Checks the view tree that set-up builds and how update rebuilds it when blur is switched off and
 * on again. The tests look at superviews, masks and layers, not at drawn pixels. With blur the
 * nesting runs from the view through the blur's content view and the vibrancy's content view to
 * the button; without it the vibrancy hangs straight under the view.
 */
#include "DXVibrancyButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXVibrancyEffect.h"
#include "platform/ui/UXVisualEffectView.h"

class DXVibrancyButtonTest : public UXToolkitTest {};

TEST_F(DXVibrancyButtonTest, ABlurBehindAndTheButtonInItsVibrancyFillTheView) {
    Ref<DXVibrancyButton> view = DXVibrancyButton::make({{0, 0}, {44, 30}});
    EXPECT_TRUE(view->includeBlur());
    EXPECT_EQ(view->blurView()->superview(), view.get());
    EXPECT_EQ(view->vibrancyView()->superview(), view->blurView()->contentView());
    EXPECT_EQ(view->button()->superview(), view->vibrancyView()->contentView());
    EXPECT_TRUE(obCast<UXBlurEffect>(view->blurView()->effect()));
    EXPECT_TRUE(obCast<UXVibrancyEffect>(view->vibrancyView()->effect()));
    EXPECT_EQ(view->button()->buttonType(), UXButtonTypeSystem);
    // The casts give the braced list one element type; from pointers of two classes the compiler
    // could not deduce it.
    for (UXView* part : {(UXView*)view->blurView(), (UXView*)view->vibrancyView(), (UXView*)view->button()})
        EXPECT_EQ(part->frame(), view->bounds());
    // Until update the blur covers the whole view.
    EXPECT_FALSE(view->blurView()->layer()->mask());
    // The accessibility layer finds the button by name.
    EXPECT_EQ(obSend<UXButton*>(view.get(), obSel("button")), view->button());
}

TEST_F(DXVibrancyButtonTest, UpdateShowsTheBlurMaskedByTheButtonOrNoBlurAtAll) {
    Ref<DXVibrancyButton> view = DXVibrancyButton::make({{0, 0}, {44, 30}});
    view->setIncludeBlur(false);
    EXPECT_EQ(view->blurView()->superview(), view.get());  // nothing changes before update
    view->update();
    EXPECT_FALSE(view->blurView()->superview());
    EXPECT_EQ(view->vibrancyView()->superview(), view.get());
    EXPECT_FALSE(view->blurView()->layer()->mask());
    view->setIncludeBlur(true);
    view->update();
    EXPECT_EQ(view->blurView()->superview(), view.get());
    EXPECT_EQ(view->vibrancyView()->superview(), view->blurView()->contentView());
    // The mask is the button's own layer, not a copy of it.
    EXPECT_EQ(view->blurView()->layer()->mask().get(), view->button()->layer());
    // Back to no blur: the button's layer draws in its view again.
    view->setIncludeBlur(false);
    // Clearing the mask is not enough here: the button's layer must also have the vibrancy's
    // content layer as its superlayer again, or the button would not be drawn.
    view->update();
    EXPECT_FALSE(view->blurView()->layer()->mask());
    EXPECT_EQ(view->button()->layer()->superlayer(), view->vibrancyView()->contentView()->layer());
}
