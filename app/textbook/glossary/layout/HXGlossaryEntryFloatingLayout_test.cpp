/*
 * Lays out small glossary entries on a test canvas and checks where floating drawables end up and
 * how they change the body text. Each test fills the entry, adds drawables if it needs them, sets
 * the style and distances on the provider and only then calls show, which gives the entry layout
 * to question. Later changes to the provider are followed by a new layout pass where the geometry
 * is expected to change.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingLayout.h"

#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingInfo.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"
#include "app/textbook/glossary/layout/HXGlossaryTextWrapController.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

// Long enough to run over several lines, so that some of them can stand beside a drawable.
constexpr const char* kLong =
    "Water moves across a membrane from the side where it is plentiful to the side where it is scarce, "
    "until both sides hold the same share of it; no energy is spent. Cells swell or shrink as it goes.";

// The layout must already have a geometry; null is not checked.
double height(const RVDAbstractLayout* layout) { return layout->geometry()->size().height; }

// True as soon as one line in one column was shortened by a floating drawable.
bool anyLineWrapped(HXGlossaryWPLayout* text) {
    for (const Ref<RVWPColumn>& column : text->columns())
        for (const RVWPLineFragment& line : column->lineFragments())
            if (line.floatingCausedWrap) return true;
    return false;
}

class HXGlossaryEntryFloatingLayoutTest : public testing::Test {
protected:
    THXGlossaryEntryCanvas entry;
    // The fixture holds the provider for the length of the test, because the entry layout keeps
    // only a weak reference to it.
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
};

}  // namespace

TEST_F(HXGlossaryEntryFloatingLayoutTest, AnEntryWithoutFloatingDrawablesHasNoFloatingLayout) {
    entry.fill("Osmosis", kLong);
    // Even a style that asks for a floating layout makes none here, since the entry has no
    // floating info to make it from. The body's height is then its text's alone.
    provider->style = HXGlossaryEntryFloatingStyleStacked;
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    EXPECT_FALSE(entry.info->floatingInfo());
    EXPECT_FALSE(layout->floatingLayout());
    EXPECT_EQ(layout->p_heightForPortion(HXGlossaryEntryPortionBody), height(layout->bodyLayout()));
}

TEST_F(HXGlossaryEntryFloatingLayoutTest, WithStyleNoneTheFloatingLayoutIsNeverMadeAndStaysOnceMade) {
    entry.fill("Osmosis", kLong);
    entry.addDrawable({{10, 10}, {50, 50}});
    // Shown with the provider's style as it came, which the expectations below take to be none:
    // the info exists, yet the children are only header and body.
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    EXPECT_TRUE(dynamic_cast<HXGlossaryEntryFloatingInfo*>(entry.info->floatingInfo().get())) << "made by name";
    EXPECT_FALSE(layout->floatingLayout());
    EXPECT_EQ(layout->children().size(), 2u);

    provider->style = HXGlossaryEntryFloatingStyleBeside;
    // Setting the same provider again is what updates the children; changing its style field alone
    // tells the layout nothing.
    layout->setLayoutStyleProvider(provider.get());
    entry.canvas->layoutIfNeeded();
    RVDLayout* floating = layout->floatingLayout();
    ASSERT_TRUE(floating);
    EXPECT_EQ(layout->children()[1], Ref<RVDAbstractLayout>(floating)) << "between the header and the body, as the infos are";
    provider->style = HXGlossaryEntryFloatingStyleNone;
    // The getter returns a layout it already has before it looks at the style.
    EXPECT_EQ(layout->floatingLayout(), floating);
}

TEST_F(HXGlossaryEntryFloatingLayoutTest, StackedDrawablesAreCentredUnderTheBodyText) {
    entry.fill("Osmosis", kLong);
    // The two drawables start in unrelated places and differ in width, so the expected frames show
    // that both coordinates are replaced by the stack's.
    Ref<RVDShapeInfo> narrow = entry.addDrawable({{200, 300}, {80, 40}});
    Ref<RVDShapeInfo> wide = entry.addDrawable({{0, 0}, {400, 60}});
    provider->style = HXGlossaryEntryFloatingStyleStacked;
    provider->distances[HXGlossaryEntryDistanceStackTop] = 8;
    provider->distances[HXGlossaryEntryDistanceStackSpacing] = 6;
    provider->distances[HXGlossaryEntryDistanceStackBottom] = 10;
    provider->distances[HXGlossaryEntryDistanceFloatingLeft] = 0;
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(layout->floatingLayout());
    ASSERT_TRUE(floating);
    RVDLayoutController* controller = entry.canvas->layoutController();
    const GFRect column = layout->columnFrame();
    const double bodyTop = layout->p_topCoordinateForPortion(HXGlossaryEntryPortionBody);
    // The stack starts at the top distance of 8 below the end of the body text.
    const double first = 8 + bodyTop + height(layout->bodyLayout());
    EXPECT_EQ(entry.frameOf(controller->layoutForInfo(narrow.get())), (GFRect{{column.origin.x + (column.size.width - 80) / 2, first}, {80, 40}}));
    const GFRect wideFrame = entry.frameOf(controller->layoutForInfo(wide.get()));
    // The second drawable starts 46 below the first: 40 for the first one's height and 6 for the
    // spacing.
    EXPECT_EQ(wideFrame, (GFRect{{column.origin.x + (column.size.width - 400) / 2, first + 40 + 6}, {400, 60}}));
    EXPECT_LT(wideFrame.origin.x, 0) << "wider than the column: centred past its left edge";
    // A stacked drawable may be as wide as the column and no higher than that same width.
    EXPECT_EQ(layout->maximumFrameSizeForChild(controller->layoutForInfo(wide.get())), (GFSize{column.size.width, column.size.width}));

    // The body reaches below the stack, and the floating layout keeps only the stack's size.
    EXPECT_DOUBLE_EQ(layout->p_heightForPortion(HXGlossaryEntryPortionBody), GFRectGetMaxY(wideFrame) + 10 - bodyTop);
    // The drawables lie further down, but the floating layout's own origin is the left distance,
    // here 0, and 0 down.
    EXPECT_EQ(entry.frameOf(floating).origin, (GFPoint{0, 0}));
    EXPECT_EQ(entry.frameOf(floating).size, floating->boundingBoxForChildren().size);
    EXPECT_FALSE(anyLineWrapped(layout->bodyLayout())) << "stacked drawables are not wrapped around";

    // Laid out again, the drawables stay where they were stacked.
    layout->invalidate();
    // The second pass measures from the infos' geometry again. Offsets added to the moved frames
    // would shift the drawables once more.
    entry.canvas->layoutIfNeeded();
    EXPECT_EQ(entry.frameOf(controller->layoutForInfo(wide.get())), wideFrame);
}

TEST_F(HXGlossaryEntryFloatingLayoutTest, BesideTheTextOnlyTheBodyWrapsAroundThem) {
    entry.fill("Osmosis", kLong, "Diffusion");
    // The picture's bottom edge is at 30 + 90 = 120, the number the body's height is compared with
    // below.
    Ref<RVDShapeInfo> picture = entry.addDrawable({{20, 30}, {140, 90}}, true);
    provider->style = HXGlossaryEntryFloatingStyleBeside;
    provider->distances[HXGlossaryEntryDistanceFloatingLeft] = 0;
    // Includes the related terms, so that there is a second text whose lines can be shown not to
    // wrap.
    provider->portions.insert(HXGlossaryEntryPortionRelatedTerms);
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    HXGlossaryWPLayout* body = layout->bodyLayout();
    RVDLayout* pictureLayout = entry.canvas->layoutController()->layoutForInfo(picture.get());
    ASSERT_TRUE(pictureLayout);
    EXPECT_EQ(entry.frameOf(pictureLayout), (GFRect{{20, 30}, {140, 90}})) << "in its own place";
    EXPECT_TRUE(anyLineWrapped(body));
    EXPECT_FALSE(anyLineWrapped(layout->relatedTermsLayout()));
    // At least, not exactly: the body text itself may reach below the picture.
    EXPECT_GE(layout->p_heightForPortion(HXGlossaryEntryPortionBody), 120 - layout->p_topCoordinateForPortion(2));

    // The body is laid out after the drawables and the floating layout it wraps around.
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(layout->floatingLayout());
    // The order counts as well: the drawable, then the floating layout that holds it, then the
    // header.
    const std::vector<Ref<RVDLayout>> relied = body->reliedOnLayouts();
    EXPECT_EQ(relied, (std::vector<Ref<RVDLayout>>{Ref<RVDLayout>(pictureLayout), Ref<RVDLayout>(floating),
                                                    Ref<RVDLayout>(layout->headerLayout())}));

    // The wrap controller's answers, by target and style.
    Ref<HXGlossaryTextWrapController> wrap = layout->textWrapper();
    Ref<HXGlossaryTextWrapTarget> bodyTarget = HXGlossaryTextWrapTarget::makeWithLayout_target(body, nullptr);
    Ref<HXGlossaryTextWrapTarget> headerTarget = HXGlossaryTextWrapTarget::makeWithLayout_target(layout->headerLayout(), nullptr);
    EXPECT_EQ(wrap->floatingDrawableLayoutsForTarget(bodyTarget.get()), (std::vector<Ref<RVDLayout>>{Ref<RVDLayout>(pictureLayout)}));
    EXPECT_TRUE(wrap->floatingDrawableLayoutsForTarget(headerTarget.get()).empty());
    // The body text is lowest and the picture lies above it.
    EXPECT_EQ(wrap->zOrderOfDrawable_forTarget(entry.info->bodyStorage().get(), bodyTarget.get()), 0u);
    EXPECT_EQ(wrap->zOrderOfDrawable_forTarget(picture.get(), bodyTarget.get()), 1u);
    // No layout pass follows; the wrap controller's answer changes with the style alone.
    provider->style = HXGlossaryEntryFloatingStyleStacked;
    EXPECT_TRUE(wrap->floatingDrawableLayoutsForTarget(bodyTarget.get()).empty());
}

TEST_F(HXGlossaryEntryFloatingLayoutTest, ADrawableWithoutALayoutCountsForNothing) {
    entry.fill("Osmosis", kLong);
    entry.addDrawable({{0, 0}, {30, 30}});
    provider->style = HXGlossaryEntryFloatingStyleBeside;
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingLayout*>(layout->floatingLayout());
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->floatingLayouts().size(), 1u);
    // A drawable the controller has not laid out yet (added after the children were made).
    entry.addDrawable({{0, 500}, {30, 30}});
    EXPECT_EQ(floating->floatingLayouts().size(), 1u);
    // Counting the second drawable would give 530 instead of 30.
    EXPECT_EQ(GFRectGetMaxY(floating->boundingBoxForChildren()), 30);
    // The frame keeps only the box's size; its origin is always distance 3 across, 0 down.
    provider->distances[HXGlossaryEntryDistanceFloatingLeft] = 12;
    // The new distance is read when the geometry is computed, so the layout is invalidated before
    // the pass.
    floating->invalidate();
    entry.canvas->layoutIfNeeded();
    EXPECT_EQ(entry.frameOf(floating), (GFRect{{12, 0}, {30, 30}}));
}
