#include "app/library/booksviews/UXViewController+FLFlowControllers.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXViewController.h"

UXViewController* flAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol,
                                                              std::string_view selector) {
    const OBSel sel = selector.empty() ? OBSel() : obSel(selector);
    for (UXViewController* flow = from ? from->parentViewController() : nullptr; flow; ) {
        if (obConformsToProtocol(flow, protocol) && (selector.empty() || obRespondsToSelector(flow, sel))) return flow;
        flow = flow->parentViewController() ? flow->parentViewController() : flow->presentingViewController();
    }
    return nullptr;
}

Ref<OBObject> flNewApplicationTransaction(std::string_view selector) {
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSendBoxed(delegate, sel).object() : nullptr;
}

Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID) {
    static const OBSel current = obSel("minifiedPresenterAssetCurrentPresenterForAssetID:");
    UXViewController* flow = flAncestorFlowControllerConformingToProtocol(from, "FLMinifiedPresenting",
                                                                          "minifiedPresenterAssetCurrentPresenterForAssetID:");
    if (!flow) return nullptr;
    Ref<OBObject> presenter = obSendBoxed(flow, current, {OBValue(assetID)}).object();
    if (!presenter || !obRespondsToSelector(presenter.get(), obSel("minifiedAssetPresenterMinifiedController"))) return nullptr;
    Ref<OBObject> mini = obSendBoxed(presenter.get(), obSel("minifiedAssetPresenterMinifiedController")).object();
    static const OBSel conforming = obSel("minifiedControllerStateConforminigToProtocol:");
    if (!mini || !obRespondsToSelector(mini.get(), conforming)) return nullptr;
    return obSendBoxed(mini.get(), conforming, {OBValue("DXAssetAudiobookStatus")}).object();
}
