#include "platform/web/view/WebPlugInView.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebDocumentView.h"

#include <gtest/gtest.h>

TEST(WebPlugInView, StartsAndStopsByNameAndTheDocumentViewKeepsItsSelectionAssistant) {
    Ref<WebPlugInView> plugIn = WebPlugInView::make();
    EXPECT_FALSE(plugIn->isStarted());
    obSend<void>(plugIn.get(), obSel("webPlugInStart"));
    EXPECT_TRUE(plugIn->isStarted());
    plugIn->webPlugInStop();
    EXPECT_FALSE(obSend<bool>(plugIn.get(), obSel("isStarted")));

    // The members the accessibility layers look up by name.
    EXPECT_TRUE(obClassNamed("WebPlugInView")->ownMethod(obSel("webPlugInStart")));
    EXPECT_TRUE(obClassNamed("WebDocumentView")->ivarNamed("_textSelectionAssistant"));
    Ref<WebDocumentView> document = WebDocumentView::makeWithFrame_webFrame(GFRectMake(0, 0, 100, 100), nullptr);
    ASSERT_TRUE(document->textSelectionAssistant());
    EXPECT_TRUE(obValueForKeyPath(document.get(), "_textSelectionAssistant._selectionView").isObject());
    // The older path to the same selection view.
    EXPECT_EQ(obValueForKey(document.get(), "_textSelectionView").objectPointer(),
              obValueForKeyPath(document.get(), "_textSelectionAssistant._selectionView").objectPointer());
}
