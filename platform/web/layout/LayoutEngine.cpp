#include "platform/web/layout/LayoutEngine.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/draw/GFFont.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/layout/LayoutHyphenation.h"
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;

bool isCollapsible(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool preservesSpaces(const ComputedStyle* s) {
    const CSSWhiteSpace ws = s->whiteSpace();
    return ws == CSSWhiteSpace::Pre || ws == CSSWhiteSpace::PreWrap || ws == CSSWhiteSpace::BreakSpaces;
}

bool preservesNewlines(const ComputedStyle* s) { return preservesSpaces(s) || s->whiteSpace() == CSSWhiteSpace::PreLine; }

enum class BreakSide { Before, After };

// Page breaks count unless pages behave like columns; column breaks always do.
bool forcesBreak(const ComputedStyle* s, BreakSide side, bool columns) {
    const CSSBreak page = s->breakValue(side == BreakSide::Before ? 0 : 1), column = s->breakValue(side == BreakSide::Before ? 3 : 4);
    const bool pageBreak = page == CSSBreak::Always || page == CSSBreak::Page || page == CSSBreak::Left || page == CSSBreak::Right ||
                           page == CSSBreak::Recto || page == CSSBreak::Verso;
    return (pageBreak && !columns) || page == CSSBreak::Column || column == CSSBreak::Always || column == CSSBreak::Column;
}

// One stretch of the paragraph from one text node, as collapsed.
struct Run {
    DOMText* node;
    const ComputedStyle* style;
    Ref<GFFont> font;
    size_t from, to;                 // in the paragraph
    std::vector<uint64_t> original;  // the node's UTF-16 offset of each paragraph unit, and one past
    double shift = 0;                // its baseline raised above the line's by `vertical-align`
    int lineEdge = 0;                // or set against the line's top (1) or bottom (2)
};



// A float or positioned box met in the inline content, before paragraph unit `at`.
struct Anchor {
    size_t at;
    LayoutBox* box;
};

bool isReplaced(const DOMNode* node) {
    static const std::unordered_set<std::string> names = {"img", "video", "iframe", "object", "embed", "input", "svg", "canvas"};
    return node && node->nodeType() == DOM_ELEMENT_NODE && names.count(node->localName());
}

// A counter()'s or counters()'s text: the counter's name, the separator (counters() only) and the style.
using CounterText = std::function<std::string(const std::string& name, const std::optional<std::string>& separator, const std::string& style)>;

// The text a ::before or ::after box shows: its strings, attributes, quotes and counters;
// none for normal or none.
std::optional<std::string> generatedContent(const ComputedStyle* style, const DOMElement* element, const CounterText& counterText) {
    const CSSContent* content = style->rare().content.get();
    if (!content || !content->any) return std::nullopt;
    std::string out;
    for (const CSSContentItem& item : content->items) {
        switch (item.kind) {
        case CSSContentItem::Kind::String: out += item.text; break;
        case CSSContentItem::Kind::Attribute: out += element->getAttribute(item.text); break;
        case CSSContentItem::Kind::Counter: out += counterText(item.text, std::nullopt, item.style); break;
        case CSSContentItem::Kind::Counters: out += counterText(item.text, item.separator, item.style); break;
        case CSSContentItem::Kind::OpenQuote: out += "\u201C"; break;
        case CSSContentItem::Kind::CloseQuote: out += "\u201D"; break;
        }
    }
    return out;
}

// List numbers (a list's start, an item's value) are held to a 32-bit integer's range, as pages
// expect, and counting on from the largest stays there.
constexpr int64_t kMaximumListNumber = 2147483647, kMinimumListNumber = -2147483648LL;

int64_t listNumber(const std::string& text) { return std::clamp(obLongLongValue(text), kMinimumListNumber, kMaximumListNumber); }

int64_t nextListNumber(int64_t n) { return n < kMaximumListNumber ? n + 1 : kMaximumListNumber; }

std::string alphabetic(int64_t n, char first) {
    std::string out;
    for (; n > 0; n = (n - 1) / 26) out.insert(out.begin(), char(first + (n - 1) % 26));
    return out;
}

std::string roman(int64_t n, bool upper) {
    static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
                                                           {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    std::string out;
    for (const auto& [value, text] : numerals)
        for (; n >= value; n -= value) out += text;
    if (upper) std::transform(out.begin(), out.end(), out.begin(), [](char c) { return char(c - 'a' + 'A'); });
    return out;
}

// A list item's marker for its number, with the no-break space that parts it from the item.
// A number in a list style: "3", "c", "iii", or the style's bullet; empty for none.
std::string numberText(const std::string& type, int64_t n) {
    if (type == "none") return "";
    if (type == "circle") return "\u25E6";
    if (type == "square") return "\u25AA";
    if (type == "decimal") return std::to_string(n);
    if (type == "decimal-leading-zero") return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
    if ((type == "lower-alpha" || type == "lower-latin") && n > 0) return alphabetic(n, 'a');
    if ((type == "upper-alpha" || type == "upper-latin") && n > 0) return alphabetic(n, 'A');
    if ((type == "lower-roman" || type == "upper-roman") && n > 0 && n < 4000) return roman(n, type == "upper-roman");
    if (type.find("alpha") != std::string::npos || type.find("roman") != std::string::npos || type.find("latin") != std::string::npos)
        return std::to_string(n);
    return "\u2022";
}

// A list marker: the number with its full stop (bullets without), then a no-break space.
std::string markerText(const std::string& type, int64_t n) {
    const std::string text = numberText(type, n);
    if (text.empty()) return text;
    const bool bullet = text == "\u2022" || text == "\u25E6" || text == "\u25AA";
    return text + (bullet ? "" : ".") + "\u00A0";
}

}  // namespace

// An atomic inline in the paragraph: one object replacement unit as wide as its margin box.
struct LayoutAtomic {
    size_t at;
    LayoutBox* box;
    double above, below;  // the margin box above and below its baseline
    size_t positionedFrom, positionedTo;  // the positioned boxes found inside it
    double shift = 0;  // as a run's
    int lineEdge = 0;
};

struct LayoutParagraph {
    std::u16string text;
    std::vector<double> advance;  // per unit
    // Units the shaping joined to the unit before them (a ligature's later letters, marks), in
    // order: their cluster's advance is all on its first unit.
    std::vector<size_t> joined;
    std::vector<Run> runs;
    std::vector<LayoutAtomic> atomics;
    std::vector<Anchor> anchors;
    bool lastWasSpace = true;
};

namespace {

using Paragraph = LayoutParagraph;

// Units that can make a paragraph's order other than its logical one: right-to-left scripts
// (with their supplementary planes' lead surrogates) and the explicit direction controls.
bool mayReorder(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || c == 0xD802 ||
           c == 0xD803 || c == 0xD83A || c == 0xD83B || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The paragraph's bidirectional levels, resolved once by ICU when anything could reorder it;
// each line asks for its runs in visual order.
class ParagraphBidi {
public:
    ParagraphBidi(const std::u16string& text, bool rtl) {
        if (!rtl && std::none_of(text.begin(), text.end(), mayReorder)) return;
        UErrorCode status = U_ZERO_ERROR;
        _paragraph.reset(ubidi_openSized(int32_t(text.size()), 0, &status));
        _line.reset(ubidi_openSized(int32_t(text.size()), 0, &status));
        if (U_SUCCESS(status))
            ubidi_setPara(_paragraph.get(), reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), rtl ? 1 : 0, nullptr, &status);
        if (U_FAILURE(status)) _paragraph.reset();
    }

    // (from, to, level) per visual run of [from, to), left to right; `levels` (per unit from `from`) filled in.
    std::vector<std::tuple<size_t, size_t, uint8_t>> visualRuns(size_t from, size_t to, std::vector<uint8_t>& levels) const {
        std::vector<std::tuple<size_t, size_t, uint8_t>> runs;
        if (from >= to) return runs;
        UErrorCode status = U_ZERO_ERROR;
        if (_paragraph) ubidi_setLine(_paragraph.get(), int32_t(from), int32_t(to), _line.get(), &status);
        const int32_t count = _paragraph && U_SUCCESS(status) ? ubidi_countRuns(_line.get(), &status) : 0;
        if (!_paragraph || U_FAILURE(status) || count <= 0) {
            // Nothing reorders: one run, in the paragraph's direction only for alignment.
            std::fill(levels.begin(), levels.end(), uint8_t(0));
            runs.emplace_back(from, to, 0);
            return runs;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t start = 0, length = 0;
            ubidi_getVisualRun(_line.get(), i, &start, &length);
            const uint8_t level = ubidi_getLevelAt(_line.get(), start);
            std::fill(levels.begin() + start, levels.begin() + start + length, level);
            runs.emplace_back(from + size_t(start), from + size_t(start + length), level);
        }
        return runs;
    }

private:
    struct Closer {
        void operator()(UBiDi* b) const { ubidi_close(b); }
    };
    std::unique_ptr<UBiDi, Closer> _paragraph, _line;
};

double advanceOf(GFFont* font, const std::u16string& text) {
    double w = 0;
    for (const auto& shaped : font->engine().shape(*font, text, 0, int64_t(text.size()), false))
        for (double a : shaped.advances) w += a;
    return w;
}

// The widths of a paragraph's stretches, in constant time from running sums of its advances.
// Where a line's end parts a cluster the shaping joined (a break inside a ligature), each part
// is shaped again on its own, as it is drawn on its line; a line ends with the hyphen of the
// font of the text it breaks.
class ParagraphWidths {
public:
    ParagraphWidths(const Paragraph& p, Ref<GFFont> fallback) : _p(p), _sums(p.text.size() + 1, 0), _fallback(std::move(fallback)) {
        for (size_t i = 0; i < p.text.size(); ++i) _sums[i + 1] = _sums[i] + p.advance[i];
    }

    const std::vector<double>& sums() const noexcept { return _sums; }

    // The width of [from, to) as one line shows it: its trailing spaces hang.
    double line(size_t from, size_t to) {
        while (to > from && isSpace(to - 1)) --to;
        if (from >= to) return 0;
        const size_t head = clusterEnd(from), tail = clusterStart(to);
        if (tail <= from) return part(from, to);  // the line holds part of one cluster only
        return part(from, head) + _sums[tail] - _sums[head] + part(tail, to);
    }

    // Unit i's advance on the line [from, to).
    double advance(size_t i, size_t from, size_t to) {
        const size_t first = clusterStart(i), last = clusterEnd(i + 1);
        if (first >= from && last <= to) return _p.advance[i];
        const size_t a = std::max(first, from), b = std::min(last, to);
        return partAdvances(a, b)[i - a];
    }

    // The hyphen's width after the unit before `end`, in that unit's font.
    double hyphenBefore(size_t end) {
        const Run* run = end > 0 ? runOf(end - 1) : nullptr;
        GFFont* font = run ? run->font.get() : _fallback.get();
        for (const auto& [known, width] : _hyphens)
            if (known == font) return width;
        const double width = advanceOf(font, LayoutHyphenation::hyphenIn(*font));
        _hyphens.emplace_back(font, width);
        return width;
    }

private:
    bool isSpace(size_t i) const { return _p.text[i] == u' ' || _p.text[i] == u'\n'; }
    bool joined(size_t i) const { return std::binary_search(_p.joined.begin(), _p.joined.end(), i); }
    // The start of the cluster that offset i falls in (i itself at a cluster's start).
    size_t clusterStart(size_t i) const {
        while (i > 0 && i < _p.text.size() && joined(i)) --i;
        return i;
    }
    // The first cluster start at or after offset i.
    size_t clusterEnd(size_t i) const {
        while (i < _p.text.size() && joined(i)) ++i;
        return i;
    }
    const Run* runOf(size_t i) const {
        auto it = std::upper_bound(_p.runs.begin(), _p.runs.end(), i, [](size_t at, const Run& r) { return at < r.from; });
        return it != _p.runs.begin() && i < std::prev(it)->to ? &*std::prev(it) : nullptr;
    }
    double part(size_t from, size_t to) {
        if (from >= to) return 0;
        const auto& advances = partAdvances(from, to);
        return std::accumulate(advances.begin(), advances.end(), 0.0);
    }
    // The advances of [from, to), shaped on their own: a part of one run's cluster.
    const std::vector<double>& partAdvances(size_t from, size_t to) {
        auto [it, fresh] = _parts.try_emplace({from, to});
        if (!fresh) return it->second;
        std::vector<double>& out = it->second;
        out.assign(to - from, 0);
        const Run* run = runOf(from);
        if (!run) return out;
        for (const auto& shaped : run->font->engine().shape(*run->font, _p.text, int64_t(from), int64_t(to - from), false))
            for (size_t g = 0; g < shaped.advances.size(); ++g)
                if (size_t(shaped.clusters[g]) - from < out.size()) out[size_t(shaped.clusters[g]) - from] += shaped.advances[g];
        const double letterSpacing = run->style->text().letterSpacing.resolve(0);
        for (size_t i = from; i < to; ++i) out[i - from] = _p.text[i] == kSoftHyphen ? 0 : out[i - from] + letterSpacing;
        return out;
    }

    const Paragraph& _p;
    std::vector<double> _sums;  // of the advances before each unit
    Ref<GFFont> _fallback;      // the block's font, for a break outside any text
    std::map<std::pair<size_t, size_t>, std::vector<double>> _parts;
    std::vector<std::pair<GFFont*, double>> _hyphens;
};

void appendText(Paragraph& p, DOMText* node, const ComputedStyle* style, Ref<GFFont> font, bool vertical) {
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
    const double letterSpacing = style->text().letterSpacing.resolve(0);
    p.advance.resize(p.text.size(), 0);
    std::vector<bool> starts(run.to - run.from, false);
    for (const auto& shaped : run.font->engine().shape(*run.font, p.text, int64_t(run.from), int64_t(run.to - run.from), false))
        for (size_t g = 0; g < shaped.advances.size(); ++g) {
            p.advance[size_t(shaped.clusters[g])] += shaped.advances[g];
            if (size_t(shaped.clusters[g]) - run.from < starts.size()) starts[size_t(shaped.clusters[g]) - run.from] = true;
        }
    for (size_t i = run.from; i < run.to; ++i) p.advance[i] = p.text[i] == kSoftHyphen ? 0 : p.advance[i] + letterSpacing;
    const bool upright = vertical && (CSSTextOrientation(style->text().orientation) == CSSTextOrientation::Upright ||
                                      CSSTextCombine(style->text().combine) != CSSTextCombine::None);
    for (size_t i = run.from + 1; i < run.to && !upright; ++i)
        if (!starts[i - run.from]) p.joined.push_back(i);
    // Upright text in a vertical line advances one em a character (marks and the second
    // half of a surrogate pair nothing), as its glyphs stand; mixed and sideways text lies
    // on its side and keeps its horizontal advances.
    if (vertical && CSSTextOrientation(style->text().orientation) == CSSTextOrientation::Upright) {
        for (size_t i = run.from; i < run.to; ++i) {
            UChar32 c = p.text[i];
            const bool trail = U16_IS_TRAIL(c) && i > run.from && U16_IS_LEAD(p.text[i - 1]);
            if (U16_IS_LEAD(c) && i + 1 < run.to && U16_IS_TRAIL(p.text[i + 1])) c = U16_GET_SUPPLEMENTARY(c, p.text[i + 1]);
            const int8_t type = u_charType(c);
            const bool mark = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
            p.advance[i] = trail || mark || p.text[i] == kSoftHyphen ? 0 : style->fontSize() + letterSpacing;
        }
    }
    // Combined text in a vertical line is one unit of one em along it, however many it holds.
    if (vertical && CSSTextCombine(style->text().combine) != CSSTextCombine::None) {
        std::fill(p.advance.begin() + ptrdiff_t(run.from), p.advance.begin() + ptrdiff_t(run.to), 0.0);
        p.advance[run.from] = style->fontSize();
    }
    p.runs.push_back(std::move(run));
}

// The language an element's text is in: the nearest lang (or xml:lang) up the tree.
std::string languageOf(const DOMNode* node) {
    for (const DOMNode* n = node; n; n = n->parentNode())
        if (auto* e = dynamic_cast<const DOMElement*>(n)) {
            if (auto lang = e->attribute("xml:lang")) return *lang;
            if (auto lang = e->attribute("lang")) return *lang;
        }
    return LayoutHyphenation::kDefaultLanguage;
}

struct BreakOpportunity {
    size_t offset;
    bool mandatory;
    bool hyphen;  // breaking here shows a hyphen
};

// ICU's opportunities, a soft hyphen's shown with a hyphen, then those inside words: between
// any two units where words break all, at the hyphenation points where hyphens are automatic.
std::vector<BreakOpportunity> breakOpportunities(const Paragraph& p) {
    std::vector<BreakOpportunity> out;
    for (const auto& o : obLineBreakOpportunities(std::u16string_view(p.text)))
        out.push_back({size_t(o.offset), o.mandatory, o.offset > 0 && p.text[size_t(o.offset) - 1] == kSoftHyphen});
    const size_t icu = out.size();
    auto isWordUnit = [&](size_t i) { return p.text[i] != u' ' && p.text[i] != u'\n' && p.text[i] != u'\uFFFC'; };
    for (const auto& run : p.runs) {
        if (CSSWordBreak(run.style->text().wordBreak) == CSSWordBreak::BreakAll)
            for (size_t i = run.from + 1; i < run.to; ++i)
                if (isWordUnit(i - 1) && isWordUnit(i) && !U16_IS_TRAIL(p.text[i])) out.push_back({i, false, false});
        if (CSSHyphens(run.style->text().hyphens) != CSSHyphens::Auto) continue;
        const std::string language = languageOf(run.node);
        for (size_t i = run.from; i < run.to;) {
            size_t end = i;
            while (end < run.to && u_isalpha(p.text[end])) ++end;
            for (size_t point : LayoutHyphenation::pointsInWord(std::u16string_view(p.text).substr(i, end - i), language))
                out.push_back({i + point, false, true});
            i = end + 1;
        }
    }
    if (out.size() == icu) return out;
    std::sort(out.begin(), out.end(), [](const BreakOpportunity& a, const BreakOpportunity& b) { return a.offset < b.offset; });
    std::vector<BreakOpportunity> merged;
    for (const auto& o : out) {
        if (!merged.empty() && merged.back().offset == o.offset) {
            merged.back().mandatory |= o.mandatory;
            merged.back().hyphen &= o.hyphen;
        } else {
            merged.push_back(o);
        }
    }
    return merged;
}

void appendUnit(Paragraph& p, char16_t unit, double advance) {
    p.text += unit;
    p.advance.resize(p.text.size(), 0);
    p.advance.back() = advance;
    p.lastWasSpace = unit == u'\n';
}

}  // namespace

LayoutEngine::LayoutEngine(CSSStyleResolver* resolver, LayoutSettings settings) : _resolver(resolver), _settings(std::move(settings)) {}

const ComputedStyle* LayoutEngine::keep(ComputedStyle style) { return &_styles.emplace_back(std::move(style)); }

std::tuple<std::string, double, bool, bool> LayoutEngine::fontKey(const ComputedStyle* style, bool pangoMetrics) {
    const bool italic = CSSFontStyle(style->font().style) != CSSFontStyle::Normal;
    return {pangoMetrics ? style->font().family->first : std::string(), style->fontSize(), style->font().bold, italic};
}

Ref<GFFont> LayoutEngine::fontFor(const ComputedStyle* style) {
    auto key = fontKey(style, _settings.pangoMetrics);
    const auto& [family, size, bold, italic] = key;
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    Ref<GFFont> font;
    if (_settings.pangoMetrics) {
        if (_settings.fontFace) font = _settings.fontFace(family, size, bold, italic);
        if (!font) font = GFFont::makeWithFamily(family, size, bold, italic);
        if (!font) font = GFFont::makeWithFamily("DejaVu Serif", size, bold, italic);
    }
    if (!font) font = GFFont::makeTestFont(size);
    _fonts[key] = font;
    return font;
}

LayoutEngine::Box LayoutEngine::build(DOMNode* node, const ComputedStyle* parent, int depth) {
    if (node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE) {
        auto box = std::make_unique<LayoutBox>(LayoutBox::Kind::Text, node, parent);
        node->setLayoutBox(box.get());
        return box;
    }
    if (node->nodeType() != DOM_ELEMENT_NODE) return nullptr;
    auto* element = static_cast<DOMElement*>(node);
    if (depth > kMaximumDepth) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "layout");
        log->notice("Content nested past %@ levels is not laid out", int64_t(kMaximumDepth));
        return nullptr;
    }
    ComputedStyle computed = _resolver->styleFor(element, parent);
    if (computed.display() == CSSDisplay::None) return nullptr;
    const ComputedStyle* style = keep(std::move(computed));
    const CSSDisplay display = style->display();
    const bool inlineLevel = display == CSSDisplay::Inline || display == CSSDisplay::Ruby || display == CSSDisplay::RubyText;
    const bool atomic = display == CSSDisplay::InlineBlock || display == CSSDisplay::InlineTable || display == CSSDisplay::Ruby;
    auto kind = atomic ? LayoutBox::Kind::InlineBlock : inlineLevel ? LayoutBox::Kind::Inline : LayoutBox::Kind::Block;
    auto box = std::make_unique<LayoutBox>(kind, node, style);
    node->setLayoutBox(box.get());
    if (display == CSSDisplay::ListItem) box->ordinal = element->hasAttribute("value") ? listNumber(element->getAttribute("value")) : _listOrdinal;
    applyCounters(style, node->parentNode());
    if (isReplaced(node)) return box;  // replaced content is sized, not laid out
    Box before = pseudoBox(element, style, CSSPseudoElement::Before, "before");
    // List items count from their list's start, or from a value of their own.
    int64_t ordinal = element->hasAttribute("start") ? listNumber(element->getAttribute("start")) : 1;
    for (DOMNode* child = node->firstChild(); child; child = child->nextSibling()) {
        _listOrdinal = ordinal;
        auto c = build(child, style, depth + 1);
        if (!c) continue;
        if (c->style()->display() == CSSDisplay::ListItem && c->kind() != LayoutBox::Kind::Text) ordinal = nextListNumber(c->ordinal);
        box->children.push_back(std::move(c));
    }
    Box after = pseudoBox(element, style, CSSPseudoElement::After, "after");
    endCounterScopes(node);
    addGeneratedBoxes(box.get(), element, std::move(before), std::move(after));
    if (display == CSSDisplay::Ruby) stackRuby(box.get());
    else if (box->kind() != LayoutBox::Kind::Inline) wrapInlineRuns(box.get());
    return box;
}

// A ruby is one atomic unit: its annotations (rt) on a line above its base, both centred on the
// wider; it stands on the line by its base's baseline.
void LayoutEngine::stackRuby(LayoutBox* ruby) {
    const ComputedStyle* centred = keep(ruby->style()->withTextAlign(CSSTextAlign::Center));
    auto annotations = std::make_unique<LayoutBox>(LayoutBox::Kind::Anonymous, ruby->node(), centred);
    auto base = std::make_unique<LayoutBox>(LayoutBox::Kind::Anonymous, ruby->node(), centred);
    for (auto& child : ruby->children) {
        const bool annotation = child->style()->display() == CSSDisplay::RubyText && child->kind() != LayoutBox::Kind::Text;
        (annotation ? annotations : base)->children.push_back(std::move(child));
    }
    ruby->children.clear();
    if (!annotations->children.empty()) ruby->children.push_back(std::move(annotations));
    ruby->children.push_back(std::move(base));
}

LayoutEngine::Box LayoutEngine::generatedBox(const DOMElement* element, const ComputedStyle* style, const std::string& text, const char* pseudoName) {
    const CSSDisplay display = style->display();
    if (display == CSSDisplay::None || text.empty()) return nullptr;
    const bool block = display != CSSDisplay::Inline && display != CSSDisplay::InlineBlock;
    auto box = std::make_unique<LayoutBox>(block ? LayoutBox::Kind::Block : display == CSSDisplay::Inline ? LayoutBox::Kind::Inline : LayoutBox::Kind::InlineBlock,
                                           const_cast<DOMElement*>(element), style);
    box->pseudoName = pseudoName;
    box->generatedText = element->ownerDocument()->createTextNode(text);
    auto textBox = std::make_unique<LayoutBox>(LayoutBox::Kind::Text, box->generatedText.get(), style);
    box->generatedText->setLayoutBox(textBox.get());
    box->children.push_back(std::move(textBox));
    return box;
}

// A ::before or ::after box, made where it stands in document order so that its counters
// count there; its own counter properties apply inside its element.
LayoutEngine::Box LayoutEngine::pseudoBox(const DOMElement* element, const ComputedStyle* style, CSSPseudoElement which, const char* name) {
    if (!_resolver->hasRulesFor(which)) return nullptr;
    ComputedStyle computed = _resolver->styleFor(element, style, which);
    const std::string content = computed.value("content");
    if (computed.display() == CSSDisplay::None || content == "none" || content == "normal") return nullptr;
    const ComputedStyle* s = keep(std::move(computed));
    applyCounters(s, element);  // before its own content reads them
    auto text = generatedContent(s, element, [this](const std::string& counter, const std::optional<std::string>& separator, const std::string& type) {
        return counterText(counter, separator, type);
    });
    return text ? generatedBox(element, s, *text, name) : nullptr;
}

// Resets, then sets, then increments ("name [integer]"…), as the style asks. A reset opens an
// instance in scope for the scope node's children (a sibling's reset replaces it); a set or
// an increment of a counter not in scope opens one there first.
void LayoutEngine::applyCounters(const ComputedStyle* style, const DOMNode* scope) {
    enum Change { Reset, Set, Increment };
    for (int which : {Reset, Set, Increment}) {
        const CSSCounterChanges* changes = style->rare().counters[which].get();
        if (!changes) continue;
        for (const CSSCounterChange& change : changes->changes) {
            const int64_t n = change.value.value_or(which == Increment ? 1 : 0);
            auto& instances = _counters[change.name];
            if (which == Reset && !instances.empty() && instances.back().scope == scope) instances.pop_back();
            if (which == Reset || instances.empty()) instances.push_back({scope, 0});
            int64_t& v = instances.back().value;
            v = std::clamp(which == Increment ? v + n : n, -kMaximumCounterValue, kMaximumCounterValue);
        }
    }
}

// Instances opened for the node's children end with the node.
void LayoutEngine::endCounterScopes(const DOMNode* scope) {
    for (auto it = _counters.begin(); it != _counters.end();) {
        auto& instances = it->second;
        while (!instances.empty() && instances.back().scope == scope) instances.pop_back();
        it = instances.empty() ? _counters.erase(it) : std::next(it);
    }
}

// counter(): the innermost instance; counters(): every instance, outermost first, joined by
// the separator. A counter not in scope counts as 0.
std::string LayoutEngine::counterText(const std::string& name, const std::optional<std::string>& separator, const std::string& style) const {
    auto it = _counters.find(name);
    if (it == _counters.end() || it->second.empty()) return numberText(style, 0);
    if (!separator) return numberText(style, it->second.back().value);
    std::string out;
    for (const auto& instance : it->second) out += (out.empty() ? "" : *separator) + numberText(style, instance.value);
    return out;
}

// ::before and ::after boxes with content, and a list item's marker (inside: the first inline
// content; outside: beside the first line).
void LayoutEngine::addGeneratedBoxes(LayoutBox* box, const DOMElement* element, Box before, Box after) {
    const ComputedStyle* style = box->style();
    if (before) box->children.insert(box->children.begin(), std::move(before));
    if (after) box->children.push_back(std::move(after));
    if (style->display() != CSSDisplay::ListItem) return;
    ComputedStyle s = _resolver->styleFor(element, style, CSSPseudoElement::Marker);
    const bool inside = style->listStylePosition() == CSSListStylePosition::Inside;
    if (!inside) s = s.withDisplay(CSSDisplay::InlineBlock);
    if (auto marker = generatedBox(element, keep(std::move(s)), markerText(style->listStyleType(), box->ordinal), "marker")) {
        marker->isMarker = !inside;
        box->children.insert(box->children.begin(), std::move(marker));
    }
}

// A block holds either blocks or inline content: inline runs between blocks go in anonymous
// blocks. Boxes out of the flow join the run they stand in, or stand between blocks.
void LayoutEngine::wrapInlineRuns(LayoutBox* box) {
    bool anyBlock = std::any_of(box->children.begin(), box->children.end(), [](const Box& c) { return c->isInFlowBlock(); });
    if (!anyBlock) return;
    std::vector<Box> wrapped;
    LayoutBox* run = nullptr;
    for (auto& child : box->children) {
        if (child->isInFlowBlock() || (child->isOutOfFlow() && !run)) {
            run = nullptr;
            wrapped.push_back(std::move(child));
            continue;
        }
        if (!run) {
            wrapped.push_back(std::make_unique<LayoutBox>(LayoutBox::Kind::Anonymous, box->node(), box->style()));
            run = wrapped.back().get();
        }
        run->children.push_back(std::move(child));
    }
    // Anonymous blocks of white space only take no room (they stay aside: their text nodes name them).
    auto whiteSpaceOnly = [](const Box& c) {
        if (c->kind() != LayoutBox::Kind::Anonymous) return false;
        for (const auto& k : c->children) {
            if (k->kind() != LayoutBox::Kind::Text) return false;
            const std::string& data = static_cast<DOMText*>(k->node())->data();
            if (data.find_first_not_of(" \t\r\n") != std::string::npos) return false;
        }
        return true;
    };
    box->children.clear();
    for (auto& c : wrapped) (whiteSpaceOnly(c) ? _setAside : box->children).push_back(std::move(c));
}

LayoutTree LayoutEngine::layout(DOMDocument* document) {
    LayoutTree tree;
    DOMElement* root = document->documentElement();
    if (!root) return tree;
    for (DOMNode* n = document; n; n = n->traverseNext()) n->setLayoutBox(nullptr);
    Box box = build(root, nullptr, 0);
    if (box && box->kind() != LayoutBox::Kind::Block) {
        auto wrapper = std::make_unique<LayoutBox>(LayoutBox::Kind::Block, root, box->style());
        wrapper->children.push_back(std::move(box));
        root->setLayoutBox(wrapper.get());
        box = std::move(wrapper);
    }
    if (box) {
        _gridLine = box->style()->lineHeight(fontFor(box->style())->lineHeight());
        _positioned.clear();
        layoutBlock(box.get(), 0, collapsedTopMargin(box.get(), _settings.width, true), _settings.width, true);
        layoutPositioned();
    }
    tree.root = std::move(box);
    tree.styles = std::move(_styles);
    tree.setAside = std::move(_setAside);
    tree.fonts = _fonts;
    return tree;
}

double LayoutEngine::nextFragment(double y) const {
    const double f = _settings.fragmentLength;
    return fragmenting() ? std::floor(y / f + 1) * f : y;
}

// Content that would cross a fragment's end moves to the next one; content taller than a
// fragment starts one of its own (and is clipped there), so pagination always ends.
double LayoutEngine::fitOnFragment(double y, double height) const {
    if (!fragmenting()) return y;
    const double f = _settings.fragmentLength;
    if (height > f) return std::fmod(y, f) == 0 ? y : nextFragment(y);
    if (std::floor(y / f) != std::floor((y + height - 1e-9) / f)) return nextFragment(y);
    return y;
}

double LayoutEngine::placeOnFragment(double y, double height) const {
    if (_settings.lineGrid && _gridLine > 0 && _unfragmented == 0) y = std::ceil(y / _gridLine - 1e-9) * _gridLine;
    return fitOnFragment(y, height);
}

namespace {

// Adjoining margins: the largest positive one plus the most negative one.
double combine(double a, double b) { return std::max({0.0, a, b}) + std::min({0.0, a, b}); }

enum Side { Top, Right, Bottom, Left };

// A box's margin, border or padding on one side (anonymous boxes have none).
double margin(const LayoutBox* box, Side side, double containingWidth) {
    return box->kind() == LayoutBox::Kind::Anonymous ? 0.0 : box->style()->box().margin[side].resolve(containingWidth);
}
double border(const LayoutBox* box, Side side, double containingWidth) {
    return box->kind() == LayoutBox::Kind::Anonymous ? 0.0 : box->style()->box().borderWidth[side].resolve(containingWidth);
}
double padding(const LayoutBox* box, Side side, double containingWidth) {
    return box->kind() == LayoutBox::Kind::Anonymous ? 0.0 : box->style()->box().padding[side].resolve(containingWidth);
}

double horizontalMargins(const LayoutBox* box, double w) { return margin(box, Left, w) + margin(box, Right, w); }

double horizontalInsets(const LayoutBox* box, double w) {
    return border(box, Left, w) + border(box, Right, w) + padding(box, Left, w) + padding(box, Right, w);
}

double verticalInsets(const LayoutBox* box, double w) {
    return border(box, Top, w) + border(box, Bottom, w) + padding(box, Top, w) + padding(box, Bottom, w);
}

LayoutBox* firstInFlow(const LayoutBox* box) {
    for (const auto& c : box->children)
        if (!c->isOutOfFlow()) return c.get();
    return nullptr;
}

bool hasBlockChildren(const LayoutBox* box) {
    const LayoutBox* first = firstInFlow(box);
    return first && first->isBlockLevel();
}

// Floats, atomic inlines, positioned boxes and boxes that clip start a formatting context of
// their own: their children's margins stay inside and their floats stay theirs.
bool isTable(const LayoutBox* box) {
    const CSSDisplay d = box->style()->display();
    return box->kind() != LayoutBox::Kind::Anonymous && (d == CSSDisplay::Table || d == CSSDisplay::InlineTable);
}

bool establishesContext(const LayoutBox* box) {
    if (box->kind() == LayoutBox::Kind::Anonymous) return false;
    const ComputedStyle* s = box->style();
    const CSSDisplay d = s->display();
    return box->kind() == LayoutBox::Kind::InlineBlock || box->isOutOfFlow() || s->overflow() != CSSOverflow::Visible || isTable(box) ||
           d == CSSDisplay::TableCell || d == CSSDisplay::TableCaption || d == CSSDisplay::FlowRoot;
}

// A block without top border and padding shares its top margin with its first child's.
bool sharesTopMargin(const LayoutBox* box, double w) {
    return hasBlockChildren(box) && !establishesContext(box) && border(box, Top, w) == 0 && padding(box, Top, w) == 0;
}

}  // namespace

GFSize LayoutEngine::replacedSize(const LayoutBox* box, double containingWidth) const {
    const ComputedStyle::Box& s = box->style()->box();
    auto* element = static_cast<const DOMElement*>(box->node());
    auto given = [&](const char* name, const CSSLength& length, double base) -> std::optional<double> {
        if (!length.isAuto()) return std::max(0.0, length.resolve(base));
        auto attribute = element->attribute(name);
        if (!attribute || attribute->empty() || !std::isdigit(static_cast<unsigned char>(attribute->front()))) return std::nullopt;
        return std::clamp(std::strtod(attribute->c_str(), nullptr), 0.0, 1e6);
    };
    const std::optional<double> w = given("width", s.width, containingWidth), h = given("height", s.height, 0);
    std::optional<GFSize> intrinsic;
    if ((!w || !h) && _settings.intrinsicSize) intrinsic = _settings.intrinsicSize(element);
    GFSize size = intrinsic.value_or(GFSize{0, 0});
    if (w && h) size = {*w, *h};
    else if (w) size = {*w, intrinsic ? *w * intrinsic->height / intrinsic->width : 0};
    else if (h) size = {intrinsic ? *h * intrinsic->width / intrinsic->height : 0, *h};
    if (!s.maxWidth.isAuto()) {  // a narrower limit keeps the ratio unless the height was given
        const double limit = std::max(0.0, s.maxWidth.resolve(containingWidth));
        if (size.width > limit) {
            if (!h && size.width > 0) size.height *= limit / size.width;
            size.width = limit;
        }
    }
    return size;
}

double LayoutEngine::collapsedTopMargin(LayoutBox* box, double containingWidth, bool isRoot) const {
    double top = margin(box, Top, containingWidth);
    for (LayoutBox* b = box; !isRoot && sharesTopMargin(b, containingWidth);) {
        b = firstInFlow(b);
        top = combine(top, margin(b, Top, containingWidth));
    }
    return top;
}

// Lays the block out with its border box's top at `top`; answers its bottom. Its
// margins, collapsed with its children's where they adjoin, are left in the box.
double LayoutEngine::layoutBlock(LayoutBox* box, double x, double top, double containingWidth, bool isRoot) {
    const ComputedStyle* s = box->style();
    const ComputedStyle::Box& sizes = s->box();
    const bool anonymous = box->kind() == LayoutBox::Kind::Anonymous;
    const double ml = margin(box, Left, containingWidth), mr = margin(box, Right, containingWidth);
    const double insetsX = horizontalInsets(box, containingWidth), insetsY = verticalInsets(box, containingWidth);
    const bool newContext = isRoot || establishesContext(box);
    const bool autoHeight = anonymous || sizes.height.isAuto();
    box->marginTop = collapsedTopMargin(box, containingWidth, newContext);
    box->marginBottom = margin(box, Bottom, containingWidth);
    double width = containingWidth - ml - mr - insetsX;
    std::optional<GFSize> replaced;
    if (!anonymous && isReplaced(box->node())) replaced = replacedSize(box, containingWidth), width = replaced->width;
    const bool cell = !anonymous && s->display() == CSSDisplay::TableCell;  // cells take their columns' width
    if (!anonymous && !replaced && !cell && !sizes.width.isAuto()) {
        width = sizes.width.resolve(containingWidth);
        if (s->boxSizing() == CSSBoxSizing::BorderBox) width -= insetsX;
    }
    if (!anonymous && !replaced && !sizes.maxWidth.isAuto()) width = std::min(width, sizes.maxWidth.resolve(containingWidth));
    width = std::max(0.0, width);
    const double contentX = x + ml + border(box, Left, containingWidth) + padding(box, Left, containingWidth);
    const double contentTop = top + border(box, Top, containingWidth) + padding(box, Top, containingWidth);
    std::vector<FloatRect> ownFloats;
    std::vector<FloatRect>* outerFloats = _floats;
    if (newContext) _floats = &ownFloats;
    double cursor = contentTop;
    if (replaced) cursor += replaced->height;
    else if (isTable(box)) cursor = layoutTable(box, contentX, contentTop, width, sizes.width.isAuto());
    else if (hasBlockChildren(box)) cursor = layoutBlockChildren(box, contentX, contentTop, width, newContext, autoHeight);
    else cursor = layoutLines(box, contentX, cursor, width);
    if (newContext && autoHeight)  // a formatting context holds its floats
        for (const auto& f : ownFloats) cursor = std::max(cursor, f.rect.origin.y + f.rect.size.height);
    _floats = outerFloats;
    const double contentHeight = autoHeight ? cursor - contentTop : std::max(0.0, sizes.height.resolve(0));
    box->frame = GFRect{{x + ml, top}, {width + insetsX, contentHeight + insetsY}};
    if (!anonymous && !box->children.empty() && box->children.front()->isMarker)
        placeMarker(box->children.front().get(), box, contentX, width);
    return top + box->frame.size.height;
}

// The block children in flow, with their margins collapsed; floats and positioned boxes among
// them are placed where they stand. Answers the bottom of the content.
double LayoutEngine::layoutBlockChildren(LayoutBox* box, double contentX, double contentTop, double width, bool isRoot, bool autoHeight) {
    const double containingWidth = width;
    const bool absorbsFirst = !isRoot && sharesTopMargin(box, containingWidth);
    double cursor = contentTop, previousMargin = 0;
    bool first = true;
    for (auto& ref : box->children) {
        LayoutBox* child = ref.get();
        if (child->isMarker) continue;
        if (child->isOutOfFlowPositioned()) {
            _positioned.push_back({child, {contentX, cursor + previousMargin}});
            continue;
        }
        if (child->isFloating()) {
            placeFloat(child, cursor + previousMargin, contentX, contentX + width);
            continue;
        }
        const size_t mark = _positioned.size();
        const double childMargin = collapsedTopMargin(child, width, false);
        double childTop = first ? cursor + (absorbsFirst ? 0 : childMargin) : cursor + combine(previousMargin, childMargin);
        const bool breakable = fragmenting() && child->kind() == LayoutBox::Kind::Block;
        if (!first && breakable && forcesBreak(child->style(), BreakSide::Before, _settings.breaksLikeColumns)) childTop = nextFragment(cursor - 1e-9);
        if (child->kind() != LayoutBox::Kind::Anonymous && child->style()->clear() != CSSClear::None)
            childTop = std::max(childTop, clearance(child->style()->clear()));
        cursor = layoutBlock(child, contentX, childTop, width, false);
        offsetRelative(child, width, mark, _positioned.size());
        previousMargin = child->marginBottom;
        first = false;
        if (breakable && forcesBreak(child->style(), BreakSide::After, _settings.breaksLikeColumns)) cursor = nextFragment(cursor - 1e-9), previousMargin = 0;
    }
    // The last child's bottom margin joins ours when nothing lies between them.
    if (!isRoot && autoHeight && border(box, Bottom, containingWidth) == 0 && padding(box, Bottom, containingWidth) == 0)
        box->marginBottom = combine(box->marginBottom, previousMargin);
    else cursor += previousMargin;
    return cursor;
}

// Rows come from row groups or stand in the table; anything else in a row is a cell of it.
// A cell spanning rows covers its columns in the rows below it, up to its group's end
// (rowspan 0: to the end); the cells of those rows take the next free columns.
LayoutEngine::TableGrid LayoutEngine::tableGrid(LayoutBox* table) {
    TableGrid grid;
    std::vector<size_t> covered;  // per column: rows below still covered by a cell above
    size_t groupStart = 0;
    // A span attribute held to 1 … most (1 without one); 0 is ifZero.
    auto spanOf = [](LayoutBox* cell, const char* name, size_t ifZero, size_t most) {
        auto* e = dynamic_cast<DOMElement*>(cell->node());
        const bool given = e && cell->kind() != LayoutBox::Kind::Anonymous && e->hasAttribute(name);
        const int64_t asked = given ? obLongLongValue(e->getAttribute(name)) : 1;
        return asked == 0 ? ifZero : size_t(std::clamp<int64_t>(asked, 1, int64_t(most)));
    };
    auto addRow = [&](LayoutBox* row) {
        TableGrid::Row r{row, {}};
        size_t column = 0;
        auto nextFree = [&] {
            while (column < covered.size() && covered[column] > 0) ++column;
        };
        auto addCell = [&](LayoutBox* cell) {
            nextFree();
            if (column >= kMaximumColumns) return;  // past the grid's bound: not laid out
            const size_t span = std::min(spanOf(cell, "colspan", 1, kMaximumColumns), kMaximumColumns - column);
            r.cells.push_back({cell, column, span, spanOf(cell, "rowspan", kMaximumRowSpan, kMaximumRowSpan)});
            if (covered.size() < column + span) covered.resize(column + span, 0);
            for (size_t c = column; c < column + span; ++c) covered[c] = r.cells.back().rows;
            column += span;
        };
        if (row->style()->display() == CSSDisplay::TableRow && row->kind() != LayoutBox::Kind::Anonymous) {
            for (auto& c : row->children)
                if (!c->isOutOfFlow()) addCell(c.get());
        } else {
            addCell(row);
        }
        grid.columns = std::max(grid.columns, std::max(column, covered.size()));
        for (auto& c : covered) c = c > 0 ? c - 1 : 0;
        grid.rows.push_back(std::move(r));
    };
    // A group ends its cells' row spans there.
    auto endGroup = [&] {
        for (size_t i = groupStart; i < grid.rows.size(); ++i)
            for (auto& cell : grid.rows[i].cells) cell.rows = std::min(cell.rows, grid.rows.size() - i);
        covered.clear();
        groupStart = grid.rows.size();
    };
    for (auto& child : table->children) {
        LayoutBox* c = child.get();
        const CSSDisplay display = c->style()->display();
        if (c->isOutOfFlow()) continue;
        if (c->kind() != LayoutBox::Kind::Anonymous && display == CSSDisplay::TableCaption) {
            grid.captions.push_back(c);
        } else if (c->kind() != LayoutBox::Kind::Anonymous && (display == CSSDisplay::TableRowGroup || display == CSSDisplay::TableHeaderGroup ||
                                                               display == CSSDisplay::TableFooterGroup)) {
            endGroup();
            for (auto& row : c->children)
                if (!row->isOutOfFlow()) addRow(row.get());
            grid.groups.emplace_back(c, groupStart, grid.rows.size());
            endGroup();
        } else if (display != CSSDisplay::TableColumn && display != CSSDisplay::TableColumnGroup) {
            addRow(c);
        }
    }
    endGroup();
    return grid;
}

// Each column as wide as its cells need at least and would take at most; a spanning cell's
// excess is shared among its columns.
LayoutEngine::TableColumns LayoutEngine::tableColumns(LayoutBox* table, const TableGrid& grid) {
    TableColumns out;
    const ComputedStyle::Rare& rare = table->style()->rare();
    out.spacing = rare.borderCollapse ? 0 : std::max(0.0, rare.borderSpacing.resolve(0));
    out.minimum.assign(grid.columns, 0);
    out.maximum.assign(grid.columns, 0);
    for (size_t pass = 0; pass < 2; ++pass)
        for (const auto& row : grid.rows)
            for (const auto& cell : row.cells) {
                if ((cell.span == 1) != (pass == 0)) continue;
                for (auto* side : {&out.minimum, &out.maximum}) {
                    const double need = intrinsicWidth(cell.box, side == &out.minimum) - double(cell.span - 1) * out.spacing;
                    double have = 0;
                    for (size_t c = cell.column; c < cell.column + cell.span; ++c) have += (*side)[c];
                    if (need > have)
                        for (size_t c = cell.column; c < cell.column + cell.span; ++c) (*side)[c] += (need - have) / double(cell.span);
                }
            }
    const double spacing = double(grid.columns + 1) * out.spacing;
    out.minimumTotal = out.maximumTotal = grid.columns ? spacing : 0;
    for (size_t c = 0; c < grid.columns; ++c) {
        out.maximum[c] = std::max(out.maximum[c], out.minimum[c]);
        out.minimumTotal += out.minimum[c], out.maximumTotal += out.maximum[c];
    }
    return out;
}

double LayoutEngine::layoutTable(LayoutBox* table, double x, double top, double& width, bool autoWidth) {
    const TableGrid grid = tableGrid(table);
    const TableColumns columns = tableColumns(table, grid);
    // Auto: as wide as the columns would take, within the room; never narrower than they need.
    const double target = autoWidth ? std::clamp(width, columns.minimumTotal, std::max(columns.minimumTotal, columns.maximumTotal))
                                    : std::max(width, columns.minimumTotal);
    width = target;
    std::vector<double> used(grid.columns);
    const double spacing = columns.spacing, room = target - (grid.columns ? double(grid.columns + 1) * spacing : 0);
    const double sumMin = columns.minimumTotal - (target - room), sumMax = columns.maximumTotal - (target - room);
    for (size_t c = 0; c < grid.columns; ++c) {
        if (room >= sumMax) used[c] = columns.maximum[c] + (sumMax > 0 ? (room - sumMax) * columns.maximum[c] / sumMax : (room - sumMax) / double(grid.columns));
        else used[c] = columns.minimum[c] + (sumMax > sumMin ? (columns.maximum[c] - columns.minimum[c]) * (room - sumMin) / (sumMax - sumMin) : 0);
    }
    double y = top;
    for (LayoutBox* caption : grid.captions) y = layoutBlock(caption, x, y + collapsedTopMargin(caption, target, true), target, true) + caption->marginBottom;
    y += grid.rows.empty() ? 0 : spacing;
    std::vector<double> columnX(grid.columns + 1, x + spacing);
    for (size_t c = 0; c < grid.columns; ++c) columnX[c + 1] = columnX[c] + used[c] + spacing;
    // Cells spanning rows are laid out in their first row; the last row they span grows to hold them.
    std::vector<std::pair<const TableGrid::Cell*, size_t>> spanning;  // and the row it ends in
    for (size_t i = 0; i < grid.rows.size(); ++i) {
        const auto& row = grid.rows[i];
        const double rowTop = y;
        const CSSLength& rowHeight = row.box->style()->box().height;
        double height = row.box->kind() == LayoutBox::Kind::Anonymous || rowHeight.isAuto() ? 0 : rowHeight.resolve(0);
        for (const auto& cell : row.cells) {
            const double cellWidth = columnX[cell.column + cell.span] - columnX[cell.column] - spacing;
            layoutBlock(cell.box, columnX[cell.column], rowTop, cellWidth, true);
            if (cell.rows > 1) spanning.emplace_back(&cell, i + cell.rows - 1);
            else height = std::max(height, cell.box->frame.size.height);
        }
        for (const auto& [cell, last] : spanning)
            if (last == i) height = std::max(height, cell->box->frame.origin.y + cell->box->frame.size.height - rowTop);
        for (const auto& cell : row.cells)
            if (cell.rows == 1) cell.box->frame.size.height = height;  // a row's cells share its height
        for (const auto& [cell, last] : spanning)
            if (last == i) cell->box->frame.size.height = rowTop + height - cell->box->frame.origin.y;
        if (row.box != (row.cells.empty() ? nullptr : row.cells.front().box)) row.box->frame = GFRect{{x, rowTop}, {target, height}};
        y = rowTop + height + spacing;
    }
    for (const auto& [group, first, end] : grid.groups) {
        group->frame = first < end ? GFRectUnion(grid.rows[first].box->frame, grid.rows[end - 1].box->frame) : GFRect{{x, y}, {target, 0}};
    }
    return y;
}

double LayoutEngine::intrinsicWidth(LayoutBox* box, bool minimum) {
    double& cached = minimum ? box->minimumWidth : box->preferredWidth;
    if (cached >= 0) return cached;
    const ComputedStyle* s = box->style();
    const bool anonymous = box->kind() == LayoutBox::Kind::Anonymous;
    const double insets = horizontalInsets(box, 0);
    const CSSLength& width = s->box().width;
    double w = 0;
    if (!anonymous && isReplaced(box->node())) {
        w = replacedSize(box, 0).width + insets;
    } else if (!anonymous && !width.isAuto() && (width.kind == CSSLength::Kind::Px || !s->value("width").ends_with('%'))) {
        w = width.resolve(0) + (s->boxSizing() == CSSBoxSizing::BorderBox ? 0 : insets);
    } else if (!anonymous && isTable(box)) {
        auto columns = tableColumns(box, tableGrid(box));
        w = (minimum ? columns.minimumTotal : columns.maximumTotal) + insets;
    } else if (hasBlockChildren(box)) {
        for (auto& c : box->children)
            if (!c->isOutOfFlowPositioned() && !c->isMarker) w = std::max(w, intrinsicWidth(c.get(), minimum) + horizontalMargins(c.get(), 0));
        w += insets;
    } else {
        // The widest line between forced breaks, or (at its least) the widest unbreakable piece.
        Paragraph p;
        collectParagraph(box, p, 0, true);
        std::vector<size_t> ends;
        if (minimum)
            for (const auto& o : obLineBreakOpportunities(std::u16string_view(p.text))) ends.push_back(size_t(o.offset));
        else
            for (size_t i = 0; i < p.text.size(); ++i)
                if (p.text[i] == u'\n') ends.push_back(i + 1);
        ends.push_back(p.text.size());
        size_t from = 0;
        for (size_t end : ends) {
            size_t to = std::min(end, p.text.size());
            while (to > from && (p.text[to - 1] == u' ' || p.text[to - 1] == u'\n')) --to;
            double line = 0;
            for (size_t i = from; i < to; ++i) line += p.advance[i];
            w = std::max(w, line);
            from = std::max(from, end);
        }
        w += std::max(0.0, s->text().indent.resolve(0)) + insets;
    }
    cached = w;
    return w;
}

// An atomic inline's baseline from its margin box's top: its last line's (a ruby's base's),
// else its bottom (replaced content, boxes without lines, boxes that clip).
double LayoutEngine::atomicBaseline(LayoutBox* box) const {
    const double bottom = box->marginTop + box->frame.size.height + box->marginBottom;
    const double top = box->frame.origin.y - box->marginTop;
    if (isReplaced(box->node()) || box->style()->overflow() != CSSOverflow::Visible) return bottom;
    for (LayoutBox* b = box; b;) {
        if (!b->lines.empty()) return b->lines.back().baseline - top;
        LayoutBox* next = nullptr;
        for (auto it = b->children.rbegin(); it != b->children.rend() && !next; ++it)
            if ((*it)->isInFlowBlock()) next = it->get();
        b = next;
    }
    return bottom;
}

void LayoutEngine::layoutAtomic(LayoutBox* box, double availableWidth) {
    const ComputedStyle::Box& s = box->style()->box();
    double containing = availableWidth;
    const bool inFlowBlock = box->kind() == LayoutBox::Kind::Block && !box->isOutOfFlow();  // a block inside an inline
    if (s.width.isAuto() && !isReplaced(box->node()) && !inFlowBlock)  // shrink to fit
        containing = std::min(availableWidth, intrinsicWidth(box, false) + horizontalMargins(box, availableWidth));
    ++_unfragmented;
    layoutBlock(box, 0, s.margin[Top].resolve(availableWidth), std::max(0.0, containing), true);
    --_unfragmented;
}

std::pair<double, double> LayoutEngine::band(double y, double height, double left, double right) const {
    if (!_floats) return {left, right};
    for (const auto& f : *_floats) {
        const GFRect& r = f.rect;
        if (r.origin.y >= y + height || r.origin.y + r.size.height <= y) continue;
        if (f.left) left = std::max(left, r.origin.x + r.size.width);
        else right = std::min(right, r.origin.x);
    }
    return {left, std::max(left, right)};
}

std::optional<double> LayoutEngine::nextFloatBottom(double y, double height) const {
    std::optional<double> next;
    if (!_floats) return next;
    for (const auto& f : *_floats) {
        const double top = f.rect.origin.y, bottom = top + f.rect.size.height;
        if (top >= y + height || bottom <= y) continue;
        next = next ? std::min(*next, bottom) : bottom;
    }
    return next;
}

double LayoutEngine::clearance(CSSClear clear) const {
    double y = -1e9;
    if (_floats)
        for (const auto& f : *_floats)
            if (clear == CSSClear::Both || (clear == CSSClear::Left) == f.left) y = std::max(y, f.rect.origin.y + f.rect.size.height);
    return y;
}

// A float goes as high as it may (not above an earlier float, nor crossing a fragment's end)
// and as far to its side as the floats already there allow.
void LayoutEngine::placeFloat(LayoutBox* box, double y, double left, double right) {
    const size_t mark = _positioned.size();
    layoutAtomic(box, right - left);
    const double w = box->frame.size.width + horizontalMargins(box, right - left);
    const double h = box->marginTop + box->frame.size.height + box->marginBottom;
    const bool toLeft = box->style()->floating() == CSSFloat::Left;
    if (box->style()->clear() != CSSClear::None) y = std::max(y, clearance(box->style()->clear()));
    for (const auto& f : *_floats) y = std::max(y, f.rect.origin.y);
    double l = left, r = right;
    // A float as wide as its line and taller than a fragment stays where it stands: it is the flow
    // itself (a wrapper floated round a whole chapter), and moved on it would leave a blank page.
    const bool wrapsTheFlow = fragmenting() && h > _settings.fragmentLength && w >= right - left - 1e-6;
    for (size_t guard = 0; guard <= _floats->size(); ++guard) {
        if (!wrapsTheFlow) y = fitOnFragment(y, h);
        std::tie(l, r) = band(y, std::max(h, 1e-6), left, right);
        if (r - l >= w || (l == left && r == right)) break;
        auto next = nextFloatBottom(y, std::max(h, 1e-6));
        if (!next) break;
        y = *next;
    }
    const double x = toLeft ? l : r - w;
    moveBox(box, x, y, mark, _positioned.size());
    _floats->push_back({{{x, y}, {w, h}}, toLeft});
    offsetRelative(box, right - left, mark, _positioned.size());
}

// An outside marker ends where the item's content starts (starts where it ends, right to
// left), on the baseline of the item's first line, or at its top without one.
void LayoutEngine::placeMarker(LayoutBox* marker, LayoutBox* item, double contentX, double width) {
    layoutAtomic(marker, 1e6);
    const LayoutLine* first = nullptr;
    std::vector<LayoutBox*> stack = {item};
    while (!stack.empty() && !first) {
        LayoutBox* b = stack.back();
        stack.pop_back();
        if (!b->lines.empty()) first = &b->lines.front();
        for (auto it = b->children.rbegin(); it != b->children.rend(); ++it)
            if (!(*it)->isOutOfFlow() && (*it)->kind() != LayoutBox::Kind::InlineBlock) stack.push_back(it->get());
    }
    const double markerBaseline = marker->lines.empty() ? 0 : marker->lines.front().baseline;
    const double y = first ? first->baseline - markerBaseline : item->frame.origin.y;
    const bool rtl = item->style()->isRightToLeft();
    moveBox(marker, rtl ? contentX + width : contentX - marker->frame.size.width, y, _positioned.size(), _positioned.size());
}

void LayoutEngine::moveBox(LayoutBox* box, double dx, double dy, size_t from, size_t to) {
    box->translate(dx, dy);
    for (size_t i = from; i < std::min(to, _positioned.size()); ++i) _positioned[i].staticPosition.x += dx, _positioned[i].staticPosition.y += dy;
}

// A relatively positioned box moves after layout; the flow around it keeps its place.
void LayoutEngine::offsetRelative(LayoutBox* box, double containingWidth, size_t from, size_t to) {
    const ComputedStyle* s = box->style();
    if (box->kind() == LayoutBox::Kind::Anonymous || s->position() != CSSPosition::Relative) return;
    auto offset = [&](const CSSLength& start, const CSSLength& end, double base) {
        if (!start.isAuto()) return start.resolve(base);
        return end.isAuto() ? 0.0 : -end.resolve(base);
    };
    const ComputedStyle::Box& b = s->box();
    moveBox(box, offset(b.left, b.right, containingWidth), offset(b.top, b.bottom, 0), from, to);
}

// Absolutely positioned boxes against their containing block (the padding box of the nearest
// positioned ancestor, else the viewport; fixed ones always the viewport), unfragmented.
void LayoutEngine::layoutPositioned() {
    for (size_t i = 0; i < _positioned.size(); ++i) {
        LayoutBox* box = _positioned[i].box;
        const GFPoint staticPosition = _positioned[i].staticPosition;
        const ComputedStyle::Box& s = box->style()->box();
        GFRect cb{{0, 0}, {_settings.width, _settings.viewportHeight}};
        for (DOMNode* n = box->node()->parentNode(); n && box->style()->position() != CSSPosition::Fixed; n = n->parentNode()) {
            LayoutBox* b = n->layoutBox();
            if (!b || b->kind() == LayoutBox::Kind::Text || b->style()->position() == CSSPosition::Static) continue;
            const ComputedStyle::Box& bs = b->style()->box();
            cb = b->frame;
            cb.origin.x += bs.borderWidth[Left].resolve(0), cb.origin.y += bs.borderWidth[Top].resolve(0);
            cb.size.width -= bs.borderWidth[Left].resolve(0) + bs.borderWidth[Right].resolve(0);
            cb.size.height -= bs.borderWidth[Top].resolve(0) + bs.borderWidth[Bottom].resolve(0);
            break;
        }
        const double cw = cb.size.width;
        const bool hasLeft = !s.left.isAuto(), hasRight = !s.right.isAuto(), hasTop = !s.top.isAuto(), hasBottom = !s.bottom.isAuto();
        const double left = s.left.resolve(cw), right = s.right.resolve(cw);
        const double top = s.top.resolve(cb.size.height), bottom = s.bottom.resolve(cb.size.height);
        double containing = cw;
        if (s.width.isAuto() && !isReplaced(box->node())) {
            const double room = cw - (hasLeft ? left : staticPosition.x - cb.origin.x) - (hasRight ? right : 0);
            containing = hasLeft && hasRight ? room : std::min(std::max(0.0, room), intrinsicWidth(box, false) + horizontalMargins(box, cw));
        }
        const size_t mark = _positioned.size();
        ++_unfragmented;
        const double x = hasLeft ? cb.origin.x + left : staticPosition.x;
        const double y = hasTop ? cb.origin.y + top : staticPosition.y;
        layoutBlock(box, x, y + s.margin[Top].resolve(cw), std::max(0.0, containing), true);
        --_unfragmented;
        const double outerW = box->frame.size.width + horizontalMargins(box, cw);
        const double outerH = box->marginTop + box->frame.size.height + box->marginBottom;
        const double dx = !hasLeft && hasRight ? cb.origin.x + cw - right - outerW - x : 0;
        const double dy = !hasTop && hasBottom ? cb.origin.y + cb.size.height - bottom - outerH - y : 0;
        moveBox(box, dx, dy, mark, _positioned.size());
    }
}

// How far `vertical-align` raises a box's baseline above its parent's (fonts give the
// parent's x-height and text edges; above and below are the box's own extent about its
// baseline), or which line edge it stands against (1 top, 2 bottom).
std::pair<double, int> LayoutEngine::verticalAlignShift(const ComputedStyle* style, const ComputedStyle* parent,
                                                        double above, double below) {
    const CSSVerticalAlign v = style->verticalAlign();
    if (v == CSSVerticalAlign::Baseline) return {0, 0};
    if (v == CSSVerticalAlign::Top) return {0, 1};
    if (v == CSSVerticalAlign::Bottom) return {0, 2};
    Ref<GFFont> parentFont = fontFor(parent);
    if (v == CSSVerticalAlign::Sub) return {-0.25 * parent->fontSize(), 0};
    if (v == CSSVerticalAlign::Super) return {0.375 * parent->fontSize(), 0};
    if (v == CSSVerticalAlign::Middle) return {parentFont->xHeight() / 2 - (above - below) / 2, 0};
    if (v == CSSVerticalAlign::TextTop) return {parentFont->ascent() - above, 0};
    if (v == CSSVerticalAlign::TextBottom) return {below - parentFont->descent(), 0};
    Ref<GFFont> own = fontFor(style);
    const double shift = style->rare().verticalAlignLength.resolve(style->lineHeight(own->lineHeight()));
    return {std::clamp(shift, -kMaximumShift, kMaximumShift), 0};
}

void LayoutEngine::collectParagraph(LayoutBox* box, Paragraph& p, double width, bool measureOnly) {
    // Inline boxes in document order, without recursion, each with the baseline shift and line
    // edge its parent gives it and its parent's style.
    struct Entry {
        LayoutBox* box;
        double shift;
        int edge;
        const ComputedStyle* parent;
    };
    std::vector<Entry> stack;
    for (auto it = box->children.rbegin(); it != box->children.rend(); ++it) stack.push_back({it->get(), 0, 0, box->style()});
    while (!stack.empty()) {
        auto [b, shift, edge, parent] = stack.back();
        stack.pop_back();
        if (b->kind() == LayoutBox::Kind::Text) {
            const size_t before = p.runs.size();
            appendText(p, static_cast<DOMText*>(b->node()), b->style(), fontFor(b->style()), _settings.vertical);
            for (size_t r = before; r < p.runs.size(); ++r) p.runs[r].shift = shift, p.runs[r].lineEdge = edge;
            continue;
        }
        if (b->isOutOfFlow()) {
            if (!measureOnly && !b->isMarker) p.anchors.push_back({p.text.size(), b});
            continue;
        }
        if (b->kind() == LayoutBox::Kind::InlineBlock || b->isBlockLevel()) {
            if (measureOnly) {
                appendUnit(p, u'\uFFFC', intrinsicWidth(b, false) + horizontalMargins(b, 0));
                continue;
            }
            const size_t mark = _positioned.size();
            layoutAtomic(b, width);
            appendUnit(p, u'\uFFFC', b->frame.size.width + horizontalMargins(b, width));
            const double height = b->marginTop + b->frame.size.height + b->marginBottom;
            const double above = std::clamp(atomicBaseline(b), 0.0, height);
            auto [own, ownEdge] = verticalAlignShift(b->style(), parent, above, height - above);
            p.atomics.push_back({p.text.size() - 1, b, above, height - above, mark, _positioned.size(), ownEdge ? 0 : shift + own,
                                 ownEdge ? ownEdge : edge});
            continue;
        }
        if (b->node() && b->node()->localName() == "br") appendUnit(p, u'\n', 0);
        double childShift = shift;
        int childEdge = edge;
        if (!measureOnly && b->kind() == LayoutBox::Kind::Inline) {
            Ref<GFFont> font = fontFor(b->style());
            auto [own, ownEdge] = verticalAlignShift(b->style(), parent, font->ascent(), font->descent());
            childShift = ownEdge ? 0 : shift + own;
            childEdge = ownEdge ? ownEdge : edge;
        }
        for (auto it = b->children.rbegin(); it != b->children.rend(); ++it) stack.push_back({it->get(), childShift, childEdge, b->style()});
    }
    p.advance.resize(p.text.size(), 0);
}

// Lines a fragment break parts: at least `orphans` of them stay before it and `widows` go after
// it, by moving lines to the next fragment (never back). Answers the new bottom.
double LayoutEngine::keepOrphansAndWidows(LayoutBox* box, const std::vector<std::vector<const LayoutAtomic*>>& atomics, double bottom) {
    auto& lines = box->lines;
    const double f = _settings.fragmentLength;
    auto count = [](int64_t n) { return size_t(std::clamp<int64_t>(n, 1, 100)); };
    const size_t orphans = count(box->style()->text().orphans), widows = count(box->style()->text().widows);
    auto fragmentOf = [&](size_t i) { return std::floor(lines[i].rect.origin.y / f + 1e-9); };
    // Lines from k on, placed again from the start of the fragment of line `at`.
    auto reflow = [&](size_t k, size_t at) {
        double cursor = fragmentOf(at) * f;
        for (size_t j = k; j < lines.size(); ++j) {
            LayoutLine& line = lines[j];
            const double top = j == k ? cursor : placeOnFragment(cursor, line.rect.size.height);
            const double dy = top - line.rect.origin.y;
            line.rect.origin.y += dy, line.baseline += dy;
            for (auto& piece : line.pieces) piece.rect.origin.y += dy;
            for (const LayoutAtomic* a : atomics[j]) moveBox(a->box, 0, dy, a->positionedFrom, a->positionedTo);
            cursor = top + line.rect.size.height;
        }
        bottom = cursor;
    };
    size_t pageStart = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (fragmentOf(i) == fragmentOf(i - 1)) continue;
        const size_t before = i - pageStart;
        size_t after = 1;
        while (i + after < lines.size() && fragmentOf(i + after) == fragmentOf(i)) ++after;
        const bool widowed = after < widows && i + after == lines.size();
        const bool movesAll = before < orphans || (widowed && before < orphans + (widows - after));
        // Lines already at a page's top gain nothing from moving: they would part the same way.
        const bool atTop = lines[pageStart].rect.origin.y <= fragmentOf(pageStart) * f + 1e-9;
        if (movesAll && !atTop) {
            reflow(pageStart, i);  // too few would stay behind: they all go
        } else if (widowed && !movesAll) {
            const size_t moved = widows - after;
            reflow(i - moved, i);
            i -= moved;
        }
        pageStart = i;
    }
    return bottom;
}

double LayoutEngine::layoutLines(LayoutBox* box, double x, double y, double width) {
    Paragraph p;
    collectParagraph(box, p, width, false);
    const ComputedStyle* s = box->style();
    Ref<GFFont> strutFont = fontFor(s);
    const double strut = s->lineHeight(strutFont->lineHeight());
    const double strutLeading = (strut - strutFont->ascent() - strutFont->descent()) / 2;
    size_t nextAnchor = 0;
    // Floats anchored up to `at` go at `floatTop`; positioned boxes keep `lineTop` as their static place.
    auto placeAnchors = [&](size_t at, double floatTop, double lineTop) {
        for (; nextAnchor < p.anchors.size() && p.anchors[nextAnchor].at <= at; ++nextAnchor) {
            LayoutBox* b = p.anchors[nextAnchor].box;
            if (b->isFloating()) placeFloat(b, floatTop, x, x + width);
            else _positioned.push_back({b, {x, lineTop}});
        }
    };

    auto isSpace = [&](size_t i) { return p.text[i] == u' ' || p.text[i] == u'\n'; };
    ParagraphWidths widths(p, strutFont);
    const std::vector<double>& sums = widths.sums();
    auto measure = [&](size_t from, size_t to) { return widths.line(from, to); };
    const auto opportunities = breakOpportunities(p);
    const ParagraphBidi bidi(p.text, s->isRightToLeft());
    const auto wrap = CSSOverflowWrap(s->text().overflowWrap);
    const bool wrapsAnywhere = wrap == CSSOverflowWrap::BreakWord || wrap == CSSOverflowWrap::Anywhere || CSSWordBreak(s->text().wordBreak) == CSSWordBreak::BreakWord;
    size_t nextOpportunity = 0;
    // Greedy: the furthest opportunity whose line fits (with its hyphen), or the first one when
    // none does; a word wider than the line breaks where it must when it may wrap anywhere.
    struct Break {
        size_t end;
        bool hyphenated;
    };
    auto breakFrom = [&](size_t start, double avail) -> Break {
        while (nextOpportunity < opportunities.size() && opportunities[nextOpportunity].offset <= start) ++nextOpportunity;
        Break fit{start, false};
        for (size_t k = nextOpportunity; k < opportunities.size(); ++k) {
            const BreakOpportunity& o = opportunities[k];
            const bool over = measure(start, o.offset) + (o.hyphen ? widths.hyphenBefore(o.offset) : 0) > avail;
            if (over && fit.end > start) return fit;
            if (over && wrapsAnywhere) {
                // The most units that fit, at least one.
                const auto past = std::upper_bound(sums.begin() + ptrdiff_t(start + 1), sums.begin() + ptrdiff_t(o.offset), sums[start] + avail);
                size_t cut = std::max(start + 1, size_t(past - sums.begin()) - 1);
                if (cut < p.text.size() && U16_IS_TRAIL(p.text[cut]) && cut > start + 1) --cut;
                return {cut, false};
            }
            fit = {o.offset, o.hyphen};
            if (o.mandatory || o.offset == p.text.size()) return {o.offset, false};
        }
        return {p.text.size(), false};
    };
    size_t start = 0;
    while (start < p.text.size() && p.text[start] == u' ') ++start;
    const double indent = s->text().indent.resolve(width);
    const bool rtl = s->isRightToLeft();
    const CSSTextAlign align = s->textAlign();
    bool firstLine = true;
    std::vector<std::vector<const LayoutAtomic*>> lineAtomics;  // per line, the atomic inlines on it
    size_t firstRun = 0, firstAtomic = 0;  // the first run and atomic not wholly before the line
    while (start < p.text.size()) {
        double top = y;
        placeAnchors(start, top, top);
        // Beside floats: the room at this height, or lower down where the first word fits.
        double left = x, right = x + width, avail = width;
        size_t to = start;
        bool hyphenated = false;
        for (size_t guard = 0;; ++guard) {
            std::tie(left, right) = band(top, strut, x, x + width);
            avail = right - left - (firstLine ? indent : 0);
            const Break b = breakFrom(start, avail);
            to = b.end, hyphenated = b.hyphenated;
            if (measure(start, to) <= avail || (left == x && right == x + width) || guard > (_floats ? _floats->size() : 0)) break;
            auto next = nextFloatBottom(top, strut);
            if (!next) break;
            top = *next;
        }
        const size_t from = start;
        size_t visibleEnd = to;
        while (visibleEnd > from && isSpace(visibleEnd - 1)) --visibleEnd;
        // The line from the highest ascent (with half-leading) to the lowest descent; atomics sit on the baseline.
        // Shifted items move their extent with them; items set against a line edge make the
        // line tall enough for them once the rest is known.
        double above = strutLeading + strutFont->ascent(), below = strut - above;
        std::vector<std::pair<double, int>> edgeItems;  // height and edge
        auto include = [&](double up, double down, double shift, int edge) {
            if (edge) edgeItems.emplace_back(up + down, edge);
            else above = std::max(above, up + shift), below = std::max(below, down - shift);
        };
        auto runExtent = [](const Run& run) {  // above and below its baseline, with half-leading
            const double lh = run.style->lineHeight(run.font->lineHeight());
            const double leading = (lh - run.font->ascent() - run.font->descent()) / 2;
            return std::pair(leading + run.font->ascent(), lh - leading - run.font->ascent());
        };
        // Runs and atomics are in paragraph order and lines move forward: each line looks at its own.
        while (firstRun < p.runs.size() && p.runs[firstRun].to <= from) ++firstRun;
        while (firstAtomic < p.atomics.size() && p.atomics[firstAtomic].at < from) ++firstAtomic;
        for (size_t r = firstRun; r < p.runs.size() && p.runs[r].from < to; ++r) {
            const auto [up, down] = runExtent(p.runs[r]);
            include(up, down, p.runs[r].shift, p.runs[r].lineEdge);
        }
        for (size_t k = firstAtomic; k < p.atomics.size() && p.atomics[k].at < to; ++k)
            include(p.atomics[k].above, p.atomics[k].below, p.atomics[k].shift, p.atomics[k].lineEdge);
        for (const auto& [height, edge] : edgeItems)
            if (height > above + below) (edge == 1 ? below : above) = height - (edge == 1 ? above : below);
        const double lineHeight = above + below;
        top = placeOnFragment(top, lineHeight);
        const double baseline = top + above;
        const double hyphenWidth = hyphenated ? widths.hyphenBefore(to) : 0;
        const double lineWidth = measure(from, to) + hyphenWidth;
        const bool last = to == p.text.size() || (to > 0 && p.text[to - 1] == u'\n');
        double offset = firstLine && !rtl ? indent : 0, extraPerSpace = 0;
        const bool toEnd = align == CSSTextAlign::Right || (align == CSSTextAlign::End && !rtl) ||
                           ((align == CSSTextAlign::Start || align == CSSTextAlign::Justify) && rtl);
        if (toEnd) offset += avail - lineWidth;
        else if (align == CSSTextAlign::Center) offset += (avail - lineWidth) / 2;
        else if (align == CSSTextAlign::Justify && !last) {
            size_t spaces = 0;
            for (size_t i = from; i < visibleEnd; ++i) spaces += p.text[i] == u' ';
            if (spaces) extraPerSpace = (avail - lineWidth) / double(spaces);
        }
        // Each unit's left edge, in visual order (runs of right-to-left text reversed); a hyphen
        // takes its room beside the last unit, on the side that unit's text runs to.
        auto unitWidth = [&](size_t i) { return widths.advance(i, from, to) + (p.text[i] == u' ' ? extraPerSpace : 0); };
        std::vector<uint8_t> levels(visibleEnd - from, rtl ? 1 : 0);
        std::vector<double> unitLeft(visibleEnd - from);
        double pen = left + offset;
        for (const auto& [a, b, level] : bidi.visualRuns(from, visibleEnd, levels)) {
            for (size_t k = 0; k < b - a; ++k) {
                const size_t i = level & 1 ? b - 1 - k : a + k;
                const double hyphen = i + 1 == visibleEnd ? hyphenWidth : 0;
                if (level & 1) pen += hyphen;
                unitLeft[i - from] = pen;
                pen += unitWidth(i) + (level & 1 ? 0 : hyphen);
            }
        }
        auto boundary = [&](size_t i, bool before) {  // the x between unit i and its neighbour, in reading order
            const bool reversed = levels[i - from] & 1;
            return unitLeft[i - from] + (before == reversed ? unitWidth(i) : 0);
        };
        LayoutLine line;
        line.rect = GFRect{{left, top}, {right - left, lineHeight}};
        line.baseline = baseline;
        for (size_t r = firstRun; r < p.runs.size() && p.runs[r].from < visibleEnd; ++r) {
            const Run& run = p.runs[r];
            const size_t runFrom = std::max(from, run.from), runTo = std::min(visibleEnd, run.to);
            // A piece per stretch of one direction, so that each is one visual stretch.
            for (size_t a = runFrom, b = runFrom; a < runTo; a = b) {
                for (b = a + 1; b < runTo && levels[b - from] == levels[a - from];) ++b;
                LayoutTextPiece piece;
                piece.node = run.node;
                piece.start = run.original[a - run.from];
                piece.end = run.original[b - run.from];
                // An edge per node offset: units collapsed away share the boundary after them.
                for (size_t u = a; u < b; ++u)
                    while (piece.start + piece.edges.size() <= run.original[u - run.from]) piece.edges.push_back(boundary(u, true));
                while (piece.start + piece.edges.size() <= piece.end) piece.edges.push_back(boundary(b - 1, false));
                const auto [lo, hi] = std::minmax_element(piece.edges.begin(), piece.edges.end());
                const auto [up, down] = runExtent(run);
                const double runBaseline = run.lineEdge == 1 ? top + up : run.lineEdge == 2 ? top + lineHeight - down : baseline - run.shift;
                piece.rect = GFRect{{*lo, runBaseline - run.font->ascent()}, {*hi - *lo, run.font->ascent() + run.font->descent()}};
                line.pieces.push_back(std::move(piece));
            }
        }
        // A hyphenated line shows its hyphen after its last unit, on the side its text runs to.
        if (hyphenated && !line.pieces.empty() && visibleEnd > from) {
            LayoutTextPiece& last = line.pieces.back();
            if (levels[visibleEnd - 1 - from] & 1) last.rect.origin.x -= hyphenWidth;
            last.rect.size.width += hyphenWidth;
            last.hyphen = hyphenWidth;
        }
        lineAtomics.emplace_back();
        for (size_t k = firstAtomic; k < p.atomics.size() && p.atomics[k].at < visibleEnd; ++k) {
            const LayoutAtomic& a = p.atomics[k];
            const double atomicTop = a.lineEdge == 1 ? top : a.lineEdge == 2 ? top + lineHeight - a.above - a.below : baseline - a.shift - a.above;
            moveBox(a.box, unitLeft[a.at - from], atomicTop, a.positionedFrom, a.positionedTo);
            offsetRelative(a.box, width, a.positionedFrom, a.positionedTo);
            lineAtomics.back().push_back(&a);
        }
        box->lines.push_back(std::move(line));
        y = top + lineHeight;
        firstLine = false;
        start = to;
        placeAnchors(to > from ? to - 1 : to, y, top);
    }
    placeAnchors(p.text.size(), y, y);
    if (fragmenting() && box->lines.size() > 1) y = keepOrphansAndWidows(box, lineAtomics, y);
    // Text and inline boxes take the union of their pieces: texts from one pass over the lines,
    // then inline boxes from their children, deepest first (linear in boxes and pieces). Atomic
    // inlines count with their frames; boxes out of the flow do not count.
    std::unordered_map<const DOMNode*, GFRect> textRects;
    for (size_t li = 0; li < box->lines.size(); ++li)
        for (size_t pi = 0; pi < box->lines[li].pieces.size(); ++pi) {
            const LayoutTextPiece& piece = box->lines[li].pieces[pi];
            auto [it, fresh] = textRects.emplace(piece.node, piece.rect);
            if (!fresh) it->second = GFRectUnion(it->second, piece.rect);
            if (LayoutBox* text = piece.node->layoutBox()) {
                text->lineOwner = box;
                text->pieceIndices.emplace_back(uint32_t(li), uint32_t(pi));
            }
        }
    std::vector<LayoutBox*> order;
    for (auto& c : box->children) order.push_back(c.get());
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->kind() == LayoutBox::Kind::Inline)
            for (auto& c : order[i]->children) order.push_back(c.get());
    std::unordered_set<const LayoutBox*> placed;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        LayoutBox* b = *it;
        if (b->isOutOfFlow()) continue;
        if (b->kind() == LayoutBox::Kind::InlineBlock || b->isBlockLevel()) {
            placed.insert(b);
            continue;
        }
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

