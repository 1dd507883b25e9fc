/*
 * Holds what one read of a content document shares between its two layouts: a state for each,
 * which of them is current, the line hints, and the reference anchors still being built. Readers
 * call setFlowAsCurrent or setPaginatedAsCurrent and then work through the "current" methods, so a
 * call made before the switch acts on the wrong layout. Each open element has a PFQWStackEntry
 * that records per layout whether it is processed. Storages get their hint collectors on demand,
 * and processHints runs these once the storages have been gathered. Ids and CFI paths go into the
 * node body of the current layout.
 */
#include "app/import/textbook/PFQWContentState.h"

#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWContentState);

// Builds the state with one layout state per body. Neither layout is made current here; a caller
// picks one before using the current-layout methods.
Ref<PFQWContentState> PFQWContentState::makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                             Ref<HXModelContentNodeBody> flowBody,
                                                             Ref<HXModelContentNodeBody> paginatedBody,
                                                             Ref<PFXEntryArchive> archive, std::string_view entry) {
    auto state = adopt(new PFQWContentState());
    // Must precede the layout states, because the presentation types are looked up in the context
    // that this state now provides.
    state->setUpWithDocumentRoot(root, node, entry, std::move(archive));
    RVPObjectContext* context = state->rvpContext();
    state->_flowState = PFQWDocOrientationState::makeWithContentNodeBody(
        std::move(flowBody), HXPresentationType::flowPresentationTypeInContext(context), state.get());
    state->_paginatedState = PFQWDocOrientationState::makeWithContentNodeBody(
        std::move(paginatedBody), HXPresentationType::paginatedPresentationTypeInContext(context), state.get());
    return state;
}

OBClass* PFQWContentState::drawablePlacementClass() const { return obClassNamed("PFQWDrawablePlacement"); }

// A dual reader holds a subreader for each layout, so the answer changes with the current layout.
// Other readers stand for themselves, and a null entry gives null.
PFXElementReader* PFQWContentState::readerForCurrentMediaStateWithStackEntry(const PFXXmlStackEntry* entry) const {
    PFXElementReader* reader = entry ? entry->reader() : nullptr;
    if (auto* dual = dynamic_cast<PFQWDualReader*>(reader)) return dual->currentSubreaderWithState(this);
    return reader;
}

// Parsed collections are kept by URL, so a later call gets the same object and may pass no data. A
// failure is not stored: a call with null or unreadable data returns null, and a later call can
// try again. The map owns the result.
RVWPLineHintCollection* PFQWContentState::hintCollectionWithUrl_data(const std::string& url, const OBData* data) {
    auto found = _hints.find(url);
    if (found != _hints.end()) return found->second.get();
    Ref<RVWPLineHintCollection> made = data ? rvwp_lineHintCollectionWithOrivanePubData(*data, rvpContext()) : nullptr;
    if (!made) return nullptr;
    return _hints.emplace(url, std::move(made)).first->second.get();
}

OBObject* PFQWContentState::hintCollectorForStorage(RVWPStorage* storage) { return hintCollectorOfStorage(storage); }

PFQWHintCollector* PFQWContentState::hintCollectorOfStorage(RVWPStorage* storage) {
    if (!storage) return nullptr;
    // The lookup inserts an empty slot for a new storage, and the reference lets it be filled in
    // place.
    Ref<PFQWHintCollector>& collector = _hintCollectors[storage];
    if (!collector) {
        collector = PFQWHintCollector::makeWithStorage(Ref<RVWPStorage>(storage));
        // The list holds plain pointers to collectors that the map owns; it exists to remember the
        // order of creation. Removing a collector from the map would have to remove it here too.
        _hintCollectorOrder.push_back(collector.get());
    }
    return collector.get();
}

// Unlike hintCollectorOfStorage, this does not create a collector, so asking leaves the processing
// order unchanged.
PFQWHintCollector* PFQWContentState::existingHintCollectorOfStorage(const RVWPStorage* storage) const {
    auto found = _hintCollectors.find(storage);
    return found == _hintCollectors.end() ? nullptr : found->second.get();
}

void PFQWContentState::processHints() {
    // Runs in the order in which the storages first asked for a collector, not in the order of the
    // map's keys.
    for (PFQWHintCollector* collector : _hintCollectorOrder) collector->processHintCollections();
}

// An empty string means that no anchor is open in this layout, which is why an empty identifier
// clears the entry in the setter.
std::string PFQWContentState::currentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout) const {
    auto found = _currentReferenceAnchors.find(layout);
    return found == _currentReferenceAnchors.end() ? std::string() : found->second.second;
}

void PFQWContentState::setCurrentReferenceAnchor_forEntryOrientation(const std::string& identifier,
                                                                     PFXHtmlEntryMediaState* layout) {
    if (!layout) return;
    // The value holds a reference to the layout as well as the identifier. That keeps the layout
    // alive while its address is the key, so a new object cannot take the same address and inherit
    // the anchor.
    if (identifier.empty())
        _currentReferenceAnchors.erase(layout);
    else
        _currentReferenceAnchors[layout] = {Ref<PFXHtmlEntryMediaState>(layout), identifier};
}

// Position 0 is a valid start, so absence is reported as kNotFound.
uint64_t PFQWContentState::referenceAnchorStartForEntryOrientation(PFXHtmlEntryMediaState* layout) const {
    auto found = _referenceAnchorStarts.find(layout);
    return found == _referenceAnchorStarts.end() ? PFXHtmlDocMediaState::kNotFound : found->second.second;
}

void PFQWContentState::setReferenceAnchorStart_forEntryOrientation(uint64_t start, PFXHtmlEntryMediaState* layout) {
    // Keeps the layout alive for the same reason as the identifier map. A later start for the same
    // layout replaces the earlier one.
    if (layout) _referenceAnchorStarts[layout] = {Ref<PFXHtmlEntryMediaState>(layout), start};
}

void PFQWContentState::setUniqueIdForTableCellStorage_withInfoId(const Ref<OBObject>& storage, const std::string& identifier) {
    HXModelContentNodeBody* body = currentBody();
    if (!body || !storage || identifier.empty()) return;
    // A duplicate is reported but does not stop the registration that follows.
    if (body->infoForNodeUniqueID(identifier)) OB_REPORT(__func__, "Info already registered.");
    body->setNodeUniqueID_forInfo(identifier, storage);
}

void PFQWContentState::popReader() {
    // Progress is reported before the pop and only near the top of the stack, so closing a deeply
    // nested element costs no report. Without a stream there is no position to give.
    if (stackDepth() <= 4 && streamAPI()) PFQWContentDocument::reportProgress(double(xmlTextReaderByteConsumed(streamAPI())));
    PFXHtmlReaderState::popReader();
}

PFQWStackEntry* PFQWContentState::currentStackEntry() const {
    // Null when there is no current entry or it is of another class; the callers below check for
    // this.
    return dynamic_cast<PFQWStackEntry*>(currentXmlStackEntry());
}

// Switches first and answers second: the layout becomes current even when the result is false.
// False means that the element on top of the stack is not processed in this layout, or that there
// is no element yet.
bool PFQWContentState::setPaginatedAsCurrent() {
    _current = _paginatedState.get();
    PFQWStackEntry* entry = currentStackEntry();
    return entry && entry->paginatedState()->processOrientation();
}

bool PFQWContentState::setFlowAsCurrent() {
    _current = _flowState.get();
    PFQWStackEntry* entry = currentStackEntry();
    return entry && entry->flowState()->processOrientation();
}

// Index 0 is paginated and 1 is flow, the reverse of the order in which text is read. Another
// index leaves the current layout as it was.
void PFQWContentState::switchToOrientation(unsigned index) {
    if (index == 0) setPaginatedAsCurrent();
    if (index == 1) setFlowAsCurrent();
}

std::string PFQWContentState::uniqueIdForInfo(const OBObject* info) const {
    HXModelContentNodeBody* body = currentBody();
    return body ? body->nodeUniqueIDForInfo(info) : std::string();
}

std::string PFQWContentState::setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info,
                                                                            const char* postfix,
                                                                            const PFXXmlStackEntry* entry) {
    return setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(info, currentBody(), postfix, entry);
}

PFXHtmlEntryMediaState* PFQWContentState::currentEntryState() const {
    PFQWStackEntry* entry = currentStackEntry();
    PFXHtmlEntryMediaState* state = entry ? entry->currentEntryOrientationState() : nullptr;
    // Text kept off the body (a title in the scratch storage) has no place a CFI could name.
    if (!state || (_current && state->storage().get() == _current->scratchStorageIfMade())) return nullptr;
    return state;
}

void PFQWContentState::setCfiPathForCurrentStorage() {
    if (PFXHtmlEntryMediaState* state = currentEntryState())
        setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(state->storage(), 0, currentBody(), currentStackEntry());
}

void PFQWContentState::setCfiPathForTextRun(unsigned index) {
    if (index <= 1) return;  // the element's own anchor covers its first run
    // A run at index 3, for instance, gets a path of its own in the current layout's body, while
    // indexes 0 and 1 return above.
    if (PFXHtmlEntryMediaState* state = currentEntryState())
        setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(state->storage(), index, currentBody(), currentStackEntry());
}

void PFQWContentState::setCfiPathForInfo_fromStackEntry(const Ref<OBObject>& info, const PFXXmlStackEntry* entry) {
    setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 0, currentBody(), entry);
}

// Every element opened through this state gets the dual-layout entry, which is what lets
// currentStackEntry cast successfully and the layout switches read their flags.
Ref<PFXXmlStackEntry> PFQWContentState::newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                      Ref<PFXXmlStackEntry> parent, std::string cfiPath) {
    return PFQWStackEntry::createFromReader(std::move(reader), info, std::move(parent), std::move(cfiPath), this);
}

void PFQWContentState::obRegister(OBRegistry& r) {
    // The exposed names let code that knows the state only as a generic object ask which layout is
    // current or start the hint processing. States are made by makeWithDocumentRoot, so no factory
    // is registered.
    r.def<PFQWContentState, PFXHtmlReaderState>("PFQWContentState")
        .ivar("mFlowHeader", &PFQWContentState::_flowHeader)
        .exposed("paginatedIsCurrent", &PFQWContentState::paginatedIsCurrent)
        .exposed("flowIsCurrent", &PFQWContentState::flowIsCurrent)
        .exposed("processHints", &PFQWContentState::processHints)
        .factory(nullptr);
}
