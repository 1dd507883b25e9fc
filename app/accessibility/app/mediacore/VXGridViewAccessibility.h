#pragma once
// Where a grid cell sits, as the grid's reorder announcement speaks it.
#include <cstdint>
#include <string_view>

// A grid cell's tag holds 10000 plus its index.
inline constexpr int64_t VXAccessibilityGridCellTagOffset = 10000;
// Spoken as an announcement, the screen reader plays its reorder sound.
inline constexpr std::string_view VXAccessibilityReorderSoundAnnouncement = "AXAnnouncementTypeReorderSound";

struct VXGridPosition {
    int64_t row = 1;
    int64_t column = 1;
};

// From 1; with no columns known, one row.
VXGridPosition VXAccessibilityGridPosition(int64_t tag, int64_t columns);
