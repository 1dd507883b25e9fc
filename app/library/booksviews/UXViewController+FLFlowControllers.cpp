/*
 * Looks up flow controllers by protocol name and optional selector, so callers need no concrete
 * types. The ancestor search climbs the controller tree and uses the hosted search at each level.
 * The audiobook lookup builds on it, passing from flow to presenter to mini controller to state.
 * Every lookup gives null as soon as a link is absent or does not answer.
 */
#include "app/library/booksviews/UXViewController+FLFlowControllers.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXViewController.h"

namespace {
// An empty selector means conformance alone is enough; a null object never matches.
bool adopts(OBObject* object, std::string_view protocol, std::string_view selector) {
    return object && obConformsToProtocol(object, protocol) && (selector.empty() || obRespondsToSelector(object, obSel(selector)));
}
}  // namespace

OBObject* flHostedFlowControllerConformingToProtocol(UXViewController* host, std::string_view protocol, std::string_view selector) {
    static const OBSel flowControllers = obSel("flowControllers");
    if (!host || !obRespondsToSelector(host, flowControllers)) return nullptr;
    const OBValue hosted = obSendBoxed(host, flowControllers);
    // An answer that is not an array is treated as hosting nothing.
    if (!hosted.isArray()) return nullptr;
    // The host holds its flow controllers: the plain pointer stays good while it lives.
    for (const OBValue& v : hosted.array())
        if (OBObject* flow = v.object().get(); adopts(flow, protocol, selector)) return flow;
    return nullptr;
}

OBObject* flAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol, std::string_view selector) {
    // The starting controller itself is never tested: the walk begins at its parent.
    for (UXViewController* flow = from ? from->parentViewController() : nullptr; flow; ) {
        if (adopts(flow, protocol, selector)) return flow;
        if (OBObject* hosted = flHostedFlowControllerConformingToProtocol(flow, protocol, selector)) return hosted;
        // The presenter is followed only where the parents run out. With C inside sheet S, and S
        // presented by P, a search from C tests S, then what S hosts, then P, then what P hosts.
        flow = flow->parentViewController() ? flow->parentViewController() : flow->presentingViewController();
    }
    return nullptr;
}

// The selector is sent only after the delegate is known to answer it, so a missing application,
// delegate or method gives null.
Ref<OBObject> flNewApplicationTransaction(std::string_view selector) {
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSendBoxed(delegate, sel).object() : nullptr;
}

Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID) {
    static const OBSel current = obSel("minifiedPresenterAssetCurrentPresenterForAssetID:");
    // Asking for the selector as well as the protocol makes the search pass over a flow that
    // adopts the protocol without answering, and lets the send below go unchecked.
    OBObject* flow = flAncestorFlowControllerConformingToProtocol(from, "FLMinifiedPresenting",
                                                                          "minifiedPresenterAssetCurrentPresenterForAssetID:");
    if (!flow) return nullptr;
    Ref<OBObject> presenter = obSendBoxed(flow, current, {OBValue(assetID)}).object();
    if (!presenter || !obRespondsToSelector(presenter.get(), obSel("minifiedAssetPresenterMinifiedController"))) return nullptr;
    Ref<OBObject> mini = obSendBoxed(presenter.get(), obSel("minifiedAssetPresenterMinifiedController")).object();
    static const OBSel conforming = obSel("minifiedControllerStateConforminigToProtocol:");
    if (!mini || !obRespondsToSelector(mini.get(), conforming)) return nullptr;
    return obSendBoxed(mini.get(), conforming, {OBValue("DXAssetAudiobookStatus")}).object();
}
