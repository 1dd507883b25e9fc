#pragma once
// The book view's accessibility: the spoken names of its toolbar buttons, chosen
// by the image a button shows (its role's name once the category labels it by role).
#include <optional>
#include <string_view>

struct HXToolbarButtonAccessibilityKeys {
    std::string_view label;
    std::string_view hint;  // empty: none
};

// The keys of the "HXAccessibility" table for a toolbar image name, by prefix; none for an unknown image.
std::optional<HXToolbarButtonAccessibilityKeys> HXToolbarButtonAccessibilityKeysForImageName(std::string_view imageName);
