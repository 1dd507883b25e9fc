#pragma once
// Builds a document's display list from its layout's boxes in paint order:
// for each stacking context (the root, each positioned box) its background and
// border, the positioned boxes of negative z-index, its flow (blocks, then
// their lines' text), then the positioned boxes of z-index 0 and above, each
// in tree order. The walk over the boxes is a loop; contexts nest no deeper
// than the boxes do. Images decode through the drawing layer, once each.
#include "platform/web/paint/WebDisplayList.h"
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class DOMElement;
class DOMText;
class LayoutBox;
class LayoutGeometry;
struct LayoutLine;
struct LayoutTextPiece;

class WebDisplayListBuilder {
public:
    static constexpr uint64_t kMaximumImagePixels = uint64_t(1) << 26;  // decoded, all images together
    static constexpr double kSVGScale = 2;  // pixels a point SVG images are drawn at

    // The geometry outlives the builder, which lives for one build.
    explicit WebDisplayListBuilder(LayoutGeometry* geometry);
    WebDisplayList build();

private:
    struct Context {
        const LayoutBox* root;
        std::vector<const LayoutBox*> positioned;  // found inside, in tree order
    };
    const WebPaintStyle& paintStyle(const ComputedStyle* style);
    void paintContext(const LayoutBox* root, WebDisplayList& out);
    // The context's flow; its positioned boxes are left in `context`.
    void paintFlow(Context& context, WebDisplayList& out);
    // A transform and an opacity layer around the box and all it holds; answers how many opened.
    size_t openGroups(const LayoutBox* box, WebDisplayList& out);
    // The clip of a box whose overflow does not show, around its content.
    size_t openClip(const LayoutBox* box, WebDisplayList& out);
    void closeGroups(size_t count, WebDisplayList& out);
    void paintInlineBackground(const LayoutBox* box, WebDisplayList& out);
    void paintBoxDecorations(const LayoutBox* box, WebDisplayList& out);
    void paintBackground(const LayoutBox* box, const WebPaintStyle& style, WebDisplayList& out);
    void paintBorder(const LayoutBox* box, const WebPaintStyle& style, WebDisplayList& out);
    void paintReplaced(const LayoutBox* box, WebDisplayList& out);
    void paintLines(const LayoutBox* box, WebDisplayList& out);
    void paintPiece(const LayoutLine& line, const LayoutTextPiece& piece, WebDisplayList& out);
    void paintDecorations(const LayoutTextPiece& piece, const LayoutLine& line, const ComputedStyle* style, WebDisplayList& out);
    // An image by its address (relative to the document): decoded, or an SVG drawn for the box's size.
    Ref<GFImage> image(const std::string& url, GFSize box);
    Ref<GFImage> inlineSVG(const DOMElement* element, GFSize size);
    const std::u16string& textOf(const DOMText* node);
    GFRect contentBox(const LayoutBox* box) const;

    LayoutGeometry* _geometry;
    std::unordered_map<const ComputedStyle*, std::unique_ptr<WebPaintStyle>> _styles;
    std::unordered_map<const DOMText*, std::u16string> _texts;
    std::map<std::string, Ref<GFImage>> _images;  // by absolute URL; null: does not decode
    uint64_t _imagePixels = 0;
    size_t _depth = 0;  // groups open
    const LayoutBox* _canvasBox = nullptr;  // the box whose background colour the canvas took
};
