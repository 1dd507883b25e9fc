#pragma once
// The state of one navigation-document read: the package state, the chapter
// being filled (its container node and table-of-contents tile), the NCX additions,
// the content nodes of the current chapter by package path, detached nodes of an
// update by GUID, and the head's metadata.

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/textbook/PFQWPackageState.h"
#include "platform/core/OBValue.h"

#include <map>
#include <string>

class HXModelContainerNode;
class HXModelContentNode;
class HXTOCTileModel;
class OBRegistry;

class PFQWNavigationState : public PFXXmlStreamReaderState {
public:
    // "initWithEntry:inArchive:"
    static Ref<PFQWNavigationState> makeWithEntry_inArchive(std::string_view entry, Ref<PFXEntryArchive> archive);
    ~PFQWNavigationState() override;

    void setContentNode_forEntry(Ref<HXModelContentNode> node, const std::string& entry);
    HXModelContentNode* contentNodeForEntry(const std::string& entry) const;
    void clearNodesByEntry();
    void addContentNodeToCache(Ref<HXModelContentNode> node);
    HXModelContentNode* contentNodeForNodeGUID(const std::string& guid) const;
    void setMetadataContents_forName(const std::optional<std::string>& contents, const std::optional<std::string>& name);
    // "additionalPropertiesForNavPointId:": the additions' "navMap" entry of the id (none when not a dictionary).
    OBValue additionalPropertiesForNavPointId(const std::string& identifier) const;

    PFQWPackageState* packageState() const noexcept { return _packageState.get(); }
    void setPackageState(Ref<PFQWPackageState> state) { _packageState = std::move(state); }
    HXModelContainerNode* currentContainerNode() const noexcept { return _currentContainerNode.get(); }
    void setCurrentContainerNode(Ref<HXModelContainerNode> node);
    HXTOCTileModel* currentTocTile() const noexcept { return _currentTocTile.get(); }
    void setCurrentTocTile(Ref<HXTOCTileModel> tile);
    const OBValue& ncxAdditions() const noexcept { return _ncxAdditions; }
    void setNcxAdditions(OBValue additions) { _ncxAdditions = std::move(additions); }
    const std::map<std::string, std::string>& metadataDict() const noexcept { return _metadata; }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::string& subtitle() const noexcept { return _subtitle; }
    void setSubtitle(std::string subtitle) { _subtitle = std::move(subtitle); }

    static void obRegister(OBRegistry&);

private:
    PFQWNavigationState();
    Ref<PFQWPackageState> _packageState;
    Ref<HXModelContainerNode> _currentContainerNode;
    Ref<HXTOCTileModel> _currentTocTile;
    OBValue _ncxAdditions;
    std::map<std::string, Ref<HXModelContentNode>> _nodesByGuid;
    std::map<std::string, Ref<HXModelContentNode>> _nodesByAbsoluteEntry;
    std::map<std::string, std::string> _metadata;
    std::string _title, _subtitle;
};
