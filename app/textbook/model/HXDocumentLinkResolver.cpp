/*
 * Takes a link through a node to an anchor or a page number, choosing the route by the link's
 * kind. Page links go through the label map; chapter links are first exchanged for a link from the
 * table of contents; figure links are rewritten as package links. Apart from page links, these
 * routes meet in the path index, which is built at the first lookup and then kept. The label map
 * instead follows the two pagination calls, so its answers change as pagination comes and goes. A
 * step that finds nothing ends the route with null or OBNotFound.
 */
#include "HXDocumentLinkResolver.h"

#include "app/textbook/model/HXContentLinkResolver.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXDocumentLinkResolver);

namespace {
// Text of blanks alone gives an empty string, which the figure lookup takes as no key. Once a
// first character is found a last one must exist, so the length cannot underflow: " a " has both
// at 1, giving length 1.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

Ref<HXDocumentLinkResolver> HXDocumentLinkResolver::makeWithDocumentRoot(HXDocumentRoot* root) {
    return adopt(new HXDocumentLinkResolver(root));
}

HXDocumentLinkResolver::HXDocumentLinkResolver(HXDocumentRoot* root) : _documentRoot(root) {}

void HXDocumentLinkResolver::updatePaginationResults() { _displayPageNumberMap->buildDisplayPageMapsWithDocumentRoot(_documentRoot); }
void HXDocumentLinkResolver::invalidatePaginationResults() { _displayPageNumberMap->clearDisplayPageMapsWithDocumentRoot(_documentRoot); }

// The tree is walked once and nothing here empties the index afterwards, so nodes and their paths
// must be in place before the first lookup.
const std::map<std::string, Ref<HXModelNode>>& HXDocumentLinkResolver::pathToNodeIndex() {
    if (_pathIndex) return *_pathIndex;
    // Filled in place before the root is looked at, so a book without a root node keeps an empty
    // index.
    _pathIndex.emplace();
    Ref<HXModelNode> top = _documentRoot ? _documentRoot->rootNode() : nullptr;
    const auto enter = [&](HXModelNode* node) {
        const bool listed = dynamic_cast<HXModelContainerNode*>(node) || dynamic_cast<HXModelContentNode*>(node);
        if (!listed) return;
        // Nodes without a path are left out. When two nodes share a path, the one entered later
        // replaces the earlier.
        if (std::string path = node->orivanePubRelativePath(); !path.empty()) (*_pathIndex)[path] = Ref<HXModelNode>(node);
    };
    // The walk takes in the container it starts from, so a path on the root itself can be found. A
    // root that is a single content node has no subtree to walk and is entered directly.
    if (auto* container = dynamic_cast<HXModelContainerNode*>(top.get()))
        container->enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { enter(node); });
    else if (top)
        enter(top.get());
    return *_pathIndex;
}

Ref<HXModelNode> HXDocumentLinkResolver::nodeFromLink(HXModelLink* link) {
    const std::optional<std::string> path = link ? link->docRelativePath() : std::nullopt;
    if (!path) return nullptr;
    const auto& index = pathToNodeIndex();
    auto it = index.find(*path);
    return it == index.end() ? nullptr : it->second;
}

// A content node is returned as it is; a container stands for the content node reached through
// first children only. A later sibling is not tried when the first branch ends in an empty
// container. An unknown path leaves both casts null and falls through to the null return.
Ref<HXModelContentNode> HXDocumentLinkResolver::contentNodeFromLink(HXModelLink* link) {
    Ref<HXModelNode> node = nodeFromLink(link);
    if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) return Ref<HXModelContentNode>(content);
    auto* container = dynamic_cast<HXModelContainerNode*>(node.get());
    // Down through first children that are containers: a loop, however deep the package nests.
    while (container && !container->children().empty()) {
        auto* next = dynamic_cast<HXModelContainerNode*>(container->children().front().get());
        // Stops at the last container, whose first child is then tested below as a content node.
        if (!next) break;
        container = next;
    }
    if (!container || container->children().empty()) return nullptr;
    auto* first = dynamic_cast<HXModelContentNode*>(container->children().front().get());
    return first ? Ref<HXModelContentNode>(first) : nullptr;
}

Ref<HXModelLink> HXDocumentLinkResolver::absoluteLink_withContentNode(HXModelLink* link, HXModelContentNode* node) {
    if (!link) return nullptr;
    Ref<HXModelContentNode> target(node);
    // A path in the link overrides the given node, and one that finds nothing gives null rather
    // than falling back to it. The given node serves only links without a path, such as a bare
    // fragment.
    if (std::optional<std::string> path = link->docRelativePath(); path && !path->empty()) target = contentNodeFromLink(link);
    if (!target) return nullptr;
    const std::optional<std::string> fragment = link->fragment();
    // A missing fragment is passed as a null pointer, which keeps it distinct from an empty one.
    return target->modelLinkWithFragment(fragment ? &*fragment : nullptr);
}

// The label gives a page of the whole book, which is then recounted from the content node at page
// 0. The anchor is made on that node even when the page lies in a later one: in the tests' book
// "3" is absolute page 14, past the first node's twelve pages.
Ref<OBObject> HXDocumentLinkResolver::pageAnchorForLabel(const std::string& label, HXPresentationType* type) {
    const uint64_t absolute = _displayPageNumberMap->absolutePageIndexForDisplayPageNumber(label);
    Ref<HXModelNode> top = _documentRoot ? _documentRoot->rootNode() : nullptr;
    if (absolute == OBNotFound || !top) return nullptr;
    Ref<HXModelContentNode> first = top->contentNodeForRelativePageIndex_forPresentationType(0, type);
    if (!first) return nullptr;
    const uint64_t relative = first->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type);
    if (relative == OBNotFound) return nullptr;
    return HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(first.get(), relative, type);
}

// Tiles and their entries are scanned in order, by GUID or by section identifier as the link's
// kind demands, and the first match that has a link wins.
Ref<HXModelLink> HXDocumentLinkResolver::p_modelLinkFromChapterLink(HXModelLink* link) {
    if (!link || !_documentRoot) return nullptr;
    const bool byGUID = link->isChapterGuidLink();
    const std::optional<std::string> key = byGUID ? link->chapterGuidString() : link->chapterString();
    Ref<HXTOCModel> toc = _documentRoot->tocModel();
    if (!key || !toc) return nullptr;
    for (const Ref<HXTOCTileModel>& tile : toc->tiles())
        for (const Ref<HXTOCTileModelEntry>& entry : tile->portraitEntries()) {
            if ((byGUID ? entry->nodeGUID() : entry->sectionIdentifier()) != *key) continue;
            if (entry->modelLink()) return entry->modelLink();
            // Leaves only the inner loop, so a later tile can still supply the link.
            break;  // a match without a link: the rest of this tile is passed over
        }
    return nullptr;
}

Ref<OBObject> HXDocumentLinkResolver::resolveInContentNode(HXModelLink* link, HXPresentationType* type) {
    Ref<HXModelContentNode> node = contentNodeFromLink(link);
    return node ? HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(link, node.get(), type) : nullptr;
}

// Goes straight to the content node instead of back through the dispatch by kind, so an entry
// whose own link is a chapter link is not followed again and cannot loop.
Ref<OBObject> HXDocumentLinkResolver::chapterAnchor(HXModelLink* link, HXPresentationType* type) {
    Ref<HXModelLink> chapter = p_modelLinkFromChapterLink(link);
    return chapter ? resolveInContentNode(chapter.get(), type) : nullptr;
}

// Whatever is neither a page nor a chapter link is treated as a package path.
Ref<OBObject> HXDocumentLinkResolver::anchorFromAbsoluteLink_presentationType(HXModelLink* link, HXPresentationType* type) {
    if (!link) return nullptr;
    if (link->isPageLink()) {
        const std::optional<std::string> label = link->pageNumberString();
        return label ? pageAnchorForLabel(*label, type) : nullptr;
    }
    if (link->isChapterLink() || link->isChapterGuidLink()) return chapterAnchor(link, type);
    return resolveInContentNode(link, type);
}

// Accepts only links whose target is the app's own scheme. Once page and chapter links are passed
// on, the fragment that remains is read as a figure's reference key.
Ref<OBObject> HXDocumentLinkResolver::anchorFromCustomLink_presentationType(HXModelLink* link, HXPresentationType* type) {
    if (!link || !link->targetIsFolians()) return nullptr;
    if (link->isPageLink() || link->isChapterLink() || link->isChapterGuidLink()) return anchorFromAbsoluteLink_presentationType(link, type);
    const std::optional<std::string> fragment = link->fragment();
    // Only the link's key is trimmed; the table's keys are compared as stored.
    const std::string key = fragment ? trimmed(*fragment) : std::string();
    Ref<HXTOCModel> toc = _documentRoot ? _documentRoot->tocModel() : nullptr;
    if (key.empty() || !toc) return nullptr;
    auto it = toc->figureReference().find(key);
    if (it == toc->figureReference().end()) return nullptr;
    Ref<HXModelLink> figure = HXModelLink::makeWithTarget_context("opub:///0/0/0/OPS/" + it->second, _documentRoot->context());
    return anchorFromAbsoluteLink_presentationType(figure.get(), type);
}

// Page links are answered from the label map alone, without making an anchor or using the
// presentation type. Chapter links give the first page of the node they lead to, whatever fragment
// the entry's link carries. Other kinds, figure links among them, give OBNotFound.
uint64_t HXDocumentLinkResolver::absolutePageNumberFromCustomLink_presentationType(HXModelLink* link, HXPresentationType* type) {
    if (!link) return OBNotFound;
    if (link->isPageLink()) {
        const std::optional<std::string> label = link->pageNumberString();
        return label ? _displayPageNumberMap->absolutePageIndexForDisplayPageNumber(*label) : OBNotFound;
    }
    if (!link->isChapterLink() && !link->isChapterGuidLink()) return OBNotFound;
    Ref<HXModelLink> chapter = p_modelLinkFromChapterLink(link);
    Ref<HXModelContentNode> node = chapter ? contentNodeFromLink(chapter.get()) : nullptr;
    return node ? node->absolutePageIndexForRelativePageIndex_forPresentationType(0, type) : OBNotFound;
}

// Each string is the selector its method is reached by, with one colon per argument, and is
// independent of the C++ name beside it.
void HXDocumentLinkResolver::obRegister(OBRegistry& r) {
    r.def<HXDocumentLinkResolver, OBObject>("HXDocumentLinkResolver")
        .exposed("updatePaginationResults", &HXDocumentLinkResolver::updatePaginationResults)
        .exposed("invalidatePaginationResults", &HXDocumentLinkResolver::invalidatePaginationResults)
        .exposed("nodeFromLink:", &HXDocumentLinkResolver::nodeFromLink)
        .exposed("contentNodeFromLink:", &HXDocumentLinkResolver::contentNodeFromLink)
        .exposed("absoluteLink:withContentNode:", &HXDocumentLinkResolver::absoluteLink_withContentNode)
        .exposed("anchorFromAbsoluteLink:presentationType:", &HXDocumentLinkResolver::anchorFromAbsoluteLink_presentationType)
        .exposed("anchorFromCustomLink:presentationType:", &HXDocumentLinkResolver::anchorFromCustomLink_presentationType)
        .exposed("absolutePageNumberFromCustomLink:presentationType:",
                 &HXDocumentLinkResolver::absolutePageNumberFromCustomLink_presentationType);
}
