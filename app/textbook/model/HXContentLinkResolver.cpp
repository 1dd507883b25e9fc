/*
 * Tries three ways to turn a link into an anchor and returns the first that succeeds.
 * storageAnchor serves an ordinary link with a fragment, contentNodeAnchor an ordinary link
 * without one, and pageAnchor whatever is left. Each asks belongs first, so a link into another
 * document yields null throughout. The node and presentation type are set at construction and only
 * read afterwards.
 */
#include "HXContentLinkResolver.h"

#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXContentLinkResolver);

Ref<HXContentLinkResolver> HXContentLinkResolver::contentLinkResolverWithContentNode_presentationType(HXModelContentNode* node,
                                                                                                     HXPresentationType* type) {
    return adopt(new HXContentLinkResolver(node, type));
}

Ref<OBObject> HXContentLinkResolver::navigableAnchorFromLink_withContentNode_presentationType(HXModelLink* link,
                                                                                              HXModelContentNode* node,
                                                                                              HXPresentationType* type) {
    return contentLinkResolverWithContentNode_presentationType(node, type)->navigableAnchorFromLink(link);
}

Ref<OBObject> HXContentLinkResolver::navigableAnchorFromLink(HXModelLink* link) {
    // The helpers use the link and the node without testing them again, so they rely on being
    // called from here.
    if (!link || !_contentNode) return nullptr;
    // A fragment that matches no element falls through: contentNodeAnchor declines a link with a
    // fragment, and pageAnchor then gives relative page 0.
    if (Ref<OBObject> anchor = storageAnchor(link)) return anchor;
    if (Ref<OBObject> anchor = contentNodeAnchor(link)) return anchor;
    return pageAnchor(link);
}

bool HXContentLinkResolver::belongs(HXModelLink* link, const char* method) const {
    const std::optional<std::string> path = link->docRelativePath();
    // A link without a document path counts as one into this node; a path has to match the node's
    // own text exactly.
    if (!path || *path == _contentNode->orivanePubRelativePath()) return true;
    // The three steps each ask, so one foreign link is reported once per step, under that step's
    // method name.
    RVU_ASSERT_FAILURE(method, "Resolving URL path specifying content node which unexpectedly does not match ours.");
    return false;
}

Ref<OBObject> HXContentLinkResolver::storageAnchor(HXModelLink* link) {
    if (!belongs(link, "-[HXContentLinkResolver p_storageAnchorFromLink:]")) return nullptr;
    // A dynamic link's anchor never has a storage range; only an ordinary link names an element.
    if (!link->isOrdinary()) return nullptr;
    const std::optional<std::string> fragment = link->fragment();
    // An empty fragment is treated as no fragment, which leaves the link to contentNodeAnchor.
    if (!fragment || fragment->empty()) return nullptr;
    return _contentNode->storageAnchorForAnchorId(*fragment);
}

Ref<OBObject> HXContentLinkResolver::contentNodeAnchor(HXModelLink* link) {
    if (!belongs(link, "-[HXContentLinkResolver p_contentNodeAnchorFromLink:]")) return nullptr;
    const std::optional<std::string> fragment = link->fragment();
    if (!link->isOrdinary() || (fragment && !fragment->empty())) return nullptr;
    return HXModelContentNodeAnchor::contentNodeAnchorWithContentNode(_contentNode.get());
}

Ref<OBObject> HXContentLinkResolver::pageAnchor(HXModelLink* link) {
    if (!belongs(link, "-[HXContentLinkResolver p_pageAnchorFromLink:]")) return nullptr;
    // Stays 0, the node's first page, for a link that is not a custom page link or whose page lies
    // outside the node.
    uint64_t relative = 0;
    if (link->isCustomPage()) {
        const uint64_t index = link->customPageIndex();
        const OBRange pages = _contentNode->absolutePageRangeForPresentationType(_presentationType.get());
        // The location is compared before the subtraction because unsigned values would wrap. With
        // location 10 and length 5, index 12 gives relative page 2; index 15 gives 5, which is not
        // below the length, so the result stays 0.
        if (index != OBNotFound && pages.location != OBNotFound && pages.location <= index && index - pages.location < pages.length)
            relative = index - pages.location;
    }
    return HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(_contentNode.get(), relative,
                                                                                     _presentationType.get());
}

void HXContentLinkResolver::obRegister(OBRegistry& r) {
    r.def<HXContentLinkResolver, OBObject>("HXContentLinkResolver")
        .exposed("navigableAnchorFromLink:", &HXContentLinkResolver::navigableAnchorFromLink)
        .exposed("contentNode", &HXContentLinkResolver::contentNode)
        .exposed("presentationType", &HXContentLinkResolver::presentationType);
}
