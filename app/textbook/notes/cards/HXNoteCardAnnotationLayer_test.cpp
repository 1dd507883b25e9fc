/*
 * Lays out a wrapped text with each of two annotation styles and compares its highlight layers
 * with its rendered lines in number, stacking, height and colour. A real object context backs the
 * text, and fixed test metrics stand in for real fonts while a test runs.
 */
#include "HXNoteCardAnnotationLayer.h"

#include "HXNoteCardLayoutContext.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXTesting.h"

namespace {

class HXNoteCardAnnotationLayerTest : public UXToolkitTest {
protected:
    // The switch is global to GFFont, so TearDown turns it off again for the tests that follow.
    void SetUp() override { GFFont::setUsesTestMetrics(true); }
    void TearDown() override {
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
};

// Each rendered line gets one highlight under the text: a bar of the line's height, or a 2-point line under
// the baseline for an underline.
TEST_F(HXNoteCardAnnotationLayerTest, EveryLineIsPaintedUnderTheText) {
    // Style 6 is the underline, style 1 a bar.
    for (int32_t style : {1, 6}) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = style;
        f.annotationType = 2;
        Ref<HXNoteCardAnnotationLayer> layer = HXNoteCardAnnotationLayer::make();
        layer->setLayoutContext(HXNoteCardLayoutContext::make().get());
        layer->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
        std::string words;
        for (int i = 0; i < 60; ++i) words += "word ";
        layer->setText_context(words, context.get());
        layer->setCardTextSettings(nullptr, 0, 4);
        layer->setFrame({{0, 0}, {779, 446}});
        layer->layoutIfNeeded();
        // More than one line is needed, or the stacking check below could not tell the first
        // highlight from the last.
        ASSERT_GT(layer->numberOfLines(), 1u);
        ASSERT_EQ(layer->highlightLayers().size(), layer->numberOfLines()) << style;
        // Each highlight goes in at index 0, so the one made last is the bottom sublayer.
        EXPECT_EQ(layer->sublayers().front(), layer->highlightLayers().back()) << "under the text's picture";
        const GFRect first = layer->highlightLayers().front()->frame();
        if (style == 6) {
            EXPECT_EQ(first.size.height, 2);
        } else {
            EXPECT_GT(first.size.height, 2);
        }
        EXPECT_TRUE(layer->highlightLayers().front()->backgroundColor()) << "the theme's highlight colour";
        // The first call has nothing pending; the forced layout after it must replace the
        // highlights, not add a second set.
        layer->layoutIfNeeded();
        layer->setNeedsLayout();
        layer->layoutIfNeeded();
        EXPECT_EQ(layer->highlightLayers().size(), layer->numberOfLines()) << "a new layout replaces the old highlights";
    }
}

}  // namespace
