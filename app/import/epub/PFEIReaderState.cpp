/*
 * Holds what one document read needs beyond the generic state: the orientation state of the flow
 * body, the open reference anchor and a widget count. Ids and CFI paths are passed on to the flow
 * body, which is reached through the orientation state. The factory method has to finish both
 * setup steps before the state is used, since the body is null until then.
 */
#include "app/import/epub/PFEIReaderState.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFEIReaderState);

Ref<PFEIReaderState> PFEIReaderState::makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                           Ref<HXModelContentNodeBody> flowBody,
                                                           Ref<PFXEntryArchive> archive, std::string_view entry) {
    auto state = adopt(new PFEIReaderState());
    // Must come before the orientation state is made, because the next statement asks this state
    // for its context.
    state->setUpWithDocumentRoot(root, node, entry, std::move(archive));
    // The orientation state gets a plain pointer back to this state, which in turn holds it by a
    // counted reference.
    state->_orientationState = PFQWDocOrientationState::makeWithContentNodeBody(
        std::move(flowBody), HXPresentationType::flowPresentationTypeInContext(state->rvpContext()), state.get());
    return state;
}

// The class is looked up by its registered name, so this file does not need its header.
OBClass* PFEIReaderState::drawablePlacementClass() const { return obClassNamed("PFEIDrawablePlacement"); }

std::string PFEIReaderState::uniqueIdForInfo(const OBObject* info) const {
    HXModelContentNodeBody* body = flowBody();
    // An empty string is the answer when there is no flow body to ask.
    return body ? body->nodeUniqueIDForInfo(info) : std::string();
}

std::string PFEIReaderState::setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info,
                                                                           const char* postfix,
                                                                           const PFXXmlStackEntry* entry) {
    return setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(info, flowBody(), postfix, entry);
}

void PFEIReaderState::setUniqueIdForTableCellStorage_withInfoId(const Ref<OBObject>& storage,
                                                                const std::string& identifier) {
    HXModelContentNodeBody* body = flowBody();
    // Without a body, a storage or an identifier there is nothing to register, and the call does
    // nothing.
    if (!body || !storage || identifier.empty()) return;
    if (body->infoForNodeUniqueID(identifier)) OB_REPORT(__func__, "Info already registered.");
    body->setNodeUniqueID_forInfo(identifier, storage);
}

void PFEIReaderState::p_setCfiPathForInfo_childIndex_fromStackEntry(const Ref<OBObject>& info, unsigned childIndex,
                                                                    const PFXXmlStackEntry* entry) {
    setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, childIndex, flowBody(), entry);
}

void PFEIReaderState::setCfiPathForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) {
    p_setCfiPathForInfo_childIndex_fromStackEntry(info, 0, entry);
}

RVWPStorage* PFEIReaderState::currentAnchorableStorage() const {
    PFXHtmlStackEntry* entry = currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    RVWPStorage* storage = media ? media->storage().get() : nullptr;
    // A storage made in another context, such as scratch text, yields null, and the two callers
    // below then set no path.
    return storage && storage->context() == rvpContext() ? storage : nullptr;
}

void PFEIReaderState::setCfiPathForCurrentStorage() {
    if (RVWPStorage* storage = currentAnchorableStorage())
        p_setCfiPathForInfo_childIndex_fromStackEntry(Ref<OBObject>(storage), 0, currentHtmlStackEntry());
}

void PFEIReaderState::setCfiPathForTextRun(unsigned index) {
    // The index tells runs of the same storage apart; setCfiPathForCurrentStorage uses 0 for the
    // storage as a whole.
    if (RVWPStorage* storage = currentAnchorableStorage())
        p_setCfiPathForInfo_childIndex_fromStackEntry(Ref<OBObject>(storage), index, currentHtmlStackEntry());
}

void PFEIReaderState::setReferenceAnchorID(const char* identifier) {
    // The flag separates "no id" from an empty id, since both leave the string empty.
    _hasReferenceAnchorID = identifier != nullptr;
    _referenceAnchorID = identifier ? identifier : "";
}

bool PFEIReaderState::countWidget() {
    // The test is for equality so that the message comes once. Calls 1 to 10000 return true; call
    // 10001 finds the count at 10000, logs and returns false; call 10002 finds 10001 and returns
    // false silently.
    if (_widgets == kMaximumWidgets) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
        log->info("The document %s has more than %llu widgets: the rest are skipped", entryURI(),
                  static_cast<unsigned long long>(kMaximumWidgets));
    }
    // The count goes on rising past the limit; holding it at the limit would log again for each
    // further widget.
    return ++_widgets <= kMaximumWidgets;
}

void PFEIReaderState::obRegister(OBRegistry& r) {
    using C = PFEIReaderState;
    // No factory is registered, as a state is of use only after makeWithDocumentRoot has set it
    // up. The widget count and the flag for the anchor id are not exposed to the registry.
    r.def<C, PFXHtmlReaderState>("PFEIReaderState")
        .factory(nullptr)
        .ivar("_orientationState", &C::_orientationState)
        .ivar("_referenceAnchorStartIndex", &C::_referenceAnchorStartIndex)
        .ivar("_referenceAnchorID", &C::_referenceAnchorID)
        .exposed("drawablePlacementClass", &C::drawablePlacementClass)
        .exposed("currentHtmlDocMediaState", &C::currentHtmlDocMediaState)
        .exposed("orientationState", &C::orientationState)
        .property("referenceAnchorStartIndex", &C::referenceAnchorStartIndex, &C::setReferenceAnchorStartIndex);
}
