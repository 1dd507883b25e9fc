#pragma once
// The book's own search index, the one the document root makes (the annotation index is its sibling).

#include "app/textbook/search/HXSearchIndex.h"

class HXModelSearchIndex : public HXSearchIndex {
public:
    // "initWithContext:".
    static Ref<HXModelSearchIndex> makeWithContext(RVPObjectContext* context) { return adopt(new HXModelSearchIndex(context)); }

    static void obRegister(OBRegistry&);

private:
    explicit HXModelSearchIndex(RVPObjectContext* context) : HXSearchIndex(context) {}
};
