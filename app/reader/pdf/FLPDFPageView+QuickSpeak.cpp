// Speak selection on a PDF page: the page's selected text is what the speak bubble offers.
#include "app/reader/pdf/FLPDFPageView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

std::string quickSpeakContent(OBObject* self, OBSel) {
    auto* view = static_cast<FLPDFPageView*>(self);
    // Reading the selection's text is a read of the document, so the lock stays held until the
    // string has been built.
    auto held = view->lockDocument();
    const Ref<GFPDFSelection>& selection = view->currentSelection();
    return selection ? selection->string() : std::string();
}

// Asks by selector instead of calling quickSpeakContent, so the answer follows whatever the
// object's class answers for the content; no selection gives an empty string, hence false.
bool quickSpeakContentIsSpeakable(OBObject* self, OBSel) {
    static const OBSel content = obSel("_accessibilityQuickSpeakContent");
    return !obSend<std::string>(self, content).empty();
}

}  // namespace

void FLPDFPageView::registerQuickSpeak(OBClassBuilder<FLPDFPageView>& builder) {
    builder.function("_accessibilityQuickSpeakContent", &quickSpeakContent)
        .function("_accessibilityQuickSpeakContentIsSpeakable", &quickSpeakContentIsSpeakable)
        .function("_accessibilityShouldShowSpeakBubble", &quickSpeakContentIsSpeakable);
}
