/*
 * Checks that a plug-in view starts and stops through the runtime as well as through C++, and that
 * a document view offers its selection assistant and selection view under the key names that
 * outside code looks up.
 */
#include "platform/web/view/WebPlugInView.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTextInteractionAssistant.h"
#include "platform/ui/UXTextSelectionView.h"
#include "platform/web/view/WebDocumentView.h"

#include <algorithm>

#include <gtest/gtest.h>

TEST(WebPlugInView, StartsAndStopsByNameAndTheDocumentViewKeepsItsSelectionAssistant) {
    Ref<WebPlugInView> plugIn = WebPlugInView::make();
    EXPECT_FALSE(plugIn->isStarted());
    // Start goes by name and stop by the C++ method, so both ways in have to reach the same flag.
    obSend<void>(plugIn.get(), obSel("webPlugInStart"));
    EXPECT_TRUE(plugIn->isStarted());
    plugIn->webPlugInStop();
    // Reading the flag by selector checks the exposed getter too.
    EXPECT_FALSE(obSend<bool>(plugIn.get(), obSel("isStarted")));

    // The members the accessibility layers look up by name.
    EXPECT_TRUE(obClassNamed("WebPlugInView")->ownMethod(obSel("webPlugInStart")));
    EXPECT_TRUE(obClassNamed("WebDocumentView")->ivarNamed("_textSelectionAssistant"));
    // The null frame shows that the assistant exists without any page being loaded.
    Ref<WebDocumentView> document = WebDocumentView::makeWithFrame_webFrame(GFRectMake(0, 0, 100, 100), nullptr);
    ASSERT_TRUE(document->textSelectionAssistant());
    EXPECT_TRUE(obValueForKeyPath(document.get(), "_textSelectionAssistant._selectionView").isObject());
    // The older path to the same selection view.
    EXPECT_EQ(obValueForKey(document.get(), "_textSelectionView").objectPointer(),
              obValueForKeyPath(document.get(), "_textSelectionAssistant._selectionView").objectPointer());
    // The selection view, with its commands, lives in the document view.
    UXTextSelectionView* selection = document->textSelectionAssistant()->selectionView();
    EXPECT_EQ(selection->superview(), document.get());
    EXPECT_EQ(document->textSelectionAssistant()->view().get(), document.get());
    const auto& subviews = document->subviews();
    // Counting the subviews, rather than finding one, also catches a selection view that was added
    // twice.
    EXPECT_EQ(std::count_if(subviews.begin(), subviews.end(), [&](const Ref<UXView>& v) { return v.get() == selection; }), 1);
}
