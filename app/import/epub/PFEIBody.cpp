/*
 * Builds the flow page of a body at its start and marks it at its end. The start runs the generic
 * body, then creates the page and its text box from the margins and column style PFQWFlowInfo
 * gives, registers the body storage under the node's GUID and records the CFI path. The page goes
 * into the state's flow body, where the end looks it up again and counts it.
 */
#include "app/import/epub/PFEIBody.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/epub/PFEIReaderState.h"
#include "app/import/textbook/PFQWFlowInfo.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"

#include <algorithm>

OB_REGISTERS(PFEIBody);

Ref<RVWPColumnStyle> PFEIBody::_columnStyleWithReaderState(PFEIReaderState* state) {
    return PFQWFlowInfo::flowColumnStyle(state->rvpContext());
}

Ref<PFSPropertySet> PFEIBody::_propertySetForFlowBodyWithStyleCache(PFEIReaderState* state) {
    return PFQWFlowInfo::htmlBodyPropertySet(state->orientationState());
}

// Without a flow body nothing is created, and the start still goes on to the CFI path.
void PFEIBody::_createNodeContentsWithState(PFEIReaderState* state) {
    RVPObjectContext* context = state->rvpContext();
    HXModelContentNodeBody* body = state->flowBody();
    if (!body) return;
    Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(context);
    // The height starts at 0 for the page and the box alike, since both are set to autosize.
    page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, {GFFloat(kFlowPageWidth), 0}));
    page->setAutosizes(true);
    const Ref<PFSPropertySet> properties = _propertySetForFlowBodyWithStyleCache(state);
    const PFQWFlowInfo::Insets insets = PFQWFlowInfo::marginInsets(properties.get(), state);
    // Left and right insets come off the page width: with a left inset of 40 and a right one of
    // 20, 768 - 40 - 20 = 708. Insets wider than the page give 0, not a negative width.
    const double width = std::max(0.0, kFlowPageWidth - insets.left - insets.right);
    Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(insets.left), GFFloat(insets.top)},
                                                              {GFFloat(width), 0}));
    box->setAutosizes(true);
    box->setColumnStyle(_columnStyleWithReaderState(state));
    page->addBodyBoxInfo_insertContext(box);
    // Drawables are added in z-order, the box before the storage; without a body storage the page
    // holds just the box.
    page->drawablesZOrder()->addDrawable(box);
    if (RVWPStorage* storage = state->orientationState()->bodyStorage())
        page->drawablesZOrder()->addDrawable(Ref<RVWPStorage>(storage));
    body->addPageInfo(page);
}

bool PFEIBody::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    if (!state || !PFXBody::mapStartElementWithState(state)) return false;
    _createNodeContentsWithState(state);
    PFXHtmlEntryMediaState* media = state->currentHtmlStackEntry()->currentEntryMediaState();
    // A missing storage or an empty GUID skips the registration without failing the start.
    if (HXModelContentNodeBody* body = state->flowBody(); body && media->storage() && !state->nodeGUID().empty())
        body->setNodeUniqueID_forInfo(state->nodeGUID(), media->storage());
    state->setCfiPathForCurrentStorage();
    return true;
}

void PFEIBody::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    // The generic end runs whatever the state's class; the page check needs a PFEIReaderState with
    // a flow body.
    PFXBody::mapEndElementWithState(streamState);
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    HXModelContentNodeBody* body = state ? state->flowBody() : nullptr;
    if (!body) return;
    const std::vector<Ref<HXModelPageInfo>> pages = body->pages();
    // With no page or several, the mismatch is reported and no page is marked.
    if (pages.size() != 1) {
        OB_REPORT(__func__, "Unexpected number of pages.");
        return;
    }
    if (auto* page = dynamic_cast<HXModelFlowPageInfo*>(pages.front().get())) page->setHasBodyFlow(true);
}

void PFEIBody::obRegister(OBRegistry& r) {
    r.def<PFEIBody, PFXBody>("PFEIBody").factory([] { return Ref<OBObject>(make()); });
}
