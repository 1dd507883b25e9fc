/*
 * Pairs each note with a marker and computes the markers' frames, from top to bottom, whenever a
 * note is added or removed. Positions are worked out in the owner's unscaled coordinates, then
 * multiplied by the owner scale, and hit tests scale the touch point in the same way before
 * comparing it with the layer frames. The setters for the owner's frame, scale, theme and compact
 * mode only store their value, so they should be called before notes are added. Highlighted notes
 * are kept in a second list that shares the markers of the first.
 */
#include "app/reader/annotations/views/DXMarginNotesController.h"

#include "app/reader/annotations/views/DXMarginNote.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationMarker.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(DXMarginNotesController);

namespace {
// Markers exactly one gap apart do not count as touching.
constexpr GFFloat kTouchingSlack = 1.1920928955078125e-7;

GFPoint centre(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }

GFFloat squaredDistance(GFPoint a, GFPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Rounds to whole device pixels: on a screen of scale 2, 10.3 becomes round(20.6) / 2 = 10.5.
GFFloat roundToScreen(GFFloat v) {
    const GFFloat s = UXScreen::mainScreen()->scale();
    return std::round(v * s) / s;
}

// Compares object identity, not content, so two notes for the same annotation are separate
// entries. The template serves both the const and the mutable lists.
template <class Entries>
auto findEntry(Entries& entries, const DXMarginNote* note) {
    return std::find_if(entries.begin(), entries.end(), [note](const auto& e) { return e.note.get() == note; });
}
}  // namespace

Ref<DXMarginNotesController> DXMarginNotesController::make() { return adopt(new DXMarginNotesController()); }

DXMarginNotesController::~DXMarginNotesController() = default;

GFFloat DXMarginNotesController::scale() const {
    // The test for a positive number already rejects NaN; the finite test is there for infinity,
    // which would make every position infinite.
    return std::isfinite(_ownerScale) && _ownerScale > 0 ? _ownerScale : 1;
}

void DXMarginNotesController::addMarginNote(DXMarginNote* note) {
    if (!note) return;
    DXAnnotationTheme* theme = note->theme();
    // A note without a theme gets style 0. Underline is taken from its own flag and wins over the
    // theme's style number.
    const int32_t style = !theme ? 0 : theme->isUnderline() ? int32_t(DXAnnotationStyleUnderline) : theme->annotationStyle();
    Ref<DXAnnotationMarker> marker =
        DXAnnotationMarker::initWithAnnotationStyle_contentScale(style, UXScreen::mainScreen()->scale());
    marker->setPageTheme(_pageTheme);
    // The marker takes the scale at this moment, and this has to come before the layout, which
    // reads the layer's size.
    marker->setViewScale(scale());
    if (auto it = findEntry(_markers, note); it != _markers.end()) it->marker = marker;
    else _markers.push_back({Ref<DXMarginNote>(note), marker});
    layoutMarkers();
}

void DXMarginNotesController::removeMarginNote(DXMarginNote* note) {
    // The list may own the last reference to the note; holding one here keeps the pointer valid
    // for the second lookup.
    Ref<DXMarginNote> keep(note);
    if (auto it = findEntry(_markers, note); it != _markers.end()) _markers.erase(it);
    if (auto it = findEntry(_highlighted, note); it != _highlighted.end()) _highlighted.erase(it);
    layoutMarkers();
}

// A note that was never added is ignored, and highlighting one twice keeps a single entry.
void DXMarginNotesController::highlightMarginNote(DXMarginNote* note) {
    auto it = findEntry(_markers, note);
    if (it == _markers.end()) return;
    it->marker->setEffect(1);
    if (findEntry(_highlighted, note) == _highlighted.end()) _highlighted.push_back(*it);
}

void DXMarginNotesController::unhighlightMarginNote(DXMarginNote* note) {
    if (auto it = findEntry(_markers, note); it != _markers.end()) it->marker->setEffect(0);
    // The lists can hold different markers for one note, because adding it again replaces only the
    // one in the first list; so the effect is cleared on both.
    if (auto it = findEntry(_highlighted, note); it != _highlighted.end()) {
        it->marker->setEffect(0);
        _highlighted.erase(it);
    }
}

void DXMarginNotesController::unhighlightAllMarginNotes() {
    // Each call below erases from the highlighted list, which would invalidate an iterator over
    // it. The copy also keeps the notes alive meanwhile.
    std::vector<Entry> snapshot = _highlighted;
    for (const Entry& e : snapshot) unhighlightMarginNote(e.note.get());
}

std::vector<Ref<UXLayer>> DXMarginNotesController::layers() const {
    std::vector<Ref<UXLayer>> out;
    out.reserve(_markers.size());
    for (const Entry& e : _markers) out.emplace_back(e.marker->layer());
    return out;
}

DXAnnotationMarker* DXMarginNotesController::markerForMarginNote(const DXMarginNote* note) const {
    auto it = findEntry(_markers, note);
    return it == _markers.end() ? nullptr : it->marker.get();
}

bool DXMarginNotesController::isMarginNoteHighlighted(const DXMarginNote* note) const {
    return findEntry(_highlighted, note) != _highlighted.end();
}

// The result points into the marker list and is valid only until that list changes. Null means the
// rectangle is free.
const DXMarginNotesController::Entry* DXMarginNotesController::nearestIntersecting(GFRect rect,
                                                                                    const DXAnnotationMarker* except) const {
    const Entry* best = nullptr;
    GFFloat bestDistance = std::numeric_limits<GFFloat>::infinity();
    for (const Entry& e : _markers) {
        // The marker being placed would otherwise collide with itself.
        if (e.marker.get() == except) continue;
        const GFRect frame = e.marker->layer()->frame();
        if (!GFRectIntersectsRect(frame, rect)) continue;
        const GFFloat d = squaredDistance(centre(frame), centre(rect));
        if (d < bestDistance) {
            bestDistance = d;
            best = &e;
        }
    }
    return best;
}

void DXMarginNotesController::layoutMarkers() {
    UXTransaction::begin();
    // Keeps the moves to the parking place and back from being animated.
    UXTransaction::setDisableActions(true);
    // Parks every marker off the page first. Frames left from the last layout would otherwise
    // count as obstacles and push markers away from places that are about to become free.
    for (const Entry& e : _markers) {
        UXLayer* l = e.marker->layer();
        l->setFrame({{-100, -100}, l->bounds().size});
    }
    std::vector<const Entry*> order;
    order.reserve(_markers.size());
    for (const Entry& e : _markers) order.push_back(&e);
    // Higher passages are placed first and keep their place; later ones give way. At equal heights
    // the uuid decides, so the result does not depend on the order of adding. A note without an
    // annotation compares as an empty uuid and comes first.
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (a->note->yStart() != b->note->yStart()) return a->note->yStart() < b->note->yStart();
        DXAnnotation* x = a->note->annotation();
        DXAnnotation* y = b->note->annotation();
        return (x ? x->annotationUuid() : std::string()) < (y ? y->annotationUuid() : std::string());
    });
    const GFFloat s = scale(), gap = 6 * s;
    const GFFloat inset = _compactPresentation ? 4 : 10;
    for (const Entry* e : order) {
        UXLayer* l = e->marker->layer();
        // On the right the marker's own width is taken off too: an owner 768 wide, an inset of 10
        // and a marker of 20 give x = 738.
        const GFFloat x = e->note->side() == 0 ? inset : _ownerFrame.size.width - inset - e->marker->imageSize().width;
        GFPoint p{(x + e->note->xOffset() + _ownerFrame.origin.x) * s, (e->note->yStart() + _ownerFrame.origin.y) * s};
        // A position that is not finite would spoil the overlap tests and the frame, so the marker
        // starts from the origin instead.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = {0, 0};
        // Each step moves below a marker placed before, so there are at most as many steps as markers.
        for (size_t step = 0; step <= _markers.size(); ++step) {
            // The candidate is grown by almost a full gap on each side. At scale 1, with 20 point
            // markers both wanted at 100, the second's candidate reaches from about 94 to 126 and
            // meets the first (100 to 120); it moves to 120 + 6 = 126, its candidate now starts
            // just below 120, and the loop ends.
            const GFRect candidate = GFRectInset({p, l->bounds().size}, -(gap - kTouchingSlack), -(gap - kTouchingSlack));
            const Entry* nearby = nearestIntersecting(candidate, e->marker.get());
            if (!nearby) break;
            p.y = GFRectGetMaxY(nearby->marker->layer()->frame()) + gap;
        }
        // Written to the layer before the next note is handled, since the overlap test reads
        // placed markers from their layer frames.
        l->setFrame({{roundToScreen(p.x), roundToScreen(p.y)}, l->bounds().size});
    }
    UXTransaction::commit();
}

DXMarginNote* DXMarginNotesController::marginNoteAtPoint(GFPoint point) const {
    const GFFloat s = scale();
    const GFPoint q{point.x * s, point.y * s};
    // The target is centred on the marker and grows with the scale: on a phone at scale 2 it is 80
    // × 56.
    const GFSize target = isPad() ? GFSize{120 * s, 56 * s} : GFSize{40 * s, 28 * s};
    DXMarginNote* best = nullptr;
    GFFloat bestDistance = std::numeric_limits<GFFloat>::infinity();
    for (const Entry& e : _markers) {
        const GFPoint c = centre(e.marker->layer()->frame());
        const GFRect area{{c.x - target.width / 2, c.y - target.height / 2}, target};
        if (!GFRectContainsPoint(area, q)) continue;
        const GFFloat d = squaredDistance(c, q);
        // Targets of neighbours can overlap, so the nearest centre wins; at equal distance the
        // note added first is kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = e.note.get();
        }
    }
    return best;
}

void DXMarginNotesController::obRegister(OBRegistry& r) {
    using C = DXMarginNotesController;
    r.def<C, OBObject>("DXMarginNotesController")
        .property("ownerFrame", &C::ownerFrame, &C::setOwnerFrame)
        .property("ownerSize", &C::ownerSize, &C::setOwnerSize)
        .property("ownerScale", &C::ownerScale, &C::setOwnerScale)
        .property("compactPresentation", &C::compactPresentation, &C::setCompactPresentation)
        .property("pageTheme", &C::pageTheme, &C::setPageTheme);
    r.protocol("DXMarginNotesControllerAccessibilityDelegate")
        .required<OBObject*(DXMarginNotesController*)>("accessibilityContainerForMarginNoteLayersInMarginNotesController:");
}
