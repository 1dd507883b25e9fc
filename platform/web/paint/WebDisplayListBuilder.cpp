/*
 * Turns a laid-out box tree into a flat display list in paint order. It paints the canvas first,
 * then walks the tree from the root: each positioned box becomes a context of its own, set aside
 * during the flow walk and painted afterwards by z-index. For each box the walk opens groups, adds
 * decorations, opens a clip, visits the children, paints the box's lines and closes what it
 * opened. Styles, converted texts and images are cached for the builder's life, and a depth
 * counter shared by all contexts limits nested groups.
 */
#include "platform/web/paint/WebDisplayListBuilder.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMSerializer.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutHyphenation.h"
#include "platform/web/layout/LayoutTransform.h"
#include "platform/web/paint/WebSVGImage.h"
#include <algorithm>
#include <cmath>

namespace {

const Ref<OBLog>& paintLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "paint");
    return log;
}

// Reaches a billion units each way from the origin, so the canvas fill covers the flow wherever
// its boxes lie.
constexpr double kCanvasExtent = 1e9;

// Spaces, line breaks, the no-break space (0xA0), the soft hyphen (0xAD) and the zero-width space
// (0x200B) take part in the edges but get no box under test metrics.
bool showsInk(char16_t c) {
    return !(c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f' || c == 0xA0 || c == 0xAD || c == 0x200B);
}

// The font's hyphen, shaped as a run of its own from x (counted from the item's left).
void addHyphen(GFFont& font, double x, WebTextItem& item) {
    // x runs on across glyphs and runs: the loop header adds a glyph's advance after its position
    // is stored. With x 40 and advances 5 and 3, the glyphs stand at 40 and 45. The run is moved
    // into the item last, once its offsets and advances have been read.
    const std::u16string hyphen = LayoutHyphenation::hyphenIn(font);
    for (auto& run : font.engine().shape(font, hyphen, 0, int64_t(hyphen.size()), false)) {
        std::vector<GFPoint> positions;
        for (size_t g = 0; g < run.glyphs.size(); x += run.advances[g++]) positions.push_back({x + run.offsets[g].x, run.offsets[g].y});
        item.positions.push_back(std::move(positions));
        item.glyphs.push_back(std::move(run));
    }
}

// Hides a box's own painting and nothing else: the flow walk still goes into its children, so a
// visible child of a hidden box is painted.
bool isVisible(const ComputedStyle* style) { return CSSVisibility(style->text().visibility) == CSSVisibility::Visible; }

// Boxes that paint nothing of their own: text (its block paints its pieces) and anonymous blocks
// (their style is their parent's).
bool paintsItself(const LayoutBox* box) {
    return box->kind() != LayoutBox::Kind::Text && box->kind() != LayoutBox::Kind::Anonymous && box->style();
}

// A positioned box starts a context whether or not it has a z-index; a missing one counts as 0
// when contexts are sorted.
bool isContextRoot(const LayoutBox* box) { return paintsItself(box) && box->style()->isPositioned(); }

// Sides count 0 top, 1 right, 2 bottom, 3 left, the order inset() takes them in. Negative widths
// become 0.
double border(const LayoutBox* box, int side) { return std::max(0.0, box->style()->box().borderWidth[side].resolve(0)); }

// The size stops at zero when the insets exceed the rectangle, but the origin still moves: width
// 10 with 8 on both sides gives width 0 at x + 8.
GFRect inset(GFRect r, double top, double right, double bottom, double left) {
    return GFRect{{r.origin.x + left, r.origin.y + top}, {std::max(0.0, r.size.width - left - right), std::max(0.0, r.size.height - top - bottom)}};
}

GFRect paddingBox(const LayoutBox* box) { return inset(box->frame, border(box, 0), border(box, 1), border(box, 2), border(box, 3)); }

}  // namespace

WebDisplayListBuilder::WebDisplayListBuilder(LayoutGeometry* geometry) : _geometry(geometry) {}

// The style must not be null. Each paint style is held by pointer, so a returned reference, such
// as the canvas colour kept in build(), stays valid while further styles are added.
const WebPaintStyle& WebDisplayListBuilder::paintStyle(const ComputedStyle* style) {
    auto& slot = _styles[style];
    if (!slot) slot = std::make_unique<WebPaintStyle>(*style);
    return *slot;
}

// Piece offsets count UTF-16 units, so the node's data is converted first. One text node may be
// split into many pieces over many lines, and the cache converts it once for all of them.
const std::u16string& WebDisplayListBuilder::textOf(const DOMText* node) {
    auto [it, fresh] = _texts.try_emplace(node);
    if (fresh) it->second = obUTF16String(node->data());
    return it->second;
}

WebDisplayList WebDisplayListBuilder::build() {
    WebDisplayList list;
    const LayoutBox* root = _geometry->laidOutRoot();
    if (!root) return list;
    // The canvas takes the root's background colour, else the body's (whose own box then paints none).
    const WebPaintColor* canvas = nullptr;
    // A visible root colour wins even when the body has one too; the body then paints its own
    // colour as an ordinary box.
    if (paintStyle(root->style()).background.color.isVisible()) canvas = &paintStyle(root->style()).background.color;
    else
        for (const auto& child : root->children)
            if (child->node() && child->node()->localName() == "body" && paintStyle(child->style()).background.color.isVisible())
                canvas = &paintStyle(child->style()).background.color, _canvasBox = child.get();
    if (canvas) {
        const GFRect everywhere{{-kCanvasExtent, -kCanvasExtent}, {2 * kCanvasExtent, 2 * kCanvasExtent}};
        list.add(WebFillItem{everywhere, *canvas}, everywhere);
        // Still unset here means the colour came from the root. The box remembered is the one
        // whose background colour paintBackground() leaves out; its background image is still
        // painted.
        if (!_canvasBox) _canvasBox = root;
    }
    paintContext(root, list);
    return list;
}

// Paint order within a context: its own background and border, boxes of negative z-index, the
// flow, then the other positioned boxes. The clip opens after the decorations, so the box's own
// border is not cut by it. Everything opened here is counted and closed at the end, around the
// nested contexts as well.
void WebDisplayListBuilder::paintContext(const LayoutBox* root, WebDisplayList& out) {
    size_t opened = openGroups(root, out);
    paintBoxDecorations(root, out);
    opened += openClip(root, out);
    const size_t flowStart = out.items.size();
    Context context{root, {}};
    paintFlow(context, out);
    // Stable, so boxes of equal z-index keep document order. For z-indexes 2, -1 and none, the
    // order becomes -1, none (0), 2.
    std::stable_sort(context.positioned.begin(), context.positioned.end(), [&](const LayoutBox* a, const LayoutBox* b) {
        return paintStyle(a->style()).zIndex.value_or(0) < paintStyle(b->style()).zIndex.value_or(0);
    });
    // Negative boxes are known only after the flow walk has found them, yet must paint beneath it.
    // They go to a list of their own, which is then inserted where the flow began, above the
    // context's own background.
    WebDisplayList below;
    for (const LayoutBox* box : context.positioned) {
        const bool negative = paintStyle(box->style()).zIndex.value_or(0) < 0;
        paintContext(box, negative ? below : out);
    }
    // Items and bounds are matched by index, so both insertions use the same offset.
    out.items.insert(out.items.begin() + ptrdiff_t(flowStart), std::make_move_iterator(below.items.begin()),
                     std::make_move_iterator(below.items.end()));
    out.bounds.insert(out.bounds.begin() + ptrdiff_t(flowStart), below.bounds.begin(), below.bounds.end());
    closeGroups(opened, out);
}

// Walks depth first with an explicit stack, so a deeply nested flow does not use up the call
// stack. Positioned children are collected without being entered; paintContext() walks their
// subtrees later.
void WebDisplayListBuilder::paintFlow(Context& context, WebDisplayList& out) {
    struct Frame {
        const LayoutBox* box;
        size_t next;
        size_t opened;
    };
    // The root starts with 0 opened groups because paintContext() opens and closes the root's own.
    std::vector<Frame> stack = {{context.root, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.box->children.size()) {
            const LayoutBox* child = frame.box->children[frame.next++].get();
            if (isContextRoot(child)) {
                context.positioned.push_back(child);
                continue;
            }
            size_t opened = openGroups(child, out);
            paintBoxDecorations(child, out);
            opened += openClip(child, out);
            // The push may move the stack's storage, so the frame reference above is dead from
            // here on. Its child index was advanced before.
            stack.push_back({child, 0, opened});
            continue;
        }
        // Lines come after the children, so the backgrounds of inline boxes, painted on the way
        // down, lie beneath the text.
        paintLines(frame.box, out);
        closeGroups(frame.opened, out);
        stack.pop_back();
    }
}

// Returns how many groups it opened, which the caller must hand to closeGroups(). The transform
// goes outside the opacity layer. At the depth limit a group is left out and the box's contents
// are painted without it.
size_t WebDisplayListBuilder::openGroups(const LayoutBox* box, WebDisplayList& out) {
    if (!paintsItself(box) || box->kind() == LayoutBox::Kind::Inline || out.isFull()) return 0;
    size_t opened = 0;
    if (auto transform = LayoutTransform::transformOf(box->style(), box->frame); transform && _depth < WebDisplayList::kMaximumGroupDepth) {
        out.add(WebBeginTransformItem{*transform}, box->frame);
        ++opened, ++_depth;
    }
    const double opacity = paintStyle(box->style()).opacity;
    if (opacity < 1 && _depth < WebDisplayList::kMaximumGroupDepth) {
        out.add(WebBeginLayerItem{opacity}, box->frame);
        ++opened, ++_depth;
    }
    return opened;
}

size_t WebDisplayListBuilder::openClip(const LayoutBox* box, WebDisplayList& out) {
    if (!paintsItself(box) || box->kind() == LayoutBox::Kind::Inline || box->style()->overflow() == CSSOverflow::Visible ||
        _depth >= WebDisplayList::kMaximumGroupDepth || out.isFull())
        return 0;
    const GFRect clip = paddingBox(box);
    // The clip follows the inner edge of the border, so the radius shrinks by the top border's
    // width: radius 10 with a border of 4 clips at 6, and a border of 12 gives square corners.
    out.add(WebBeginClipItem{clip, std::max(0.0, paintStyle(box->style()).borderRadius - border(box, 0))}, clip);
    ++_depth;
    return 1;
}

// Adds the ends even when the list is full, because every group already opened needs its match.
void WebDisplayListBuilder::closeGroups(size_t count, WebDisplayList& out) {
    for (size_t i = 0; i < count; ++i) out.add(WebEndItem{}, {});
    _depth -= count;
}

// The background goes under the border, and an image or SVG drawing over both. Inline boxes take a
// separate path, since their background follows their text pieces, not one frame.
void WebDisplayListBuilder::paintBoxDecorations(const LayoutBox* box, WebDisplayList& out) {
    if (!paintsItself(box) || !isVisible(box->style()) || out.isFull()) return;
    if (box->kind() == LayoutBox::Kind::Inline) return paintInlineBackground(box, out);
    const WebPaintStyle& style = paintStyle(box->style());
    paintBackground(box, style, out);
    paintBorder(box, style, out);
    if (box->node() && (box->node()->localName() == "img" || box->node()->localName() == "svg")) paintReplaced(box, out);
}

// An inline box's background covers its text pieces, line by line.
void WebDisplayListBuilder::paintInlineBackground(const LayoutBox* box, WebDisplayList& out) {
    const WebPaintColor color = paintStyle(box->style()).background.color;
    if (!color.isVisible()) return;
    // Pieces on the same line are joined into one rectangle, so a translucent colour is laid down
    // once without seams. The owning block is part of the key because line numbers restart in each
    // block.
    std::map<std::pair<const LayoutBox*, uint32_t>, GFRect> lines;  // per line of its block
    std::vector<const LayoutBox*> stack = {box};
    while (!stack.empty()) {
        const LayoutBox* b = stack.back();
        stack.pop_back();
        if (b->kind() == LayoutBox::Kind::Text && b->lineOwner)
            for (const auto& [line, piece] : b->pieceIndices) {
                // The recorded indices are checked against the block's present lines and pieces;
                // entries that no longer fit are skipped.
                if (line >= b->lineOwner->lines.size() || piece >= b->lineOwner->lines[line].pieces.size()) continue;
                const GFRect r = b->lineOwner->lines[line].pieces[piece].rect;
                auto [it, fresh] = lines.try_emplace({b->lineOwner, line}, r);
                if (!fresh) it->second = GFRectUnion(it->second, r);
            }
        for (const auto& c : b->children) stack.push_back(c.get());
    }
    for (const auto& [key, rect] : lines) out.add(WebFillItem{rect, color}, rect);
}

// The colour fills the border box. The image is sized and placed against the padding box but
// clipped to the border box, so repeated tiles can run on under the border.
void WebDisplayListBuilder::paintBackground(const LayoutBox* box, const WebPaintStyle& style, WebDisplayList& out) {
    const WebPaintBackground& b = style.background;
    // The canvas already shows this box's colour; a second fill would darken a translucent one.
    if (b.color.isVisible() && box != _canvasBox) out.add(WebFillItem{box->frame, b.color, style.borderRadius}, box->frame);
    if (b.imageURL.empty()) return;
    Ref<GFImage> picture = image(b.imageURL, paddingBox(box).size);
    if (!picture) return;
    const GFRect area = paddingBox(box);
    const double naturalW = double(picture->width()) / picture->scale(), naturalH = double(picture->height()) / picture->scale();
    if (naturalW <= 0 || naturalH <= 0 || area.size.width <= 0 || area.size.height <= 0) return;
    GFSize tile{naturalW, naturalH};
    using Size = WebPaintBackground::Size;
    // Cover takes the larger scale and contain the smaller. For a 100 by 100 image in a 200 by 100
    // area the scales are 2 and 1: cover gives a 200 by 200 tile, contain 100 by 100.
    if (b.size == Size::Cover || b.size == Size::Contain) {
        const double sx = area.size.width / naturalW, sy = area.size.height / naturalH;
        const double s = b.size == Size::Cover ? std::max(sx, sy) : std::min(sx, sy);
        tile = {naturalW * s, naturalH * s};
    } else if (b.size == Size::Lengths) {
        // One auto side follows the other by the image's proportions: a 100 by 200 image with
        // width 50 and auto height gives 50 by 100. With both auto the natural size stays.
        const bool autoW = b.width.isAuto, autoH = b.height.isAuto;
        if (!autoW) tile.width = b.width.resolve(area.size.width);
        if (!autoH) tile.height = b.height.resolve(area.size.height);
        if (autoH && !autoW) tile.height = naturalH * tile.width / naturalW;
        if (autoW && !autoH) tile.width = naturalW * tile.height / naturalH;
    }
    // A tile of almost no size would have to be repeated an enormous number of times to fill the
    // box.
    if (tile.width < 0.01 || tile.height < 0.01) return;
    // Percentages work on the room left over: 50% with a 50 wide tile in a 200 wide area gives
    // (200 - 50) / 2 = 75. When the tile is larger the room is negative, so 50% centres it and
    // both sides overhang.
    const GFRect at{{area.origin.x + b.positionX.resolve(area.size.width - tile.width),
                     area.origin.y + b.positionY.resolve(area.size.height - tile.height)}, tile};
    out.add(WebImageItem{at, box->frame, picture, b.repeatX, b.repeatY}, box->frame);
}

// All four sides travel in one item, added when at least one shows. A side shows when it has
// width, a style other than none or hidden, and a visible colour. Styles without a case of their
// own are drawn solid.
void WebDisplayListBuilder::paintBorder(const LayoutBox* box, const WebPaintStyle& style, WebDisplayList& out) {
    WebBorderItem item{box->frame, {}, {}, {}, {}, style.borderRadius};
    bool any = false;
    for (int side = 0; side < 4; ++side) {
        const auto kind = CSSBorderStyle(box->style()->box().borderStyle[side]);
        item.widths[side] = border(box, side);
        item.colors[side] = style.borderColor[side];
        item.visible[side] = item.widths[side] > 0 && kind != CSSBorderStyle::None && kind != CSSBorderStyle::Hidden &&
                             style.borderColor[side].isVisible();
        item.styles[side] = kind == CSSBorderStyle::Dashed   ? WebBorderStyle::Dashed
                            : kind == CSSBorderStyle::Dotted ? WebBorderStyle::Dotted
                            : kind == CSSBorderStyle::Double ? WebBorderStyle::Double
                                                             : WebBorderStyle::Solid;
        any = any || item.visible[side];
    }
    if (any) out.add(item, box->frame);
}

GFRect WebDisplayListBuilder::contentBox(const LayoutBox* box) const {
    const auto& s = box->style()->box();
    const double w = box->frame.size.width;
    return inset(paddingBox(box), s.padding[0].resolve(w), s.padding[1].resolve(w), s.padding[2].resolve(w), s.padding[3].resolve(w));
}

void WebDisplayListBuilder::paintReplaced(const LayoutBox* box, WebDisplayList& out) {
    const auto* element = static_cast<const DOMElement*>(box->node());
    const GFRect content = contentBox(box);
    Ref<GFImage> picture;
    // The element itself is the SVG's source, while an img needs a non-empty src. Without a
    // picture nothing is added, and the box keeps its background and border.
    if (element->localName() == "svg") picture = inlineSVG(element, content.size);
    else if (const std::string src = element->getAttribute("src"); !src.empty()) picture = image(src, content.size);
    if (picture) out.add(WebImageItem{content, content, picture, false, false}, content);
}

// An SVG root in the page, drawn from its own markup.
Ref<GFImage> WebDisplayListBuilder::inlineSVG(const DOMElement* element, GFSize size) {
    if (element->namespaceURI() != DOMSVGNamespace) return nullptr;
    std::string markup = DOMSerializer::serialize(element, true);
    // Parsed as HTML, the root names its namespace by position only.
    const size_t tagEnd = markup.find('>');
    // The drawing is parsed again as a document of its own, where the namespace must be written
    // out. Only the root's start tag is searched, so a declaration on a nested element does not
    // count, nor does "xmlns:xlink=". Position 4 is just after "<svg".
    if (markup.rfind("<svg", 0) == 0 && markup.substr(0, tagEnd).find("xmlns=") == std::string::npos)
        markup.insert(4, " xmlns=\"http://www.w3.org/2000/svg\"");
    std::string failure;
    Ref<GFImage> picture = WebSVGImage::render(OBData::fromString(markup), size, kSVGScale, &failure);
    if (!picture) paintLog()->notice("An inline SVG image not painted: %@", failure);
    return picture;
}

// Resolves the source against the document's base and decodes it once per key. The entry is made
// before loading, so a failure stays cached as null: later uses return at once and the log line is
// not repeated.
Ref<GFImage> WebDisplayListBuilder::image(const std::string& src, GFSize box) {
    const LayoutBox* root = _geometry->laidOutRoot();
    DOMDocument* document = root && root->node() ? root->node()->ownerDocument() : nullptr;
    Ref<OBURL> url = document ? OBURL::URLWithString_relativeToURL(src, document->baseURL()) : nullptr;
    if (!url) return nullptr;
    const std::string address = url->absoluteString();
    // An SVG image is drawn for its box: one key a size.
    const std::string key = address + " " + std::to_string(box.width) + "x" + std::to_string(box.height);
    auto [it, fresh] = _images.try_emplace(key);
    if (!fresh) return it->second;
    std::optional<OBData> bytes = _geometry->resource(address);
    if (!bytes) {
        paintLog()->notice("Image %@ not painted: it did not load", address);
        return nullptr;
    }
    if (WebSVGImage::isSVG(*bytes)) {
        std::string failure = "the page's images pass the pixel bound";
        if (_imagePixels < kMaximumImagePixels) it->second = WebSVGImage::render(*bytes, box, kSVGScale, &failure);
        if (!it->second) paintLog()->notice("Image %@ not painted: %@", address, failure);
        else _imagePixels += uint64_t(it->second->width()) * it->second->height();
        return it->second;
    }
    size_t width = 0, height = 0;
    // The size is read before decoding, so a picture that would pass the page's total is refused
    // before its pixels take memory. If the size cannot be read, the decoder below decides and
    // reports the error.
    if (GFImage::pixelSizeOfData(*bytes, &width, &height) && _imagePixels + uint64_t(width) * height > kMaximumImagePixels) {
        paintLog()->notice("Image %@ not painted: the page's images pass the pixel bound", address);
        return nullptr;
    }
    Ref<OBError> error;
    it->second = GFImage::makeWithData(*bytes, 1, &error);
    if (!it->second) paintLog()->notice("Image %@ not painted: %@", address, error ? error->localizedDescription() : std::string("no decoder"));
    else _imagePixels += uint64_t(it->second->width()) * it->second->height();
    return it->second;
}

void WebDisplayListBuilder::paintLines(const LayoutBox* box, WebDisplayList& out) {
    for (const auto& line : box->lines)
        for (const auto& piece : line.pieces)
            if (!out.isFull()) paintPiece(line, piece, out);
}

// Turns one piece into a text item and then its decoration lines. Edges hold one more entry than
// the units they bound: "abc" with edges 0, 10, 18, 30 has three units, the second from 10 to 18.
// An empty edge list returns early, since the code below reads its first, last, least and greatest
// entries.
void WebDisplayListBuilder::paintPiece(const LayoutLine& line, const LayoutTextPiece& piece, WebDisplayList& out) {
    if (!piece.node || piece.edges.empty()) return;
    const LayoutBox* textBox = piece.node->layoutBox();
    const ComputedStyle* style = textBox ? textBox->style() : nullptr;
    if (!style || !isVisible(style)) return;
    Ref<GFFont> font = _geometry->fontFor(style);
    const std::u16string& all = textOf(piece.node);
    const size_t start = std::min<size_t>(piece.start, all.size()), end = std::min<size_t>(piece.end, all.size());
    WebTextItem item;
    item.rect = piece.rect;
    item.baseline = line.baseline;
    item.ascent = line.baseline - piece.rect.origin.y;
    item.descent = piece.rect.origin.y + piece.rect.size.height - line.baseline;
    item.color = paintStyle(style).textColor;
    const auto [minEdge, maxEdge] = std::minmax_element(piece.edges.begin(), piece.edges.end());
    item.left = *minEdge;
    const size_t units = std::min(end - start, piece.edges.size() - 1);
    // Edges fall from first to last in right-to-left text: with 100, 80, 60 the first unit spans
    // 80 to 100. The least edge is still the item's left.
    const bool rtl = piece.edges.front() > piece.edges.back();
    // A hyphen the line broke at stands past the piece's last unit, on the side its text runs to.
    const double hyphenX = rtl ? *minEdge - piece.hyphen : *maxEdge;
    if (font->isTestFont()) {
        for (size_t i = 0; i < units; ++i) {
            const double a = piece.edges[i], b = piece.edges[i + 1];
            if (std::abs(b - a) > 0 && showsInk(all[start + i]))
                item.boxes.push_back(GFRect{{std::min(a, b), piece.rect.origin.y}, {std::abs(b - a), piece.rect.size.height}});
        }
        if (piece.hyphen > 0) item.boxes.push_back(GFRect{{hyphenX, piece.rect.origin.y}, {piece.hyphen, piece.rect.size.height}});
    } else {
        // Controls shape as spaces; soft hyphens are the engine's to hide (zero width, no ink), so
        // they take no room past their edge.
        std::u16string text = all.substr(start, units);
        // Replaced one for one, so the text keeps its length and the shaper's cluster numbers
        // still index the edges.
        for (char16_t& c : text)
            if (c < 0x20) c = u' ';
        if (piece.hyphen > 0) addHyphen(*font, hyphenX - item.left, item);
        for (auto& run : font->engine().shape(*font, text, 0, int64_t(text.size()), rtl)) {
            std::vector<GFPoint> positions(run.glyphs.size());
            for (size_t g = 0; g < run.glyphs.size();) {
                // One cluster's glyphs, set from its edge.
                size_t e = g;
                double width = 0;
                while (e < run.glyphs.size() && run.clusters[e] == run.clusters[g]) width += run.advances[e++];
                const size_t unit = size_t(std::clamp<int64_t>(run.clusters[g], 0, int64_t(units)));
                // Each cluster is set from layout's edge rather than from the sum of earlier
                // advances, so differences do not add up along the line. In right-to-left text the
                // edge is the cluster's right side, hence the width is taken off: edge 100, width
                // 20 and left 60 give x 20.
                double x = (rtl ? piece.edges[unit] - width : piece.edges[unit]) - item.left;
                for (; g < e; ++g) {
                    positions[g] = {x + run.offsets[g].x, run.offsets[g].y};
                    // The outline is a tenth of the advance in from the left and stands on the
                    // baseline: advance 10 and ascent 20 give a box 8 wide and 16 high, 1 in.
                    // Unlike the glyph positions, it is in flow coordinates, so the item's left is
                    // added back.
                    if (run.glyphs[g] & GFMissingGlyphFlag)
                        item.missing.push_back(GFRect{{item.left + x + run.advances[g] / 10, line.baseline - item.ascent * 0.8},
                                                      {run.advances[g] * 0.8, item.ascent * 0.8}});
                    x += run.advances[g];
                }
            }
            item.positions.push_back(std::move(positions));
            item.glyphs.push_back(std::move(run));
        }
    }
    item.missingLineWidth = std::max(1.0, style->fontSize() / 16);
    if (!item.boxes.empty() || !item.glyphs.empty()) out.add(std::move(item), piece.rect);
    // Runs even when no text item was added, so spaces between underlined words are underlined
    // too.
    paintDecorations(piece, line, style, out);
}

void WebDisplayListBuilder::paintDecorations(const LayoutTextPiece& piece, const LayoutLine& line, const ComputedStyle* style,
                                             WebDisplayList& out) {
    // Decorations reach every text inside the element that sets them.
    uint8_t bits = 0;
    WebPaintColor colors[3];
    // Walks from the text up through its ancestors. The nearest element that sets a line gives its
    // colour: inside a red underline, an inner blue underline stays blue, while an overline set
    // further out keeps its own colour.
    for (const DOMNode* n = piece.node; n; n = n->parentNode()) {
        const LayoutBox* b = n->layoutBox();
        if (!b || !paintsItself(b)) continue;
        const WebPaintStyle& s = paintStyle(b->style());
        for (int i = 0; i < 3; ++i)
            if ((s.decorations & (1 << i)) && !(bits & (1 << i))) colors[i] = s.decorationColor;
        bits |= s.decorations;
    }
    if (!bits) return;
    Ref<GFFont> font = _geometry->fontFor(style);
    const double size = style->fontSize();
    const double thickness = font->metrics().underlineThickness > 0 ? font->metrics().underlineThickness : std::max(1.0, size / 16);
    // The font measures upwards, so a position below the baseline is negative, while flow y grows
    // downwards: -2 becomes 2 below the baseline. Without a usable value, a sixteenth of the font
    // size is taken.
    const double underline = font->metrics().underlinePosition < 0 ? -font->metrics().underlinePosition : size / 16;
    const auto [minEdge, maxEdge] = std::minmax_element(piece.edges.begin(), piece.edges.end());
    // A hyphen the line broke at is decorated with its word.
    const double x = piece.edges.front() > piece.edges.back() ? *minEdge - piece.hyphen : *minEdge;
    const double w = *maxEdge - *minEdge + piece.hyphen;
    if (w <= 0) return;
    // Bit 0 draws below the baseline, bit 1 at the piece's top, bit 2 through the letters. The
    // last is centred at half the x-height: baseline 100, x-height 8 and thickness 2 give a band
    // from 95 to 97.
    const double ys[3] = {line.baseline + underline, piece.rect.origin.y, line.baseline - font->xHeight() / 2 - thickness / 2};
    for (int i = 0; i < 3; ++i)
        if (bits & (1 << i)) {
            const GFRect r{{x, ys[i]}, {w, thickness}};
            out.add(WebFillItem{r, colors[i]}, r);
        }
}
