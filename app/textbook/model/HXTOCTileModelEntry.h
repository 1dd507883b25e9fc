#pragma once
// One section of a chapter in the table of contents: its title, section
// identifier, link, indentation, first page and page count, and the printed
// number of its first page.

#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBRegistry;

class HXTOCTileModelEntry : public OBObject {
public:
    static Ref<HXTOCTileModelEntry> make() { return adopt(new HXTOCTileModelEntry()); }

    // The printed number of an absolute page, counted on from the entry's first page; none below 1
    // or when the entry has no printed number.
    std::optional<std::string> displayPageNumberForPageIndex(uint64_t pageIndex) const;
    std::optional<std::string> displayPageNumber() const { return displayPageNumberForPageIndex(_pageIndex); }
    std::string description() const override;

    const std::string& sectionIdentifier() const noexcept { return _sectionIdentifier; }
    void setSectionIdentifier(std::string value) { _sectionIdentifier = std::move(value); }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string value) { _title = std::move(value); }
    const std::string& nodeGUID() const noexcept { return _nodeGUID; }
    void setNodeGUID(std::string value) { _nodeGUID = std::move(value); }
    const Ref<HXModelLink>& modelLink() const noexcept { return _modelLink; }
    void setModelLink(Ref<HXModelLink> link) { _modelLink = std::move(link); }
    int64_t indentLevel() const noexcept { return _indentLevel; }
    void setIndentLevel(int64_t level) { _indentLevel = level; }
    uint64_t pageIndex() const noexcept { return _pageIndex; }
    void setPageIndex(uint64_t index) { _pageIndex = index; }
    uint64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(uint64_t count) { _pageCount = count; }
    int64_t displayPageNumberValue() const noexcept { return _displayPageNumberValue; }
    void setDisplayPageNumberValue(int64_t value) { _displayPageNumberValue = value; }
    int32_t displayPageNumberFormat() const noexcept { return _displayPageNumberFormat; }
    void setDisplayPageNumberFormat(int32_t format) { _displayPageNumberFormat = format; }
    bool includeInTOC() const noexcept { return _includeInTOC; }
    void setIncludeInTOC(bool include) { _includeInTOC = include; }

    static void obRegister(OBRegistry&);

private:
    HXTOCTileModelEntry() = default;
    // "displayPageNumber" for readers by name: the empty string for none.
    std::string displayPageNumberText() const;

    std::string _sectionIdentifier;
    std::string _title;
    std::string _nodeGUID;
    Ref<HXModelLink> _modelLink;
    int64_t _indentLevel = 0;
    uint64_t _pageIndex = OBNotFound;
    uint64_t _pageCount = 0;
    int64_t _displayPageNumberValue = int64_t(OBNotFound);
    int32_t _displayPageNumberFormat = 0;
    bool _includeInTOC = false;
};

// The printed number of a page from the last item (an entry or a tile) that starts at or before it
// and numbers it.
template <class Items>
std::optional<std::string> HXTOCDisplayPageNumberOfItems(const Items& items, uint64_t pageIndex) {
    const typename Items::value_type* candidate = nullptr;
    for (const auto& item : items) {
        if (!item) continue;
        if (item->pageIndex() > pageIndex) break;
        if (item->displayPageNumberForPageIndex(pageIndex)) candidate = &item;
    }
    return candidate ? (*candidate)->displayPageNumberForPageIndex(pageIndex) : std::nullopt;
}
