#pragma once
// The traits a view or view controller lays itself out for: size classes,
// idiom, display scale and layout direction. Collections are immutable; a trait
// left unspecified takes no part in containment.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

enum UXUserInterfaceSizeClass : int64_t {
    UXUserInterfaceSizeClassUnspecified = 0,
    UXUserInterfaceSizeClassCompact = 1,
    UXUserInterfaceSizeClassRegular = 2,
};

enum UXUserInterfaceIdiom : int64_t {
    UXUserInterfaceIdiomUnspecified = -1,
    UXUserInterfaceIdiomPhone = 0,
    UXUserInterfaceIdiomPad = 1,
};

// Phones press by force; tablets do not.
enum UXForceTouchCapability : int64_t {
    UXForceTouchCapabilityUnknown = 0,
    UXForceTouchCapabilityUnavailable = 1,
    UXForceTouchCapabilityAvailable = 2,
};

enum UXUserInterfaceLayoutDirection : int64_t {
    UXUserInterfaceLayoutDirectionUnspecified = -1,
    UXUserInterfaceLayoutDirectionLeftToRight = 0,
    UXUserInterfaceLayoutDirectionRightToLeft = 1,
};

// The text size the person chose; the empty string is unspecified.
inline constexpr std::string_view UXContentSizeCategoryUnspecified = "";
inline constexpr std::string_view UXContentSizeCategoryExtraSmall = "UXCTContentSizeCategoryXS";
inline constexpr std::string_view UXContentSizeCategorySmall = "UXCTContentSizeCategoryS";
inline constexpr std::string_view UXContentSizeCategoryMedium = "UXCTContentSizeCategoryM";
inline constexpr std::string_view UXContentSizeCategoryLarge = "UXCTContentSizeCategoryL";
inline constexpr std::string_view UXContentSizeCategoryExtraLarge = "UXCTContentSizeCategoryXL";
inline constexpr std::string_view UXContentSizeCategoryExtraExtraLarge = "UXCTContentSizeCategoryXXL";
inline constexpr std::string_view UXContentSizeCategoryExtraExtraExtraLarge = "UXCTContentSizeCategoryXXXL";
inline constexpr std::string_view UXContentSizeCategoryAccessibilityMedium = "UXCTContentSizeCategoryAccessibilityM";
inline constexpr std::string_view UXContentSizeCategoryAccessibilityLarge = "UXCTContentSizeCategoryAccessibilityL";
inline constexpr std::string_view UXContentSizeCategoryAccessibilityExtraLarge = "UXCTContentSizeCategoryAccessibilityXL";
inline constexpr std::string_view UXContentSizeCategoryAccessibilityExtraExtraLarge = "UXCTContentSizeCategoryAccessibilityXXL";
inline constexpr std::string_view UXContentSizeCategoryAccessibilityExtraExtraExtraLarge =
    "UXCTContentSizeCategoryAccessibilityXXXL";
// Posted (object null) when the person changes the text size; the user info has the new one.
inline constexpr std::string_view UXContentSizeCategoryDidChangeNotification = "UXContentSizeCategoryDidChangeNotification";
inline constexpr std::string_view UXContentSizeCategoryNewValueKey = "UXContentSizeCategoryNewValueKey";

class UXTraitCollection : public OBObject {
public:
    // Every trait unspecified.
    static Ref<UXTraitCollection> make();
    static Ref<UXTraitCollection> traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClass sizeClass);
    static Ref<UXTraitCollection> traitCollectionWithVerticalSizeClass(UXUserInterfaceSizeClass sizeClass);
    static Ref<UXTraitCollection> traitCollectionWithUserInterfaceIdiom(UXUserInterfaceIdiom idiom);
    static Ref<UXTraitCollection> traitCollectionWithDisplayScale(GFFloat scale);
    static Ref<UXTraitCollection> traitCollectionWithLayoutDirection(UXUserInterfaceLayoutDirection direction);
    static Ref<UXTraitCollection> traitCollectionWithForceTouchCapability(UXForceTouchCapability capability);
    static Ref<UXTraitCollection> traitCollectionWithPreferredContentSizeCategory(std::string_view category);
    // One trait of the client's own, by a name it chooses; a null value leaves it unspecified.
    static Ref<UXTraitCollection> traitCollectionWithValue_forClientTrait(OBValue value, std::string_view name);
    // Later collections' specified traits win over earlier ones'.
    static Ref<UXTraitCollection> traitCollectionWithTraitsFromCollections(
        const std::vector<Ref<UXTraitCollection>>& collections);
    // The traits a window of the size gets on a device of the idiom and scale.
    static Ref<UXTraitCollection> traitCollectionForWindowSize(GFSize size, UXUserInterfaceIdiom idiom, GFFloat scale);

    UXUserInterfaceSizeClass horizontalSizeClass() const noexcept { return _horizontal; }
    UXUserInterfaceSizeClass verticalSizeClass() const noexcept { return _vertical; }
    UXUserInterfaceIdiom userInterfaceIdiom() const noexcept { return _idiom; }
    // 0 when unspecified.
    GFFloat displayScale() const noexcept { return _scale; }
    UXUserInterfaceLayoutDirection layoutDirection() const noexcept { return _direction; }
    UXForceTouchCapability forceTouchCapability() const noexcept { return _forceTouch; }
    const std::string& preferredContentSizeCategory() const noexcept { return _category; }
    // A client-defined trait's value; null when unspecified.
    OBValue valueForClientTrait(std::string_view name) const;

    // The text size of the system ("UXCTContentSizeCategoryL" at first); windows take it into
    // their traits. Changing it posts UXContentSizeCategoryDidChangeNotification and tells the
    // windows' views and controllers of their new traits.
    static std::string systemContentSizeCategory();
    static void setSystemContentSizeCategory(std::string_view category);

    // Every trait the other specifies has the same value here.
    bool containsTraitsInCollection(const UXTraitCollection* other) const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    UXTraitCollection() = default;
    // A new collection with only one trait given.
    template <class T>
    static Ref<UXTraitCollection> withTrait(T UXTraitCollection::*field, T value) {
        Ref<UXTraitCollection> t = make();
        t.get()->*field = value;
        return t;
    }
    UXUserInterfaceSizeClass _horizontal = UXUserInterfaceSizeClassUnspecified;
    UXUserInterfaceSizeClass _vertical = UXUserInterfaceSizeClassUnspecified;
    UXUserInterfaceIdiom _idiom = UXUserInterfaceIdiomUnspecified;
    GFFloat _scale = 0;
    UXUserInterfaceLayoutDirection _direction = UXUserInterfaceLayoutDirectionUnspecified;
    UXForceTouchCapability _forceTouch = UXForceTouchCapabilityUnknown;
    std::string _category;
    // Client-defined traits, sorted by name; a few at most, so a sorted list.
    std::vector<std::pair<std::string, OBValue>> _clientTraits;
    void setClientTrait(std::string_view name, OBValue value);
};

// What views and view controllers share: their traits, and the callback when they change.
class UXTraitEnvironment {
public:
    virtual ~UXTraitEnvironment() = default;
    virtual Ref<UXTraitCollection> traitCollection() const = 0;
    virtual void traitCollectionDidChange(UXTraitCollection* previous) = 0;
};
