/*
 * Builds store tabs from one fixed table, which gives each known tab its names, images and size
 * classes. Tabs come from the bag's list or from the built-in defaults, and both go through
 * tabInfoWithIdentifier_url, which applies the rule on URLs. The identifier map and the two
 * size-class sets are derived from the same table, so a new row reaches them all. Tabs are also
 * written to and read from an archive, and reading back does not consult the table.
 */
#include "FLVKTabBarInfo.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLVKTabBarInfo);

namespace {

// The two identifiers may differ: the store's "charts" is the app's "topcharts". The views point
// at literals and constants, so they stay valid for the whole process.
struct Row {
    std::string_view identifier, storeIdentifier, titleKey, image, selectedImage;
    bool compact, regular;
};

const std::vector<Row>& rows() {
    // Built on the first call and never changed after, so the row pointers given out by rowOf stay
    // good.
    static const std::vector<Row> table = {
        {kFLVKTabBarInfoIdentifierLibrary, "library", "My Books", "TabBar-MyBooks", "TabBar-MyBooks-Selected", true, true},
        {kFLVKTabBarInfoIdentifierFeatured, "featured", "Featured", "TabBar-Featured", "TabBar-Featured-Selected", true, true},
        {kFLVKTabBarInfoIdentifierPartnerList, "mirelle", "Mirelle", "TabBar-Mirelle", "", false, true},
        {kFLVKTabBarInfoIdentifierTopCharts, "charts", "Top Charts", "TabBar-TopCharts", "TabBar-TopCharts-Selected", true, true},
        {kFLVKTabBarInfoIdentifierTopAuthors, "authors", "Top Authors", "TabBar-TopAuthors", "TabBar-TopAuthors-Selected", false, true},
        {kFLVKTabBarInfoIdentifierPurchased, "purchased", "Purchased", "TabBar-Purchased", "TabBar-Purchased-Selected", true, true},
        {kFLVKTabBarInfoIdentifierSearch, "search", "Search", "TabBar-Search", "TabBar-Search-Selected", true, false},
    };
    return table;
}

// An exact, case-sensitive match on the app's identifier, not the store's: "topcharts" finds a
// row, "charts" gives null.
const Row* rowOf(std::string_view identifier) {
    for (const Row& row : rows())
        if (row.identifier == identifier) return &row;
    return nullptr;
}

// The identifiers of the tabs shown in one size class; made once, kept for the process.
const std::set<std::string, std::less<>>* identifiersWhere(bool Row::*shown) {
    // Each call allocates a new set that is never freed, so callers must keep the result in a
    // static, as the two below do.
    auto* set = new std::set<std::string, std::less<>>();
    for (const Row& row : rows())
        if (row.*shown) set->emplace(row.identifier);
    return set;
}

// The store's page host and elements host for the built-in tabs.
constexpr std::string_view kPageBase = "https://bazaro.orivane.com/WebObjects/";
constexpr std::string_view kElementsBase = "https://elements.bazaro.orivane.com/WebObjects/";

}  // namespace

Ref<FLVKTabBarInfo> FLVKTabBarInfo::tabInfoWithIdentifier_url(std::string_view identifier, const Ref<OBURL>& url) {
    const Row* row = rowOf(identifier);
    // The two tests must agree. Library without a URL is true and true, so it passes; library with
    // a URL is true and false, and "featured" without one is false and true, so both give null.
    if (!row || (identifier == kFLVKTabBarInfoIdentifierLibrary) != !url) return nullptr;
    Ref<FLVKTabBarInfo> info = make();
    info->_identifier = std::string(row->identifier);
    info->_title = OBBundle::localizedStringForClass(obClassOf<FLVKTabBarInfo>(), row->titleKey, row->titleKey);
    info->_imageName = std::string(row->image);
    info->_selectedImageName = std::string(row->selectedImage);
    info->_url = url;
    info->_supportsCompact = row->compact;
    info->_supportsRegular = row->regular;
    // Featured is the one tab that starts out active.
    info->_active = identifier == kFLVKTabBarInfoIdentifierFeatured;
    return info;
}

std::vector<Ref<FLVKTabBarInfo>> FLVKTabBarInfo::tabInfosFromBagTabs(const OBValue& bagTabs) {
    std::vector<Ref<FLVKTabBarInfo>> infos;
    const auto& map = storeIdentifierToLocalIdentifierMap();
    for (const OBValue& entry : bagTabs.array()) {
        auto local = map.find(entry["id"].stringValue());
        // An identifier the table does not know is passed over, so the bag can name new tabs
        // without upsetting the rest.
        if (local == map.end()) continue;
        const OBValue& address = entry["url"];
        Ref<OBURL> url = address.isString() ? OBURL::URLWithString(address.string()) : nullptr;
        // Text that does not parse must be dropped here. Otherwise a library entry with a bad
        // address would look like one with no address and be accepted.
        if (address.isString() && !url) continue;
        // Repeats are not merged: two entries with the same id give two tabs.
        if (Ref<FLVKTabBarInfo> info = tabInfoWithIdentifier_url(local->second, url)) infos.push_back(std::move(info));
    }
    return infos;
}

std::vector<Ref<FLVKTabBarInfo>> FLVKTabBarInfo::defaultItems() {
    auto page = [](std::string_view base, std::string_view tail) { return OBURL::URLWithString(std::string(base) + std::string(tail)); };
    // The list is not filtered by size: it holds top authors, shown in regular only, and search,
    // shown in compact only. Nulls are not removed either, so each entry needs an identifier from
    // the table and, except for the library, an address that parses.
    return {
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierLibrary, nullptr),
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierFeatured,
                                  page(kPageBase, "Bazaro.woa/wa/viewGrouping?cc=us&id=27820&mt=11&selected-tab-index=0")),
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierTopCharts,
                                  page(kPageBase, "Bazaro.woa/wa/viewTop?cc=us&genreId=38&selected-tab-index=0")),
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierTopAuthors,
                                  page(kPageBase, "Bazaro.woa/wa/viewTopAuthors?cc=us&selected-tab-index=0")),
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierSearch, page(kPageBase, "Bazaro.woa/wa/search")),
        tabInfoWithIdentifier_url(kFLVKTabBarInfoIdentifierPurchased,
                                  page(kElementsBase, "BazaroElements.woa/wa/purchases?cc=us&mode=UNHIDDEN&mt=11&selected-tab-index=0")),
    };
}

const std::map<std::string, std::string, std::less<>>& FLVKTabBarInfo::storeIdentifierToLocalIdentifierMap() {
    static const auto* map = [] {
        auto* m = new std::map<std::string, std::string, std::less<>>();
        // emplace keeps the first entry for a key, so store identifiers must be unique in the
        // table or the later row could not be reached from the bag.
        for (const Row& row : rows()) m->emplace(std::string(row.storeIdentifier), std::string(row.identifier));
        return m;
    }();
    return *map;
}

const std::set<std::string, std::less<>>& FLVKTabBarInfo::supportedCompactTabsIdentifiers() {
    // From the present table this holds library, featured, topcharts, purchased and search.
    static const auto* set = identifiersWhere(&Row::compact);
    return *set;
}

const std::set<std::string, std::less<>>& FLVKTabBarInfo::supportedRegularTabsIdentifiers() {
    // From the present table this holds every tab but search.
    static const auto* set = identifiersWhere(&Row::regular);
    return *set;
}

std::string FLVKTabBarInfo::description() const {
    return OBObject::description() + " " + _title + " -- " + (_url ? _url->absoluteString() : std::string("(null)"));
}

// The keys must match those in initWithCoder. An empty selected image, as the partner list has,
// and a missing URL, as the library has, are left out instead of being written as blanks.
void FLVKTabBarInfo::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(_identifier), "identifier");
    coder->encodeObject_forKey(OBValue(_title), "title");
    coder->encodeObject_forKey(OBValue(_imageName), "imageName");
    if (!_selectedImageName.empty()) coder->encodeObject_forKey(OBValue(_selectedImageName), "selectedImageName");
    if (_url) coder->encodeObject_forKey(OBValue(_url->absoluteString()), "url");
    coder->encodeBool_forKey(_supportsCompact, "supportsCompact");
    coder->encodeBool_forKey(_supportsRegular, "supportsRegular");
}

// Read back from the cache file, which outlives this build: only texts of the expected kind are taken.
bool FLVKTabBarInfo::initWithCoder(OBCoder* coder) {
    auto text = [coder](std::string_view key) { return coder->decodeObjectOfClasses_forKey({"OBString"}, key).stringValue(); };
    _identifier = text("identifier");
    _title = text("title");
    _imageName = text("imageName");
    _selectedImageName = text("selectedImageName");
    // The text is kept apart from the parsed URL so the last check can tell no address from one
    // that failed to parse.
    const std::string url = text("url");
    _url = url.empty() ? nullptr : OBURL::URLWithString(url);
    _supportsCompact = coder->decodeBoolForKey("supportsCompact");
    _supportsRegular = coder->decodeBoolForKey("supportsRegular");
    _active = false;
    // Empty text with no URL passes, as for the library, and so does text that parsed; text that
    // gave no URL fails. The fields are already overwritten by then, so an object that returns
    // false should be dropped.
    return coder->error() == nullptr && !_identifier.empty() && (!url.empty() == bool(_url));
}

// The factory makes a blank tab, which initWithCoder then fills when an archive is read.
void FLVKTabBarInfo::obRegister(OBRegistry& r) {
    r.def<FLVKTabBarInfo, OBObject>("FLVKTabBarInfo")
        .adopts("OBSecureCoding")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("encodeWithCoder:", &FLVKTabBarInfo::encodeWithCoder)
        .exposed("initWithCoder:", &FLVKTabBarInfo::initWithCoder)
        .classMethod("supportsSecureCoding", &FLVKTabBarInfo::supportsSecureCoding)
        .exposed("identifier", &FLVKTabBarInfo::identifier)
        .exposed("title", &FLVKTabBarInfo::title)
        .exposed("url", &FLVKTabBarInfo::url)
        .exposed("isLibraryTab", &FLVKTabBarInfo::isLibraryTab);
}
