#pragma once
// What the screen reader sees of one DOM node: a role, a label and traits, the
// wrappers of the nodes under it worth reading, and text markers that move word by
// word through the document's text. One wrapper per node, kept with the node;
// the wrapper holds the node weakly, so a removed node answers nothing.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <vector>

class DOMNode;
class OBRegistry;
class WebAccessibilityTextMarker;

class WebAccessibilityObjectWrapper : public OBObject {
public:
    static Ref<WebAccessibilityObjectWrapper> wrapperForNode(DOMNode* node);

    Ref<DOMNode> node() const;

    // What C++ asks a wrapper goes through the runtime, so a category's replacement is heard.
    // "WebArea", "Heading", "Link", "Image", "Paragraph", "List", "ListItem", "StaticText" or "Group".
    std::string role();
    std::string label();
    uint64_t traits();
    bool isElement();
    GFRect frame();
    std::vector<Ref<OBObject>> children();
    Ref<OBObject> postProcessHitTest(GFPoint point);
    Ref<WebAccessibilityTextMarker> startTextMarker();
    Ref<WebAccessibilityTextMarker> nextMarkerForMarker(WebAccessibilityTextMarker* marker);
    Ref<WebAccessibilityTextMarker> markerForPoint(GFPoint point);
    Ref<WebAccessibilityTextMarker> lineStartMarker(WebAccessibilityTextMarker* marker);
    Ref<WebAccessibilityTextMarker> lineEndMarker(WebAccessibilityTextMarker* marker);
    std::vector<Ref<OBObject>> textMarkerRange();
    std::string stringForTextMarkers(const std::vector<Ref<OBObject>>& markers);
    OBValue arrayOfTextForTextMarkers(const std::vector<Ref<OBObject>>& markers);
    Ref<OBObject> objectForTextMarker(WebAccessibilityTextMarker* marker);
    bool activate();

    static void obRegister(OBRegistry&);

private:
    WebAccessibilityObjectWrapper() = default;

    std::string impl_role();
    std::string impl_label();
    uint64_t impl_traits();
    bool impl_isElement();
    // The node's border box in its document's layout; zero without one.
    GFRect impl_frame();
    // Element children and non-blank text; scripts, styles and the head are left out.
    std::vector<Ref<OBObject>> impl_children();
    // The innermost element at the point (in the document's coordinates) inside this one; itself
    // when there is none.
    Ref<OBObject> impl_postProcessHitTest(GFPoint point);
    // The first word of the node's text; none when it has none.
    Ref<WebAccessibilityTextMarker> impl_startTextMarker();
    // The start of the next word in the document after the marker's; none at the end or for a
    // marker whose node is gone.
    Ref<WebAccessibilityTextMarker> impl_nextMarkerForMarker(WebAccessibilityTextMarker* marker);
    // The text position nearest the point; none without a layout.
    Ref<WebAccessibilityTextMarker> impl_markerForPoint(GFPoint point);
    // The first and the last position of the laid-out line the marker is on.
    Ref<WebAccessibilityTextMarker> impl_lineStartMarker(WebAccessibilityTextMarker* marker);
    Ref<WebAccessibilityTextMarker> impl_lineEndMarker(WebAccessibilityTextMarker* marker);
    Ref<WebAccessibilityTextMarker> lineEdge(WebAccessibilityTextMarker* marker, bool end);
    // The start and the end of the node's text; empty when it has none.
    std::vector<Ref<OBObject>> impl_textMarkerRange();
    // The text from the first marker to the second, blanks collapsed; empty when either is gone or
    // they are out of order.
    std::string impl_stringForTextMarkers(const std::vector<Ref<OBObject>>& markers);
    // The pieces between two markers in order: each text run's text, blanks collapsed, and the wrapper of
    // each image; none when either marker is gone or they are out of order.
    OBValue impl_arrayOfTextForTextMarkers(const std::vector<Ref<OBObject>>& markers);
    // The outermost element to read at the marker (a link for a marker in its text); none once it is gone.
    Ref<OBObject> impl_objectForTextMarker(WebAccessibilityTextMarker* marker);
    // Clicks an element as a tap does (a link is followed through its document's link handler); sends
    // other nodes a click event, answering whether it was not cancelled.
    bool impl_activate();

    Weak<DOMNode> _node;
};
