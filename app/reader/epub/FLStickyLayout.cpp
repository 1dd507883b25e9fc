/*
 * Works out where note stickies go. origin starts from the highlight's rect, then sets one
 * coordinate again by layout, width class and text direction; compare gives a sort order; spread
 * moves apart frames that are already sorted. spread checks each frame only against the one before
 * it, so in an unsorted list overlaps could go unnoticed.
 */
#include "FLStickyLayout.h"

#include <cmath>

namespace {

bool scroll(uint64_t layout) { return layout == 2 || layout == 3; }

int order(GFFloat a, GFFloat b) { return a < b ? -1 : a > b ? 1 : 0; }

// Left to right, x 200 on 768-point pages floors to page 0 and gives -5; right to left it rounds
// up to 768 and gives 724. Without a page width x is left alone.
GFFloat pageSnap(GFFloat x, const FLStickyLayout::Placement& p) {
    if (p.scrollingPageWidth <= 0) return x;
    const float q = float(x / p.scrollingPageWidth);
    const GFFloat whole = p.rtlReader ? std::ceil(q) : std::floor(q);
    return whole * p.scrollingPageWidth - (p.rtlReader ? FLStickyLayout::kSize : 5);
}

GFFloat pageFloor(GFFloat y, GFFloat page) { return page > 0 ? std::floor(y / page) * page : y; }

}  // namespace

GFPoint FLStickyLayout::origin(const Placement& p) {
    const GFRect& r = p.annotation;
    const GFFloat ih = p.imageHeight, c = (kSize - ih) * 0.5;
    GFFloat x = p.rtlReader ? GFRectGetMaxX(r) - kSize : GFRectGetMinX(r);
    GFFloat y;
    // The centred image must end inside the content, not the whole box. With a 20-point image c is
    // 12, so a highlight at 1010 in content ending at 1024 reaches 1042; y becomes 992 and the
    // box's lowest 12 points hang past the edge.
    if (!scroll(p.layout) && GFRectGetMinY(r) + ih + c > GFRectGetMaxY(p.content)) {
        y = GFRectGetMaxY(p.content) - ih - c;
    } else if (p.verticalDocument) {
        x -= 5;
        y = GFRectGetMinY(r);
    } else {
        y = GFRectGetMinY(r) - 10;
    }
    const bool h = p.layout == 3, v = p.layout == 2;
    if (p.compactWidth) {
        if (h && p.verticalDocument) y = p.topBars - 4;
        else if (h) x = pageSnap(x, p);
        else if (v && p.verticalDocument) y = pageFloor(y, p.scrollingPageHeight) + 4;
        else if (v) x = p.rtlInterface ? GFRectGetMaxX(p.web) - 5 : GFRectGetMinX(p.web) - 39;
        else if (p.layoutDirection == 1) x = GFRectGetMinX(p.web) - 39;
        else x = GFRectGetMaxX(p.web) - 11;
    } else {
        // Where x comes from the web view's edge, regular width puts the box wholly outside it,
        // while compact width overlaps it by 5 or 11 points.
        if (!scroll(p.layout) && p.portrait) x = p.layoutDirection != 0 ? GFRectGetMaxX(p.web) : GFRectGetMinX(p.web) - kSize;
        else if (h && p.verticalDocument) y = GFRectGetMinY(p.web) - kSize;
        else if (h) x = pageSnap(x, p);
        else if (v && p.verticalDocument) y = pageFloor(y, p.scrollingPageHeight) + 10;
        else if (v) x = p.rtlInterface ? GFRectGetMaxX(p.web) : GFRectGetMinX(p.web) - kSize;
        else x = GFRectGetMaxX(r) > GFRectGetMidX(p.container) ? GFRectGetMaxX(p.web) : GFRectGetMinX(p.web) - kSize;
    }
    return {x, y};
}

int FLStickyLayout::compare(const Item& a, const Item& b, bool verticalDocument, bool rightToLeftText) {
    const int e = rightToLeftText ? order(GFRectGetMaxX(a.annotation), GFRectGetMaxX(b.annotation))
                                  : order(GFRectGetMinX(a.annotation), GFRectGetMinX(b.annotation));
    int f = order(GFRectGetMinY(a.annotation), GFRectGetMinY(b.annotation));
    if (rightToLeftText && verticalDocument) f = -f;
    if (verticalDocument) return e != 0 ? e : f;
    // Stickies with the same frame x form one column, the same test spread uses, so sorting puts a
    // column's frames next to each other.
    if (const int column = order(GFRectGetMinX(a.frame), GFRectGetMinX(b.frame)); column != 0) return column;
    return f != 0 ? f : e;
}

void FLStickyLayout::spread(std::vector<GFRect>& s, GFRect bounds, bool verticalDocument) {
    for (size_t i = 1; i < s.size(); ++i) {
        const GFRect prev = s[i - 1];
        GFRect& cur = s[i];
        if (verticalDocument) {
            if (!(GFRectGetMaxX(prev) > GFRectGetMinX(cur) + kOverlap)) continue;
            GFRect candidate = cur;
            candidate.origin.x = GFRectGetMaxX(prev) - kOverlap;
            // Once i + 1 frames in 28-point steps cannot fit the width anyway, the step is taken
            // even past the edge.
            if (GFRectGetMaxX(candidate) < GFRectGetMaxX(bounds) || (cur.size.width - kOverlap) * GFFloat(i + 1) >= bounds.size.width) {
                cur = candidate;
                continue;
            }
            // With no room after it, the frame takes the previous one's place, and earlier frames
            // are pushed back until one ends at least 16 points short of its neighbour.
            cur = prev;
            for (size_t k = i; k-- > 0;) {
                if (!(GFRectGetMaxX(s[k]) > GFRectGetMinX(s[k + 1]) - kOverlap)) break;
                s[k].origin.x = s[k + 1].origin.x - (s[k].size.width - kOverlap);
            }
            continue;
        }
        if (GFRectGetMinX(prev) != GFRectGetMinX(cur) || !(GFRectGetMaxY(prev) > GFRectGetMinY(cur) + kOverlap)) continue;
        GFRect candidate = cur;
        candidate.origin.y = GFRectGetMaxY(prev) - kOverlap;
        if (GFRectGetMaxY(candidate) < GFRectGetMaxY(bounds)) {
            cur = candidate;
            continue;
        }
        cur = prev;
        // Too many for the height: the frame stays exactly on the previous one and nothing moves
        // up.
        if (!((cur.size.height - kOverlap) * GFFloat(i + 1) < bounds.size.height)) continue;
        for (size_t k = i; k-- > 0;) {
            if (GFRectGetMinX(s[k]) != GFRectGetMinX(s[k + 1]) || !(GFRectGetMaxY(s[k]) > GFRectGetMinY(s[k + 1]) - kOverlap)) break;
            s[k].origin.y = s[k + 1].origin.y - (s[k].size.height - kOverlap);
        }
    }
}
