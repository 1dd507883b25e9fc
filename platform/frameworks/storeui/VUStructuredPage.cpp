/*
 * Turns a store answer, a property list or JSON, into a page of sections and items, within fixed
 * limits. Bytes are parsed to a dictionary first, then title, protocol, menu, sections and items
 * are read from it. Faults are met in two ways: a text too long, a wrong structure or too many
 * sections or items refuses the whole page with null, while an unusable menu place or item address
 * is dropped and the rest kept. Callers therefore get a page within its limits or none.
 */
#include "platform/frameworks/storeui/VUStructuredPage.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

#include <algorithm>

OB_REGISTERS(VUStructuredPage);
OB_REGISTERS(VUStructuredPageItem);

namespace {
// Made at first use and kept for the life of the process.
const Ref<OBLog>& pagesLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "pages");
    return log;
}
// A text of the page; false when it is longer than a page may carry.
bool text(const OBValue& value, std::string* out) {
    *out = value.isString() ? value.string() : std::string();
    // A value that is missing or no string has become an empty text by now and passes, so only
    // length can fail. The size is in bytes, and a text exactly at the limit is accepted.
    return out->size() <= VUStructuredPage::kMaximumTextBytes;
}
// Forgiving, unlike the reading of sections: a menu that is no array gives an empty list, and a
// bad entry is passed over.
std::vector<VUNavigationMenuItem> menuItems(const OBValue& menu) {
    std::vector<VUNavigationMenuItem> items;
    if (!menu.isArray()) return items;
    for (const OBValue& entry : menu.array()) {
        // Counts the places kept, not the entries read, so skipped ones take no room; good places
        // past the limit are dropped silently.
        if (items.size() == VUStructuredPage::kMaximumNavigationMenuItems) break;
        const OBValue& title = entry["title"];
        const OBValue& url = entry["url"];
        // The type checks come first, so string() is asked only of strings. Whether the address is
        // a web address isn't decided here: it is kept as written, possibly relative.
        if (!title.isString() || !url.isString() || title.string().empty() || url.string().empty() ||
            title.string().size() > VUStructuredPage::kMaximumNavigationMenuTitleBytes ||
            url.string().size() > VUStructuredPage::kMaximumNavigationMenuURLBytes)
            continue;
        const OBValue& how = entry["presentation"];
        // A missing or unknown word means the place loads in the page: "modal" and "overlay" are
        // matched exactly, so "Modal" counts as unknown.
        const int64_t presentation = !how.isString()          ? VUNavigationMenuPresentationPage
                                     : how.string() == "modal"   ? VUNavigationMenuPresentationModal
                                     : how.string() == "overlay" ? VUNavigationMenuPresentationOverlay
                                                                 : VUNavigationMenuPresentationPage;
        items.push_back({title.string(), url.string(), presentation});
    }
    return items;
}
}  // namespace

// Null when one of the three texts is too long, which makes pageWithPropertyList refuse the whole
// page.
Ref<VUStructuredPageItem> VUStructuredPageItem::makeWithDictionary(const OBDictionary& item) {
    Ref<VUStructuredPageItem> i = adopt(new VUStructuredPageItem());
    if (!text(item["title"], &i->_title) || !text(item["subtitle"], &i->_subtitle) || !text(item["body"], &i->_body)) return nullptr;
    i->_itemType = item["itemType"].isNumber() ? item["itemType"].longLongValue() : 0;
    // Held to 0 to 5, so 9 becomes 5 and -2 becomes 0; a rating that is no number is 0.
    i->_rating = item["rating"].isNumber() ? std::clamp<int64_t>(item["rating"].longLongValue(), 0, 5) : 0;
    // Each key is paired with a pointer to the field it fills, so both addresses go through the
    // same check.
    for (auto [key, slot] : {std::pair{"url", &i->_url}, std::pair{"artworkURL", &i->_artworkURL}}) {
        const OBValue& address = item[key];
        if (address.isNull()) continue;
        *slot = VSWebURLWithValue(address);
        // An address that is present but unusable is logged and its field left null, and the item
        // stays. An absent one was passed over above without a log line.
        if (!*slot) pagesLog()->error("Dropped a page's address that is no web address: %@", address);
    }
    return i;
}

void VUStructuredPageItem::obRegister(OBRegistry& r) {
    r.def<VUStructuredPageItem, OBObject>("VUStructuredPageItem")
        .exposed("itemType", &VUStructuredPageItem::itemType)
        .exposed("title", &VUStructuredPageItem::title);
}

Ref<VUStructuredPage> VUStructuredPage::pageWithPropertyList(const OBValue& plist) {
    if (!plist.isDictionary()) return nullptr;
    Ref<VUStructuredPage> page = adopt(new VUStructuredPage());
    if (!text(plist["title"], &page->_title)) return nullptr;
    page->_pageType = plist["pageType"].isNumber() ? plist["pageType"].longLongValue() : VUStructuredPageTypeList;
    page->_protocol = VUStorePageProtocol::initWithDictionary(plist["protocol"]);
    page->_navigationMenu = menuItems(plist["navigationMenu"]);
    const OBValue& sections = plist["sections"];
    // A page has its sections, if only an empty list of them.
    if (!sections.isArray() || sections.array().size() > kMaximumSections) return nullptr;
    // Runs on across the sections, so kMaximumItems limits the page as a whole, not each section.
    size_t count = 0;
    for (const OBValue& s : sections.array()) {
        if (!s.isDictionary()) return nullptr;
        Section section;
        if (!text(s["title"], &section.title)) return nullptr;
        const OBValue& items = s["items"];
        // A section without an item list is kept as an empty one; only a section that is no
        // dictionary refuses the page.
        for (const OBValue& item : items.isArray() ? items.array() : OBArray()) {
            // Counted before the comparison: item number kMaximumItems is still taken, and the
            // next one refuses the page.
            if (++count > kMaximumItems || !item.isDictionary()) return nullptr;
            Ref<VUStructuredPageItem> made = VUStructuredPageItem::makeWithDictionary(item.dictionary());
            if (!made) return nullptr;
            section.items.push_back(std::move(made));
        }
        page->_sections.push_back(std::move(section));
    }
    return page;
}

Ref<VUStructuredPage> VUStructuredPage::pageWithData(const OBData& data) {
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    // JSON is tried whenever the first parse gives no dictionary, which includes a property list
    // of another type. If this fails too, pageWithPropertyList returns null for what is no
    // dictionary.
    if (!plist.isDictionary()) plist = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, nullptr);
    return pageWithPropertyList(plist);
}

// Null for a position outside the page. Negative numbers are refused before the cast, which would
// turn them into huge unsigned ones. The page owns the item, so the pointer is good only while the
// page lives.
VUStructuredPageItem* VUStructuredPage::itemAt(int64_t section, int64_t row) const {
    if (section < 0 || size_t(section) >= _sections.size()) return nullptr;
    const auto& items = _sections[size_t(section)].items;
    return row >= 0 && size_t(row) < items.size() ? items[size_t(row)].get() : nullptr;
}

void VUStructuredPage::obRegister(OBRegistry& r) {
    r.def<VUStructuredPage, OBObject>("VUStructuredPage")
        .exposed("pageType", &VUStructuredPage::pageType)
        .exposed("title", &VUStructuredPage::title);
}
