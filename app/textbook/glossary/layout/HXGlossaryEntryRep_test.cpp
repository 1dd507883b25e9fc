/*
 * Runs the entry rep on a real canvas and checks its title layer, hit testing, label answers and
 * floating drawables, then the glossary screen's colours. Each fixture test fills the entry's
 * body, adjusts the style provider and calls show(), in that order, since show() makes the info
 * and lays it out. The rep and layout it yields are then inspected directly or by selector.
 * Assertion reports are caught by a capture object that has to exist before the call that raises
 * them.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryRep.h"

#include "app/textbook/glossary/layout/HXGlossaryDimensions.h"
#include "app/textbook/glossary/layout/HXGlossaryDividerLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingRep.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"
#include "app/textbook/widgets/canvas/HXWLabelControlRep.h"
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTextLayer.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture, so changes to the provider or the body do not carry over to the
// next one.
class HXGlossaryEntryRepTest : public testing::Test {
protected:
    // Also sets the layout field, which the tests read afterwards. Either step can give null, so a
    // test asserts on the rep before using the rep or the layout.
    HXGlossaryEntryRep* show() {
        layout = entry.show(provider.get());
        return layout ? dynamic_cast<HXGlossaryEntryRep*>(entry.canvas->repForLayout(layout)) : nullptr;
    }
    // Starts from an empty array, so whatever comes back was added by this one call.
    std::vector<Ref<UXLayer>> additionalLayers(RVDRep* rep) {
        std::vector<Ref<UXLayer>> layers;
        rep->addAdditionalChildLayersToArray(&layers);
        return layers;
    }

    THXGlossaryEntryCanvas entry{"Cell Wall"};
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
    // Null until show() runs. It is a plain pointer that keeps nothing alive; the layout is found
    // through the canvas, which the entry field holds.
    HXGlossaryEntryLayout* layout = nullptr;
};

}  // namespace

TEST_F(HXGlossaryEntryRepTest, AnEntryWithoutADefinitionShowsItsTermAsTheTitle) {
    entry.fill("Cell Wall", "");
    // The fill above turned the empty definition into a null storage. This puts in a storage that
    // exists but holds no text, the case the test is about.
    entry.body->setBodyStorage(entry.storage("").get());
    // Differs from the provider's default white, so the background checks cannot pass on the
    // default colour.
    provider->background = RVUColor::colorWithWhite_alpha(0.9, 1);
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    EXPECT_FALSE(entry.info->hasTitle());
    const std::vector<Ref<UXLayer>> layers = additionalLayers(rep);
    ASSERT_EQ(layers.size(), 1u);
    auto* title = dynamic_cast<UXTextLayer*>(layers[0].get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title, rep->titleLayer());
    EXPECT_EQ(title->string().string(), "Cell Wall");
    EXPECT_EQ(title->font().string(), "Baskerville");
    EXPECT_EQ(title->fontSize(), 38);
    EXPECT_TRUE(title->foregroundColor()->isEqual(GFColor::black().get()));
    EXPECT_TRUE(title->backgroundColor()->isEqual(provider->background->gfColor().get()));
    const GFRect column = layout->columnFrame();
    // The column's origin and width are expected unchanged, so this also checks that conversion
    // and scaling leave the rect alone on a canvas shown at its initial scale.
    EXPECT_EQ(title->frame(), (GFRect{column.origin, {column.size.width, 65}}));
    EXPECT_EQ(additionalLayers(rep)[0], layers[0]) << "made once";
    EXPECT_TRUE(rep->layer()->backgroundColor()->isEqual(provider->background->gfColor().get()));
}

TEST_F(HXGlossaryEntryRepTest, AnEntryWithADefinitionAddsNoTitleAndHitsOnlyItsText) {
    // All four strings are filled, so each becomes a storage of its own and four text reps are
    // expected below.
    entry.fill("Cell Wall", "A rigid layer.", "Membrane", "Page 4");
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    EXPECT_TRUE(additionalLayers(rep).empty());
    const std::vector<Ref<RVDRep>> hit = rep->childRepsForHitTesting();
    EXPECT_EQ(hit.size(), 4u) << "the four texts, not the footer's titles and dividers";
    for (const Ref<RVDRep>& child : hit) EXPECT_TRUE(dynamic_cast<RVWPRep*>(child.get()));
    // Shows that there were other children to leave out; without it the filter could pass by
    // having nothing to do.
    EXPECT_GT(rep->childReps().size(), hit.size());

    OBAssertionCapture capture;
    // Goes by selector, so the entry in obRegister is tested along with the method's body.
    obSend<void>(rep, obSel("drawInLayerContext:"), static_cast<OBObject*>(nullptr));
    EXPECT_TRUE(capture.contains("this method should never be called, and entry reps should never get a bitmap allocated"));
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].file.find("HXGlossaryEntryRep"), std::string::npos);
}

TEST_F(HXGlossaryEntryRepTest, TitlesTheFooterPartsThroughTheirLabelControls) {
    entry.fill("Cell Wall", "A rigid layer.", "Membrane", "Page 4");
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    struct Case {
        RVDLayout* label;
        const char* title;
    };
    // Each title is checked twice: as the rep's direct answer, and as the string that reached the
    // label's own layer.
    for (const Case& c : {Case{layout->relatedTermsLabelLayout(), "Related Glossary Terms"}, Case{layout->indexLabelLayout(), "Index"}}) {
        auto* labelRep = dynamic_cast<HXWLabelControlRep*>(entry.canvas->repForLayout(c.label));
        ASSERT_TRUE(labelRep) << c.title;
        EXPECT_EQ(labelRep->delegate(), rep);
        EXPECT_EQ(rep->stringForLabelControl(labelRep), c.title);
        ASSERT_TRUE(labelRep->labelLayer());
        EXPECT_EQ(labelRep->labelLayer()->string(), c.title);
    }
    // Hands over a layout where labelTag wants a rep, so the tag comes back as OBNotFound and the
    // default case gives an empty string. Tag 7 would match neither case anyway.
    Ref<HXWLabelControlLayout> stray = HXWLabelControlLayout::makeWithTag_index(7, 0);
    EXPECT_EQ(rep->stringForLabelControl(stray.get()), "");
    // Null is fine here because the font and colour answers do not look at the label.
    EXPECT_EQ(rep->fontNameForLabelControl(nullptr), RVUFont::systemFontOfSize(15)->fontName());
    EXPECT_EQ(rep->fontSizeForLabelControl(nullptr), 15);
    EXPECT_TRUE(rep->textColorForLabelControl(nullptr)->isEqual(GFColor::black().get()));

    // The dividers: faint black lines, their layers a whole point high.
    RVDRep* divider = entry.canvas->repForLayout(layout->indexDividerLayout());
    ASSERT_TRUE(divider);
    EXPECT_TRUE(divider->layer()->backgroundColor()->isEqual(GFColor::makeGray(0, 0.15).get()));
    EXPECT_EQ(divider->layer()->bounds().size.height, 1);
}

TEST_F(HXGlossaryEntryRepTest, FloatingDrawablesHangUnderARepThatDrawsNothing) {
    entry.fill("Cell Wall", "A rigid layer.");
    entry.addDrawable({{0, 0}, {40, 40}});
    // The provider starts with the style None, so a floating style is set before the entry is
    // shown.
    provider->style = HXGlossaryEntryFloatingStyleBeside;
    HXGlossaryEntryRep* rep = show();
    ASSERT_TRUE(rep);
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingRep*>(entry.canvas->repForLayout(layout->floatingLayout()));
    ASSERT_TRUE(floating);
    // One drawable was added, so one child is expected under the floating rep.
    EXPECT_EQ(floating->childReps().size(), 1u);
    EXPECT_TRUE(floating->directlyManagesLayerContent());
    OBAssertionCapture capture;
    // The floating rep reports the same assertion as the entry rep, since it too manages its
    // layer's content directly.
    floating->drawInLayerContext(nullptr);
    EXPECT_TRUE(capture.contains("entry reps should never get a bitmap allocated"));
}

// Needs no fixture: the colours come from static functions, without a canvas or an entry.
TEST(HXGlossaryDimensions, GivesTheGlossaryScreensColours) {
    EXPECT_TRUE(HXGlossaryDimensions::definitionBackgroundColor()->isEqual(RVUColor::whiteColor().get()));
    EXPECT_TRUE(HXGlossaryDimensions::definitionScrollViewBackgroundColor()->isEqual(RVUColor::clearColor().get()));
    // 249.0 keeps the division in floating point, giving about 0.976; 249 / 255 in integers would
    // be 0, which is black.
    EXPECT_TRUE(HXGlossaryDimensions::definitionsViewBackgroundColor()->isEqual(RVUColor::colorWithWhite_alpha(249.0 / 255, 1).get()));
}
