/*
 * Answers geometric questions about a document: where nodes, text and carets lie, what sits at a
 * point, how many pages there are, which style applies. Queries about nodes and points go through
 * ensureLayout(), which lays the document out on demand in one flow, lines along x and blocks down
 * y, and keeps the result until it is invalidated. Flow rects then pass through fragments(), which
 * cuts them by page, turns them for vertical writing and sets them at the page's place;
 * flowPoint() takes points the other way. Document changes and setters call invalidate(), or
 * invalidateStyle() where the cascade is affected too.
 */
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/layout/LayoutEngine.h"
#include "platform/web/layout/LayoutBookFonts.h"
#include "platform/web/layout/LayoutFontFaces.h"
#include "platform/web/layout/LayoutImageProbe.h"
#include "platform/web/layout/LayoutTransform.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include <algorithm>
#include <unordered_set>
#include <cmath>

OB_REGISTERS(LayoutGeometry);

namespace {

// Values nearer zero than 1e-9 print as 0, so rounding residue such as -1e-17 puts neither a minus
// sign nor an exponent in the dump. %g keeps six significant digits: 12.3456789 prints as 12.3457.
std::string number(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

std::string rectText(const GFRect& r) {
    return "(" + number(r.origin.x) + "," + number(r.origin.y) + " " + number(r.size.width) + "x" + number(r.size.height) + ")";
}

// A piece's text on one line of the dump: quotes, backslashes and breaks escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The rects of the text pieces under a node, in document order.
void collectPieces(const DOMNode* node, std::vector<GFRect>& out) {
    for (const DOMNode* n = node; n; n = n->traverseNext(node)) {
        LayoutBox* box = n->layoutBox();
        if (!box || box->kind() != LayoutBox::Kind::Text || !box->lineOwner) continue;
        // Each pair indexes the lines of lineOwner, the box that holds them, so text broken over
        // several lines gives a rect for each piece. These are flow rects, not yet cut into pages
        // or turned.
        for (auto [line, piece] : box->pieceIndices) out.push_back(box->lineOwner->lines[line].pieces[piece].rect);
    }
}

// The size a viewport meta asks for ("width=600, height=800"; device sizes are the view's).
std::optional<GFSize> viewportMetaSize(DOMDocument* document, GFSize view) {
    // Metas are tried in document order, and the first that sets a side and has none refused wins.
    // One with a refused side is passed over whole: "width=600, height=0" does not give 600 by the
    // view's height, and the search goes on to the next meta.
    for (DOMNode* n = document->documentElement(); n; n = n->traverseNext()) {
        auto* e = dynamic_cast<DOMElement*>(n);
        if (!e || e->localName() != "meta" || CSSShorthands::asciiLowercase(e->getAttribute("name")) != "viewport") continue;
        // A side the meta leaves out stays the view's: with a 400x700 view, "width=600" gives
        // 600x700, and "width=device-width" gives 400x700 and still counts as a size asked for.
        GFSize size = view;
        bool any = false, refused = false;
        std::string content = e->getAttribute("content");
        std::replace(content.begin(), content.end(), ';', ',');
        for (size_t at = 0; at < content.size();) {
            size_t end = std::min(content.find(',', at), content.size());
            std::string item = content.substr(at, end - at);
            at = end + 1;
            auto eq = item.find('=');
            if (eq == std::string::npos) continue;
            auto words = CSSShorthands::splitWords(item.substr(0, eq));
            std::string key = words.empty() ? "" : CSSShorthands::asciiLowercase(words.front());
            std::string value = item.substr(eq + 1);
            // strtod skips leading blanks and stops at the first character that is not part of a
            // number, so " 600px" reads as 600. Text without a number reads as 0 and falls below
            // the minimum of 1.
            const double n = std::strtod(value.c_str(), nullptr);
            const bool device = value.find("device-") != std::string::npos;
            // A side no page has leaves the page at the view's size, as the book's own size falls back.
            const bool usable = device || (std::isfinite(n) && n >= 1 && n <= LayoutGeometry::kMaximumViewportSide);
            if (key != "width" && key != "height") continue;
            if (!usable) refused = true;
            else if (key == "width") size.width = device ? view.width : n, any = true;
            else size.height = device ? view.height : n, any = true;
        }
        if (any && !refused) return size;
    }
    return std::nullopt;
}

// Children are asked before their parent, the last child first, and without testing the parent's
// frame, so a child that overflows its parent can still be hit. Frames include their left and top
// edges but not their right and bottom ones, so of two boxes that touch only one contains a point
// on the shared edge.
LayoutBox* deepestAt(LayoutBox* box, GFPoint p) {
    for (auto it = box->children.rbegin(); it != box->children.rend(); ++it)
        if (auto* hit = deepestAt(it->get(), p)) return hit;
    const GFRect& f = box->frame;
    bool inside = p.x >= f.origin.x && p.x < f.origin.x + f.size.width && p.y >= f.origin.y && p.y < f.origin.y + f.size.height;
    // Generated text answers for the box that generated it.
    const bool generated = box->kind() == LayoutBox::Kind::Text && !box->node()->parentNode();
    return inside && box->kind() != LayoutBox::Kind::Anonymous && !generated ? box : nullptr;
}

}  // namespace

LayoutGeometry::LayoutGeometry(DOMDocument* document, CSSStyleResolverSources sources, GFSize viewSize)
    : _document(document), _documentAlive(document), _sources(std::move(sources)), _viewSize(viewSize) {}

LayoutGeometry::~LayoutGeometry() { discardLayout(); }

void LayoutGeometry::discardLayout() {
    // _document is a bare pointer, so it is walked only while the weak handle still locks, and the
    // lock keeps the document alive during the walk. The slots are cleared before the tree is
    // dropped, or nodes would point at destroyed boxes.
    if (Ref<DOMDocument> alive = _documentAlive.lock())
        for (DOMNode* n = _document; n; n = n->traverseNext()) n->setLayoutBox(nullptr);
    _tree = {};
}

// A node leaving the document keeps no slot into a tree that will go before it comes back.
void LayoutGeometry::nodeWillBeRemoved(DOMNode* node) {
    // The walk is bounded by the node, so only the departing subtree loses its slots. The other
    // nodes keep theirs until ensureLayout() replaces the tree.
    for (DOMNode* n = node; n; n = n->traverseNext(node)) n->setLayoutBox(nullptr);
    invalidateFor(node);
}

Ref<LayoutGeometry> LayoutGeometry::make(DOMDocument* document, CSSStyleResolverSources sources, GFSize viewSize) {
    Ref<LayoutGeometry> g = adopt(new LayoutGeometry(document, std::move(sources), viewSize));
    document->addTreeObserver(g.get());
    document->setGeometry(g);
    return g;
}

// resolver() takes the view size and _sources when it makes a resolver, so the setters that change
// either call invalidateStyle(). Metrics, line grid and pagination are read at layout, and
// invalidate() is enough for them.
void LayoutGeometry::setViewSize(GFSize size) { _viewSize = size, invalidateStyle(); }
void LayoutGeometry::setUsesPangoMetrics(bool on) { _pango = on, invalidate(); }
void LayoutGeometry::setLineGrid(bool on) { _lineGrid = on, invalidate(); }
void LayoutGeometry::setUserStyleSheet(std::string text) { _sources.userSheet = std::move(text), invalidateStyle(); }
void LayoutGeometry::setResourceLoader(std::function<std::optional<OBData>(const std::string&)> loader) {
    // Image sizes, failed loads among them, and both font stores were obtained through the
    // previous loader, so they go with it. watchSheets() makes new book fonts only when it finds
    // _bookFonts null.
    _loadResource = std::move(loader), _imageSizes.clear(), _fontFaces = nullptr, _bookFonts = nullptr, invalidateStyle();
}

void LayoutGeometry::setPagination(const DOMPaginationSettings& s) { _pagination = s, invalidate(); }
// A zoom outside 0.1 to 10 is pulled to the nearer bound, so 0 becomes 0.1 and does not shrink
// text to nothing.
void LayoutGeometry::setTextZoom(double zoom) { _sources.textZoom = std::clamp(zoom, 0.1, 10.0), invalidateStyle(); }

void LayoutGeometry::invalidateFor(const DOMNode* node) {
    // Any change within a style or link element, such as new text in a style's text node, may
    // alter the rules, hence the walk up through the ancestors. For a node that is leaving the
    // document this relies on its parent links still being in place.
    for (const DOMNode* n = node; n; n = n->parentNode())
        if (n->nodeType() == DOM_ELEMENT_NODE && (n->localName() == "style" || n->localName() == "link")) return invalidateStyle();
    invalidate();
}

void LayoutGeometry::characterDataReplaced(DOMCharacterData* node, uint64_t, uint64_t, uint64_t) { invalidateFor(node); }
void LayoutGeometry::attributeChanged(DOMElement* element, const std::string&) { invalidateFor(element); }

CSSStyleResolver* LayoutGeometry::resolver() {
    // Sheets edited since the last call are indexed again on the existing resolver. They are then
    // watched anew, because inserted rules carry no handler yet and may declare font faces.
    if (_resolver && _sheetsChanged) {
        _sheetsChanged = false;
        _resolver->sheetsDidChange();
        watchSheets();
    }
    if (_resolver) return _resolver.get();
    // Media queries see the view's size. A viewport meta does not count here: ensureLayout() reads
    // it only after the cascade has been asked for the writing mode.
    _sources.media.width = _viewSize.width;
    _sources.media.height = _viewSize.height;
    _resolver = CSSStyleResolver::make(_document, _sources);
    watchSheets();
    return _resolver.get();
}

// Rules edited through the object model are read live by the cascade: lay out again; rules
// inserted or deleted are indexed again (the sheets stay the ones script holds) when the
// cascade is next asked, so many insertions in a row cost one indexing. Each sheet is watched
// once, however many rules import it.
void LayoutGeometry::watchSheets() {
    // The handlers stay on sheets and rules that script may hold longer than this object lives, so
    // they capture it weakly and do nothing once it is gone.
    Weak<LayoutGeometry> weakSelf(this);
    std::vector<DOMCSSRule*> rules;
    std::unordered_set<const DOMCSSStyleSheet*> watched;
    auto watch = [&](DOMCSSStyleSheet* sheet) {
        // A sheet already seen is left alone, which also ends the walk when sheets import each
        // other in a circle.
        if (!watched.insert(sheet).second) return;
        sheet->setChangeHandler([weakSelf] {
            if (Ref<LayoutGeometry> self = weakSelf.lock(); self && self->_resolver) {
                self->_sheetsChanged = true;
                self->invalidate();
            }
        });
        for (const auto& rule : sheet->cssRules()) rules.push_back(rule.get());
    };
    for (const auto& sheet : _resolver->authorSheets()) watch(sheet.get());
    // The user sheet's rules are read for their font faces only: nothing edits it.
    if (DOMCSSStyleSheet* user = _resolver->userSheet())
        for (const auto& rule : user->cssRules()) rules.push_back(rule.get());
    // The list grows while it is walked: nested rules and the rules of imported sheets are
    // appended and reached later in the same loop. It goes by index because push_back may move the
    // storage and would invalidate an iterator.
    for (size_t i = 0; i < rules.size(); ++i) {
        for (const auto& inner : rules[i]->cssRules()) rules.push_back(inner.get());
        if (rules[i]->styleSheet()) watch(rules[i]->styleSheet());
        rules[i]->style()->setChangeHandler([weakSelf] {
            if (Ref<LayoutGeometry> self = weakSelf.lock()) self->invalidate();
        });
    }
    if (!_bookFonts) {
        auto scheme = _document->URL() ? _document->URL()->scheme() : std::nullopt;
        _bookFonts = LayoutBookFonts::make(scheme.value_or(""), _loadResource);
    }
    // Made only after the loop, when the list also holds the nested and imported rules, so font
    // faces declared in those are found too.
    _fontFaces = LayoutFontFaces::make(rules, _document->baseURL(), _bookFonts.get());
}

std::vector<OBObject*> LayoutGeometry::styleSheets() {
    std::vector<OBObject*> out;
    for (const auto& sheet : resolver()->authorSheets()) out.push_back(sheet.get());
    return out;
}

double LayoutGeometry::pageLength() const {
    // A page length of zero or less means one view per page, measured in the direction the pages
    // run.
    if (_pagination.pageLength > 0) return _pagination.pageLength;
    return pagesRunAcross() ? _viewSize.width : _viewSize.height;
}

// Pages follow the block axis (a horizontal document in pages down, a vertical one in pages
// across): each is a page length of the flow. Otherwise each is the view's extent along it.
bool LayoutGeometry::pagesAlongBlockAxis() const { return isVertical() == pagesRunAcross(); }

double LayoutGeometry::fragmentLength() const {
    if (!isPaginated()) return 0;
    if (pagesAlongBlockAxis()) return pageLength();
    return isVertical() ? _viewSize.width : _viewSize.height;
}

double LayoutGeometry::inlineExtent() const {
    if (isPaginated() && !pagesAlongBlockAxis()) return pageLength();
    return isVertical() ? _viewport.height : _viewport.width;
}

// The writing mode of the body (or the root without one) turns the whole document.
LayoutGeometry::WritingMode LayoutGeometry::documentWritingMode() {
    DOMElement* root = _document->documentElement();
    if (!root) return WritingMode::Horizontal;
    // The cascade is asked directly, with the root's style as the body's parent, because no boxes
    // exist yet: the layout needs the writing mode before it can start.
    ComputedStyle style = resolver()->styleFor(root, nullptr);
    if (DOMElement* body = _document->body()) style = resolver()->styleFor(body, &style);
    switch (style.writingMode()) {
    case CSSWritingMode::VerticalRL: case CSSWritingMode::TBRL: case CSSWritingMode::TB: return WritingMode::VerticalRL;
    case CSSWritingMode::VerticalLR: case CSSWritingMode::TBLR: return WritingMode::VerticalLR;
    default: return WritingMode::Horizontal;
    }
}

// Returns the root box, or null when the layout produced none. An empty result is marked valid as
// well, so it is not laid out again before the next invalidation, and callers have to test the
// pointer.
LayoutBox* LayoutGeometry::ensureLayout() {
    if (_valid) return _tree.root.get();
    LayoutSettings settings;
    // The writing mode and then the viewport are settled first, since inlineExtent() and
    // fragmentLength() below read them.
    _writingMode = documentWritingMode();
    _viewport = _viewSize;
    // A fixed-layout page: its viewport meta sizes the page it is laid out in.
    if (auto meta = isPaginated() ? std::nullopt : viewportMetaSize(_document, _viewSize)) _viewport = *meta;
    // Laid out with lines along x and blocks down y; a vertical document turns at the end.
    settings.width = inlineExtent();
    settings.fragmentLength = fragmentLength();
    if (!isPaginated()) settings.viewportHeight = isVertical() ? _viewport.width : _viewport.height;
    else settings.viewportHeight = settings.fragmentLength;
    settings.vertical = isVertical();
    settings.lineGrid = _lineGrid;
    settings.breaksLikeColumns = _pagination.paginationBehavesLikeColumns;
    settings.pangoMetrics = _pango;
    // The faces outlive the layout that asks them.
    if (!_fontFaces->isEmpty()) settings.fontFace = [faces = _fontFaces.get()](const std::string& family, double size, bool bold, bool italic) {
        return faces->fontFor(family, size, bold, italic);
    };
    // Sizes are cached by absolute URL, and the empty entry is made before loading, so an image
    // that fails to load is not asked for again at each layout. An empty src is refused because it
    // would resolve to the base URL itself.
    settings.intrinsicSize = [this](const DOMElement* e) -> std::optional<GFSize> {
        const std::string src = e->getAttribute("src");
        Ref<OBURL> url = OBURL::URLWithString_relativeToURL(src, _document->baseURL());
        if (src.empty() || !url || !_loadResource) return std::nullopt;
        auto [it, fresh] = _imageSizes.try_emplace(url->absoluteString());
        if (fresh)
            if (auto bytes = _loadResource(url->absoluteString())) it->second = LayoutImageProbe::sizeOfData(*bytes);
        return it->second;
    };
    CSSStyleResolver* cascade = resolver();
    // The old layout goes before the engine runs. Clearing the nodes' slots afterwards would wipe
    // those of the new boxes.
    discardLayout();
    _tree = LayoutEngine(cascade, std::move(settings)).layout(_document);
    // The extents cover every box, not just the root, so content overflowing its parent still
    // counts towards pageCount() and scrollSize(). An explicit stack keeps deeply nested documents
    // from using up the call stack.
    _flowHeight = _flowWidth = 0;
    if (_tree.root) {
        std::vector<LayoutBox*> stack = {_tree.root.get()};
        while (!stack.empty()) {
            LayoutBox* b = stack.back();
            stack.pop_back();
            _flowHeight = std::max(_flowHeight, b->frame.origin.y + b->frame.size.height + b->marginBottom);
            _flowWidth = std::max(_flowWidth, b->frame.origin.x + b->frame.size.width);
            for (auto& c : b->children) stack.push_back(c.get());
        }
    }
    _valid = true;
    ++_layoutCount;
    return _tree.root.get();
}

// Only this document's nodes name boxes of this layout.
LayoutBox* LayoutGeometry::boxOf(const DOMNode* node) {
    // ensureLayout() has to run before the slot is read, as the slot may be empty until then. Null
    // can still come back for a node without a box, such as one with display none.
    if (!node || node->ownerDocument() != _document || !ensureLayout()) return nullptr;
    return node->layoutBox();
}

uint64_t LayoutGeometry::pageCount() {
    ensureLayout();
    if (!isPaginated()) return 0;
    const double f = fragmentLength();
    if (f <= 0) return 1;
    // The small subtraction absorbs rounding: with fragments of 600, a flow of 1200.0000001 stays
    // at 2 pages, while 1250 gives 3. An empty flow still has one page.
    return std::max<uint64_t>(1, uint64_t(std::ceil(_flowHeight / f - 1e-9)));
}

// A rect of one fragment (lines along x, blocks down y) as the page shows it: a vertical
// document's blocks run from the right (vertical-rl) or the left (vertical-lr), its lines down.
GFRect LayoutGeometry::turned(GFRect r, double blockExtent) const {
    // With blockExtent 600, a flow rect at (10,20) sized 100x30 becomes (550,10) sized 30x100 in
    // vertical-rl, since 600 - 20 - 30 = 550, and (20,10) sized 30x100 in vertical-lr. Callers
    // that want only the size pass an extent of 0, which affects the origin alone.
    switch (_writingMode) {
    case WritingMode::VerticalRL: return GFRect{{blockExtent - r.origin.y - r.size.height, r.origin.x}, {r.size.height, r.size.width}};
    case WritingMode::VerticalLR: return GFRect{{r.origin.y, r.origin.x}, {r.size.height, r.size.width}};
    default: return r;
    }
}

double LayoutGeometry::firstBackwardPage() const {
    // Backwards, page 0 ends at the view's far end; a vertical document's towards negative x from 0.
    if (_pagination.mode == 4 && isVertical()) return 0;
    return (pagesRunAcross() ? _viewSize.width : _viewSize.height) - pageLength();
}

double LayoutGeometry::pageOrigin(double n) const {
    // With pages of 300 and a gap of 20, forward pages start at 0, 320, 640. Backwards in a view
    // of 800 across, they start at 500, 180, -140, so later pages may lie at negative coordinates.
    const double L = pageLength(), G = _pagination.gapBetweenPages;
    const bool backwards = _pagination.mode == 3 || _pagination.mode == 4;
    return backwards ? firstBackwardPage() - n * (L + G) : n * (L + G);
}

// The pieces of a flow rect on each page it crosses, in view coordinates.
std::vector<GFRect> LayoutGeometry::fragments(GFRect flow) const {
    const double f = fragmentLength();
    if (f <= 0) return {turned(flow, _viewport.width)};
    std::vector<GFRect> out;
    const double top = flow.origin.y, bottom = flow.origin.y + flow.size.height;
    // With fragments of 600, a rect at y 550 and 100 high gives 50 at the foot of page 0 and 50 at
    // the head of page 1. A rect of no height would fail the first test when it sits exactly on a
    // page's start, so the second test admits it and the break below keeps it to one part; callers
    // that take front() need that part.
    for (double n = std::floor(top / f); n * f < bottom || (flow.size.height == 0 && n * f <= top); ++n) {
        const double a = std::max(top, n * f), b = std::min(bottom, (n + 1) * f);
        // The part is measured from its own fragment's start before turning, because the turn
        // mirrors within one fragment. The page's origin is added only afterwards, in view
        // coordinates.
        GFRect part = turned(GFRect{{flow.origin.x, a - n * f}, {flow.size.width, b - a}}, f);
        (pagesRunAcross() ? part.origin.x : part.origin.y) += pageOrigin(n);
        out.push_back(part);
        if (flow.size.height == 0) break;
    }
    return out;
}

Ref<GFFont> LayoutGeometry::fontFor(const ComputedStyle* style) const {
    // The key must be built as the engine builds it, Pango setting included, to find the font used
    // in layout. A style the layout never met gets a test font of its size.
    auto it = _tree.fonts.find(LayoutEngine::fontKey(style, _pango));
    return it != _tree.fonts.end() ? it->second : GFFont::makeTestFont(style->fontSize());
}

std::optional<OBData> LayoutGeometry::resource(const std::string& url) const {
    if (!_loadResource) return std::nullopt;
    return _loadResource(url);
}

// Page n's band of the flow, moved to the fragment's origin, turned, and set at its page's place.
LayoutGeometry::PageMap LayoutGeometry::pageMap(double n) const {
    const double f = fragmentLength();
    const double blockExtent = f > 0 ? f : _viewport.width;
    GFAffineTransform turn = GFAffineTransformIdentity;
    // The matrix form of turned(): in vertical-rl a flow point (x, y) goes to (blockExtent - y,
    // x), in vertical-lr to (y, x). The two have to agree, or painted content would part from the
    // rects reported for it.
    if (_writingMode == WritingMode::VerticalRL) turn = GFAffineTransformMake(0, 1, -1, 0, blockExtent, 0);
    else if (_writingMode == WritingMode::VerticalLR) turn = GFAffineTransformMake(0, 1, 1, 0, 0, 0);
    // A large finite number stands for "no limit". With infinities, origin plus size would be -inf
    // + inf, which is not a number.
    const double huge = 1e9;
    if (f <= 0) return {GFRect{{-huge, -huge}, {2 * huge, 2 * huge}}, GFRect{{-huge, -huge}, {2 * huge, 2 * huge}}, turn};
    const bool across = pagesRunAcross();
    const GFAffineTransform place = GFAffineTransformMakeTranslation(across ? pageOrigin(n) : 0, across ? 0 : pageOrigin(n));
    // The order matters: first the band moves to the origin, then it turns, then it goes to its
    // page. In a horizontal document with pages of 600 down and a gap of 20, flow y 1250 on page 2
    // becomes 50, then 50 + 1240 = 1290.
    const GFAffineTransform map =
        GFAffineTransformConcat(GFAffineTransformConcat(GFAffineTransformMakeTranslation(0, -n * f), turn), place);
    const double L = pageLength();
    const GFRect view = across ? GFRect{{pageOrigin(n), 0}, {L, _viewSize.height}} : GFRect{{0, pageOrigin(n)}, {_viewSize.width, L}};
    return {GFRect{{-huge, n * f}, {2 * huge, f}}, view, map};
}

std::optional<GFRect> LayoutGeometry::pageRect(uint64_t n) {
    if (!ensureLayout()) return std::nullopt;
    if (isPaginated() && fragmentLength() > 0) {
        if (n >= pageCount()) return std::nullopt;
        return pageMap(double(n)).view;
    }
    const GFSize size = scrollSize(_document->documentElement()).value_or(_viewSize);
    if (_writingMode == WritingMode::VerticalRL) {
        // Without pages, the scroll area is counted off in views, from the right in vertical-rl.
        // For a width of 2000 and a view of 800, x is 1200, 400, then -400; the third still shows
        // 400 of content, and the fourth, at -1200, does not exist.
        const double x = size.width - double(n + 1) * _viewSize.width;
        if (x + _viewSize.width <= 0) return std::nullopt;
        return GFRect{{x, 0}, _viewSize};
    }
    const bool across = isVertical();
    const double at = double(n) * (across ? _viewSize.width : _viewSize.height);
    // Rect 0 is given even when the area has no extent; later ones must start inside it.
    if (at >= (across ? size.width : size.height) && n > 0) return std::nullopt;
    return across ? GFRect{{at, 0}, _viewSize} : GFRect{{0, at}, _viewSize};
}

GFPoint LayoutGeometry::scrollOrigin() {
    const bool backwards = _pagination.mode == 3 || _pagination.mode == 4;
    if (!ensureLayout() || !isPaginated() || !backwards || fragmentLength() <= 0) return {0, 0};
    const uint64_t count = pageCount();
    // Backward pages descend, so the last has the lowest origin. Starts of 500, 180 and -140 give
    // -140; if none is negative, the origin stays 0.
    const double first = count ? std::min(0.0, pageOrigin(double(count - 1))) : 0;
    return pagesRunAcross() ? GFPoint{first, 0} : GFPoint{0, first};
}

std::vector<LayoutGeometry::PageMap> LayoutGeometry::pagesInRect(GFRect viewRect) {
    std::vector<PageMap> out;
    if (!ensureLayout()) return out;
    // Without pages a single map covers everything, whatever rect is asked for.
    if (!isPaginated() || fragmentLength() <= 0) return {pageMap(0)};
    const uint64_t count = pageCount();
    for (uint64_t n = 0; n < count; ++n) {
        PageMap page = pageMap(double(n));
        if (GFRectIntersectsRect(page.view, viewRect)) out.push_back(page);
    }
    return out;
}

// The inverse of pageMap(). It reads the writing mode and viewport of the last layout, so callers
// run ensureLayout() first. A point in a gap clears inPage but still gets a flow position, which
// positionAtPoint() uses and elementAtPoint() refuses.
GFPoint LayoutGeometry::flowPoint(GFPoint p, bool& inPage) const {
    inPage = true;
    const double f = fragmentLength();
    auto unturned = [&](GFPoint q, double blockExtent) {
        switch (_writingMode) {
        case WritingMode::VerticalRL: return GFPoint{q.y, blockExtent - q.x};
        case WritingMode::VerticalLR: return GFPoint{q.y, q.x};
        default: return q;
        }
    };
    if (f <= 0) return unturned(p, _viewport.width);
    const double L = pageLength(), G = _pagination.gapBetweenPages;
    const bool across = pagesRunAcross();
    const double along = across ? p.x : p.y;
    const bool backwards = _pagination.mode == 3 || _pagination.mode == 4;
    // Rounding up finds the backward page that starts at or before the point. With starts at 500
    // and 180, pages of 300 and a gap of 20, a point at 490 gives ceil(10 / 320) = 1; it lies 310
    // into that page, past its 300, and so in the gap.
    const double n = backwards ? std::ceil((firstBackwardPage() - along) / (L + G)) : std::floor(along / (L + G));
    const double within = along - pageOrigin(n);
    inPage = n >= 0 && within >= 0 && within < L;
    GFPoint flow = unturned(across ? GFPoint{within, p.y} : GFPoint{p.x, within}, f);
    flow.y += n * f;
    return flow;
}

std::optional<GFSize> LayoutGeometry::clientSize(const DOMElement* e) {
    LayoutBox* box = boxOf(e);
    if (!box) return std::nullopt;
    if (e == _document->documentElement()) return _viewSize;
    const CSSLength* border = box->style()->box().borderWidth;  // top, right, bottom, left
    // The turn swaps the sides for vertical writing: 190x90 left inside the borders is reported as
    // 90x190.
    return turned(GFRect{{0, 0}, {box->frame.size.width - border[3].resolve(0) - border[1].resolve(0),
                                  box->frame.size.height - border[0].resolve(0) - border[2].resolve(0)}}, 0).size;
}

std::optional<GFRect> LayoutGeometry::offsetRect(const DOMElement* e) {
    LayoutBox* box = boxOf(e);
    if (!box) return std::nullopt;
    // A box broken over pages answers with its part on the first of them; boundingBox() joins all
    // the parts.
    return fragments(box->frame).front();
}

std::optional<GFSize> LayoutGeometry::scrollSize(const DOMElement* e) {
    LayoutBox* box = boxOf(e);
    if (!box) return std::nullopt;
    if (e != _document->documentElement() && e != _document->body()) return turned(GFRect{{0, 0}, box->frame.size}, 0).size;
    if (!isPaginated()) {
        // Content wider than the root (a wide table, a long unbreakable line) widens the scroll size.
        const GFSize content = turned(GFRect{{0, 0}, {std::max(box->frame.size.width, _flowWidth), _flowHeight}}, 0).size;
        return GFSize{std::max(_viewport.width, content.width), std::max(_viewport.height, content.height)};
    }
    // There is one gap fewer than there are pages: 3 pages of 300 with gaps of 20 make 3 * 320 -
    // 20 = 940.
    const double along = double(pageCount()) * (pageLength() + _pagination.gapBetweenPages) - _pagination.gapBetweenPages;
    return pagesRunAcross() ? GFSize{along, _viewSize.height} : GFSize{_viewSize.width, along};
}

// The node's transform and its ancestors', composed (its own first); none without any.
std::optional<GFAffineTransform> LayoutGeometry::cumulativeTransform(const DOMNode* node) const {
    std::optional<GFAffineTransform> total;
    for (const DOMNode* n = node; n; n = n->parentNode()) {
        LayoutBox* box = n->layoutBox();
        if (!box || box->kind() == LayoutBox::Kind::Text || box->kind() == LayoutBox::Kind::Anonymous) continue;
        // Each transform is worked out against its own box's first fragment in view coordinates.
        // It is appended after those of the nodes inside it, so an ancestor's transform acts on
        // content its descendants have already transformed.
        auto t = LayoutTransform::transformOf(box->style(), fragments(box->frame).front());
        if (t) total = total ? GFAffineTransformConcat(*total, *t) : *t;
    }
    return total;
}

std::optional<GFRect> LayoutGeometry::boundingBox(const DOMNode* node, bool withTransforms) {
    LayoutBox* box = boxOf(node);
    if (!box) return std::nullopt;
    const auto transform = withTransforms ? cumulativeTransform(node) : std::nullopt;
    std::optional<GFRect> out;
    for (GFRect r : fragments(box->frame)) {
        // Each part is transformed before the union. Under a rotation the result is the upright
        // box around the turned parts; absoluteQuads() keeps the actual corners.
        if (transform) r = GFRectApplyAffineTransform(r, *transform);
        out = out ? GFRectUnion(*out, r) : r;
    }
    return out;
}

std::vector<std::vector<GFPoint>> LayoutGeometry::absoluteQuads(const DOMNode* node) {
    std::vector<std::vector<GFPoint>> out;
    LayoutBox* box = boxOf(node);
    if (!box) return out;
    const auto transform = cumulativeTransform(node);
    for (const auto& r : fragments(box->frame)) {
        std::vector<GFPoint> quad = {r.origin, {r.origin.x + r.size.width, r.origin.y},
                                     {r.origin.x + r.size.width, r.origin.y + r.size.height}, {r.origin.x, r.origin.y + r.size.height}};
        if (transform)
            for (auto& p : quad) p = GFPointApplyAffineTransform(p, *transform);
        out.push_back(std::move(quad));
    }
    return out;
}

std::vector<GFRect> LayoutGeometry::textRects(const DOMNode* node) { return lineBoxRects(node); }

std::vector<GFRect> LayoutGeometry::lineBoxRects(const DOMNode* node) {
    std::vector<GFRect> flow, out;
    // The document node is let through by name, as it is not its own owner document; it yields the
    // pieces of the whole text.
    if (!node || (node != _document && node->ownerDocument() != _document) || !ensureLayout()) return out;
    collectPieces(node, flow);
    for (const auto& r : flow)
        for (const auto& part : fragments(r)) out.push_back(part);
    return out;
}

void LayoutGeometry::forEachPiece(const std::function<void(const LayoutLine&, const LayoutTextPiece&)>& visit) {
    if (!ensureLayout()) return;
    std::vector<LayoutBox*> stack = {_tree.root.get()};
    while (!stack.empty()) {
        LayoutBox* box = stack.back();
        stack.pop_back();
        for (const auto& line : box->lines)
            for (const auto& piece : line.pieces)
                if (piece.node->parentNode()) visit(line, piece);  // generated text is in no document
        // Pushed in reverse so that the first child is popped first. A box's own lines are visited
        // before those of its children.
        for (auto it = box->children.rbegin(); it != box->children.rend(); ++it) stack.push_back(it->get());
    }
}

namespace {

// A boundary as a text offset: inside a text node, or before the node an element offset names.
std::pair<const DOMNode*, int64_t> textBoundary(const DOMNode* container, uint64_t offset) {
    if (container->nodeType() == DOM_TEXT_NODE || container->nodeType() == DOM_CDATA_SECTION_NODE) return {container, int64_t(offset)};
    // In a paragraph holding a text and then a bold element, offset 1 becomes the bold element
    // with -1, which sorts before every offset within it. An offset past the last child becomes
    // the next node after the container, or null at the document's end.
    if (const DOMNode* child = container->childAt(size_t(offset))) return {child, -1};
    return {container->traverseNextSkippingChildren(), -1};
}

// Negative when (a, ao) comes before (b, bo) in the document.
int compareBoundaries(const DOMNode* a, int64_t ao, const DOMNode* b, int64_t bo) {
    if (a == b) return ao < bo ? -1 : ao > bo ? 1 : 0;
    // A null node stands for the end of the document and so sorts after every real one.
    if (!a) return 1;
    if (!b) return -1;
    const uint16_t position = a->compareDocumentPosition(b);
    if (position & 16) return -1;  // b inside a: a's start comes first
    if (position & 8) return 1;
    return (position & 4) ? -1 : 1;
}

GFRect lineSpan(const LayoutLine& line, const LayoutTextPiece& piece, uint64_t from, uint64_t to) {
    // edges holds the x of each unit boundary counted from the piece's start, so from and to must
    // lie within the piece: with start 10, offsets 12 to 15 read edges 2 and 5. minmax is needed
    // because in right-to-left text the later edge may lie further left.
    const auto [a, b] = std::minmax(piece.edges[from - piece.start], piece.edges[to - piece.start]);
    return GFRect{{a, line.rect.origin.y}, {b - a, line.rect.size.height}};
}

}  // namespace

std::vector<GFRect> LayoutGeometry::selectionRects(const DOMRange* range) {
    std::vector<GFRect> out;
    if (!range || !range->startContainer()) return out;
    const auto [startNode, startOffset] = textBoundary(range->startContainer(), range->startOffset());
    const auto [endNode, endOffset] = textBoundary(range->endContainer(), range->endOffset());
    forEachPiece([&](const LayoutLine& line, const LayoutTextPiece& piece) {
        uint64_t from = piece.start, to = piece.end;
        // Pieces that end at or before the start, or begin at or after the end, are dropped.
        // Offsets 3 to 8 of a text laid out as pieces 0-5 and 5-10 give spans 3-5 and 5-8, and a
        // collapsed range gives none.
        if (compareBoundaries(piece.node, int64_t(piece.end), startNode, startOffset) <= 0) return;
        if (compareBoundaries(piece.node, int64_t(piece.start), endNode, endOffset) >= 0) return;
        if (piece.node == startNode) from = std::max<uint64_t>(from, uint64_t(startOffset));
        if (piece.node == endNode) to = std::min<uint64_t>(to, uint64_t(endOffset));
        if (from >= to) return;
        for (const auto& part : fragments(lineSpan(line, piece, from, to))) out.push_back(part);
    });
    return out;
}

std::optional<GFRect> LayoutGeometry::caretRect(const DOMNode* node, uint64_t offset) {
    std::optional<GFRect> out;
    forEachPiece([&](const LayoutLine& line, const LayoutTextPiece& piece) {
        // An offset where one piece ends and the next begins matches both. forEachPiece() cannot
        // be stopped early, so testing out keeps the first match.
        if (out || piece.node != node || offset < piece.start || offset > piece.end) return;
        GFRect caret = lineSpan(line, piece, offset, offset);
        // The width is set in the flow, before turning, so in vertical writing the caret comes out
        // 1 high and as wide as the line.
        caret.size.width = 1;
        out = fragments(caret).front();
    });
    return out;
}

std::optional<std::pair<DOMNode*, uint64_t>> LayoutGeometry::positionAtPoint(GFPoint point) {
    if (!ensureLayout()) return std::nullopt;
    bool inPage = true;
    const GFPoint p = flowPoint(point, inPage);
    std::optional<std::pair<DOMNode*, uint64_t>> best;
    double bestDistance = 0;
    // The nearest unit boundary on the nearest line: lines by height first, then across.
    forEachPiece([&](const LayoutLine& line, const LayoutTextPiece& piece) {
        const double top = line.rect.origin.y, bottom = top + line.rect.size.height;
        // A point exactly on a line's bottom counts as 1 away, so the line that starts there, at
        // distance 0, wins.
        const double dy = p.y < top ? top - p.y : p.y >= bottom ? p.y - bottom + 1 : 0;
        for (size_t i = 0; i < piece.edges.size(); ++i) {
            // The factor puts height first: being 1 off a line outweighs up to a million across.
            // On a tie the boundary visited first stays.
            const double distance = dy * 1e6 + std::abs(piece.edges[i] - p.x);
            if (best && distance >= bestDistance) continue;
            best = std::make_pair(static_cast<DOMNode*>(piece.node), piece.start + i);
            bestDistance = distance;
        }
    });
    return best;
}

bool LayoutGeometry::rangeBetweenPoints(GFPoint a, GFPoint b, DOMRange* range) {
    auto first = positionAtPoint(a), second = positionAtPoint(b);
    if (!first || !second || !range) return false;
    // Points may come in either order, as when a drag runs backwards. The range is touched only
    // once both positions are found, so a failure leaves it as it was.
    if (compareBoundaries(first->first, int64_t(first->second), second->first, int64_t(second->second)) > 0) std::swap(first, second);
    range->setStart_offset(first->first, first->second);
    range->setEnd_offset(second->first, second->second);
    return true;
}

bool LayoutGeometry::rangeInRect(GFRect rect, DOMRange* range) {
    return rangeBetweenPoints(rect.origin, {rect.origin.x + rect.size.width, rect.origin.y + rect.size.height}, range);
}

DOMElement* LayoutGeometry::elementAtPoint(GFPoint point) {
    if (!ensureLayout()) return nullptr;
    bool inPage = true;
    GFPoint flow = flowPoint(point, inPage);
    if (!inPage) return nullptr;
    LayoutBox* hit = deepestAt(_tree.root.get(), flow);
    DOMNode* node = hit ? hit->node() : nullptr;
    while (node && node->nodeType() != DOM_ELEMENT_NODE) node = node->parentNode();
    return static_cast<DOMElement*>(node);
}

std::optional<std::string> LayoutGeometry::computedStyle(const DOMElement* e, const std::string& property) {
    if (LayoutBox* box = boxOf(e)) return box->style()->value(property);
    auto style = unlaidStyle(e);
    return style ? std::optional<std::string>(style->value(property)) : std::nullopt;
}

// An element without a box (display none, or inside such an element) still has a style: the
// cascade down its ancestors from the nearest one laid out.
std::optional<ComputedStyle> LayoutGeometry::unlaidStyle(const DOMElement* e) {
    if (!e || e->ownerDocument() != _document || !ensureLayout()) return std::nullopt;
    std::vector<const DOMElement*> chain;
    const ComputedStyle* laidOut = nullptr;
    // The chain runs from the element outwards and is then resolved from the outside in, each
    // style serving as parent to the next. For a span in a paragraph in a hidden div, the body's
    // laid-out style leads to div, paragraph, span. The element itself always joins the chain, as
    // callers come here when it has no box.
    for (const DOMNode* n = e; n && !laidOut; n = n->parentNode()) {
        auto* element = dynamic_cast<const DOMElement*>(n);
        if (!element) break;
        if (LayoutBox* b = n != e ? boxOf(element) : nullptr) laidOut = b->style();
        else chain.push_back(element);
    }
    std::optional<ComputedStyle> style;
    if (laidOut) style = *laidOut;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) style = resolver()->styleFor(*it, style ? &*style : nullptr);
    return style;
}

Ref<DOMCSSStyleDeclaration> LayoutGeometry::computedStyleDeclaration(const DOMElement* e) {
    if (LayoutBox* box = boxOf(e)) return box->style()->declaration();
    auto style = unlaidStyle(e);
    return style ? style->declaration() : nullptr;
}

std::string LayoutGeometry::renderTreeDump() {
    std::string out;
    if (!ensureLayout()) return out;
    // A node's pieces follow one another: its text is turned to UTF-16 once, not once a piece.
    const DOMNode* converted = nullptr;
    std::u16string data;
    std::vector<std::pair<LayoutBox*, int>> stack = {{_tree.root.get(), 0}};
    while (!stack.empty()) {
        auto [box, level] = stack.back();
        stack.pop_back();
        const std::string indent(size_t(level) * 2, ' ');
        std::string label = box->kindName();
        if (auto* e = dynamic_cast<DOMElement*>(box->node()); e && box->kind() != LayoutBox::Kind::Anonymous) {
            label += " " + e->localName();
            if (auto id = e->attribute("id")) label += "#" + *id;
            for (const auto& c : CSSShorthands::splitWords(e->getAttribute("class"))) label += "." + c;
            if (box->pseudoName) label += std::string("::") + box->pseudoName;
        }
        // Text boxes get no entry of their own: their text is printed under the lines that hold
        // the pieces.
        if (box->kind() == LayoutBox::Kind::Text) continue;
        out += indent + label + " " + rectText(fragments(box->frame).front()) + "\n";
        for (const auto& line : box->lines) {
            out += indent + "  line " + rectText(fragments(line.rect).front()) + "\n";
            for (const auto& piece : line.pieces) {
                // Piece offsets count UTF-16 units, so the slice is taken from the converted text;
                // cutting the UTF-8 string at them would go wrong after the first non-ASCII
                // character.
                if (piece.node != converted) converted = piece.node, data = obUTF16String(piece.node->data());
                const std::string text = obUTF8String(std::u16string_view(data).substr(piece.start, piece.end - piece.start));
                out += indent + "    text \"" + escaped(text) + "\" " + rectText(fragments(piece.rect).front()) + "\n";
            }
        }
        // Block children follow; inline boxes come after the lines that hold them.
        for (auto it = box->children.rbegin(); it != box->children.rend(); ++it)
            if ((*it)->kind() != LayoutBox::Kind::Text) stack.push_back({it->get(), level + 1});
    }
    return out;
}

void LayoutGeometry::obRegister(OBRegistry& r) {
    r.def<LayoutGeometry, OBObject>("LayoutGeometry").adopts("DOMGeometry").adopts("DOMTreeObserver");
}
