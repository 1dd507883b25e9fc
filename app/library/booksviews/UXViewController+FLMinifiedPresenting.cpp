/*
 * Finds a book's audiobook status by climbing parent controllers only, then asking the one found
 * for the presenter, its mini controller and that controller's state.
 */
#include "app/library/booksviews/UXViewController+FLMinifiedPresenting.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

Ref<OBObject> flAudiobookStatusForAssetID(UXViewController* from, const std::string& assetID) {
    static const OBSel current = obSel("minifiedPresenterAssetCurrentPresenterForAssetID:");
    UXViewController* flow = from ? from->parentViewController() : nullptr;
    // Both tests stand in the loop condition, so a parent that adopts the protocol but does not
    // answer the selector is passed over and the climb goes on.
    while (flow && !(obConformsToProtocol(flow, "FLMinifiedPresenting") && obRespondsToSelector(flow, current)))
        flow = flow->parentViewController();
    if (!flow) return nullptr;
    Ref<OBObject> presenter = obSendBoxed(flow, current, {OBValue(assetID)}).object();
    if (!presenter || !obRespondsToSelector(presenter.get(), obSel("minifiedAssetPresenterMinifiedController"))) return nullptr;
    Ref<OBObject> mini = obSendBoxed(presenter.get(), obSel("minifiedAssetPresenterMinifiedController")).object();
    // Selectors are matched by their exact text, so this spelling has to stay the same as the
    // responder's.
    static const OBSel conforming = obSel("minifiedControllerStateConforminigToProtocol:");
    if (!mini || !obRespondsToSelector(mini.get(), conforming)) return nullptr;
    return obSendBoxed(mini.get(), conforming, {OBValue("DXAssetAudiobookStatus")}).object();
}
