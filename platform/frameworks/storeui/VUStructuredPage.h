#pragma once
// A store page that comes as a property list (or JSON) instead of HTML, shown
// natively: {"pageType": 0 a grouped list, 2 reviews; "title"; "sections":
// [{"title", "items": [{"itemType", "title", "subtitle", "url", "artworkURL",
// "rating" (0–5), "body"}]}]}. Pages are outside data: addresses that are no
// web address are dropped, and a page is bounded (sections, items, text).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storeui/VUStorePageProtocol.h"

#include <string>
#include <vector>

class OBRegistry;

// Page types of a structured page's own "pageType".
inline constexpr int64_t VUStructuredPageTypeList = 0;
inline constexpr int64_t VUStructuredPageTypeReviews = 2;

// One row of a structured page.
class VUStructuredPageItem : public OBObject {
public:
    static Ref<VUStructuredPageItem> makeWithDictionary(const OBDictionary& item);

    int64_t itemType() const noexcept { return _itemType; }
    const std::string& title() const noexcept { return _title; }
    const std::string& subtitle() const noexcept { return _subtitle; }
    const std::string& body() const noexcept { return _body; }
    // Null unless the page gave a web address.
    OBURL* URL() const noexcept { return _url.get(); }
    OBURL* artworkURL() const noexcept { return _artworkURL.get(); }
    int64_t rating() const noexcept { return _rating; }

    static void obRegister(OBRegistry&);

private:
    VUStructuredPageItem() = default;
    int64_t _itemType = 0, _rating = 0;
    std::string _title, _subtitle, _body;
    Ref<OBURL> _url, _artworkURL;
};

// How a place of a page's navigation menu is shown: in the page, as a modal page, or in an overlay.
enum VUNavigationMenuPresentation : int64_t {
    VUNavigationMenuPresentationPage = 0,
    VUNavigationMenuPresentationModal = 1,
    VUNavigationMenuPresentationOverlay = 2,
};

// One place of a page's navigation menu ("navigationMenu": [{"title", "url", "presentation": "modal" or
// "overlay"}]). The address is kept as the page gave it: the page resolves it against its own and
// follows only web addresses.
struct VUNavigationMenuItem {
    std::string title;
    std::string URLString;
    int64_t presentation = VUNavigationMenuPresentationPage;
};

class VUStructuredPage : public OBObject {
public:
    static constexpr size_t kMaximumSections = 64;
    static constexpr size_t kMaximumItems = 2000;  // over the whole page
    static constexpr size_t kMaximumTextBytes = 16 * 1024;
    // The menu's first places are taken; one without a title or an address, or past these, is left out.
    static constexpr size_t kMaximumNavigationMenuItems = 16;
    static constexpr size_t kMaximumNavigationMenuTitleBytes = 256;
    static constexpr size_t kMaximumNavigationMenuURLBytes = 2048;

    struct Section {
        std::string title;
        std::vector<Ref<VUStructuredPageItem>> items;
    };

    // Null for what is no page: not a dictionary with a "sections" list, or past the limits.
    static Ref<VUStructuredPage> pageWithPropertyList(const OBValue& plist);
    // The answer of a store request: a property list, else JSON; null for anything else.
    static Ref<VUStructuredPage> pageWithData(const OBData& data);

    int64_t pageType() const noexcept { return _pageType; }
    const std::string& title() const noexcept { return _title; }
    const std::vector<Section>& sections() const noexcept { return _sections; }
    VUStructuredPageItem* itemAt(int64_t section, int64_t row) const;
    // What the page's "protocol" asks of its screen (empty when it has none).
    VUStorePageProtocol* protocol() const noexcept { return _protocol.get(); }
    const std::vector<VUNavigationMenuItem>& navigationMenu() const noexcept { return _navigationMenu; }

    static void obRegister(OBRegistry&);

private:
    VUStructuredPage() = default;
    int64_t _pageType = VUStructuredPageTypeList;
    std::string _title;
    std::vector<Section> _sections;
    Ref<VUStorePageProtocol> _protocol;
    std::vector<VUNavigationMenuItem> _navigationMenu;
};
