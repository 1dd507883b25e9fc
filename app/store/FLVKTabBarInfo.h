#pragma once
// One store tab: the app's tab identifier, its title, images, store page and
// the sizes it shows in. The bag names tabs by the store's identifiers, mapped
// to the app's. The default-tab mark is not archived: a tab read back from the
// cache file is never the default.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view kFLVKTabBarInfoIdentifierLibrary = "library";
inline constexpr std::string_view kFLVKTabBarInfoIdentifierFeatured = "featured";
// A publisher's bestseller list, shown in regular size only.
inline constexpr std::string_view kFLVKTabBarInfoIdentifierPartnerList = "mirelle";
inline constexpr std::string_view kFLVKTabBarInfoIdentifierTopCharts = "topcharts";
inline constexpr std::string_view kFLVKTabBarInfoIdentifierTopAuthors = "topauthors";
inline constexpr std::string_view kFLVKTabBarInfoIdentifierPurchased = "purchased";
inline constexpr std::string_view kFLVKTabBarInfoIdentifierSearch = "search";

class FLVKTabBarInfo : public OBObject, public OBSecureCoding {
public:
    static Ref<FLVKTabBarInfo> make() { return adopt(new FLVKTabBarInfo()); }
    // None for an identifier of no tab, for the library with a URL, or for any other tab without one.
    static Ref<FLVKTabBarInfo> tabInfoWithIdentifier_url(std::string_view identifier, const Ref<OBURL>& url);
    // The bag's [{"id", "url"}] in its order; entries that make no tab are skipped.
    static std::vector<Ref<FLVKTabBarInfo>> tabInfosFromBagTabs(const OBValue& bagTabs);
    // Library, featured, top charts, top authors, search, purchased.
    static std::vector<Ref<FLVKTabBarInfo>> defaultItems();
    static const std::map<std::string, std::string, std::less<>>& storeIdentifierToLocalIdentifierMap();
    static const std::set<std::string, std::less<>>& supportedCompactTabsIdentifiers();
    static const std::set<std::string, std::less<>>& supportedRegularTabsIdentifiers();

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& title() const noexcept { return _title; }
    const std::string& imageName() const noexcept { return _imageName; }
    const std::string& selectedImageName() const noexcept { return _selectedImageName; }
    const Ref<OBURL>& url() const noexcept { return _url; }
    bool supportsCompact() const noexcept { return _supportsCompact; }
    bool supportsRegular() const noexcept { return _supportsRegular; }
    bool isActive() const noexcept { return _active; }
    void setActive(bool active) { _active = active; }
    bool isLibraryTab() const { return _identifier == kFLVKTabBarInfoIdentifierLibrary; }
    std::string description() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    FLVKTabBarInfo() = default;

    std::string _identifier;
    std::string _title;
    std::string _imageName;
    std::string _selectedImageName;
    Ref<OBURL> _url;
    bool _supportsCompact = false;
    bool _supportsRegular = false;
    bool _active = false;
};
