#pragma once
// What the store knows of one application on the device: the metadata the
// store wrote when it installed it, and the facts of the installed
// application on top (bundle identifier and version, item, account and
// family identifiers, and its beta, placeholder, profile-validated and
// launch-prohibited flags). It travels as its property dictionary.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSSoftwareLibraryItemBundleIdentifier = "VSSoftwareLibraryItemBundleIdentifier";
inline constexpr std::string_view VSSoftwareLibraryItemBundleVersion = "VSSoftwareLibraryItemBundleVersion";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyMelodexItemIdentifier = "VSSoftwareLibraryItemPropertyMelodexItemIdentifier";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyMelodexVersionIdentifier = "VSSoftwareLibraryItemPropertyMelodexVersionIdentifier";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyMelodexAccountIdentifier = "VSSoftwareLibraryItemPropertyMelodexAccountIdentifier";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyFamilyAccountIdentifier = "VSSoftwareLibraryItemPropertyFamilyAccountIdentifier";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyMetadata = "VSSoftwareLibraryItemPropertyMetadata";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyBeta = "VSSoftwareLibraryItemPropertyBeta";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyPlaceholder = "VSSoftwareLibraryItemPropertyPlaceholder";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyProfileValidated = "VSSoftwareLibraryItemPropertyProfileValidated";
inline constexpr std::string_view VSSoftwareLibraryItemPropertyLaunchProhibited = "VSSoftwareLibraryItemPropertyLaunchProhibited";

class VSSoftwareLibraryItem : public OBObject {
public:
    static Ref<VSSoftwareLibraryItem> init() { return adopt(new VSSoftwareLibraryItem()); }
    // An item of an installed application's metadata (kept whole under the metadata property).
    static Ref<VSSoftwareLibraryItem> _initWithMelodexMetadata(const OBDictionary& metadata);
    // An item as it travelled; none when the value is no dictionary.
    static Ref<VSSoftwareLibraryItem> initWithPropertyList(const OBValue& propertyList);

    OBValue valueForProperty(std::string_view property) const { return _properties[property]; }
    void _setValue_forProperty(const OBValue& value, std::string_view property);
    bool isBeta() const { return _properties[VSSoftwareLibraryItemPropertyBeta].boolValue(); }
    void setBeta(bool beta) { _properties.set(std::string(VSSoftwareLibraryItemPropertyBeta), beta); }
    bool isPlaceholder() const { return _properties[VSSoftwareLibraryItemPropertyPlaceholder].boolValue(); }
    void setPlaceholder(bool placeholder) { _properties.set(std::string(VSSoftwareLibraryItemPropertyPlaceholder), placeholder); }
    bool isProfileValidated() const { return _properties[VSSoftwareLibraryItemPropertyProfileValidated].boolValue(); }
    void setProfileValidated(bool validated) { _properties.set(std::string(VSSoftwareLibraryItemPropertyProfileValidated), validated); }
    bool isLaunchProhibited() const { return _properties[VSSoftwareLibraryItemPropertyLaunchProhibited].boolValue(); }
    void setLaunchProhibited(bool prohibited) { _properties.set(std::string(VSSoftwareLibraryItemPropertyLaunchProhibited), prohibited); }

    // The dictionary it travels as.
    const OBDictionary& copyPropertyList() const noexcept { return _properties; }
    static void obRegister(OBRegistry&);

private:
    VSSoftwareLibraryItem() = default;
    OBDictionary _properties;
};
