// Speak selection in a book's HTML document: the web view's selected text is
// what the speak bubble offers, and the web view answers for the text input.
#include "app/reader/epub/FLHTMLContentViewController.h"

#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMRange.h"

namespace {

// A missing web view and a missing selection both come out as the empty string, which the
// speakable check below reads as nothing to say.
std::string quickSpeakContent(OBObject* self, OBSel) {
    FLWebView* web = static_cast<FLHTMLContentViewController*>(self)->webView();
    Ref<DOMRange> range = web ? selectedDOMRange(web) : nullptr;
    return range ? range->text() : std::string();
}

bool quickSpeakContentIsSpeakable(OBObject* self, OBSel) {
    // The text is fetched by sending the selector, so the answer follows whatever implementation
    // the object has for it; the name must stay equal to the one registered below.
    static const OBSel content = obSel("_accessibilityQuickSpeakContent");
    return !obSend<std::string>(self, content).empty();
}

bool shouldShowSpeakBubble(OBObject* self, OBSel) { return static_cast<FLHTMLContentViewController*>(self)->hasTextSelected(); }

Ref<OBObject> speakSelectionTextInputResponder(OBObject* self, OBSel) {
    static const OBSel responder = obSel("_accessibilitySpeakSelectionTextInputResponder");
    FLWebView* web = static_cast<FLHTMLContentViewController*>(self)->webView();
    // Asked before the send, since the web view may not implement the selector; null then stands
    // for no responder.
    if (!web || !obRespondsToSelector(web, responder)) return nullptr;
    return obSend<Ref<OBObject>>(web, responder);
}

}  // namespace

void FLHTMLContentViewController::registerQuickSpeak(OBClassBuilder<FLHTMLContentViewController>& builder) {
    // The functions cast self without a check, which holds because they are registered on this
    // class's own builder.
    builder.function("_accessibilityQuickSpeakContent", &quickSpeakContent)
        .function("_accessibilityQuickSpeakContentIsSpeakable", &quickSpeakContentIsSpeakable)
        .function("_accessibilityShouldShowSpeakBubble", &shouldShowSpeakBubble)
        .function("_accessibilitySpeakSelectionTextInputResponder", &speakSelectionTextInputResponder);
}
