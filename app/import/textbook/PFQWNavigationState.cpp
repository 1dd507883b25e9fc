/*
 * Holds what a navigation parse needs to remember between elements: the current container and
 * tile, the metadata pairs, the per-navPoint settings, and two separate indexes of content nodes,
 * one by document entry and one by GUID. Both indexes hold references, while their lookups hand
 * back borrowed pointers, null when nothing is found.
 */
#include "app/import/textbook/PFQWNavigationState.h"

#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWNavigationState);

PFQWNavigationState::PFQWNavigationState() = default;
PFQWNavigationState::~PFQWNavigationState() = default;

Ref<PFQWNavigationState> PFQWNavigationState::makeWithEntry_inArchive(std::string_view entry, Ref<PFXEntryArchive> archive) {
    Ref<PFQWNavigationState> state = adopt(new PFQWNavigationState());
    state->openEntry(entry, std::move(archive));
    return state;
}

// A second node for the same entry replaces the first. The string is matched exactly, so callers
// must store and look up the same form of the path.
void PFQWNavigationState::setContentNode_forEntry(Ref<HXModelContentNode> node, const std::string& entry) {
    _nodesByAbsoluteEntry[entry] = std::move(node);
}

HXModelContentNode* PFQWNavigationState::contentNodeForEntry(const std::string& entry) const {
    auto found = _nodesByAbsoluteEntry.find(entry);
    return found == _nodesByAbsoluteEntry.end() ? nullptr : found->second.get();
}

// The GUID index is untouched, so nodes cached there can still be found afterwards.
void PFQWNavigationState::clearNodesByEntry() { _nodesByAbsoluteEntry.clear(); }

void PFQWNavigationState::addContentNodeToCache(Ref<HXModelContentNode> node) {
    // The null test must come first because the key is read from the node itself; a later node
    // with the same GUID takes the slot.
    if (node) _nodesByGuid[node->nodeGUID()] = node;
}

HXModelContentNode* PFQWNavigationState::contentNodeForNodeGUID(const std::string& guid) const {
    auto found = _nodesByGuid.find(guid);
    return found == _nodesByGuid.end() ? nullptr : found->second.get();
}

void PFQWNavigationState::setMetadataContents_forName(const std::optional<std::string>& contents,
                                                      const std::optional<std::string>& name) {
    // Both must be present, but an empty string counts as present; a repeated name keeps its last
    // contents.
    if (contents && name) _metadata[*name] = *contents;
}

OBValue PFQWNavigationState::additionalPropertiesForNavPointId(const std::string& identifier) const {
    const OBValue& navMap = _ncxAdditions.isDictionary() ? _ncxAdditions["navMap"] : _ncxAdditions;
    // Additions that are not a dictionary end here too, giving the same empty value as an
    // identifier whose setting is, say, a string.
    if (!navMap.isDictionary()) return OBValue();
    const OBValue& settings = navMap[identifier];
    return settings.isDictionary() ? settings : OBValue();
}

void PFQWNavigationState::setCurrentContainerNode(Ref<HXModelContainerNode> node) { _currentContainerNode = std::move(node); }
void PFQWNavigationState::setCurrentTocTile(Ref<HXTOCTileModel> tile) { _currentTocTile = std::move(tile); }

void PFQWNavigationState::obRegister(OBRegistry& r) {
    r.def<PFQWNavigationState, PFXXmlStreamReaderState>("PFQWNavigationState")
        .ivar("mTitle", &PFQWNavigationState::_title)
        .ivar("mSubtitle", &PFQWNavigationState::_subtitle)
        .exposed("title", &PFQWNavigationState::title)
        .factory(nullptr);
}
