/*
 * Registers four protocols with the object runtime, giving for each the messages a conformer has
 * to answer and their C++ signatures. The strings are what senders use, so each has to match the
 * name a conforming class registers, colons included.
 */
#include "app/textbook/widgets/media/HXWAVMediaProtocols.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(hxwRegisterAVMediaProtocols);

void hxwRegisterAVMediaProtocols(OBRegistry& r) {
    r.protocol(HXWAVTransportControllableProtocol)
        .required<void()>("togglePlayPause")
        .required<void()>("stop")
        .required<OBObject*()>("documentRoot")
        .required<OBObject*()>("movieLayout");
    // Wider than the C++ class HXWAVMediaListener: controlLayouts and the messages about expanded
    // presentation have no virtual method there, so the compiler does not notice when a conformer
    // leaves one out.
    r.protocol(HXWAVMediaListenerProtocol)
        .inherits("HXWControlHosting")
        .required<std::vector<Ref<OBObject>>()>("controlLayouts")
        .required<void(double)>("timeChanged:")
        .required<void(double)>("durationChanged:")
        .required<void(double)>("rateChanged:")
        .required<void()>("mediaDidPlayToEnd")
        .required<void()>("mediaWillBeRemoved")
        .required<void()>("mediaWasPressed")
        .required<void()>("playMovie")
        .required<void()>("willPresentExpanded")
        .required<void()>("didPresentExpanded")
        .required<void()>("didPresentExpandedPostCommit")
        .required<void(bool)>("willExitExpandedShouldPause:")
        .required<void()>("didExitExpanded")
        .required<void()>("mediaDidTransition");
    r.protocol(HXWAVTransportControllerDelegateProtocol).required<void(OBObject*)>("exitAVPresentation:");
    r.protocol(HXHUDVendingProtocol).required<UXView*()>("viewForHUD");
}
