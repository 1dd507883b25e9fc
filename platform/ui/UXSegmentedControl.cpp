/*
 * Keeps a row of segments, each with its own label or image view, and turns touches into a
 * selection. The setters find a segment by index, change it and ask for layout; a new title or
 * image also replaces its view. Layout and hit testing both take their geometry from
 * segmentFrames, so what is drawn and what is touched agree. Tracking remembers the segment a
 * touch began on and compares it with the one it ends on before the selection changes and the
 * action is sent. Insertion and removal shift the selected index so that it stays on the same
 * segment.
 */
#include "platform/ui/UXSegmentedControl.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

#include <cmath>
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXSegmentedControl);

Ref<UXSegmentedControl> UXSegmentedControl::makeWithItems(const std::vector<OBValue>& items) {
    Ref<UXSegmentedControl> c = makeWithFrame<UXSegmentedControl>(GFRectZero);
    for (const auto& item : items) {
        if (item.isString()) c->insertSegmentWithTitle_atIndex_animated(item.string(), c->numberOfSegments(), false);
        else if (Ref<UXImage> image = obCast<UXImage>(item.object()))
            c->insertSegmentWithImage_atIndex_animated(image, c->numberOfSegments(), false);
    }
    // Sized last, because sizeThatFits measures the segments that were just inserted.
    c->setFrame({{0, 0}, c->sizeThatFits({0, 0})});
    return c;
}

// Null for an index outside the row, including UXSegmentedControlNoSegment, and the callers rely
// on that as their range check. The pointer goes into the vector, so it must not be kept across an
// insertion or removal.
UXSegmentedControl::Segment* UXSegmentedControl::segmentAt(int64_t index) {
    return index >= 0 && index < numberOfSegments() ? &_segments[size_t(index)] : nullptr;
}

const UXSegmentedControl::Segment* UXSegmentedControl::segmentAt(int64_t index) const {
    return index >= 0 && index < numberOfSegments() ? &_segments[size_t(index)] : nullptr;
}

void UXSegmentedControl::setSelectedSegmentIndex(int64_t index) {
    _selected = segmentAt(index) ? index : UXSegmentedControlNoSegment;
    setNeedsLayout();
}

// Replaces the segment's view with one that fits its content; an image wins over a title. The old
// view leaves the control first, or it would stay on screen beneath the new one. The segment need
// not be in the vector yet: insertSegment calls this before storing it.
void UXSegmentedControl::rebuildView(Segment& s) {
    if (s.view) s.view->removeFromSuperview();
    if (s.image) {
        s.view = UXImageView::makeWithImage(s.image);
    } else {
        Ref<UXLabel> label = UXLabel::make();
        label->setText(s.title);
        label->setFont(UXFont::systemFontOfSize(13));
        label->setTextAlignment(UXTextAlignmentCenter);
        s.view = label;
    }
    // Touches must land on the control itself, which does the tracking, and not on the label or
    // image.
    s.view->setUserInteractionEnabled(false);
    addSubview(s.view.get());
    setNeedsLayout();
}

void UXSegmentedControl::insertSegment(Segment segment, int64_t index) {
    // With two segments, −3 becomes 0 and 9 becomes 2, which appends.
    index = std::clamp<int64_t>(index, 0, numberOfSegments());
    rebuildView(segment);
    _segments.insert(_segments.begin() + index, std::move(segment));
    // Keeps the selection on its segment: with 1 selected, inserting at 0 or 1 makes it 2, and
    // inserting at 2 leaves it. No selection is −1, which is below any clamped index and so never
    // moves.
    if (_selected >= index) ++_selected;
}

void UXSegmentedControl::insertSegmentWithTitle_atIndex_animated(std::string title, int64_t index, bool) {
    Segment s;
    s.title = std::move(title);
    insertSegment(std::move(s), index);
}

void UXSegmentedControl::insertSegmentWithImage_atIndex_animated(Ref<UXImage> image, int64_t index, bool) {
    Segment s;
    s.image = std::move(image);
    insertSegment(std::move(s), index);
}

void UXSegmentedControl::removeSegmentAtIndex_animated(int64_t index, bool) {
    Segment* s = segmentAt(index);
    if (!s) return;
    // The view must go before the erase, which destroys the segment and leaves s pointing at
    // something else.
    s->view->removeFromSuperview();
    _segments.erase(_segments.begin() + index);
    // Removing the selected segment selects none. Removing an earlier one shifts the index: with 2
    // selected, removing 0 makes it 1.
    if (_selected == index) _selected = UXSegmentedControlNoSegment;
    else if (_selected > index) --_selected;
    setNeedsLayout();
}

void UXSegmentedControl::removeAllSegments() {
    while (!_segments.empty()) removeSegmentAtIndex_animated(numberOfSegments() - 1, false);
}

void UXSegmentedControl::setTitle_forSegmentAtIndex(std::string title, int64_t index) {
    if (Segment* s = segmentAt(index)) {
        s->title = std::move(title);
        // A segment shows either a title or an image, and rebuildView looks at the image first, so
        // the old image has to be cleared for the title to appear.
        s->image = nullptr;
        rebuildView(*s);
    }
}

std::string UXSegmentedControl::titleForSegmentAtIndex(int64_t index) const {
    const Segment* s = segmentAt(index);
    return s ? s->title : std::string();
}

void UXSegmentedControl::setImage_forSegmentAtIndex(Ref<UXImage> image, int64_t index) {
    if (Segment* s = segmentAt(index)) {
        s->image = std::move(image);
        // With the title gone, a null image leaves the segment with an empty label.
        s->title.clear();
        rebuildView(*s);
    }
}

Ref<UXImage> UXSegmentedControl::imageForSegmentAtIndex(int64_t index) const {
    const Segment* s = segmentAt(index);
    return s ? s->image : nullptr;
}

void UXSegmentedControl::setEnabled_forSegmentAtIndex(bool on, int64_t index) {
    if (Segment* s = segmentAt(index)) {
        s->enabled = on;
        setNeedsLayout();
    }
}

bool UXSegmentedControl::isEnabledForSegmentAtIndex(int64_t index) const {
    const Segment* s = segmentAt(index);
    // An index outside the row counts as disabled, so tracking can pass in a missed hit without a
    // check of its own.
    return s && s->enabled;
}

void UXSegmentedControl::setWidth_forSegmentAtIndex(GFFloat width, int64_t index) {
    // Infinite and NaN widths are ignored and leave the old width. A negative one becomes 0, which
    // means a share of the room left.
    if (Segment* s = segmentAt(index); s && std::isfinite(width)) {
        s->width = std::max<GFFloat>(0, width);
        setNeedsLayout();
    }
}

GFFloat UXSegmentedControl::widthForSegmentAtIndex(int64_t index) const {
    const Segment* s = segmentAt(index);
    return s ? s->width : 0;
}

void UXSegmentedControl::setTitleTextAttributes_forState(const OBDictionary& attributes, uint64_t state) {
    _textAttributes[state] = attributes;
}

OBDictionary UXSegmentedControl::titleTextAttributesForState(uint64_t state) const {
    auto it = _textAttributes.find(state);
    return it != _textAttributes.end() ? it->second : OBDictionary{};
}

std::vector<GFRect> UXSegmentedControl::segmentFrames() const {
    std::vector<GFRect> out;
    GFRect b = bounds();
    GFFloat fixed = 0;
    size_t sharing = 0;
    for (const auto& s : _segments) s.width > 0 ? (void)(fixed += s.width) : (void)++sharing;
    // In a control 300 wide with widths 100, 0 and 0, the two sharing segments get (300 − 100) / 2
    // = 100 each. When the fixed widths need more than the control has, the share is 0 and not
    // negative. With no sharing segment the division is skipped.
    GFFloat shared = sharing ? std::max<GFFloat>(0, b.size.width - fixed) / GFFloat(sharing) : 0;
    GFFloat x = b.origin.x;
    for (const auto& s : _segments) {
        GFFloat w = s.width > 0 ? s.width : shared;
        out.push_back({{x, b.origin.y}, {w, b.size.height}});
        x += w;
    }
    return out;
}

int64_t UXSegmentedControl::segmentIndexAtPoint(GFPoint point) {
    std::vector<GFRect> frames = segmentFrames();
    for (size_t i = 0; i < frames.size(); ++i)
        if (GFRectContainsPoint(frames[i], point)) return int64_t(i);
    return UXSegmentedControlNoSegment;
}

void UXSegmentedControl::impl_layoutSubviews() {
    std::vector<GFRect> frames = segmentFrames();
    Ref<UXColor> tint = tintColor();
    layer()->setBorderWidth(1);
    layer()->setBorderColor(tint->gfColor());
    layer()->setCornerRadius(4);
    setClipsToBounds(true);
    for (size_t i = 0; i < frames.size(); ++i) {
        Segment& s = _segments[i];
        // The segment under a touch looks selected from the moment the touch begins, before
        // _selected changes.
        bool selected = int64_t(i) == _selected || int64_t(i) == _touched;
        s.view->setFrame(frames[i]);
        s.view->setBackgroundColor(selected ? tint : nullptr);
        s.view->setAlpha(s.enabled && isEnabled() ? 1 : 0.4);
        // Only a label has a text colour to switch to white on the tint; an image view just gets
        // the background.
        if (auto* label = dynamic_cast<UXLabel*>(s.view.get()))
            label->setTextColor(selected ? UXColor::whiteColor() : tint);
    }
}

GFSize UXSegmentedControl::impl_sizeThatFits(GFSize) {
    GFFloat widest = 0;
    // Each segment is counted as wide as the widest, and the size passed in is ignored. Titles 40
    // and 60 wide give (60 + 16) × 2 = 152. A fixed width counts without the 16, and an empty
    // control is 0 wide.
    for (const auto& s : _segments) widest = std::max(widest, s.width > 0 ? s.width : s.view->sizeThatFits({0, 0}).width + 16);
    return {widest * GFFloat(_segments.size()), defaultHeight};
}

bool UXSegmentedControl::impl_beginTracking(UXTouch* touch, UXEvent*) {
    int64_t index = segmentIndexAtPoint(touch->locationInView(this));
    // A touch that misses the row or hits a disabled segment is refused, and nothing is
    // highlighted.
    if (!isEnabledForSegmentAtIndex(index)) return false;
    _touched = index;
    setNeedsLayout();
    return true;
}

void UXSegmentedControl::impl_endTracking(UXTouch* touch, UXEvent* event) {
    int64_t index = segmentIndexAtPoint(touch->locationInView(this));
    int64_t touched = _touched;
    // Cleared before the checks below, so the highlight goes away however the touch ends.
    _touched = UXSegmentedControlNoSegment;
    setNeedsLayout();
    // The touch must lift on the segment it began on: starting on 1 and lifting on 2 changes
    // nothing and sends nothing.
    if (index != touched || !isEnabledForSegmentAtIndex(index)) return;
    if (_momentary) {
        // The selection is set only while the actions are sent, so that a handler can read which
        // segment was tapped.
        _selected = index;
        sendActionsForControlEvents(UXControlEventValueChanged, event);
        _selected = UXSegmentedControlNoSegment;
        return;
    }
    // A tap on the segment already selected is no change, so no event is sent.
    if (index == _selected) return;
    _selected = index;
    sendActionsForControlEvents(UXControlEventValueChanged, event);
}

void UXSegmentedControl::obRegister(OBRegistry& r) {
    // The strings are the message names the runtime knows these methods by. Layout, sizing and
    // tracking are private and are entered through their dispatched names.
    r.def<UXSegmentedControl, UXControl>("UXSegmentedControl")
        .exposed("numberOfSegments", &UXSegmentedControl::numberOfSegments)
        .property("selectedSegmentIndex", &UXSegmentedControl::selectedSegmentIndex,
                  &UXSegmentedControl::setSelectedSegmentIndex)
        .property("momentary", &UXSegmentedControl::isMomentary, &UXSegmentedControl::setMomentary)
        .exposed("insertSegmentWithTitle:atIndex:animated:", &UXSegmentedControl::insertSegmentWithTitle_atIndex_animated)
        .exposed("removeSegmentAtIndex:animated:", &UXSegmentedControl::removeSegmentAtIndex_animated)
        .exposed("removeAllSegments", &UXSegmentedControl::removeAllSegments)
        .exposed("setTitle:forSegmentAtIndex:", &UXSegmentedControl::setTitle_forSegmentAtIndex)
        .exposed("titleForSegmentAtIndex:", &UXSegmentedControl::titleForSegmentAtIndex)
        .exposed("setEnabled:forSegmentAtIndex:", &UXSegmentedControl::setEnabled_forSegmentAtIndex)
        .exposed("isEnabledForSegmentAtIndex:", &UXSegmentedControl::isEnabledForSegmentAtIndex)
        .exposed("setWidth:forSegmentAtIndex:", &UXSegmentedControl::setWidth_forSegmentAtIndex)
        .exposed("widthForSegmentAtIndex:", &UXSegmentedControl::widthForSegmentAtIndex)
        .dispatched("layoutSubviews", &UXSegmentedControl::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXSegmentedControl::impl_sizeThatFits)
        .dispatched("beginTrackingWithTouch:withEvent:", &UXSegmentedControl::impl_beginTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &UXSegmentedControl::impl_endTracking);
}
