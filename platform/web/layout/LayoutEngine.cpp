#include "platform/web/layout/LayoutEngine.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/draw/GFFont.h"
#include "platform/web/css/CSSComputedStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutBox.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

OB_REGISTERS(LayoutEngine);

namespace {

bool isCollapsible(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool preservesSpaces(const CSSComputedStyle* s) {
    const std::string& ws = s->value("white-space");
    return ws == "pre" || ws == "pre-wrap" || ws == "break-spaces";
}

bool preservesNewlines(const CSSComputedStyle* s) { return preservesSpaces(s) || s->is("white-space", "pre-line"); }

// Page breaks count unless pages behave like columns; column breaks always do.
bool forcesBreak(const CSSComputedStyle* s, const char* side, bool columns) {
    const std::string& page = s->value(std::string("page-break-") + side);
    const std::string& column = s->value(std::string("-webkit-column-break-") + side);
    const bool pageBreak = page == "always" || page == "page" || page == "left" || page == "right" || page == "recto" || page == "verso";
    return (pageBreak && !columns) || page == "column" || column == "always" || column == "column";
}

// One stretch of the paragraph from one text node, as collapsed.
struct Run {
    DOMText* node;
    const CSSComputedStyle* style;
    Ref<GFFont> font;
    size_t from, to;                 // in the paragraph
    std::vector<uint64_t> original;  // the node's UTF-16 offset of each paragraph unit, and one past
};

struct Paragraph {
    std::u16string text;
    std::vector<double> advance;  // per unit
    std::vector<Run> runs;
    bool lastWasSpace = true;
};

void appendText(Paragraph& p, DOMText* node, const CSSComputedStyle* style, Ref<GFFont> font) {
    const std::u16string data = obUTF16String(node->data());
    Run run{node, style, std::move(font), p.text.size(), 0, {}};
    const bool keepSpaces = preservesSpaces(style), keepNewlines = preservesNewlines(style);
    for (size_t i = 0; i < data.size(); ++i) {
        char16_t c = data[i];
        if (c == '\n' && keepNewlines) {
            p.text += u'\n';
            p.lastWasSpace = true;
        } else if (isCollapsible(c) && !keepSpaces) {
            if (p.lastWasSpace) continue;  // segment breaks and runs of spaces become one space
            p.text += u' ';
            p.lastWasSpace = true;
        } else {
            p.text += c;
            p.lastWasSpace = false;
        }
        run.original.push_back(i);
    }
    run.original.push_back(data.size());
    run.to = p.text.size();
    if (run.to == run.from) return;
    const double letterSpacing = style->length("letter-spacing", 0);
    p.advance.resize(p.text.size(), 0);
    for (const auto& shaped : run.font->engine().shape(*run.font, p.text, int64_t(run.from), int64_t(run.to - run.from), false))
        for (size_t g = 0; g < shaped.advances.size(); ++g) p.advance[size_t(shaped.clusters[g])] += shaped.advances[g];
    for (size_t i = run.from; i < run.to; ++i) p.advance[i] += letterSpacing;
    p.runs.push_back(std::move(run));
}

}  // namespace

LayoutEngine::LayoutEngine(CSSStyleResolver* resolver, LayoutSettings settings) : _resolver(resolver), _settings(settings) {}

Ref<LayoutEngine> LayoutEngine::make(CSSStyleResolver* resolver, LayoutSettings settings) {
    return adopt(new LayoutEngine(resolver, settings));
}

Ref<GFFont> LayoutEngine::fontFor(const CSSComputedStyle* style) {
    const double size = style->fontSize();
    const std::string& weight = style->value("font-weight");
    const bool bold = weight == "bold" || weight == "bolder" || std::atoi(weight.c_str()) >= 600;
    const bool italic = !style->is("font-style", "normal");
    std::string family;
    if (_settings.pangoMetrics) {
        auto words = CSSShorthands::splitWords(style->value("font-family"));
        family = words.empty() ? "serif" : words.front();
        if (family.size() > 1 && family.back() == ',') family.pop_back();
        if (family.size() > 1 && (family.front() == '"' || family.front() == '\'')) family = family.substr(1, family.size() - 2);
    }
    auto key = std::make_tuple(family, size, bold, italic);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    Ref<GFFont> font;
    if (_settings.pangoMetrics) {
        font = GFFont::makeWithFamily(family, size, bold, italic);
        if (!font) font = GFFont::makeWithFamily("DejaVu Serif", size, bold, italic);
    }
    if (!font) font = GFFont::makeTestFont(size);
    _fonts[key] = font;
    return font;
}

Ref<LayoutBox> LayoutEngine::build(DOMNode* node, const CSSComputedStyle* parent, int depth) {
    if (node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE) {
        auto box = LayoutBox::make(LayoutBox::Kind::Text, node, Ref<CSSComputedStyle>(const_cast<CSSComputedStyle*>(parent)));
        node->setLayoutObject(box);
        return box;
    }
    if (node->nodeType() != DOM_ELEMENT_NODE) return nullptr;
    auto* element = static_cast<DOMElement*>(node);
    if (depth > kMaximumDepth) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "layout");
        log->notice("Content nested past %@ levels is not laid out", int64_t(kMaximumDepth));
        return nullptr;
    }
    Ref<CSSComputedStyle> style = _resolver->styleFor(element, parent);
    if (style->is("display", "none")) return nullptr;
    const bool inlineLevel = style->is("display", "inline") || style->is("display", "ruby") || style->is("display", "ruby-text");
    auto box = LayoutBox::make(inlineLevel ? LayoutBox::Kind::Inline : LayoutBox::Kind::Block, node, style);
    node->setLayoutObject(box);
    for (DOMNode* child = node->firstChild(); child; child = child->nextSibling())
        if (auto c = build(child, style.get(), depth + 1)) box->children.push_back(std::move(c));
    if (box->kind() == LayoutBox::Kind::Block) wrapInlineRuns(box.get());
    return box;
}

// A block holds either blocks or inline content: inline runs between blocks go in anonymous blocks.
void LayoutEngine::wrapInlineRuns(LayoutBox* box) {
    bool anyBlock = std::any_of(box->children.begin(), box->children.end(), [](const Ref<LayoutBox>& c) { return c->isBlockLevel(); });
    if (!anyBlock) return;
    std::vector<Ref<LayoutBox>> wrapped;
    Ref<LayoutBox> run;
    for (auto& child : box->children) {
        if (child->isBlockLevel()) {
            run = nullptr;
            wrapped.push_back(child);
            continue;
        }
        if (!run) {
            run = LayoutBox::make(LayoutBox::Kind::Anonymous, box->node(), Ref<CSSComputedStyle>(box->style()));
            wrapped.push_back(run);
        }
        run->children.push_back(child);
    }
    // Anonymous blocks of white space only take no room.
    std::erase_if(wrapped, [](const Ref<LayoutBox>& c) {
        if (c->kind() != LayoutBox::Kind::Anonymous) return false;
        for (const auto& k : c->children) {
            if (k->kind() != LayoutBox::Kind::Text) return false;
            const std::string& data = static_cast<DOMText*>(k->node())->data();
            if (data.find_first_not_of(" \t\r\n") != std::string::npos) return false;
        }
        return true;
    });
    box->children = std::move(wrapped);
}

Ref<LayoutBox> LayoutEngine::layout(DOMDocument* document) {
    DOMElement* root = document->documentElement();
    if (!root) return nullptr;
    for (DOMNode* n = document; n; n = n->traverseNext()) n->setLayoutObject(nullptr);
    Ref<LayoutBox> box = build(root, nullptr, 0);
    if (!box) return nullptr;
    if (box->kind() != LayoutBox::Kind::Block) {
        auto wrapper = LayoutBox::make(LayoutBox::Kind::Block, root, Ref<CSSComputedStyle>(box->style()));
        wrapper->children.push_back(box);
        root->setLayoutObject(wrapper);
        box = wrapper;
    }
    _gridLine = box->style()->lineHeight(fontFor(box->style())->lineHeight());
    layoutBlock(box.get(), 0, collapsedTopMargin(box.get(), _settings.width, true), _settings.width, true);
    return box;
}

double LayoutEngine::nextFragment(double y) const {
    const double f = _settings.fragmentLength;
    return f > 0 ? std::floor(y / f + 1) * f : y;
}

double LayoutEngine::placeOnFragment(double y, double height) const {
    const double f = _settings.fragmentLength;
    if (_settings.lineGrid && _gridLine > 0) y = std::ceil(y / _gridLine - 1e-9) * _gridLine;
    if (f <= 0 || height > f) return f > 0 && height > f ? (std::fmod(y, f) == 0 ? y : nextFragment(y)) : y;
    if (std::floor(y / f) != std::floor((y + height - 1e-9) / f)) return nextFragment(y);
    return y;
}

namespace {

// Adjoining margins: the largest positive one plus the most negative one.
double combine(double a, double b) { return std::max({0.0, a, b}) + std::min({0.0, a, b}); }

double edge(const LayoutBox* box, const char* name, double containingWidth) {
    return box->kind() == LayoutBox::Kind::Anonymous ? 0.0 : box->style()->length(name, containingWidth);
}

bool hasBlockChildren(const LayoutBox* box) { return !box->children.empty() && box->children.front()->isBlockLevel(); }

// A block without top border and padding shares its top margin with its first child's.
bool sharesTopMargin(const LayoutBox* box, double w) {
    return hasBlockChildren(box) && edge(box, "border-top-width", w) == 0 && edge(box, "padding-top", w) == 0;
}

}  // namespace

double LayoutEngine::collapsedTopMargin(LayoutBox* box, double containingWidth, bool isRoot) const {
    double margin = edge(box, "margin-top", containingWidth);
    for (LayoutBox* b = box; !isRoot && sharesTopMargin(b, containingWidth);) {
        b = b->children.front().get();
        margin = combine(margin, edge(b, "margin-top", containingWidth));
    }
    return margin;
}

// Lays the block out with its border box's top at `top`; answers its bottom. Its
// margins, collapsed with its children's where they adjoin, are left in the box.
double LayoutEngine::layoutBlock(LayoutBox* box, double x, double top, double containingWidth, bool isRoot) {
    const CSSComputedStyle* s = box->style();
    const bool anonymous = box->kind() == LayoutBox::Kind::Anonymous;
    auto len = [&](const char* name) { return edge(box, name, containingWidth); };
    const double ml = len("margin-left"), mr = len("margin-right");
    const double bl = len("border-left-width"), br = len("border-right-width"), bt = len("border-top-width"),
                 bb = len("border-bottom-width");
    const double pl = len("padding-left"), pr = len("padding-right"), pt = len("padding-top"), pb = len("padding-bottom");
    const bool autoHeight = anonymous || s->isAuto("height");
    box->marginTop = collapsedTopMargin(box, containingWidth, isRoot);
    box->marginBottom = len("margin-bottom");
    double width = containingWidth - ml - mr - bl - br - pl - pr;
    if (!anonymous && !s->isAuto("width")) {
        width = s->length("width", containingWidth);
        if (s->is("box-sizing", "border-box")) width -= bl + br + pl + pr;
    }
    if (!anonymous && !s->isAuto("max-width")) width = std::min(width, s->length("max-width", containingWidth));
    width = std::max(0.0, width);
    const double contentX = x + ml + bl + pl, contentTop = top + bt + pt;
    double cursor = contentTop;
    if (hasBlockChildren(box)) {
        const bool absorbsFirst = !isRoot && sharesTopMargin(box, containingWidth);
        double previousMargin = 0;
        for (size_t i = 0; i < box->children.size(); ++i) {
            LayoutBox* child = box->children[i].get();
            const double childMargin = collapsedTopMargin(child, width, false);
            double childTop = i == 0 ? cursor + (absorbsFirst ? 0 : childMargin) : cursor + combine(previousMargin, childMargin);
            if (i > 0 && _settings.fragmentLength > 0 && child->kind() == LayoutBox::Kind::Block && forcesBreak(child->style(), "before", _settings.breaksLikeColumns))
                childTop = nextFragment(cursor - 1e-9);
            cursor = layoutBlock(child, contentX, childTop, width, false);
            previousMargin = child->marginBottom;
            if (_settings.fragmentLength > 0 && child->kind() == LayoutBox::Kind::Block && forcesBreak(child->style(), "after", _settings.breaksLikeColumns))
                cursor = nextFragment(cursor - 1e-9), previousMargin = 0;
        }
        // The last child's bottom margin joins ours when nothing lies between them.
        if (!isRoot && autoHeight && bb == 0 && pb == 0) box->marginBottom = combine(box->marginBottom, previousMargin);
        else cursor += previousMargin;
    } else {
        cursor = layoutLines(box, contentX, cursor, width);
    }
    const double contentHeight = autoHeight ? cursor - contentTop : std::max(0.0, s->length("height", 0));
    box->frame = GFRect{{x + ml, top}, {width + bl + br + pl + pr, contentHeight + bt + bb + pt + pb}};
    return top + box->frame.size.height;
}

double LayoutEngine::layoutLines(LayoutBox* box, double x, double y, double width) {
    Paragraph p;
    std::vector<std::pair<LayoutBox*, size_t>> stack;  // inline boxes in document order, without recursion
    for (auto it = box->children.rbegin(); it != box->children.rend(); ++it) stack.push_back({it->get(), 0});
    std::vector<size_t> breaks;  // forced breaks (br) before these paragraph positions
    while (!stack.empty()) {
        LayoutBox* b = stack.back().first;
        stack.pop_back();
        if (b->kind() == LayoutBox::Kind::Text) {
            appendText(p, static_cast<DOMText*>(b->node()), b->style(), fontFor(b->style()));
            continue;
        }
        if (b->node() && b->node()->localName() == "br") {
            p.text += u'\n';
            p.advance.resize(p.text.size(), 0);
            p.lastWasSpace = true;
        }
        for (auto it = b->children.rbegin(); it != b->children.rend(); ++it) stack.push_back({it->get(), 0});
    }
    p.advance.resize(p.text.size(), 0);
    const CSSComputedStyle* s = box->style();
    const double strut = s->lineHeight(fontFor(s)->lineHeight());
    if (p.runs.empty()) return y;

    auto isSpace = [&](size_t i) { return p.text[i] == u' ' || p.text[i] == u'\n'; };
    auto measure = [&](size_t from, size_t to) {
        while (to > from && isSpace(to - 1)) --to;
        double w = 0;
        for (size_t i = from; i < to; ++i) w += p.advance[i];
        return w;
    };
    const auto opportunities = obLineBreakOpportunities(std::u16string_view(p.text));
    std::vector<std::pair<size_t, size_t>> lineRanges;
    size_t start = 0;
    while (start < p.text.size() && p.text[start] == u' ') ++start;
    size_t fit = start;
    const double indent = s->length("text-indent", width);
    auto available = [&] { return width - (lineRanges.empty() ? indent : 0); };
    for (const auto& o : opportunities) {
        size_t end = size_t(o.offset);
        if (end <= start) continue;
        if (measure(start, end) > available() && fit > start) {
            lineRanges.push_back({start, fit});
            start = fit;
        }
        fit = end;
        if (o.mandatory || end == p.text.size()) {
            if (measure(start, end) > available() && fit > start && end != fit) lineRanges.push_back({start, fit}), start = fit;
            lineRanges.push_back({start, end});
            start = end;
        }
    }
    const bool rtl = s->is("direction", "rtl");
    const std::string& align = s->value("text-align");
    for (size_t li = 0; li < lineRanges.size(); ++li) {
        auto [from, to] = lineRanges[li];
        size_t visibleEnd = to;
        while (visibleEnd > from && isSpace(visibleEnd - 1)) --visibleEnd;
        double lineHeight = strut;
        for (const auto& run : p.runs)
            if (run.from < to && run.to > from) lineHeight = std::max(lineHeight, run.style->lineHeight(run.font->lineHeight()));
        const double top = placeOnFragment(y, lineHeight);
        const double lineWidth = measure(from, to);
        const double avail = width - (li == 0 ? indent : 0);
        const bool last = li + 1 == lineRanges.size() || (to > 0 && p.text[to - 1] == u'\n');
        double offset = li == 0 && !rtl ? indent : 0, extraPerSpace = 0;
        const bool toEnd = align == "right" || (align == "end" && !rtl) || ((align == "start" || align == "justify") && rtl);
        if (toEnd) offset += avail - lineWidth;
        else if (align == "center") offset += (avail - lineWidth) / 2;
        else if (align == "justify" && !last) {
            size_t spaces = 0;
            for (size_t i = from; i < visibleEnd; ++i) spaces += p.text[i] == u' ';
            if (spaces) extraPerSpace = (avail - lineWidth) / double(spaces);
        }
        LayoutLine line;
        line.rect = GFRect{{x, top}, {width, lineHeight}};
        double pen = x + offset;
        for (const auto& run : p.runs) {
            const size_t a = std::max(from, run.from), b = std::min(visibleEnd, run.to);
            if (a >= b) continue;
            LayoutTextPiece piece;
            piece.node = run.node;
            piece.start = run.original[a - run.from];
            piece.end = run.original[b - run.from];
            const double ascent = run.font->ascent(), descent = run.font->descent();
            piece.edges.push_back(pen);
            for (size_t i = a; i < b; ++i) {
                pen += p.advance[i] + (p.text[i] == u' ' ? extraPerSpace : 0);
                piece.edges.push_back(pen);
            }
            piece.rect = GFRect{{piece.edges.front(), top + (lineHeight - ascent - descent) / 2},
                                {pen - piece.edges.front(), ascent + descent}};
            line.pieces.push_back(std::move(piece));
            // The spaces between this run's end and the next run's start on the line.
            for (size_t i = b; i < std::min(visibleEnd, run.to); ++i) pen += p.advance[i];
        }
        box->lines.push_back(std::move(line));
        y = top + lineHeight;
    }
    // Text and inline boxes take the union of their pieces: texts from one pass over the lines,
    // then inline boxes from their children, deepest first (linear in boxes and pieces).
    std::unordered_map<const DOMNode*, GFRect> textRects;
    for (size_t li = 0; li < box->lines.size(); ++li)
        for (size_t pi = 0; pi < box->lines[li].pieces.size(); ++pi) {
            const LayoutTextPiece& piece = box->lines[li].pieces[pi];
            auto [it, fresh] = textRects.emplace(piece.node, piece.rect);
            if (!fresh) it->second = GFRectUnion(it->second, piece.rect);
            if (auto* text = dynamic_cast<LayoutBox*>(piece.node->layoutObject())) {
                text->lineOwner = box;
                text->pieceIndices.emplace_back(uint32_t(li), uint32_t(pi));
            }
        }
    std::vector<LayoutBox*> order;
    for (auto& c : box->children) order.push_back(c.get());
    for (size_t i = 0; i < order.size(); ++i)
        for (auto& c : order[i]->children) order.push_back(c.get());
    std::unordered_set<const LayoutBox*> placed;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        LayoutBox* b = *it;
        bool any = false;
        if (b->kind() == LayoutBox::Kind::Text) {
            if (auto found = textRects.find(b->node()); found != textRects.end()) b->frame = found->second, any = true;
        }
        for (auto& c : b->children) {
            if (!placed.count(c.get())) continue;
            b->frame = any ? GFRectUnion(b->frame, c->frame) : c->frame;
            any = true;
        }
        if (any) placed.insert(b);
        else b->frame = GFRect{{x, y}, {0, 0}};
    }
    return y;
}

void LayoutEngine::obRegister(OBRegistry& r) { r.def<LayoutEngine, OBObject>("LayoutEngine"); }
