/*
 * Scripts answers for one element, leaves a second one alone, and checks that the first gets its
 * values back while the second gets empty results.
 */
#include "platform/web/dom/DOMScriptedGeometry.h"
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include <gtest/gtest.h>

TEST(DOMScriptedGeometry, AnswersWhatTheTestSetAndNoneElsewhere) {
    auto doc = DOMDocumentBuilder::documentWithHTML("<p id='a'>x</p><p id='b'>y</p>", OBURL::URLWithString("book://b/c.html"), nullptr);
    DOMElement* a = doc->getElementById("a");
    DOMElement* b = doc->getElementById("b");
    auto g = DOMScriptedGeometry::make();
    g->setBoundingBox(a, {{1, 2}, {3, 4}});
    g->setOffsetRect(a, {{5, 6}, {7, 8}});
    // The caret belongs to the text node inside the paragraph, so the later query must pass that
    // same node; its offset plays no part.
    g->setCaretRect(a->firstChild(), {{9, 0}, {1, 20}});
    g->setPositionAtPoint(a->firstChild(), 1);
    g->setComputedStyle(a, "-webkit-writing-mode", "vertical-rl");
    g->setSelectionRects({{{0, 0}, {10, 20}}});
    g->setRenderTreeDump("block html (0,0 1x1)\n");
    // The right edge is 1 + 3 = 4 and the bottom edge is 2 + 4 = 6.
    EXPECT_EQ(g->absoluteQuads(a), (std::vector<std::vector<GFPoint>>{{{1, 2}, {4, 2}, {4, 6}, {1, 6}}}));
    EXPECT_TRUE(g->absoluteQuads(b).empty());
    EXPECT_EQ(g->offsetRect(a)->origin.x, 5);
    EXPECT_FALSE(g->offsetRect(b));
    EXPECT_EQ(g->caretRect(a->firstChild(), 0)->origin.x, 9);
    // Any point would do here, as the stored position is returned for all of them.
    EXPECT_EQ(g->positionAtPoint({0, 0})->second, 1u);
    EXPECT_EQ(g->computedStyle(a, "-webkit-writing-mode"), "vertical-rl");
    EXPECT_FALSE(g->computedStyle(b, "-webkit-writing-mode"));
    EXPECT_EQ(g->selectionRects(nullptr).size(), 1u);
    EXPECT_EQ(g->renderTreeDump(), "block html (0,0 1x1)\n");
}
