#pragma once
// Builds the render tree of a document from its computed styles and lays it
// out in flow coordinates: blocks with collapsing sibling margins, lines
// broken greedily at the line-break opportunities of the whole paragraph
// (across element boundaries), aligned and justified. With a fragment length
// set, a line that would cross a fragment's end moves to the next one, and
// forced page breaks start one. Boxes nest at most kMaximumDepth deep:
// deeper content gets no box (logged).
#include "platform/core/OBObject.h"
#include <map>
#include <string>
#include <tuple>

class CSSComputedStyle;
class CSSStyleResolver;
class DOMDocument;
class DOMElement;
class DOMNode;
class GFFont;
class LayoutBox;
class OBRegistry;

struct LayoutSettings {
    double width = 0;           // the containing width of the root
    double fragmentLength = 0;  // 0: one unbroken flow
    bool lineGrid = false;
    bool breaksLikeColumns = false;  // page breaks ignored, column breaks kept
    bool pangoMetrics = false;
};

class LayoutEngine : public OBObject {
public:
    static constexpr int kMaximumDepth = 256;

    static Ref<LayoutEngine> make(CSSStyleResolver* resolver, LayoutSettings settings);
    // The root's box (also left in every node's layout slot), or none without a root element.
    Ref<LayoutBox> layout(DOMDocument* document);
    // The font a style asks for, under the settings' metrics.
    Ref<GFFont> fontFor(const CSSComputedStyle* style);

    static void obRegister(OBRegistry&);

private:
    LayoutEngine(CSSStyleResolver* resolver, LayoutSettings settings);
    Ref<LayoutBox> build(DOMNode* node, const CSSComputedStyle* parent, int depth);
    void wrapInlineRuns(LayoutBox* box);
    double collapsedTopMargin(LayoutBox* box, double containingWidth, bool isRoot) const;
    double layoutBlock(LayoutBox* box, double x, double top, double containingWidth, bool isRoot);
    double layoutLines(LayoutBox* box, double x, double y, double width);
    double placeOnFragment(double y, double height) const;
    double nextFragment(double y) const;

    Ref<CSSStyleResolver> _resolver;
    LayoutSettings _settings;
    double _gridLine = 0;
    std::map<std::tuple<std::string, double, bool, bool>, Ref<GFFont>> _fonts;
};
