// The notes renderer over a book the test writes: drawings in the order given, one queue replacing the
// last, synchronous drawing on demand, and a lesson that fails to load giving a drawing without passage.
#include "HXNotesViewAnnotationRenderer.h"

#include "HXNotesTesting.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

class TTable : public OBObject, public HXNotesViewAnnotationRendererDelegate {
public:
    void annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*, HXCachedAnnotation* a,
                                                           HXNotesViewRenderedAnnotation* r) override {
        drawn.push_back(Ref<HXCachedAnnotation>(a));
        results.push_back(Ref<HXNotesViewRenderedAnnotation>(r));
    }
    void annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode*) override { ++loaded; }
    GFFloat highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return width; }
    GFFloat editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return width - 38; }
    int64_t maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override { return lines; }
    HXModelContentNode* annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*, HXCachedAnnotation* a) override {
        return dynamic_cast<HXModelContentNode*>(controller->contentNodeForAnnotation(a).get());
    }
    HXAnnotationController* controller = nullptr;
    GFFloat width = 300;
    int64_t lines = 0;
    int loaded = 0;
    std::vector<Ref<HXCachedAnnotation>> drawn;
    std::vector<Ref<HXNotesViewRenderedAnnotation>> results;
};

class HXNotesViewAnnotationRendererTest : public UXToolkitTest {
protected:
    HXNotesViewAnnotationRendererTest() { delegate->controller = book.annotations.get(); }
    Book book{3};
    Ref<TTable> delegate = adopt(new TTable());
    Ref<HXNotesViewAnnotationRenderer> renderer = HXNotesViewAnnotationRenderer::makeWithDelegate(delegate.get());
};

}  // namespace

TEST_F(HXNotesViewAnnotationRendererTest, DrawsInTheOrderGivenAndANewQueueReplacesTheOld) {
    auto a = book.highlight(0, {0, 10}, 1), b = book.highlight(1, {0, 20}, 2), c = book.highlight(2, {10, 5}, 6);
    renderer->renderAnnotations({a, b});
    EXPECT_FALSE(renderer->doneRendering());
    renderer->renderAnnotations({c, a});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return renderer->doneRendering(); }));
    EXPECT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{c, a}));
    for (const auto& r : delegate->results) {
        ASSERT_TRUE(r->hasPassage());
        EXPECT_EQ(r->highlightLayer()->bounds().size.width, 300);
        EXPECT_EQ(r->editingHighlightLayer()->bounds().size.width, 262);
        EXPECT_GT(r->highlightTextFrame().size.height, 0);
    }
    EXPECT_EQ(delegate->loaded, 2);
}

TEST_F(HXNotesViewAnnotationRendererTest, WaitingDrawsAtOnceUntilTheConditionHolds) {
    auto a = book.highlight(0, {0, 10}, 1), b = book.highlight(1, {0, 10}, 1), c = book.highlight(2, {0, 10}, 1);
    renderer->renderAnnotations({a, b, c});
    renderer->waitWithTimeout_forCondition(0.5, [&] { return delegate->drawn.size() >= 2; });
    EXPECT_EQ(delegate->drawn.size(), 2u) << "no more than the condition asks";
    renderer->waitWithTimeout_forCondition(0.5, [] { return true; });
    EXPECT_EQ(delegate->drawn.size(), 2u);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return renderer->doneRendering(); }));
    EXPECT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{a, b, c})) << "each once";
}

TEST_F(HXNotesViewAnnotationRendererTest, ANoteThatCannotBeDrawnStillGivesADrawing) {
    auto a = book.highlight(0, {0, 10}, 1);
    HXCachedAnnotation::Fields lost;
    lost.annotationUuid = "LOST";
    lost.annotationRepresentativeText = "gone";
    lost.annotationContentNodeID = "{no such node}";
    auto c = HXCachedAnnotation::makeWithFields(lost);
    renderer->renderAnnotations({c, a});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return renderer->doneRendering(); }));
    ASSERT_EQ(delegate->drawn, (std::vector<Ref<HXCachedAnnotation>>{c, a}));
    EXPECT_FALSE(delegate->results[0]->hasPassage()) << "no lesson at all";
    EXPECT_TRUE(delegate->results[1]->hasPassage());

    delegate->width = 0;  // nothing to lay the passage out in
    delegate->drawn.clear();
    delegate->results.clear();
    renderer->renderAnnotations({a});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return renderer->doneRendering(); }));
    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_FALSE(delegate->results[0]->hasPassage());
}

TEST_F(HXNotesViewAnnotationRendererTest, APassageIsCutAtTheLineLimitAndTheHeightCap) {
    auto a = book.highlight(0, {0, 30}, 1);
    for (int64_t lines : {1, 0}) {
        delegate->width = 20;
        delegate->lines = lines;
        auto drawing = HXNotesViewAnnotationRenderer::drawPassage(*a, 20, lines);
        ASSERT_TRUE(drawing.layer);
        EXPECT_LE(drawing.layer->bounds().size.height, 4096);
        if (lines == 1) {
            EXPECT_LT(drawing.layer->bounds().size.height, 30) << "one line";
        }
    }
    HXCachedAnnotation::Fields huge;
    huge.annotationRepresentativeText = std::string(200000, 'w');
    huge.annotationStyle = 1;
    auto drawing = HXNotesViewAnnotationRenderer::drawPassage(*HXCachedAnnotation::makeWithFields(huge), 50, 0);
    ASSERT_TRUE(drawing.layer);
    EXPECT_EQ(drawing.layer->bounds().size.height, 4096) << "capped, not the whole text's height";
}
