/*
 * Maps displayed page labels to absolute page indexes and back for a whole document. Building
 * walks the node tree once and fills both tables; before that, and after clearing, lookups find
 * nothing. A label is looked up as written first, and failing that its leading number is taken as
 * a page position whose other written forms are tried. No lock is taken here, so building and
 * clearing must not overlap with lookups.
 */
#include "HXDisplayPageNumberMap.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <algorithm>
#include <set>

OB_REGISTERS(HXDisplayPageNumberMap);

namespace {
std::string lowered(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
}  // namespace

void HXDisplayPageNumberMap::clearDisplayPageMapsWithDocumentRoot(HXDocumentRoot*) {
    if (!_assigned) return;
    _labelIndex.clear();
    _labels.clear();
    _assigned = false;
}

void HXDisplayPageNumberMap::buildDisplayPageMapsWithDocumentRoot(HXDocumentRoot* root) {
    // A second build does nothing until the maps are cleared, so a changed document needs a clear
    // first. The early returns below leave _assigned false, so a later call can try again.
    if (_assigned || !root) return;
    Ref<HXModelNode> top = root->rootNode();
    if (!top) return;
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(root->context());
    const uint64_t count = top->pageCountForPresentationType(type.get());
    // Tested before reserve, so a huge count never sizes the vector.
    if (count >= kMaximumPageCount) return;  // the not-found count of an unfinished book too
    // The tables are filled as locals and moved into the members at the end, so an exception
    // during the walk leaves the members as they were.
    HXModelContentNode::DisplayPageNumberMap index;
    std::vector<std::optional<std::string>> labels;
    labels.reserve(count);
    const auto accumulate = [&](HXModelNode* node) {
        if (auto* content = dynamic_cast<HXModelContentNode*>(node))
            content->accumulateDisplayPageNumbersIntoAbsolutePageIndexMap_AndDisplayPageNumberArray(index, labels);
    };
    // A top node that is not a container has no subtree to walk and is passed to accumulate by
    // itself.
    if (auto* container = dynamic_cast<HXModelContainerNode*>(top.get()))
        container->enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) { accumulate(node); });
    else
        accumulate(top.get());
    _labelIndex = std::move(index);
    _labels = std::move(labels);
    _assigned = true;
}

std::vector<uint64_t> HXDisplayPageNumberMap::absolutePageIndexesForDisplayPageNumber(std::string_view label) const {
    // The query is lowercased, so "XII" and "xii" ask for the same entry.
    auto it = _labelIndex.find(lowered(label));
    return it == _labelIndex.end() ? std::vector<uint64_t>{} : it->second;
}

std::vector<uint64_t> HXDisplayPageNumberMap::absolutePageIndexesForAltsOfAbsolutePageIndex(uint64_t index) const {
    // The value is written as a 32-bit number: a page past that has no alternatives, never a cut one.
    if (!_assigned || index >= UINT32_MAX) return {};
    // Several formats can lead to the same page; the set drops the repeats and returns the indexes
    // in ascending order.
    std::set<uint64_t> pages;
    for (int32_t format = 0; format < kListNumberFormatCount; ++format) {
        // Labels count from 1 and indexes from 0, so index 3 is written as 4 in each format.
        const std::string label = HXDisplayPageNumberString(int64_t(index) + 1, format);
        if (label.empty()) continue;
        const std::vector<uint64_t> found = absolutePageIndexesForDisplayPageNumber(label);
        pages.insert(found.begin(), found.end());
    }
    return {pages.begin(), pages.end()};
}

std::vector<uint64_t> HXDisplayPageNumberMap::preferredAbsolutePageIndexesForDisplayPageNumber(std::string_view label) const {
    if (!_assigned) return {};
    // An exact label wins over position. If a page is labelled "12", that page is returned;
    // otherwise 12 is taken as a position and becomes index 11.
    if (std::vector<uint64_t> exact = absolutePageIndexesForDisplayPageNumber(label); !exact.empty()) return exact;
    // A leading number past 32 bits is no page (never one clamped or cut to fit).
    const int64_t number = obLongLongValue(label);
    // Refusing zero and below also keeps the subtraction in the next line from wrapping to a huge
    // index.
    if (number <= 0 || number >= INT32_MAX) return {};
    return absolutePageIndexesForAltsOfAbsolutePageIndex(uint64_t(number) - 1);
}

uint64_t HXDisplayPageNumberMap::absolutePageIndexForDisplayPageNumber(std::string_view label) const {
    if (!_assigned) return OBNotFound;
    const std::vector<uint64_t> pages = preferredAbsolutePageIndexesForDisplayPageNumber(label);
    // For alternatives the front is the lowest page index; for an exact label it is the first one
    // stored.
    if (pages.empty() || pages.front() > UINT32_MAX) return OBNotFound;
    return pages.front();
}

std::optional<std::string> HXDisplayPageNumberMap::displayPageNumberForAbsolutePageIndex(uint64_t index) const {
    // An index past the labels gives no value, and a page inside the range may hold none either,
    // so callers cannot tell the two apart.
    if (!_assigned || index == OBNotFound || index >= _labels.size()) return std::nullopt;
    return _labels[size_t(index)];
}

void HXDisplayPageNumberMap::obRegister(OBRegistry& r) {
    r.def<HXDisplayPageNumberMap, OBObject>("HXDisplayPageNumberMap")
        .factory({})
        .exposed("clearDisplayPageMapsWithDocumentRoot:", &HXDisplayPageNumberMap::clearDisplayPageMapsWithDocumentRoot)
        .exposed("buildDisplayPageMapsWithDocumentRoot:", &HXDisplayPageNumberMap::buildDisplayPageMapsWithDocumentRoot)
        .exposed("assignedPageNumbers", &HXDisplayPageNumberMap::assignedPageNumbers);
}
