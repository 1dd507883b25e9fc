#pragma once
// Resolves the book's model links into anchors the navigator moves to: the
// node a package path names (a container through its first content node),
// printed-page and chapter links of the app scheme, figure links by their
// reference key, and links into one content node through a content link
// resolver. Printed pages come from its display page number map, built when
// pagination results are valid; until then page links resolve to none.

#include "app/textbook/model/HXDisplayPageNumberMap.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBURL.h"
#include "app/textbook/model/HXModelNode.h"
#include "app/textbook/model/HXPresentationType.h"

#include <map>
#include <optional>
#include <string>

class HXDocumentRoot;
class HXModelContentNode;
class OBRegistry;

class HXDocumentLinkResolver : public OBObject {
public:
    // "initWithDocumentRoot:": the root is not held (it owns the resolver).
    static Ref<HXDocumentLinkResolver> makeWithDocumentRoot(HXDocumentRoot* root);

    void updatePaginationResults();
    void invalidatePaginationResults();
    const std::map<std::string, Ref<HXModelNode>>& pathToNodeIndex();
    Ref<HXModelNode> nodeFromLink(HXModelLink* link);
    Ref<HXModelContentNode> contentNodeFromLink(HXModelLink* link);
    Ref<HXModelLink> absoluteLink_withContentNode(HXModelLink* link, HXModelContentNode* node);
    Ref<OBObject> anchorFromAbsoluteLink_presentationType(HXModelLink* link, HXPresentationType* type);
    Ref<OBObject> anchorFromCustomLink_presentationType(HXModelLink* link, HXPresentationType* type);
    uint64_t absolutePageNumberFromCustomLink_presentationType(HXModelLink* link, HXPresentationType* type);
    HXDisplayPageNumberMap* displayPageNumberMap() const noexcept { return _displayPageNumberMap.get(); }
    void setDisplayPageNumberMap(Ref<HXDisplayPageNumberMap> map) { _displayPageNumberMap = std::move(map); }
    // The table of contents' link for a chapter or chapter-GUID link; none when no entry with a link matches.
    Ref<HXModelLink> p_modelLinkFromChapterLink(HXModelLink* link);

    static void obRegister(OBRegistry&);

private:
    explicit HXDocumentLinkResolver(HXDocumentRoot* root);
    Ref<OBObject> pageAnchorForLabel(const std::string& label, HXPresentationType* type);
    Ref<OBObject> chapterAnchor(HXModelLink* link, HXPresentationType* type);
    Ref<OBObject> resolveInContentNode(HXModelLink* link, HXPresentationType* type);

    HXDocumentRoot* _documentRoot;  // not held: the root owns the resolver
    std::optional<std::map<std::string, Ref<HXModelNode>>> _pathIndex;
    Ref<HXDisplayPageNumberMap> _displayPageNumberMap = HXDisplayPageNumberMap::make();
};
