#pragma once
// What the screen reader sees of one DOM node: a role, a label and traits, the
// wrappers of the nodes under it worth reading, and text markers that move word by
// word through the document's text. One wrapper per node, kept with the node;
// the wrapper holds the node weakly, so a removed node answers nothing.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class DOMNode;
class OBRegistry;
class WebAccessibilityTextMarker;

class WebAccessibilityObjectWrapper : public OBObject {
public:
    static Ref<WebAccessibilityObjectWrapper> wrapperForNode(DOMNode* node);

    Ref<DOMNode> node() const;
    // "WebArea", "Heading", "Link", "Image", "Paragraph", "List", "ListItem", "StaticText" or "Group".
    std::string role() const;
    std::string label() const;
    uint64_t traits() const;
    bool isElement() const;
    // Element children and non-blank text; scripts, styles and the head are left out.
    std::vector<Ref<OBObject>> children() const;

    // The first word of the node's text; none when it has none.
    Ref<WebAccessibilityTextMarker> startTextMarker() const;
    // The start of the next word in the document after the marker's; none at the end or for a marker
    // whose node is gone.
    Ref<WebAccessibilityTextMarker> nextMarkerForMarker(WebAccessibilityTextMarker* marker) const;
    // The text from the first marker to the second, blanks collapsed; empty when either is gone or
    // they are out of order.
    std::string stringForTextMarkers(const std::vector<Ref<OBObject>>& markers) const;
    // Sends a click to the node; answers whether it was not cancelled.
    bool activate();

    // The element questions are registered for categories to replace; C++ here asks them directly.
    static void obRegister(OBRegistry&);

private:
    WebAccessibilityObjectWrapper() = default;

    Weak<DOMNode> _node;
};
