// Speak selection over a real chapter: the web view's selected text is what is spoken.
#include "FLEPubContentViewController.h"
#include "FLEpubReaderTesting.h"

#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebView.h"

using namespace epubreadertest;

namespace {

class FLHTMLContentViewControllerQuickSpeak : public ReaderFixture {};

}  // namespace

TEST_F(FLHTMLContentViewControllerQuickSpeak, TheSelectedTextIsSpokenAndNothingWithoutASelection) {
    show(writeBook("speak", "").get(), {768, 1024});
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    // Loading finishes on the run loop, so it is pumped until the chapter reports its content
    // loaded; the document lookups below need the finished page.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return chapter->isContentLoaded(); }));
    DOMDocument* document = chapter->webView()->mainFrameDocument();
    DOMElement* paragraph = document->getElementById("p3");
    ASSERT_NE(paragraph, nullptr);
    // Selecting through a DOM range needs no gesture and takes in the whole content of the
    // paragraph.
    Ref<DOMRange> range = document->createRange();
    range->selectNodeContents(paragraph);
    setSelectedDOMRange(chapter->webView(), range.get());
    const std::string spoken = obSend<std::string>(chapter, obSel("_accessibilityQuickSpeakContent"));
    // Equality shows that the text arrives unaltered; the phrase looked for next keeps two empty
    // strings from passing.
    EXPECT_EQ(spoken, selectedDOMRange(chapter->webView())->text());
    EXPECT_NE(spoken.find("the keeper climbed the stair"), std::string::npos) << spoken;
    EXPECT_TRUE(obSend<bool>(chapter, obSel("_accessibilityQuickSpeakContentIsSpeakable")));
    EXPECT_TRUE(obSend<bool>(chapter, obSel("_accessibilityShouldShowSpeakBubble")));
    // Clearing must turn round the three answers checked above: no text, not speakable, no bubble.
    // With the selection gone the responder is expected to be null as well.
    chapter->clearSelection();
    EXPECT_EQ(obSend<std::string>(chapter, obSel("_accessibilityQuickSpeakContent")), "");
    EXPECT_FALSE(obSend<bool>(chapter, obSel("_accessibilityQuickSpeakContentIsSpeakable")));
    EXPECT_FALSE(obSend<bool>(chapter, obSel("_accessibilityShouldShowSpeakBubble")));
    EXPECT_FALSE(obSend<Ref<OBObject>>(chapter, obSel("_accessibilitySpeakSelectionTextInputResponder")));
}
