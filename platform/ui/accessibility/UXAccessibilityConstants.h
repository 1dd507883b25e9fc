/*
 * Gives names to the numbers and strings that elements, notification posters and the screen reader
 * driver exchange; nothing here runs. Traits are combined with | and tested with &, while
 * notification numbers and scroll directions are single values compared whole. Status changes are
 * named by strings instead, because they travel through the default notification centre.
 */
#pragma once
// Traits, notification numbers and scroll directions of the accessibility runtime.
// Traits are 64-bit masks; the toolkit keeps to the bits below 32 so that the
// app's and the engine's own bits above stay free.

#include <cstdint>
#include <string_view>

using UXAccessibilityTraits = uint64_t;

// No bit is set, so a test with & against it never succeeds; an element without traits is found
// with ==.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitNone = 0;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitButton = 1ull << 0;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitLink = 1ull << 1;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitImage = 1ull << 2;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitSelected = 1ull << 3;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitPlaysSound = 1ull << 4;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitKeyboardKey = 1ull << 5;
// Bit 6 is 0x40, which is how the driver's one-line description shows a plain label.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitStaticText = 1ull << 6;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitSummaryElement = 1ull << 7;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitNotEnabled = 1ull << 8;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitUpdatesFrequently = 1ull << 9;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitSearchField = 1ull << 10;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitStartsMediaSession = 1ull << 11;
// The driver sends increment and decrement only to an element that has this bit.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitAdjustable = 1ull << 12;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitAllowsDirectInteraction = 1ull << 13;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitCausesPageTurn = 1ull << 14;
// The positions are not consecutive from here on: 15, 17, 19 and 20 have no name in this list, so
// a new trait cannot take its bit by counting the lines.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitHeader = 1ull << 16;
inline constexpr UXAccessibilityTraits UXAccessibilityTraitTextEntry = 1ull << 18;
// The highest bit named here, 0x200000, still well inside the toolkit mask below.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitIsEditing = 1ull << 21;
// The highest bit the toolkit may use.
inline constexpr UXAccessibilityTraits UXAccessibilityTraitToolkitMask = 0xFFFFFFFFull;

using UXAccessibilityNotifications = uint32_t;

// The numbers have gaps, for example 1001 is followed by 1005, so they serve as identifiers and
// not as indexes into a table.
inline constexpr UXAccessibilityNotifications UXAccessibilityScreenChangedNotification = 1000;
inline constexpr UXAccessibilityNotifications UXAccessibilityLayoutChangedNotification = 1001;
inline constexpr UXAccessibilityNotifications UXAccessibilityValueChangedNotification = 1005;
inline constexpr UXAccessibilityNotifications UXAccessibilityWebPageLoadedNotification = 1007;
inline constexpr UXAccessibilityNotifications UXAccessibilityAnnouncementNotification = 1008;
// The argument can be a string to speak: a page scroll in the driver's test carries "Page 2 of 3".
inline constexpr UXAccessibilityNotifications UXAccessibilityPageScrolledNotification = 1009;
inline constexpr UXAccessibilityNotifications UXAccessibilityElementMovedNotification = 1016;
inline constexpr UXAccessibilityNotifications UXAccessibilitySelectionChangedNotification = 1017;
inline constexpr UXAccessibilityNotifications UXAccessibilityFirstResponderChangedNotification = 1018;
inline constexpr UXAccessibilityNotifications UXAccessibilityMoveToElementNotification = 1020;

// Counting starts at 1, so a zeroed value names no direction. The underlying type is fixed at 64
// bits, the width in which the driver passes a direction to `accessibilityScroll:`.
enum UXAccessibilityScrollDirection : int64_t {
    UXAccessibilityScrollDirectionRight = 1,
    UXAccessibilityScrollDirectionLeft = 2,
    UXAccessibilityScrollDirectionUp = 3,
    UXAccessibilityScrollDirectionDown = 4,
    UXAccessibilityScrollDirectionNext = 5,
    UXAccessibilityScrollDirectionPrevious = 6,
};

// Status changes, posted on the default notification centre.
inline constexpr std::string_view UXAccessibilityScreenReaderStatusDidChangeNotification =
    "UXAccessibilityScreenReaderStatusDidChangeNotification";
inline constexpr std::string_view UXAccessibilitySwitchAccessStatusDidChangeNotification =
    "UXAccessibilitySwitchAccessStatusDidChangeNotification";
// The string is not the constant's own name, unlike the two status names above, so a search for
// one will not find the other.
inline constexpr std::string_view UXAccessibilityQuickSpeakEnabledNotification =
    "com.orivane.accessibility.QuickSpeakEnabled";
// A preference domain and not a notification. It has a capital A where the string above has a
// small one, so neither can be built from the other.
inline constexpr std::string_view UXAccessibilityPreferenceDomain = "com.orivane.Accessibility";
