#pragma once
// A node of an open textbook's structure: containers group nodes, content nodes
// are the leaves. Every node has a stable GUID, a title and a parent, keeps one
// page count per presentation (flow, paginated) and converts page indexes
// between its own numbering and the book's. The document root drives it through
// the document-object lifecycle.

#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class HXDocumentRoot;
class HXModelContainerNode;
class HXModelContentNode;
class HXModelLink;
class OBRegistry;

enum HXModelNodeLifecycleState : int32_t {
    HXModelNodeLifecycleStateInitial = 0,
    HXModelNodeLifecycleStateAdding = 1,
    HXModelNodeLifecycleStateAdded = 2,
    HXModelNodeLifecycleStateRemoving = 3,
    HXModelNodeLifecycleStateRemoved = 4,
};

class HXModelNode : public RVPObject, public RVKDocumentObject {
public:
    HXModelNodeLifecycleState state() const noexcept { return _state; }
    void setState(HXModelNodeLifecycleState state);
    const std::string& nodeGUID() const noexcept { return _nodeGUID; }
    void setNodeGUID(std::string guid);
    const std::string& objGUID() const noexcept { return _nodeGUID; }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title);
    bool includeInTOC() const noexcept { return _includeInTOC; }
    void setIncludeInTOC(bool include);
    HXModelContainerNode* parent() const;
    void setParent(HXModelContainerNode* parent);  // not retained
    HXPresentationType* paginatedPresentationType() const noexcept { return _paginatedPresentationType.get(); }

    bool isRoot() const { return parent() == nullptr; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    Ref<HXModelNode> nextSibling() const;
    Ref<HXModelNode> previousSibling() const;
    virtual bool isContainer() const { return false; }

    // Counts may be the not-found index (not yet paginated).
    virtual uint64_t pageCountForPresentationType(HXPresentationType* type);
    void setPageCount_forPresentationType(uint64_t count, HXPresentationType* type);
    virtual Ref<OBObject> pageAtRelativeIndex_forPresentationType(uint64_t index, HXPresentationType* type);
    virtual Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                                       HXPresentationType* type);

    uint64_t precedingPageCountForPresentationType(HXPresentationType* type);
    OBRange absolutePageRangeForPresentationType(HXPresentationType* type);
    uint64_t relativePageIndexForAbsolutePageIndex_forPresentationType(uint64_t absolute, HXPresentationType* type);
    uint64_t relativePageIndexForAbsolutePageIndex(uint64_t absolute);
    uint64_t absolutePageIndexForRelativePageIndex_forPresentationType(uint64_t relative, HXPresentationType* type);
    uint64_t absolutePageIndexForRelativePageIndex(uint64_t relative);

    virtual void addMappingFromGUIDToNodeToDictionary(std::map<std::string, Ref<HXModelNode>>& map);
    Ref<HXModelLink> modelLinkWithFragment(const std::string* fragment);
    virtual std::string pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                             HXPresentationType* type);
    // The rule without a content node's display numbers.
    std::string defaultPageNumberString(uint64_t absolute, HXPresentationType* type);
    virtual std::string majorSnippet() { return {}; }
    virtual std::string minorSnippet() { return {}; }
    virtual bool hasFlushableContent() { return false; }
    virtual void checkDebug() {}
    // The package path of the node's document; containers have none.
    virtual std::string orivanePubRelativePath() const { return {}; }

    void willBeAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void wasAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) override;
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root) override;
    virtual void enterAddingState(HXDocumentRoot* root);
    virtual void enterAddedState(HXDocumentRoot* root);
    virtual void enterRemovingState(HXDocumentRoot* root);
    virtual void enterRemovedState(HXDocumentRoot* root);

    static void obRegister(OBRegistry&);

protected:
    // "initWithTitle:includeInTOC:context:"
    HXModelNode(std::string title, bool includeInTOC, RVPObjectContext* context);
    // The count stored for the type, the not-found index when none is.
    uint64_t storedPageCount(HXPresentationType* type) const;
    // Bumped by every change of a page count or a child list anywhere, so containers know
    // when the counts they keep are no longer good.
    static uint64_t pageCountGeneration();
    static void notePageCountsChanged();

private:
    // Whether the state is one of the two a step starts from; reported when not.
    bool step(HXModelNodeLifecycleState from1, HXModelNodeLifecycleState from2, const char* method, const char* message);
    bool enterState(HXDocumentRoot* root, HXModelNodeLifecycleState state, const char* method);
    void storePageCount(uint64_t count, HXPresentationType* type);

    HXModelNodeLifecycleState _state = HXModelNodeLifecycleStateInitial;
    std::string _nodeGUID;
    std::string _title;
    bool _includeInTOC = false;
    Weak<HXModelContainerNode> _parent;
    // One count per presentation name; room for flow and paginated. Pagination sets counts on its
    // own thread while the main thread reads them.
    mutable std::mutex _pageCountsLock;
    std::vector<std::pair<Ref<HXPresentationType>, uint64_t>> _pageCounts;
    Ref<HXPresentationType> _paginatedPresentationType;
};
