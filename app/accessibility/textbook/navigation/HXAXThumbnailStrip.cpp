/*
 * Decides the offset the strip takes before a thumbnail is focused, or that it stays. It finds the
 * thumbnails in view, takes a direction from the focused neighbour and the cut-off end, and steps
 * that way. It then looks at the view after the step to align it with the chapter's edge. Nothing
 * is kept between calls, and thumbnails are passed around as indexes into the caller's list.
 */
#include "app/accessibility/textbook/navigation/HXAXThumbnailStrip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 0.4;

double clampOffset(double x, const HXAXStrip& strip) {
    // Content narrower than the strip gives 0 here, which keeps the upper bound of the clamp from
    // falling below the lower one.
    const double last = std::max(0.0, strip.contentWidth - strip.width);
    return std::clamp(x, 0.0, last);
}

}  // namespace

std::vector<size_t> hxaxVisibleThumbnails(const std::vector<HXAXStripThumbnail>& thumbnails, double x, double width) {
    std::vector<size_t> visible;
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        const HXAXStripThumbnail& t = thumbnails[i];
        if (t.maxX > t.minX && t.maxX > x && t.minX < x + width) visible.push_back(i);
    }
    std::stable_sort(visible.begin(), visible.end(), [&](size_t a, size_t b) {
        const HXAXStripThumbnail &l = thumbnails[a], &r = thumbnails[b];
        return l.chapter != r.chapter ? l.chapter < r.chapter : l.page < r.page;
    });
    return visible;
}

std::optional<double> hxaxStripOffsetBeforeFocusing(const std::vector<HXAXStripThumbnail>& thumbnails, size_t element,
                                                    const HXAXStrip& strip) {
    if (element >= thumbnails.size() || !(strip.width > 0) || !std::isfinite(strip.offset)) return std::nullopt;
    const double x = strip.offset, w = strip.width;
    const std::vector<size_t> visible = hxaxVisibleThumbnails(thumbnails, x, w);
    const auto found = std::find(visible.begin(), visible.end(), element);
    const size_t d = visible.size();
    if (found == visible.end() || d < 3) return std::nullopt;
    const size_t c = size_t(found - visible.begin());
    int direction = 0;
    // With at least three in view, c + 1 here and c - 1 in the other branch stay inside the list.
    if (c <= 1 && thumbnails[visible[c + 1]].focused && thumbnails[visible.front()].minX < x) direction = -1;
    else if (c >= d - 2 && thumbnails[visible[c - 1]].focused && thumbnails[visible.back()].maxX > x + w) direction = 1;
    if (direction == 0) return std::nullopt;

    double moved = clampOffset(x + kStep * w * direction, strip);
    if (moved == x) return std::nullopt;
    const uint64_t chapter = thumbnails[element].chapter;
    const std::vector<size_t> after = hxaxVisibleThumbnails(thumbnails, moved, w);
    std::optional<size_t> anchor;
    bool boundary = false;
    auto visit = [&](size_t i) {
        if (thumbnails[i].chapter == chapter) return true;
        boundary = true;
        return false;
    };
    // The search starts at the end being moved towards. Going forward from 550 in a width of 400,
    // the step gives 710; thumbnails of the next chapter are passed over until one ending at 1000
    // matches, so the strip stops at 600.
    if (direction > 0) {
        for (auto it = after.rbegin(); it != after.rend() && !anchor; ++it)
            if (visit(*it)) anchor = *it;
    } else {
        for (auto it = after.begin(); it != after.end() && !anchor; ++it)
            if (visit(*it)) anchor = *it;
    }
    // The first and last chapters have no neighbour on one side to reveal their edge, so they
    // count as bounded at once.
    if (!boundary) boundary = chapter == 0 || chapter == strip.lastChapter;
    if (!boundary && anchor)
        boundary = direction < 0 ? moved < thumbnails[*anchor].minX : thumbnails[*anchor].maxX < moved + w;
    if (boundary && anchor) moved = clampOffset(direction < 0 ? thumbnails[*anchor].minX : thumbnails[*anchor].maxX - w, strip);
    return moved == x ? std::nullopt : std::optional<double>(moved);
}
