// The web widget's protocols, registered once.

#include "app/textbook/widgets/web/HXWWebJSControllerDelegate.h"
#include "app/textbook/widgets/web/HXWWebViewDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(obRegisterHXWWebProtocols);

// Senders and receivers meet by selector string alone, so a name changed here has to change in
// HXWWebRep's registration too; that class exposes all seven of the web view's messages.
void obRegisterHXWWebProtocols(OBRegistry& r) {
    r.protocol(HXWWebViewDelegateProtocol)
        .optional<bool(OBObject*, OBURL*, int64_t)>("webView:shouldStartLoadWithURL:navigationType:")
        .optional<void(OBObject*)>("webViewDidFinishLoad:")
        .optional<void(OBObject*)>("webViewDidClearWindowObject:")
        .optional<void(OBObject*, OBObject*)>("webView:didFailLoadWithError:")
        .optional<Ref<OBURLRequest>(OBObject*, const OBValue&, OBURLRequest*, OBObject*, OBObject*)>(
            "webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:")
        .optional<bool(OBObject*, OBURL*)>("webView:handleURL:")
        .optional<bool(OBObject*, GFPoint, UXView*, UXEvent*)>("webView:shouldAcceptHitAtPoint:onView:withEvent:");
    // HXWWebRep adopts this protocol and itself exposes just contentIsReady of the five. That is
    // allowed because none of them is required, and it is why a sender has to ask before each
    // message.
    r.protocol(HXWWebJSControllerDelegateProtocol)
        .optional<void()>("contentIsReady")
        .optional<void()>("contentDidLoad")
        .optional<void()>("contentDidExit")
        .optional<void(const OBValue&, const OBValue&)>("contentProperty:didChangeTo:")
        .optional<void()>("navigationButtonsDidChange");
}
