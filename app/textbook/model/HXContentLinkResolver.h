#pragma once
// Resolves a model link within one content node and presentation type: the
// element the link names, else the node's start, else its page (a custom page
// link's page when it lies in the node, the first page otherwise). A link
// naming another document is reported and resolves to none.

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBURL.h"
#include "app/textbook/model/HXModelNavigableAnchor.h"
#include "app/textbook/model/HXPresentationType.h"

class OBRegistry;

class HXContentLinkResolver : public OBObject {
public:
    // "contentLinkResolverWithContentNode:presentationType:"
    static Ref<HXContentLinkResolver> contentLinkResolverWithContentNode_presentationType(HXModelContentNode* node,
                                                                                         HXPresentationType* type);
    // "navigableAnchorFromLink:withContentNode:presentationType:"
    static Ref<OBObject> navigableAnchorFromLink_withContentNode_presentationType(HXModelLink* link, HXModelContentNode* node,
                                                                                  HXPresentationType* type);

    Ref<OBObject> navigableAnchorFromLink(HXModelLink* link);
    HXModelContentNode* contentNode() const noexcept { return _contentNode.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }

    static void obRegister(OBRegistry&);

private:
    HXContentLinkResolver(HXModelContentNode* node, HXPresentationType* type)
        : _contentNode(node), _presentationType(type) {}
    bool belongs(HXModelLink* link, const char* method) const;
    Ref<OBObject> storageAnchor(HXModelLink* link);
    Ref<OBObject> contentNodeAnchor(HXModelLink* link);
    Ref<OBObject> pageAnchor(HXModelLink* link);

    Ref<HXModelContentNode> _contentNode;
    Ref<HXPresentationType> _presentationType;
};
