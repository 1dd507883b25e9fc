#pragma once
// Keeps one marker per margin note of a page: places the markers in the left or
// right margin at the height of their passage, pushes them down so that they
// never overlap, marks the selected ones and finds the marker under a touch with
// a target larger than the marker.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class DXAnnotationMarker;
class DXMarginNote;
class UXLayer;

class DXMarginNotesController : public OBObject {
public:
    static Ref<DXMarginNotesController> make();
    ~DXMarginNotesController() override;

    // Replaces a marker already made for the same note object; lays all markers out.
    void addMarginNote(DXMarginNote* note);
    // Drops the note from both maps and lays the others out; its layer stays in the tree.
    void removeMarginNote(DXMarginNote* note);
    void highlightMarginNote(DXMarginNote* note);
    void unhighlightMarginNote(DXMarginNote* note);
    void unhighlightAllMarginNotes();
    // In the order the notes were added.
    std::vector<Ref<UXLayer>> layers() const;
    // The point is in the owner's unscaled coordinates.
    DXMarginNote* marginNoteAtPoint(GFPoint point) const;
    bool hasMarginNoteAtPoint(GFPoint point) const { return marginNoteAtPoint(point) != nullptr; }
    DXAnnotationMarker* markerForMarginNote(const DXMarginNote* note) const;
    bool isMarginNoteHighlighted(const DXMarginNote* note) const;
    size_t marginNoteCount() const noexcept { return _markers.size(); }

    GFRect ownerFrame() const noexcept { return _ownerFrame; }
    void setOwnerFrame(GFRect frame) { _ownerFrame = frame; }
    GFSize ownerSize() const noexcept { return _ownerFrame.size; }
    void setOwnerSize(GFSize size) { _ownerFrame = {{0, 0}, size}; }
    GFFloat ownerScale() const noexcept { return _ownerScale; }
    void setOwnerScale(GFFloat scale) { _ownerScale = scale; }
    bool compactPresentation() const noexcept { return _compactPresentation; }
    void setCompactPresentation(bool on) { _compactPresentation = on; }
    int32_t pageTheme() const noexcept { return _pageTheme; }
    void setPageTheme(int32_t theme) { _pageTheme = theme; }

    OBObject* vxaxAccessibilityDelegate() const { return _accessibilityDelegate.lock().get(); }
    void vxaxSetAccessibilityDelegate(OBObject* delegate) { _accessibilityDelegate = Weak<OBObject>(delegate); }

    static void obRegister(OBRegistry&);

protected:
    DXMarginNotesController() = default;

private:
    struct Entry {
        Ref<DXMarginNote> note;
        Ref<DXAnnotationMarker> marker;
    };
    // 1 for a scale that is not a positive number.
    GFFloat scale() const;
    void layoutMarkers();
    // Of the markers whose layer meets the rectangle, the one whose centre is nearest its centre.
    const Entry* nearestIntersecting(GFRect rect, const DXAnnotationMarker* except) const;

    std::vector<Entry> _markers;      // by note identity, in the order added
    std::vector<Entry> _highlighted;
    GFRect _ownerFrame{};
    GFFloat _ownerScale = 1;
    bool _compactPresentation = false;
    int32_t _pageTheme = 4;
    Weak<OBObject> _accessibilityDelegate;
};
