#pragma once
// A node that groups others in reading order: the root of the book and its
// divisions. Its page count is the sum of its children's; page lookups descend
// to the child that holds the page. Walks are iterative, so a deeply nested
// package cannot overflow the stack.

#include "app/textbook/model/HXModelNode.h"

#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/core/OBURL.h"

class HXModelContainerNode : public HXModelNode {
public:
    // "initWithTitle:includeInTOC:context:"
    static Ref<HXModelContainerNode> makeWithTitle_includeInTOC_context(std::string title, bool includeInTOC,
                                                                        RVPObjectContext* context);

    const std::vector<Ref<HXModelNode>>& children() const noexcept { return _children; }
    void setChildren(std::vector<Ref<HXModelNode>> children);  // sends willModify
    std::vector<Ref<HXModelNode>> childNodes() const { return _children; }
    bool isContainer() const override { return true; }
    std::string orivanePubRelativePath() const override { return _entryPath; }
    void setOrivanePubRelativePath(std::string path) { _entryPath = std::move(path); }
    const Ref<OBURL>& packageURL() const noexcept { return _packageURL; }
    void setPackageURL(Ref<OBURL> url);

    void addNode(const Ref<HXModelNode>& node);
    void insertNode_atIndex(const Ref<HXModelNode>& node, uint64_t index);  // past the end appends
    void removeNodeAtIndex(uint64_t index);                                  // nothing outside the list
    uint64_t removeNode(HXModelNode* node);
    uint64_t count() const noexcept { return _children.size(); }
    Ref<HXModelNode> nodeAtIndex(uint64_t index) const;
    uint64_t indexOfNode(const HXModelNode* node) const;
    Ref<HXModelNode> nodeAfterNode(const HXModelNode* node) const;
    Ref<HXModelNode> nodeBeforeNode(const HXModelNode* node) const;
    Ref<HXModelContentNode> contentNodeAfterContentNode(const HXModelNode* node) const;

    uint64_t pageCountForPresentationType(HXPresentationType* type) override;
    Ref<OBObject> pageAtRelativeIndex_forPresentationType(uint64_t index, HXPresentationType* type) override;
    Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                               HXPresentationType* type) override;
    void addMappingFromGUIDToNodeToDictionary(std::map<std::string, Ref<HXModelNode>>& map) override;
    // Containers first, then their children in order; a child container gets index 0
    // at its own call. Answers whether the block stopped the walk.
    bool enumerateSubtreeUsingBlock(const std::function<void(HXModelNode*, uint64_t, bool*)>& block);
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    HXModelContainerNode(std::string title, bool includeInTOC, RVPObjectContext* context)
        : HXModelNode(std::move(title), includeInTOC, context) {}
    // The leaf holding the relative index, and the index within it; none when unknown or past the end.
    std::pair<Ref<HXModelNode>, uint64_t> leafForRelativeIndex(uint64_t index, HXPresentationType* type,
                                                               const char* method);

    struct CountCacheEntry {
        std::string name;
        uint64_t generation;
        uint64_t count;
    };
    bool cachedCount(HXPresentationType* type, uint64_t generation, uint64_t* count) const;
    void storeCount(HXPresentationType* type, uint64_t generation, uint64_t count);

    std::vector<Ref<HXModelNode>> _children;
    std::string _entryPath;
    Ref<OBURL> _packageURL;
    mutable std::mutex _countCacheLock;
    std::vector<CountCacheEntry> _countCache;  // one per presentation name
};
