/*
 * Extends the scroll view's layout pass so that each direct WebFrameView child with a document
 * view refreshes its tiles.
 */
#include "platform/web/view/UXWebViewScroller.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrameView.h"

OB_REGISTERS(UXWebViewScroller);

void UXWebViewScroller::impl_layoutSubviews() {
    // The superclass lays out first, so the document views measure what shows against the finished
    // layout.
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
    for (const auto& sub : subviews())
        if (auto* frameView = dynamic_cast<WebFrameView*>(sub.get()); frameView && frameView->documentView())
            frameView->documentView()->visibleRectDidChange();
}

void UXWebViewScroller::obRegister(OBRegistry& r) {
    r.def<UXWebViewScroller, UXScrollView>("UXWebViewScroller").dispatched("layoutSubviews", &UXWebViewScroller::impl_layoutSubviews);
}
