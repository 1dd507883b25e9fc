/*
 * Converts between EPUB CFIs and DOM ranges. One way, innerSteps cuts a CFI down to its steps
 * inside the document and resolve follows them from the root to a node and offset, with
 * textPosition handling a final step into text. The other way, innerPath describes a range
 * boundary as steps from the root, and locationForDOMRange_inSpine puts the path to the document
 * in front. Both ways count alike: even steps are elements, odd steps the text gaps between them,
 * and character offsets run across all text nodes of a gap.
 */
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include <exception>
#include <optional>
#include <vector>

namespace {

// As for a DOM range boundary, the offset counts UTF-16 units in a text node and child nodes in an
// element.
struct DOMPoint {
    DOMNode* node = nullptr;
    uint64_t offset = 0;
};

bool isText(const DOMNode* node) {
    return node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE;
}

// The k-th element child, counted from 1; none past the last.
DOMElement* elementChild(const DOMNode* parent, int64_t k) {
    for (DOMNode* child = parent->firstChild(); child; child = child->nextSibling())
        if (auto* element = dynamic_cast<DOMElement*>(child); element && --k == 0) return element;
    return nullptr;
}

// The text between element child `after` (0: before the first) and the next one, with a
// character offset carried across its text nodes.
std::optional<DOMPoint> textPosition(DOMNode* parent, int64_t after, uint64_t offset) {
    DOMNode* child = parent->firstChild();
    int64_t seen = 0;
    // Leaves child at the first node after the counted element, or null when that element was the
    // last child.
    for (; child && seen < after; child = child->nextSibling())
        if (child->nodeType() == DOM_ELEMENT_NODE) ++seen;
    if (seen < after) return std::nullopt;  // fewer elements than the step counts
    DOMNode* lastText = nullptr;
    for (DOMNode* n = child; n && n->nodeType() != DOM_ELEMENT_NODE; n = n->nextSibling()) {
        if (!isText(n)) continue;
        const uint64_t length = obUTF16Length(static_cast<DOMCharacterData*>(n)->data());
        // At a seam the earlier node wins. With "ab", a comment and "cd" in one gap, offset 2
        // gives the end of "ab" and offset 3 gives "cd" at 1.
        if (offset <= length) return DOMPoint{n, offset};
        offset -= length;
        lastText = n;
    }
    if (lastText) return std::nullopt;  // the offset runs past the text
    // A gap without text still has a place: the spot in the parent right after the counted
    // element, valid for offset 0 alone.
    const uint64_t index = child ? child->indexInParent() : parent->childCount();
    return offset == 0 ? std::optional<DOMPoint>(DOMPoint{parent, index}) : std::nullopt;
}

std::optional<DOMPoint> resolve(DOMDocument* document, const std::vector<FLEpubCFIStep>& steps,
                                const std::optional<FLEpubCFIOffset>& offset) {
    DOMNode* node = document->documentElement();
    for (size_t i = 0; i < steps.size(); ++i) {
        const FLEpubCFIStep& step = steps[i];
        // A missing or negative character offset counts as 0.
        const uint64_t characters = offset && offset->character > 0 ? uint64_t(offset->character) : 0;
        if (step.index % 2 == 1) {
            if (i + 1 != steps.size()) return std::nullopt;  // text has no children to step into
            // Step 1 is the text before the first element child, step 3 the text after one
            // element, step 5 after two.
            return textPosition(node, (step.index - 1) / 2, characters);
        }
        DOMElement* element = elementChild(node, step.index / 2);
        // The count is tried first. If the element found there lacks the asserted id, the element
        // that has the id replaces it; if no element has it, the counted one stays.
        if (!step.assertion.empty() && (!element || element->getAttribute("id") != step.assertion))
            if (DOMElement* asserted = document->getElementById(step.assertion)) element = asserted;
        if (!element) return std::nullopt;
        node = element;
    }
    // A path that ends on an element means the point before its first child; a character offset
    // has no effect there.
    return DOMPoint{node, 0};
}

// The steps inside the document: from the last indirection on.
std::vector<FLEpubCFIStep> innerSteps(const FLEpubCFIPath& path, const FLEpubCFIPath* local) {
    // In a range CFI the shared steps come first and those of one end follow. For
    // "/6/4!/4/6,/1:0,/1:2" the start has the steps 6, 4, 4, 6, 1, of which 4, 6, 1 remain.
    std::vector<FLEpubCFIStep> all = path.steps;
    if (local) all.insert(all.end(), local->steps.begin(), local->steps.end());
    size_t first = all.size();
    // Searched from the back so that the last indirection counts. The step carrying the mark is
    // itself the first one inside the document.
    for (size_t i = all.size(); i-- > 0;)
        if (all[i].indirect) {
            first = i;
            break;
        }
    return first == all.size() ? std::vector<FLEpubCFIStep>{} : std::vector<FLEpubCFIStep>(all.begin() + first, all.end());
}


// The even step of an element: twice its place among its parent's element children.
FLEpubCFIStep elementStep(const DOMElement* element) {
    int64_t place = 1;
    for (const DOMNode* n = element->previousSibling(); n; n = n->previousSibling())
        if (n->nodeType() == DOM_ELEMENT_NODE) ++place;
    // The third element child gets step 6. The id goes along as the assertion, by which resolve
    // can find the element again after its siblings have changed.
    return {2 * place, element->getAttribute("id"), false};
}

// The steps from the root element down to the element (the root itself takes none); none when
// the element is not inside the document's root.
std::optional<std::vector<FLEpubCFIStep>> stepsTo(const DOMElement* element, const DOMElement* root) {
    std::vector<FLEpubCFIStep> steps;
    for (const DOMNode* n = element; n != root; n = n->parentNode()) {
        auto* e = dynamic_cast<const DOMElement*>(n);
        // Walking up past the top gives a null parent, which also fails the cast, so the loop ends
        // for an element outside the root.
        if (!e) return std::nullopt;
        steps.push_back(elementStep(e));
    }
    // The steps were gathered from the element upwards, so they are turned round.
    return std::vector<FLEpubCFIStep>(steps.rbegin(), steps.rend());
}

// A boundary as the text gap that holds it: the odd step between element children and the
// characters of the gap's text before it.
std::optional<FLEpubCFIPath> innerPath(const DOMNode* container, uint64_t offset, const DOMElement* root) {
    const DOMNode* parent = container;
    // For an element container the offset is already the number of children before the boundary;
    // for text it is replaced by the node's place in its parent.
    size_t childIndex = offset;
    uint64_t characters = 0;
    if (isText(container)) {
        parent = container->parentNode();
        childIndex = container->indexInParent();
        characters = offset;
    } else if (container->nodeType() != DOM_ELEMENT_NODE) {
        return std::nullopt;
    }
    auto* element = dynamic_cast<const DOMElement*>(parent);
    if (!element) return std::nullopt;
    std::optional<std::vector<FLEpubCFIStep>> steps = stepsTo(element, root);
    if (!steps) return std::nullopt;
    int64_t elementsBefore = 0;
    bool inGap = true;
    // Goes back from the boundary. Text counts until the first element is met; beyond it just the
    // elements do. Three characters into " three" in "One <em>two</em> three", the em is counted
    // and "One " is not, which gives /3:3.
    for (size_t i = childIndex; i-- > 0;) {
        const DOMNode* sibling = parent->childAt(i);
        if (sibling->nodeType() == DOM_ELEMENT_NODE) {
            ++elementsBefore;
            inGap = false;
        } else if (inGap && isText(sibling)) {
            characters += obUTF16Length(static_cast<const DOMCharacterData*>(sibling)->data());
        }
    }
    FLEpubCFIPath path;
    path.steps = std::move(*steps);
    // This step is always added, so the path is never empty, even for a boundary directly in the
    // root.
    path.steps.push_back({2 * elementsBefore + 1, {}, false});
    path.offset = FLEpubCFIOffset{int64_t(characters), {}, {}, 0};
    return path;
}

}  // namespace

Ref<DOMRange> DOMRangeInDocument(const FLEpubCFILocation* location, DOMDocument* document) {
    if (!location || !document || !document->documentElement()) return nullptr;
    const FLEpubCFI& cfi = location->parsedCFI();
    if (cfi.path.offsetIndirect) return nullptr;
    const FLEpubCFIPath* startLocal = cfi.rangeStart ? &*cfi.rangeStart : nullptr;
    const FLEpubCFIPath* endLocal = cfi.rangeEnd ? &*cfi.rangeEnd : nullptr;
    // The ends of a range CFI bring their own offsets; the offset of the shared path is used for a
    // point, whose end is then the same as its start.
    const auto start = resolve(document, innerSteps(cfi.path, startLocal), startLocal ? startLocal->offset : cfi.path.offset);
    const auto end = endLocal ? resolve(document, innerSteps(cfi.path, endLocal), endLocal->offset) : start;
    if (!start || !end) return nullptr;
    Ref<DOMRange> range = document->createRange();
    try {
        range->setStart_offset(start->node, start->offset);
        range->setEnd_offset(end->node, end->offset);
    } catch (const std::exception&) {
        return nullptr;
    }
    return range;
}

Ref<FLEpubCFILocation> locationForDOMRange_inSpine(const DOMRange* range, int64_t spineStep, int64_t ordinal,
                                                   std::string_view idref) {
    // Refuses a step or ordinal that could not name a spine document, and a range without a
    // container, before the container is used.
    if (!range || spineStep < 0 || spineStep == FLNotFound || ordinal < 0 || !range->startContainer()) return nullptr;
    DOMDocument* document = range->startContainer()->ownerDocument();
    const DOMElement* root = document ? document->documentElement() : nullptr;
    if (!root) return nullptr;
    std::optional<FLEpubCFIPath> start = innerPath(range->startContainer(), range->startOffset(), root);
    std::optional<FLEpubCFIPath> end = range->collapsed() ? start : innerPath(range->endContainer(), range->endOffset(), root);
    if (!start || !end) return nullptr;
    const auto inBook = [&](FLEpubCFIPath inner) {
        FLEpubCFIPath path = FLEpubCFI::documentPath(spineStep, ordinal, idref);
        // Marks where the path enters the document, the mark that innerSteps looks for on the way
        // back. front() is valid because innerPath gives at least one step.
        inner.steps.front().indirect = true;
        path.steps.insert(path.steps.end(), inner.steps.begin(), inner.steps.end());
        path.offset = inner.offset;
        return path;
    };
    return FLEpubCFILocation::makeWithParsedCFI(FLEpubCFI::fromPaths(inBook(*start), inBook(*end)));
}

Ref<FLEpubCFILocation> locationForDOMRange_inChapter(const DOMRange* range, FLDocument* chapter) {
    if (!range || !chapter) return nullptr;
    Ref<DXBookInfo> book = chapter->bookInfo();
    if (!book) return nullptr;
    // Takes the spine step from the book and the ordinal and manifest id from the chapter; a
    // chapter without book info gives no location.
    return locationForDOMRange_inSpine(range, book->spineIndex(), chapter->documentOrdinal(), chapter->manifestId());
}
