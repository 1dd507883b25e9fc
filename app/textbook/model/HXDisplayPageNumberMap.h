#pragma once
// The printed page labels of a paginated book (front matter in roman numerals,
// chapters restarting at 1) and, the other way, the absolute pages that bear a
// label, so a link or a search naming a printed page finds it. Built once when
// pagination results are valid, cleared when they are not.

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HXDocumentRoot;
class OBRegistry;

class HXDisplayPageNumberMap : public OBObject {
public:
    // A book of this many pages or more (or not fully paginated) gets no map.
    static constexpr uint64_t kMaximumPageCount = 200000;
    // The engine's list-number formats, 0 to 13.
    static constexpr int32_t kListNumberFormatCount = 14;

    static Ref<HXDisplayPageNumberMap> make() { return adopt(new HXDisplayPageNumberMap()); }

    void clearDisplayPageMapsWithDocumentRoot(HXDocumentRoot* root);
    void buildDisplayPageMapsWithDocumentRoot(HXDocumentRoot* root);
    // Every page bearing the label (any case), in reading order; none when none does.
    std::vector<uint64_t> absolutePageIndexesForDisplayPageNumber(std::string_view label) const;
    // The pages labelled i + 1 in any of the list-number formats, in no set order.
    std::vector<uint64_t> absolutePageIndexesForAltsOfAbsolutePageIndex(uint64_t index) const;
    // The exact label's pages, else those of a leading positive number in any format.
    std::vector<uint64_t> preferredAbsolutePageIndexesForDisplayPageNumber(std::string_view label) const;
    // The first preferred page; not found when none, or when it does not fit 32 bits.
    uint64_t absolutePageIndexForDisplayPageNumber(std::string_view label) const;
    std::optional<std::string> displayPageNumberForAbsolutePageIndex(uint64_t index) const;

    const HXModelContentNode::DisplayPageNumberMap& absolutePageIndexArrayForDisplayPageNumberMap() const noexcept {
        return _labelIndex;
    }
    const std::vector<std::optional<std::string>>& displayPageNumberArray() const noexcept { return _labels; }
    bool assignedPageNumbers() const noexcept { return _assigned; }

    static void obRegister(OBRegistry&);

private:
    HXDisplayPageNumberMap() = default;

    HXModelContentNode::DisplayPageNumberMap _labelIndex;  // lower-cased label -> pages in reading order
    std::vector<std::optional<std::string>> _labels;         // by absolute page; none where a page has no label
    bool _assigned = false;
};
