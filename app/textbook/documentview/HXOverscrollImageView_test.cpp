/*
 * Sends the page-layer view selectors to an overscroll picture through the runtime and compares
 * the answers with the object's own state.
 */
#include "HXOverscrollImageView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class HXOverscrollImageViewTest : public UXToolkitTest {};

// Page displacement moves the picture as it moves page hosts: through the page-layer view questions.
TEST_F(HXOverscrollImageViewTest, AnswersThePageLayerViewQuestionsOfAPageHost) {
    Ref<HXOverscrollImageView> picture = HXOverscrollImageView::make({{-768, 0}, {768, 1024}});
    EXPECT_TRUE(obConformsToProtocol(picture.get(), "HXPageLayerViewProvider"));
    EXPECT_EQ(obSend<UXView*>(picture.get(), OB_SEL("view")), picture.get());
    EXPECT_EQ(obSend<UXView*>(picture.get(), OB_SEL("borderView")), nullptr);
    // The canvas frame is read from the view's frame on each call, so a move shows at once: the
    // origin goes from -768 to 768 * 3 = 2304.
    picture->setFrame({{768 * 3, 0}, {768, 1024}});
    EXPECT_TRUE(GFRectEqualToRect(obSend<GFRect>(picture.get(), OB_SEL("canvasBoundsFrame")), {{768 * 3, 0}, {768, 1024}}));
    EXPECT_FALSE(picture->visible());
    obSend<void>(picture.get(), OB_SEL("setVisible:"), true);
    EXPECT_TRUE(obSend<bool>(picture.get(), OB_SEL("visible")));
    EXPECT_TRUE(obIsKindOfClass(picture.get(), obClassNamed("UXImageView")));
}
