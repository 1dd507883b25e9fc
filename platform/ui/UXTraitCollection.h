#pragma once
// The traits a view or view controller lays itself out for: size classes,
// idiom, display scale and layout direction. Collections are immutable; a trait
// left unspecified takes no part in containment.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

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
};

// What views and view controllers share: their traits, and the callback when they change.
class UXTraitEnvironment {
public:
    virtual ~UXTraitEnvironment() = default;
    virtual Ref<UXTraitCollection> traitCollection() const = 0;
    virtual void traitCollectionDidChange(UXTraitCollection* previous) = 0;
};
