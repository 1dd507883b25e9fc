#pragma once
// The plain rules of drawing and making highlights: the frame of a selection's
// highlight view, the drag's dead zone, where a press may start a drag beside
// a scrolling page, which older highlights a new one takes in, and how their
// notes are joined.
#include "platform/draw/GFGeometry.h"

#include <optional>
#include <string>
#include <vector>

struct FLHighlightRules {
    // The most highlights and stickies drawn for one chapter; the rest are logged.
    static constexpr size_t kMaximumPerChapter = 10000;
    // A drag begins once the finger is this far (squared, points) from where it was pressed.
    static constexpr double kDeadZoneSquared = 113.2096;
    // How far beside a scrolling web view a press may still start a drag.
    static constexpr double kTouchSlack = 20;
    // How far a word's selection rect reaches for a press.
    static constexpr double kWordSlack = 30;

    struct ViewFrame {
        GFRect frame;
        GFEdgeInsets insets;
    };
    // A highlight view over one of `count` text rects (in the controller's view): low lines of a
    // several-line highlight get thinner margins so neighbouring lines do not overlap.
    static ViewFrame highlightViewFrame(GFRect rect, size_t count);
    static bool isInDeadZone(GFPoint start, GFPoint point);
    // A coordinate against a web view's extent along the scroll direction.
    static bool isBesideScrollingPage(double coordinate, double minimum, double maximum);

    // How a new highlight's range meets one stored highlight.
    struct Overlap {
        bool intersects = false;
        bool contains = false;  // the stored highlight holds the whole new range
    };
    struct Merge {
        std::optional<size_t> target;  // the highlight that stays, by index
        std::vector<size_t> absorbed;   // the older ones it takes in, to be deleted, in order
        bool inside = false;            // the new range lies inside the target: nothing changes
    };
    // Highlights in fetch order (oldest first): the newest one met stays and takes in the others,
    // unless one holds the whole range, which stays as it is.
    static Merge planMerge(const std::vector<Overlap>& overlaps);
    // Look Up is offered for fewer than four words.
    static bool offersLookUp(const std::string& text);
    // A note taken in from an absorbed highlight.
    static std::string joinedNote(const std::string& kept, const std::string& absorbed);
};
