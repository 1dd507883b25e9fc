#include "app/accessibility/app/web/BooksDOMNodeAccessibility.h"

#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBStringFormat.h"
#include "platform/web/dom/DOMNode.h"

#include <vector>

OB_REGISTERS_FN(obRegisterBooksDOMNodeAccessibility);

namespace {

// Each node taken from the stack pushes its children first to last, then writes its line: a node's
// children are listed last child first, each followed by its own subtree.
std::string description(OBObject* self, OBSel) {
    std::string out;
    struct Entry {
        DOMNode* node;
        size_t depth;
    };
    std::vector<Entry> stack{{static_cast<DOMNode*>(self), 0}};
    while (!stack.empty() && out.size() < kBooksAXMaximumPageText) {
        Entry e = stack.back();
        stack.pop_back();
        if (e.depth + 1 < kBooksAXMaximumDepth)
            for (DOMNode* c = e.node->firstChild(); c; c = c->nextSibling()) stack.push_back({c, e.depth + 1});
        out += obStringWithFormat("%@[%lx]\n", e.node->nodeName(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(e.node)));
    }
    return out;
}

}  // namespace

void obRegisterBooksDOMNodeAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d(BooksDOMNodeAccessibilityName, "DOMNode");
    // The listing is for the runtime's callers; C++ callers keep the node's own description, as the
    // runtime's report of that says, which every program that links this layer would otherwise print.
    OBAssertionCapture expected;
    d.method("description", &description);
}
