#pragma once
// The chapter browser's thumbnail strip walked by the screen reader, as plain geometry: which thumbnails are in
// view, and where the strip moves (40 % of its width) when the reader reaches the second or last-but-one
// thumbnail in view with more cut off beyond it, stopping at the edge of the element's chapter.

#include <cstdint>
#include <optional>
#include <vector>

struct HXAXStripThumbnail {
    uint64_t chapter = 0, page = 0;
    double minX = 0, maxX = 0;  // in the strip's content
    bool focused = false;
};

struct HXAXStrip {
    double offset = 0;        // the content offset's x
    double width = 0;         // the strip's frame width
    double contentWidth = 0;  // the strip's content width
    uint64_t lastChapter = 0;
};

// The indexes of the thumbnails meeting [x, x + width), in chapter and page order.
std::vector<size_t> hxaxVisibleThumbnails(const std::vector<HXAXStripThumbnail>& thumbnails, double x, double width);

// The offset the strip moves to before the element (an index into thumbnails) is focused; none when it stays.
// The offset never leaves [0, contentWidth − width].
std::optional<double> hxaxStripOffsetBeforeFocusing(const std::vector<HXAXStripThumbnail>& thumbnails, size_t element,
                                                    const HXAXStrip& strip);
