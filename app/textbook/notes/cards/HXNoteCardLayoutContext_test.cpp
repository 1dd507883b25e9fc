/*
 * Checks the card measures at several scales and size classes, and that the class is registered
 * under its runtime names. The size classes are staged by a helper that builds a window whose root
 * view controller carries overridden traits; the context then finds them through its own window
 * lookup. Tests that stage more than one combination hide the old window before building the next,
 * and the fixture keeps the current window and both controllers alive.
 */
#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

class HXNoteCardLayoutContextTest : public UXToolkitTest {
protected:
    // The key window's root answers the size classes the context reads.
    void rootWithWidthClass(UXUserInterfaceSizeClass width, UXUserInterfaceSizeClass height) {
        // A trait override is set by a parent for its child, so the child is first added to a
        // parent and given the traits there. It is then made the window's root itself, because the
        // context reads the root's traits and looks no deeper.
        window = makeVisibleWindow({1024, 768});
        parent = UXViewController::make();
        child = UXViewController::make();
        window->setRootViewController(parent.get());
        parent->addChildViewController(child.get());
        parent->setOverrideTraitCollection_forChildViewController(
            UXTraitCollection::traitCollectionWithTraitsFromCollections({UXTraitCollection::traitCollectionWithHorizontalSizeClass(width),
                                                                         UXTraitCollection::traitCollectionWithVerticalSizeClass(height)})
                .get(),
            child.get());
        window->setRootViewController(child.get());
    }
    // Held by the fixture because a test goes on using them after the helper returns; a second
    // call replaces all three.
    Ref<UXWindow> window;
    Ref<UXViewController> parent, child;
};

TEST_F(HXNoteCardLayoutContextTest, EveryLengthScales) {
    // Half scale keeps the products exact in binary, so plain equality works: 895 becomes 447.5
    // and 779 becomes 389.5. The shadow's opacity is not a length and stays at 0.25.
    Ref<HXNoteCardLayoutContext> c = HXNoteCardLayoutContext::contextWithScale(0.5);
    EXPECT_EQ(c->noteCardSize(), (GFSize{447.5, 307}));
    EXPECT_EQ(c->noteCardBodyWidth(), 389.5);
    EXPECT_EQ(c->noteCardBodyHeight(), 223);
    EXPECT_EQ(c->noteCardHeaderFont()->pointSize(), 10.5);
    EXPECT_EQ(c->noteCardShadowOpacity(), 0.25);
    EXPECT_EQ(c->textScale(), 0.5) << "regular sizes draw text at the scale";
}

// A compact screen draws text up to half as large again, never above its design size; the bottom card
// tilts and shifts more.
TEST_F(HXNoteCardLayoutContextTest, CompactSizesEnlargeTextAndTiltTheBottomCard) {
    const auto C = UXUserInterfaceSizeClassCompact, R = UXUserInterfaceSizeClassRegular;
    struct Case { UXUserInterfaceSizeClass w, h; double scale, text, angle; GFPoint offset; };
    // At 0.8 the text would be 1.2 and is capped at 1, while the offset {52, 22} still scales to
    // {41.6, 17.6}. The same scale of 0.5 in the other rows shows the effect of the size class
    // alone.
    for (Case c : {Case{C, R, 0.5, 0.75, 3.0, {26, 11}}, Case{C, R, 0.8, 1.0, 3.0, {41.6, 17.6}}, Case{C, C, 0.5, 0.75, 1.75, {33, 7.5}},
                   Case{R, R, 0.5, 0.5, 1.5, {13.5, 5}}}) {
        rootWithWidthClass(c.w, c.h);
        Ref<HXNoteCardLayoutContext> ctx = HXNoteCardLayoutContext::contextWithScale(c.scale);
        EXPECT_NEAR(ctx->textScale(), c.text, 1e-9) << c.scale;
        EXPECT_EQ(ctx->bottomCardAngle(), c.angle);
        // Compared with a tolerance because 0.8 has no exact binary form.
        EXPECT_NEAR(ctx->bottomCardOffset().x, c.offset.x, 1e-9);
        EXPECT_NEAR(ctx->bottomCardOffset().y, c.offset.y, 1e-9);
        // Hidden before the next case makes its own window, so that the context's lookup finds the
        // new root and not this one.
        window->setHidden(true);
    }
}

// The size classes are asked on every call, not kept from the context's making.
TEST_F(HXNoteCardLayoutContextTest, SizeClassesAreAskedAfresh) {
    rootWithWidthClass(UXUserInterfaceSizeClassRegular, UXUserInterfaceSizeClassRegular);
    // This one context is kept across the change of window below; a value cached at its making
    // would still give 1.5 and 0.5 there.
    Ref<HXNoteCardLayoutContext> ctx = HXNoteCardLayoutContext::contextWithScale(0.5);
    EXPECT_EQ(ctx->bottomCardAngle(), 1.5);
    window->setHidden(true);
    rootWithWidthClass(UXUserInterfaceSizeClassCompact, UXUserInterfaceSizeClassRegular);
    EXPECT_EQ(ctx->bottomCardAngle(), 3.0);
    EXPECT_EQ(ctx->textScale(), 0.75);
    // The screen scale is accepted but does not enter the result: at layout scale 0.5 the offset
    // is 0.5 and the radius 2 on both screens.
    for (double screen : {1.0, 2.0}) {
        EXPECT_EQ(ctx->noteCardShadowOffsetForScreenScale(screen), (GFSize{0, 0.5})) << screen;
        EXPECT_EQ(ctx->noteCardShadowRadiusForScreenScale(screen), 2) << screen;
    }
}

TEST_F(HXNoteCardLayoutContextTest, RegistersWithTheRuntime) {
    // Looks the class up by its string name, so this covers the registration and not just the C++
    // type.
    OBClass* cls = obClassNamed("HXNoteCardLayoutContext");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassNamed("OBObject"));
    EXPECT_TRUE(cls->ivarNamed("_scale"));
    // A class method is answered by the metaclass; the selectors below belong to instances and are
    // asked of the class itself.
    EXPECT_TRUE(cls->metaclass()->instancesRespondToSelector(obSel("contextWithScale:")));
    for (const char* sel : {"scale", "textScale", "noteCardSize", "noteCardOffset", "noteCardLeftMargin", "noteCardRightMargin",
                            "noteCardBodyLeftMargin", "noteCardBodyRightMargin", "noteCardBodyTopMargin", "noteCardBodyBottomMargin",
                            "noteCardBodyWidth", "noteCardBodyHeight", "noteCardHeaderBaselineOffset", "noteCardFooterBaselineOffset",
                            "noteCardColorBarWidth", "noteCardColorBarPaddingFromScrollBottom", "noteCardSectionTitlePaddingToPageNumber",
                            "noteCardShadowOpacity", "noteCardShadowOffsetForScreenScale:", "noteCardShadowRadiusForScreenScale:",
                            "noteCardHeaderFont", "noteCardFooterFont", "bottomCardAngle", "bottomCardOffset"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
}

}  // namespace
