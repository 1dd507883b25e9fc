#pragma once
// The start of a content node as a place to go: what an ordinary link to a
// package document without a fragment names.

#include "app/textbook/model/HXModelNavigableAnchor.h"

class HXModelContentNodeAnchor : public HXModelNavigableAnchor {
public:
    // "contentNodeAnchorWithContentNode:": none for no node.
    static Ref<HXModelContentNodeAnchor> contentNodeAnchorWithContentNode(HXModelContentNode* node);

    static void obRegister(OBRegistry&);

private:
    explicit HXModelContentNodeAnchor(HXModelContentNode* node) : HXModelNavigableAnchor(node) {}
};
