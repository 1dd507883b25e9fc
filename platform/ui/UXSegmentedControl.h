#pragma once
// A row of segments, each a title or an image, of which one is selected
// (UXSegmentedControlNoSegment, −1, for none). Segments without a width of
// their own share what the fixed ones leave. A touch selects the enabled
// segment it lifts on and sends value changed when the selection changed; a
// momentary control selects the segment for the actions only and goes back to
// none after them. Setting the selection from code sends nothing; an index
// outside the segments selects none.

#include "platform/core/OBValue.h"
#include "platform/ui/UXControl.h"

#include <string>
#include <vector>
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"


inline constexpr int64_t UXSegmentedControlNoSegment = -1;

class UXSegmentedControl : public UXControl {
public:
    static constexpr GFFloat defaultHeight = 29;

    // Items are strings (titles) or images.
    static Ref<UXSegmentedControl> makeWithItems(const std::vector<OBValue>& items);
    UXSegmentedControl() = default;

    int64_t numberOfSegments() const noexcept { return int64_t(_segments.size()); }
    int64_t selectedSegmentIndex() const noexcept { return _selected; }
    void setSelectedSegmentIndex(int64_t index);
    bool isMomentary() const noexcept { return _momentary; }
    void setMomentary(bool on) { _momentary = on; }

    // Indices past the end append.
    void insertSegmentWithTitle_atIndex_animated(std::string title, int64_t index, bool animated);
    void insertSegmentWithImage_atIndex_animated(Ref<UXImage> image, int64_t index, bool animated);
    void removeSegmentAtIndex_animated(int64_t index, bool animated);
    void removeAllSegments();
    void setTitle_forSegmentAtIndex(std::string title, int64_t index);
    std::string titleForSegmentAtIndex(int64_t index) const;
    void setImage_forSegmentAtIndex(Ref<UXImage> image, int64_t index);
    Ref<UXImage> imageForSegmentAtIndex(int64_t index) const;
    void setEnabled_forSegmentAtIndex(bool on, int64_t index);
    bool isEnabledForSegmentAtIndex(int64_t index) const;
    // 0 shares the room left.
    void setWidth_forSegmentAtIndex(GFFloat width, int64_t index);
    GFFloat widthForSegmentAtIndex(int64_t index) const;
    void setTitleTextAttributes_forState(const OBDictionary& attributes, uint64_t state);
    OBDictionary titleTextAttributesForState(uint64_t state) const;

    // The segment under a point of the control, or −1.
    int64_t segmentIndexAtPoint(GFPoint point);
    // Each segment's frame in the control.
    std::vector<GFRect> segmentFrames() const;

    static void obRegister(OBRegistry&);

private:
    struct Segment {
        std::string title;
        Ref<UXImage> image;
        bool enabled = true;
        GFFloat width = 0;
        Ref<UXView> view;
    };
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void insertSegment(Segment segment, int64_t index);
    Segment* segmentAt(int64_t index);
    const Segment* segmentAt(int64_t index) const;
    void rebuildView(Segment& segment);

    std::vector<Segment> _segments;
    int64_t _selected = UXSegmentedControlNoSegment;
    int64_t _touched = UXSegmentedControlNoSegment;
    bool _momentary = false;
    std::map<uint64_t, OBDictionary> _textAttributes;
};
