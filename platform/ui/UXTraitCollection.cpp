/*
 * Describes an interface's surroundings as a set of traits, where each may be left unspecified.
 * Collections are made with one trait, merged from several, or worked out whole from a window's
 * size, and can then be compared for equality or containment. Client traits are named values kept
 * in a sorted list beside the built-in ones. A content size category shared by the whole process
 * is guarded by a mutex; it goes into the collections made for windows, and changing it tells the
 * windows first and then posts a notification.
 */
#include "platform/ui/UXTraitCollection.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>

OB_REGISTERS(UXTraitCollection);

namespace {

// Below this width a tablet window is compact: a third or two fifths of the screen.
constexpr GFFloat UXTabletCompactWidthLimit = 660;
// A landscape phone this wide gets the regular width of the large phones.
constexpr GFFloat UXPhoneRegularLandscapeWidth = 736;

}  // namespace

Ref<UXTraitCollection> UXTraitCollection::make() { return adopt(new UXTraitCollection()); }

// The makers for a single built-in trait all work this way: they give withTrait the field, as a
// pointer to member, and the value for it.
Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClass sizeClass) {
    return withTrait(&UXTraitCollection::_horizontal, sizeClass);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithVerticalSizeClass(UXUserInterfaceSizeClass sizeClass) {
    return withTrait(&UXTraitCollection::_vertical, sizeClass);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithUserInterfaceIdiom(UXUserInterfaceIdiom idiom) {
    return withTrait(&UXTraitCollection::_idiom, idiom);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithDisplayScale(GFFloat scale) {
    return withTrait(&UXTraitCollection::_scale, scale);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithLayoutDirection(UXUserInterfaceLayoutDirection direction) {
    return withTrait(&UXTraitCollection::_direction, direction);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithForceTouchCapability(UXForceTouchCapability capability) {
    return withTrait(&UXTraitCollection::_forceTouch, capability);
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithTraitsFromCollections(
    const std::vector<Ref<UXTraitCollection>>& collections) {
    // Later collections win trait by trait: compact width at scale 2 followed by regular width
    // alone gives regular width at scale 2. Null entries are skipped, and an empty list gives a
    // collection with nothing specified.
    Ref<UXTraitCollection> t = make();
    for (const auto& c : collections) {
        if (!c) continue;
        // Only a specified trait is copied, so an unspecified one cannot wipe out what an earlier
        // collection set. For the scale that means 0, for the category an empty string.
        if (c->_horizontal != UXUserInterfaceSizeClassUnspecified) t->_horizontal = c->_horizontal;
        if (c->_vertical != UXUserInterfaceSizeClassUnspecified) t->_vertical = c->_vertical;
        if (c->_idiom != UXUserInterfaceIdiomUnspecified) t->_idiom = c->_idiom;
        if (c->_scale != 0) t->_scale = c->_scale;
        if (c->_direction != UXUserInterfaceLayoutDirectionUnspecified) t->_direction = c->_direction;
        if (c->_forceTouch != UXForceTouchCapabilityUnknown) t->_forceTouch = c->_forceTouch;
        if (!c->_category.empty()) t->_category = c->_category;
        // Client traits merge by name: a later value replaces an earlier one of the same name, and
        // other names are kept.
        for (const auto& [name, value] : c->_clientTraits) t->setClientTrait(name, value);
    }
    return t;
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue value, std::string_view name) {
    Ref<UXTraitCollection> t = make();
    // A null value adds nothing, so the collection then has no client trait.
    t->setClientTrait(name, std::move(value));
    return t;
}

// Keeps the list sorted by name with one entry for each name. The binary searches here and in
// valueForClientTrait need that order, and isEqual needs it so that the order of setting does not
// matter.
void UXTraitCollection::setClientTrait(std::string_view name, OBValue value) {
    // Finds the first entry not less than the name, which is either the entry itself or the place
    // to insert it. With "a" and "c" in the list, "b" lands on "c" and goes in before it.
    auto at = std::lower_bound(_clientTraits.begin(), _clientTraits.end(), name,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    const bool found = at != _clientTraits.end() && at->first == name;
    // Null removes the trait and is never stored, so a null from valueForClientTrait means the
    // trait is not set.
    if (value.isNull()) {
        if (found) _clientTraits.erase(at);
    } else if (found) {
        at->second = std::move(value);
    } else {
        _clientTraits.insert(at, {std::string(name), std::move(value)});
    }
}

OBValue UXTraitCollection::valueForClientTrait(std::string_view name) const {
    auto at = std::lower_bound(_clientTraits.begin(), _clientTraits.end(), name,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    return at != _clientTraits.end() && at->first == name ? at->second : OBValue();
}

// Fills in all the built-in traits from the window's size, the idiom and the scale, together with
// the current layout direction and content size category.
Ref<UXTraitCollection> UXTraitCollection::traitCollectionForWindowSize(GFSize size, UXUserInterfaceIdiom idiom,
                                                                       GFFloat scale) {
    Ref<UXTraitCollection> t = make();
    t->_idiom = idiom;
    t->_scale = scale;
    t->_direction = UXApplication::preferredLayoutDirection();
    t->_forceTouch = idiom == UXUserInterfaceIdiomPhone ? UXForceTouchCapabilityAvailable : UXForceTouchCapabilityUnavailable;
    t->_category = systemContentSizeCategory();
    // A square window counts as portrait, since the width must be greater than the height.
    bool landscape = size.width > size.height;
    if (idiom == UXUserInterfaceIdiomPad) {
        // The limit itself is regular: a width of 659 is compact and 660 is regular. The height is
        // regular at any size.
        t->_horizontal = size.width < UXTabletCompactWidthLimit ? UXUserInterfaceSizeClassCompact
                                                                : UXUserInterfaceSizeClassRegular;
        t->_vertical = UXUserInterfaceSizeClassRegular;
    } else {
        // Every idiom but the tablet's comes here. A window of 736 × 414 gets regular width and
        // compact height, 667 × 375 is compact in both, and a portrait one has compact width
        // however wide it is.
        t->_horizontal = landscape && size.width >= UXPhoneRegularLandscapeWidth ? UXUserInterfaceSizeClassRegular
                                                                                 : UXUserInterfaceSizeClassCompact;
        t->_vertical = landscape ? UXUserInterfaceSizeClassCompact : UXUserInterfaceSizeClassRegular;
    }
    return t;
}

Ref<UXTraitCollection> UXTraitCollection::traitCollectionWithPreferredContentSizeCategory(std::string_view category) {
    return withTrait(&UXTraitCollection::_category, std::string(category));
}

namespace {
// Guards the string behind systemCategory(), which hands out a bare reference; take the lock
// before calling it and keep it while the reference is used.
std::mutex categoryLock;
std::string& systemCategory() {
    // Made on first use and never freed, so it can still be read while the process shuts down.
    static auto* c = new std::string(UXContentSizeCategoryLarge);
    return *c;
}
}  // namespace

std::string UXTraitCollection::systemContentSizeCategory() {
    std::lock_guard<std::mutex> hold(categoryLock);
    // The copy for the caller is made while the lock is held, so a change on another thread cannot
    // disturb it.
    return systemCategory();
}

// Changes the category for the whole process and announces it. Setting the category already in
// force does nothing, so neither windows nor observers hear of it.
void UXTraitCollection::setSystemContentSizeCategory(std::string_view category) {
    {
        // The lock covers only this block. A window or observer told below may ask for the
        // category, which takes the same lock, and would wait for ever if it were still held on
        // this thread.
        std::lock_guard<std::mutex> hold(categoryLock);
        if (systemCategory() == category) return;
        systemCategory() = std::string(category);
    }
    // Windows are told before the notification goes out, so its observers run when each window has
    // already had its call.
    for (const auto& w : UXWindow::windows()) w->environmentDidChange();
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        UXContentSizeCategoryDidChangeNotification, nullptr,
        OBDictionary{{std::string(UXContentSizeCategoryNewValueKey), OBValue(std::string(category))}});
}

// Tells whether every trait the other collection specifies has the same value here. Compact width
// at scale 2 contains compact width alone, but not the other way round. A null or wholly
// unspecified collection is contained in any.
bool UXTraitCollection::containsTraitsInCollection(const UXTraitCollection* o) const {
    if (!o) return true;
    // Each line passes if the other side leaves the trait unspecified. A client trait must be
    // equal here under its name; one not set here reads as null and is compared as such.
    return (o->_horizontal == UXUserInterfaceSizeClassUnspecified || o->_horizontal == _horizontal) &&
           (o->_vertical == UXUserInterfaceSizeClassUnspecified || o->_vertical == _vertical) &&
           (o->_idiom == UXUserInterfaceIdiomUnspecified || o->_idiom == _idiom) &&
           (o->_scale == 0 || o->_scale == _scale) &&
           (o->_direction == UXUserInterfaceLayoutDirectionUnspecified || o->_direction == _direction) &&
           (o->_forceTouch == UXForceTouchCapabilityUnknown || o->_forceTouch == _forceTouch) &&
           (o->_category.empty() || o->_category == _category) &&
           std::all_of(o->_clientTraits.begin(), o->_clientTraits.end(),
                       [this](const auto& trait) { return valueForClientTrait(trait.first) == trait.second; });
}

// Stricter than containment: an unspecified trait equals only an unspecified one, and the client
// traits must match in full. Null or an object of another class is unequal.
bool UXTraitCollection::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const UXTraitCollection*>(other);
    return o && o->_horizontal == _horizontal && o->_vertical == _vertical && o->_idiom == _idiom &&
           o->_scale == _scale && o->_direction == _direction && o->_forceTouch == _forceTouch &&
           o->_category == _category && o->_clientTraits == _clientTraits;
}

size_t UXTraitCollection::hash() const {
    // Uses only some of the traits that isEqual compares. Equal collections still get equal
    // hashes, while two that differ only in, say, their category share one and are told apart by
    // isEqual. A trait added here must also be compared there.
    return std::hash<int64_t>{}(_horizontal * 31 + _vertical * 7 + _idiom) ^ std::hash<double>{}(_scale);
}

std::string UXTraitCollection::description() const {
    auto sizeClass = [](UXUserInterfaceSizeClass s) {
        return s == UXUserInterfaceSizeClassCompact ? "Compact" : s == UXUserInterfaceSizeClassRegular ? "Regular" : "Unspecified";
    };
    char buffer[160];
    // The text is bounded by the buffer: snprintf cuts off what does not fit and still ends the
    // string.
    std::snprintf(buffer, sizeof buffer, "<UXTraitCollection: %p; HorizontalSizeClass = %s, VerticalSizeClass = %s, Idiom = %lld, DisplayScale = %g>",
                  static_cast<const void*>(this), sizeClass(_horizontal), sizeClass(_vertical), (long long)_idiom, _scale);
    return buffer;
}

void UXTraitCollection::obRegister(OBRegistry& r) {
    r.def<UXTraitCollection, OBObject>("UXTraitCollection")
        .classMethod("traitCollectionWithHorizontalSizeClass:", &UXTraitCollection::traitCollectionWithHorizontalSizeClass)
        .classMethod("traitCollectionWithVerticalSizeClass:", &UXTraitCollection::traitCollectionWithVerticalSizeClass)
        .classMethod("traitCollectionWithUserInterfaceIdiom:", &UXTraitCollection::traitCollectionWithUserInterfaceIdiom)
        .classMethod("traitCollectionWithDisplayScale:", &UXTraitCollection::traitCollectionWithDisplayScale)
        .classMethod("traitCollectionWithTraitsFromCollections:",
                     &UXTraitCollection::traitCollectionWithTraitsFromCollections)
        .exposed("horizontalSizeClass", &UXTraitCollection::horizontalSizeClass)
        .exposed("verticalSizeClass", &UXTraitCollection::verticalSizeClass)
        .exposed("userInterfaceIdiom", &UXTraitCollection::userInterfaceIdiom)
        .exposed("displayScale", &UXTraitCollection::displayScale)
        .exposed("layoutDirection", &UXTraitCollection::layoutDirection)
        .exposed("forceTouchCapability", &UXTraitCollection::forceTouchCapability)
        .exposed("preferredContentSizeCategory", &UXTraitCollection::preferredContentSizeCategory)
        .classMethod("traitCollectionWithPreferredContentSizeCategory:",
                     &UXTraitCollection::traitCollectionWithPreferredContentSizeCategory)
        .classMethod("traitCollectionWithForceTouchCapability:", &UXTraitCollection::traitCollectionWithForceTouchCapability)
        .exposed("containsTraitsInCollection:", &UXTraitCollection::containsTraitsInCollection)
        .classMethod("traitCollectionWithValue:forClientTrait:", &UXTraitCollection::traitCollectionWithValue_forClientTrait)
        .exposed("valueForClientTrait:", &UXTraitCollection::valueForClientTrait);
}
