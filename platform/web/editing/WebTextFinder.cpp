/*
 * Builds one flat UTF-16 string from the document's text nodes, searches it, and turns hits back
 * into node offsets. The constructor runs collect, which feeds append and breakBlock; these keep
 * _text and _places the same length, so an index into one is an index into the other. find
 * searches a compared copy whose origins lead back to _text, and matchAt goes from there to the
 * nodes. findAll repeats find from the end of the last match.
 */
#include "platform/web/editing/WebTextFinder.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/layout/LayoutBox.h"
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <algorithm>

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Elements whose text no reader sees, laid out or not.
bool isHiddenElement(const DOMNode* node) {
    const std::string& name = node->localName();
    return name == "head" || name == "script" || name == "style" || name == "title" || name == "template";
}

// Elements that break the text when there is no layout to ask.
bool isBlockName(const std::string& name) {
    static const char* const names[] = {"p", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre",
                                        "section", "article", "header", "footer", "aside", "nav", "table", "tr", "td", "th",
                                        "dl", "dt", "dd", "figure", "figcaption", "hr", "br", "body", "html", "address"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

}  // namespace

WebTextFinder::WebTextFinder(DOMDocument* document) { collect(document); }

// A run of white space keeps only its first unit and that unit's place: in "a  b" the space has
// offset 1 and b has offset 3. The run may span nodes, and one at the text's start or after a
// break leaves nothing.
void WebTextFinder::append(char16_t unit, DOMNode* node, uint64_t offset) {
    if (isSpace(unit)) {
        if (_text.empty() || isSpace(_text.back()) || _text.back() == u'\n') return;
        unit = u' ';
    }
    _text.push_back(unit);
    _places.push_back({node, offset});
}

void WebTextFinder::breakBlock() {
    if (_text.empty() || _text.back() == u'\n') return;
    // A space before a break becomes the break itself, so no line of the text ends in a space; its
    // place loses its node, which marks it as a break for indexOf and matchAt.
    if (_text.back() == u' ') _text.back() = u'\n', _places.back().node = nullptr;
    else _text.push_back(u'\n'), _places.push_back({nullptr, 0});
}

void WebTextFinder::collect(DOMDocument* document) {
    DOMElement* root = document->documentElement();
    if (!root) return;
    const bool laidOut = root->layoutBox() != nullptr;
    auto isBlock = [&](const DOMNode* n) {
        const LayoutBox* box = n->layoutBox();
        return laidOut ? box && box->isBlockLevel() : isBlockName(n->localName());
    };
    // Each element's end breaks the text when it is a block; the stack holds the open ones.
    std::vector<const DOMNode*> open;
    // The walk visits starts only, so an element is known to have ended when the next node's
    // parent is not the innermost open one. Those still open after the last node get no break,
    // which is no loss as trailing breaks are trimmed.
    for (DOMNode* n = root; n;) {
        while (!open.empty() && n->parentNode() != open.back() && !open.empty()) {
            if (isBlock(open.back())) breakBlock();
            open.pop_back();
        }
        const auto type = n->nodeType();
        if (type == DOM_ELEMENT_NODE) {
            if (isHiddenElement(n) || (laidOut && !n->layoutBox())) {
                n = n->traverseNextSkippingChildren();
                continue;
            }
            if (isBlock(n)) breakBlock();
            open.push_back(n);
        } else if ((type == DOM_TEXT_NODE || type == DOM_CDATA_SECTION_NODE) && (!laidOut || n->layoutBox())) {
            const std::u16string units = obUTF16String(static_cast<DOMCharacterData*>(n)->data());
            for (size_t i = 0; i < units.size(); ++i) append(units[i], n, i);
        }
        n = n->traverseNext();
    }
    while (!_text.empty() && (_text.back() == u' ' || _text.back() == u'\n')) _text.pop_back(), _places.pop_back();
}

// Folds one code point at a time with ICU's simple folding, so ß stays one letter and does not
// become ss. The origins rise with the output, which find's lower_bound needs; a surrogate pair at
// 4 and 5 gives origins 4 and 5.
std::u16string WebTextFinder::compared(const std::u16string& source, bool fold, std::vector<size_t>* origins) const {
    std::u16string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        const size_t start = i;
        UChar32 c;
        U16_NEXT(source.data(), i, source.size(), c);
        if (fold) c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        char16_t units[2];
        size_t n = 0;
        U16_APPEND_UNSAFE(units, n, c);
        for (size_t k = 0; k < n; ++k) {
            out.push_back(units[k]);
            if (origins) origins->push_back(k == 0 ? start : i - 1);
        }
    }
    return out;
}

const WebTextFinder::Compared& WebTextFinder::comparedText(bool fold) const {
    Compared& c = _compared[fold ? 1 : 0];
    if (!c.ready) c.text = compared(_text, fold, &c.origins), c.ready = true;
    return c;
}

// The first unit at or after the boundary.
size_t WebTextFinder::indexOf(const DOMNode* node, uint64_t offset) const {
    size_t lo = 0, hi = _places.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // Breaks have no boundary to compare, so the first unit from mid on that has one answers
        // for them. If none is left before hi, the search goes on below mid.
        size_t probe = mid;
        while (probe < hi && !_places[probe].node) ++probe;  // block breaks sit between texts
        if (probe == hi) {
            hi = mid;
            continue;
        }
        if (DOMRange::compareBoundary(_places[probe].node, _places[probe].offset, node, offset) < 0) lo = probe + 1;
        else hi = mid;
    }
    return lo;
}

bool WebTextFinder::isWholeWord(size_t start, size_t end) const {
    auto wordUnit = [&](size_t i) { return u_isalnum(_text[i]) || _text[i] == u'_'; };
    return (start == 0 || !wordUnit(start - 1)) && (end >= _text.size() || !wordUnit(end));
}

WebTextMatch WebTextFinder::matchAt(size_t start, size_t end) const {
    while (start < end && !_places[start].node) ++start;
    size_t last = end - 1;
    while (last > start && !_places[last].node) --last;
    const Place& first = _places[start];
    const Place& final = _places[last];
    // The end is one past the last matched unit, not the place of the next unit, which may lie in
    // another node or beyond collapsed spaces.
    return {first.node, first.offset, final.node, final.offset + 1};
}

std::optional<WebTextMatch> WebTextFinder::find(const std::string& query, uint32_t options, const DOMNode* node, uint64_t offset) const {
    const bool fold = options & WebFindCaseInsensitive, backwards = options & WebFindBackwards;
    std::u16string needle = obUTF16String(query);
    // With newlines turned to spaces the needle can't hold a break, which is what keeps matches
    // inside one block.
    for (char16_t& c : needle)
        if (isSpace(c)) c = u' ';
    needle = compared(needle, fold, nullptr);
    if (needle.empty()) return std::nullopt;
    const Compared& c = comparedText(fold);
    const std::vector<size_t>& origins = c.origins;
    const std::u16string& haystack = c.text;
    auto originOf = [&](size_t i) { return i < origins.size() ? origins[i] : _text.size(); };
    // The boundary as an index into the compared text.
    size_t from = backwards ? haystack.size() : 0;
    if (node) {
        const size_t at = indexOf(node, offset);
        from = size_t(std::lower_bound(origins.begin(), origins.end(), at) - origins.begin());
    }
    auto accept = [&](size_t i) {
        const size_t start = originOf(i), end = originOf(i + needle.size());
        return !(options & WebFindWholeWord) || isWholeWord(start, end);
    };
    auto search = [&](size_t lo, size_t hi) -> std::optional<size_t> {  // a match inside [lo, hi)
        // This also keeps hi - needle.size() below from going under zero.
        if (hi < lo + needle.size()) return std::nullopt;
        if (!backwards) {
            for (size_t i = haystack.find(needle, lo); i != std::u16string::npos && i + needle.size() <= hi; i = haystack.find(needle, i + 1))
                if (accept(i)) return i;
        } else {
            for (size_t i = haystack.rfind(needle, hi - needle.size()); i != std::u16string::npos && i >= lo; i = i ? haystack.rfind(needle, i - 1) : std::u16string::npos)
                if (accept(i)) return i;
        }
        return std::nullopt;
    };
    std::optional<size_t> hit = backwards ? search(0, from) : search(from, haystack.size());
    // Searches the whole text again, not just the other side, so a match that straddles the
    // boundary is found too.
    if (!hit && (options & WebFindWrapAround)) hit = search(0, haystack.size());
    if (!hit) return std::nullopt;
    return matchAt(originOf(*hit), originOf(*hit + needle.size()));
}

std::vector<WebTextMatch> WebTextFinder::findAll(const std::string& query, uint32_t options) const {
    std::vector<WebTextMatch> out;
    // With wrapping left on, the search after the last match would start again at the first. Each
    // search begins at the previous match's end, so matches do not overlap: "aa" in "aaa" counts
    // once.
    options &= ~uint32_t(WebFindBackwards | WebFindWrapAround);
    for (auto m = find(query, options); m && out.size() < kMaximumMatches; m = find(query, options, m->endNode, m->endOffset))
        out.push_back(*m);
    return out;
}
