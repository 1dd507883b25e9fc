/*
 * Checks that text layouts still held after their glossary entry has left the canvas lose their
 * requirements provider and rely on nothing, and that a divider no entry has placed computes a
 * default frame of its own.
 */
#include "app/textbook/glossary/layout/HXGlossaryWPLayout.h"

#include "app/textbook/glossary/layout/HXGlossaryDividerLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"

#include <gtest/gtest.h>

TEST(HXGlossaryWPLayout, OutlivingItsEntryItReliesOnNothing) {
    THXGlossaryEntryCanvas entry;
    entry.fill("Osmosis", "Water moves.", "Diffusion", "Page 12");
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    // These references keep the four texts alive once the entry is gone; without them the loop at
    // the end would read freed layouts.
    const std::vector<Ref<HXGlossaryWPLayout>> texts{Ref<HXGlossaryWPLayout>(layout->headerLayout()), Ref<HXGlossaryWPLayout>(layout->bodyLayout()),
                                                     Ref<HXGlossaryWPLayout>(layout->relatedTermsLayout()),
                                                     Ref<HXGlossaryWPLayout>(layout->indexLayout())};
    // The provider is set at this point, so finding it null later shows that the entry cleared it.
    EXPECT_EQ(texts[3]->layoutRequirementsProvider(), static_cast<HXGlossaryLayoutRequirementsProvider*>(layout));
    EXPECT_EQ(texts[2]->reliedOnLayouts().size(), 2u);
    EXPECT_EQ(texts[1]->storage(), entry.info->bodyStorage().get());
    // The canvas lets the entry go; its texts, still held, must not ask it anything.
    entry.canvas->setInfosToDisplay({});
    entry.canvas->layoutIfNeeded();
    for (const Ref<HXGlossaryWPLayout>& text : texts) {
        EXPECT_FALSE(text->layoutRequirementsProvider());
        EXPECT_TRUE(text->reliedOnLayouts().empty());
    }
}

TEST(HXGlossaryDividerLayout, IsAHundredPointLineUntilItsEntryPlacesIt) {
    Ref<HXGlossaryDividerLayout> divider = HXGlossaryDividerLayout::make();
    EXPECT_EQ(divider->computeLayoutGeometry()->frame(), (GFRect{{0, 0}, {100, 1}}));
    EXPECT_EQ(divider->repClassOverride(), obClassNamed("HXGlossaryDividerRep"));
    // The checks above call the computation directly; this one goes through validation and reads
    // the geometry it stored.
    divider->validate();
    EXPECT_EQ(divider->geometry()->frame(), (GFRect{{0, 0}, {100, 1}}));
}
