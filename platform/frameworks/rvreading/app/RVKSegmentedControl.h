#pragma once
// The engine's segmented control: a row of buttons of equal width, one per
// segment (a title or an image), of which one is selected (-1 for none). A tap
// on a segment's button selects it and sends value changed when the selection
// changed; setting the selection from code sends nothing. The buttons are the
// control's own subviews, in display order.

#include "platform/core/OBValue.h"
#include "platform/ui/UXControl.h"

#include <string>
#include <vector>

class OBRegistry;
class UXButton;
class UXImage;

class RVKSegmentedControl : public UXControl {
public:
    static constexpr int64_t noSegment = -1;
    // Items are strings (titles) or images; anything else makes an empty segment.
    static Ref<RVKSegmentedControl> makeWithItems(const std::vector<OBValue>& items, GFRect frame = GFRectZero);
    ~RVKSegmentedControl() override;

    int64_t numberOfSegments() const noexcept { return int64_t(mButtonSegments.size()); }  // "numberOfSegments"
    int64_t selectedSegmentIndex() const noexcept { return _selected; }                  // "selectedSegmentIndex"
    void setSelectedSegmentIndex(int64_t index);  // "setSelectedSegmentIndex:": outside the segments, none
    UXButton* buttonForSegmentAtIndex(int64_t index) const;  // none outside the segments
    // Indices past the end append; a negative index inserts first.
    void insertSegmentWithTitle_atIndex(std::string title, int64_t index);  // "insertSegmentWithTitle:atIndex:"
    void insertSegmentWithImage_atIndex(Ref<UXImage> image, int64_t index);  // "insertSegmentWithImage:atIndex:"
    void removeSegmentAtIndex(int64_t index);                                // "removeSegmentAtIndex:"
    std::string titleForSegmentAtIndex(int64_t index) const;                 // "titleForSegmentAtIndex:"

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVKSegmentedControl() = default;

private:
    void insertButton(Ref<UXButton> button, int64_t index);
    void impl_layoutSubviews();
    void segmentTapped(OBObject* sender);  // "p_segmentTapped:"

    std::vector<Ref<OBObject>> mButtonSegments;  // the segment buttons, in display order
    int64_t _selected = noSegment;
};
