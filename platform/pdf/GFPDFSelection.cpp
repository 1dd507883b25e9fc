/*
 * Turns a page and a UTF-16 range into text, rectangles, per-line pieces and an archive string.
 * The page is reached through page(), which answers from either the strong or the weak reference,
 * so methods take a local reference first and give an empty result when it is null. Offsets into
 * the page's text also index its character bounds and line numbers. Only
 * extendSelectionToLineBoundaries changes the range after construction.
 */
#include "GFPDFSelection.h"

#include "GFPDFViewDocument.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <algorithm>
#include <charconv>

OB_REGISTERS(GFPDFSelection);

// The range is stored as given, without being compared with the page's text.
Ref<GFPDFSelection> GFPDFSelection::make(Ref<GFPDFViewPage> page, OBRange range) {
    if (!page) return nullptr;
    return adopt(new GFPDFSelection(std::move(page), range));
}

std::vector<Ref<GFPDFViewPage>> GFPDFSelection::pages() const {
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return {};
    return {page};
}

// Moves the page between the strong and the weak reference. Repeating a call with the same value
// changes nothing.
void GFPDFSelection::setHeldByItsPage(bool held) {
    if (held && _page) {
        // The weak reference is taken first: clearing _page may release the last strong reference
        // to the page.
        _heldBy = Weak<GFPDFViewPage>(_page.get());
        _page = nullptr;
    } else if (!held && !_page) {
        // If the page has already gone, lock() gives null and the selection stays without a page.
        _page = _heldBy.lock();
        _heldBy = Weak<GFPDFViewPage>();
    }
}

std::string GFPDFSelection::string() const {
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return {};
    const auto& text = page->text();
    // substr throws when the start lies past the end, so that case leaves early. An overlong
    // length is merely cut: location 8, length 5 in a text of 10 gives 2 units.
    if (_range.location >= text.size()) return {};
    return obUTF8String(std::u16string_view(text).substr(_range.location, _range.length));
}

// The page is matched by identity, so a page of the same index in another document gets the null
// rectangle. An empty range gives it too.
GFRect GFPDFSelection::boundsForPage(const GFPDFViewPage* page) const {
    Ref<GFPDFViewPage> own = this->page();
    if (!own || page != own.get()) return GFRectNull;
    GFRect bounds = GFRectNull;
    for (uint64_t i = _range.location; i < _range.end(); ++i) bounds = GFRectUnion(bounds, own->characterBoundsAtIndex(i));
    return bounds;
}

std::vector<GFRect> GFPDFSelection::selectionsByLine() const {
    std::vector<GFRect> lines;
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return lines;
    int64_t current = -1;
    for (uint64_t i = _range.location; i < _range.end(); ++i) {
        GFRect r = page->characterBoundsAtIndex(i);
        // Characters without bounds neither add a rectangle nor split a line.
        if (GFRectIsNull(r)) continue;
        int64_t line = page->lineAtIndex(i);
        // The emptiness test makes the first character open a rectangle whatever its line number,
        // so back() has an element to work on.
        if (line != current || lines.empty()) {
            lines.push_back(r);
            current = line;
        } else {
            lines.back() = GFRectUnion(lines.back(), r);
        }
    }
    return lines;
}

// Cuts at line breaks and wherever the page's line number changes. For "ab\ncd" with range 0:5,
// the break at 2 yields 0:2, start moves to 3, and the final cut yields 3:2.
std::vector<Ref<GFPDFSelection>> GFPDFSelection::lineSelections() const {
    std::vector<Ref<GFPDFSelection>> lines;
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return lines;
    const std::u16string& text = page->text();
    const uint64_t end = std::min<uint64_t>(_range.end(), text.size());
    uint64_t start = _range.location;
    auto cut = [&](uint64_t to) {
        // Empty pieces are dropped, such as the one between two adjacent breaks.
        if (to > start) lines.push_back(make(page, OBMakeRange(start, to - start)));
    };
    for (uint64_t i = _range.location; i < end; ++i) {
        if (text[i] == u'\n') {
            cut(i);
            start = i + 1;
        } else if (i > start && page->lineAtIndex(i) != page->lineAtIndex(i - 1)) {
            // Reached only when i is past start, so the first character after a break is not
            // compared with the break itself.
            cut(i);
            start = i;
        }
    }
    cut(end);
    return lines;
}

void GFPDFSelection::extendSelectionToLineBoundaries() {
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return;
    uint64_t n = page->numberOfCharacters();
    // An empty selection has no last character: end - 1 below would name one outside it, or wrap
    // at 0.
    if (n == 0 || _range.length == 0) return;
    uint64_t start = _range.location, end = _range.end();
    int64_t first = page->lineAtIndex(start), last = page->lineAtIndex(end - 1);
    while (start > 0 && page->lineAtIndex(start - 1) == first && page->text()[start - 1] != u'\n') --start;
    // The line's break stays outside: it is not part of the line's text.
    while (end < n && page->lineAtIndex(end) == last && page->text()[end] != u'\n') ++end;
    _range = OBMakeRange(start, end - start);
}

std::string GFPDFSelection::archiveText() const {
    Ref<GFPDFViewPage> page = this->page();
    if (!page) return {};
    return std::to_string(page->index()) + ":" + std::to_string(_range.location) + ":" + std::to_string(_range.length);
}

// Reads three unsigned decimal numbers with a colon after the first two and nothing after the
// third. from_chars accepts no leading space, and no minus sign for an unsigned type.
Ref<GFPDFSelection> GFPDFSelection::selectionFromArchiveText(GFPDFViewDocument* document, std::string_view text) {
    if (!document) return nullptr;
    uint64_t parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        // next is compared with end before it is dereferenced, as a number may finish the text
        // early.
        if (ec != std::errc() || (i < 2 && (next == end || *next != ':')) || (i == 2 && next != end)) return nullptr;
        p = next + 1;
    }
    // Checked while still unsigned, so a huge page number is refused before the conversion to a
    // signed index.
    if (parts[0] >= uint64_t(document->pageCount())) return nullptr;
    auto page = document->pageAtIndex(int64_t(parts[0]));
    return page ? page->selectionForRange(OBMakeRange(parts[1], parts[2])) : nullptr;
}

// Comparing through page() lets a selection held by its page equal one that holds the page itself.
bool GFPDFSelection::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const GFPDFSelection*>(other);
    return o && o->page() == page() && o->_range == _range;
}

std::string GFPDFSelection::description() const { return "<GFPDFSelection " + archiveText() + ">"; }

void GFPDFSelection::obRegister(OBRegistry& r) {
    r.def<GFPDFSelection, OBObject>("GFPDFSelection")
        .exposed("string", &GFPDFSelection::string)
        .exposed("archiveText", &GFPDFSelection::archiveText)
        .exposed("extendSelectionToLineBoundaries", &GFPDFSelection::extendSelectionToLineBoundaries);
}
