/*
 * Keeps a row of buttons whose vector decides count, order and lookup, with the selection held as
 * an index into it. Insertion and removal shift that index so it stays with the same button, and
 * only ask for layout; the frames follow in the next layout pass. A tap goes from the button
 * through "p_segmentTapped:" to the selection setter, and then out as value changed.
 */
#include "RVKSegmentedControl.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"

#include <algorithm>

OB_REGISTERS(RVKSegmentedControl);

Ref<RVKSegmentedControl> RVKSegmentedControl::makeWithItems(const std::vector<OBValue>& items, GFRect frame) {
    Ref<RVKSegmentedControl> control = makeWithFrame<RVKSegmentedControl>(frame);
    for (const OBValue& item : items) {
        // Inserting at the current count appends, so the segments keep the order of the items.
        if (auto image = dynamic_cast<UXImage*>(item.object().get())) control->insertSegmentWithImage_atIndex(Ref<UXImage>(image), control->numberOfSegments());
        else control->insertSegmentWithTitle_atIndex(item.isString() ? item.stringValue() : std::string(), control->numberOfSegments());
    }
    return control;
}

RVKSegmentedControl::~RVKSegmentedControl() = default;

UXButton* RVKSegmentedControl::buttonForSegmentAtIndex(int64_t index) const {
    // The other methods use the null answer as their range test.
    if (index < 0 || index >= numberOfSegments()) return nullptr;
    return static_cast<UXButton*>(mButtonSegments[size_t(index)].get());
}

void RVKSegmentedControl::setSelectedSegmentIndex(int64_t index) {
    // The loop visits every button, so the old one is cleared as the new one is marked. With three
    // segments, index 7 gives noSegment and leaves no button selected.
    _selected = buttonForSegmentAtIndex(index) ? index : noSegment;
    for (int64_t i = 0; i < numberOfSegments(); ++i) buttonForSegmentAtIndex(i)->setSelected(i == _selected);
}

void RVKSegmentedControl::insertSegmentWithTitle_atIndex(std::string title, int64_t index) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setTitle_forState(std::move(title), UXControlStateNormal);
    insertButton(std::move(button), index);
}

void RVKSegmentedControl::insertSegmentWithImage_atIndex(Ref<UXImage> image, int64_t index) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setImage_forState(std::move(image), UXControlStateNormal);
    insertButton(std::move(button), index);
}

void RVKSegmentedControl::insertButton(Ref<UXButton> button, int64_t index) {
    // Clamped before the iterator arithmetic: with three segments, -4 becomes 0 and 99 becomes 3.
    const int64_t at = std::clamp<int64_t>(index, 0, numberOfSegments());
    button->addTarget_action_forControlEvents(this, obSel("p_segmentTapped:"), UXControlEventTouchUpInside);
    addSubview(button.get());
    mButtonSegments.insert(mButtonSegments.begin() + at, Ref<OBObject>(button.get()));
    // A selection at or after the insertion point moves up with its button: selected 1 and an
    // insertion at 0 give 2. With nothing selected, -1 is below any position and stays.
    if (_selected >= at) ++_selected;
    setNeedsLayout();
}

void RVKSegmentedControl::removeSegmentAtIndex(int64_t index) {
    UXButton* button = buttonForSegmentAtIndex(index);
    if (!button) return;
    // Keeps the button alive to the end of the method while the superview and then the vector let
    // go of it.
    Ref<OBObject> keep(button);
    // Without this, a button still held elsewhere would go on reporting taps to this control.
    button->removeTarget_action_forControlEvents(this, obSel("p_segmentTapped:"), UXControlEventTouchUpInside);
    button->removeFromSuperview();
    mButtonSegments.erase(mButtonSegments.begin() + index);
    // Removing the selected segment leaves none selected and sends nothing. A selection further on
    // moves down: selected 2 and a removal at 0 give 1.
    if (_selected == index) _selected = noSegment;
    else if (_selected > index) --_selected;
    setNeedsLayout();
}

std::string RVKSegmentedControl::titleForSegmentAtIndex(int64_t index) const {
    UXButton* button = buttonForSegmentAtIndex(index);
    return button ? button->titleForState(UXControlStateNormal) : std::string();
}

void RVKSegmentedControl::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), obSel("layoutSubviews"));
    // Also keeps the width below from being divided by zero.
    if (mButtonSegments.empty()) return;
    const GFRect b = bounds();
    const GFFloat width = b.size.width / GFFloat(mButtonSegments.size());
    for (size_t i = 0; i < mButtonSegments.size(); ++i)
        static_cast<UXButton*>(mButtonSegments[i].get())->setFrame({{b.origin.x + width * GFFloat(i), b.origin.y}, {width, b.size.height}});
}

void RVKSegmentedControl::segmentTapped(OBObject* sender) {
    const auto it = std::find_if(mButtonSegments.begin(), mButtonSegments.end(), [&](const Ref<OBObject>& b) { return b.get() == sender; });
    // The sender is matched by identity, so one that is not a current segment is ignored.
    if (it == mButtonSegments.end() || !isEnabled()) return;
    const int64_t index = it - mButtonSegments.begin();
    if (index == _selected) return;
    // Selected before sending, so a handler that reads the index sees the new one.
    setSelectedSegmentIndex(index);
    sendActionsForControlEvents(UXControlEventValueChanged);
}

// "p_segmentTapped:" has to match the selector insertButton gives the buttons, since taps arrive
// by that name.
void RVKSegmentedControl::obRegister(OBRegistry& r) {
    r.def<RVKSegmentedControl, UXControl>("RVKSegmentedControl")
        .factory([] { return Ref<OBObject>(RVKSegmentedControl::makeWithItems({})); })
        .ivar("mButtonSegments", &RVKSegmentedControl::mButtonSegments, "@\"OBArray\"")
        .exposed("numberOfSegments", &RVKSegmentedControl::numberOfSegments)
        .exposed("selectedSegmentIndex", &RVKSegmentedControl::selectedSegmentIndex)
        .exposed("setSelectedSegmentIndex:", &RVKSegmentedControl::setSelectedSegmentIndex)
        .exposed("insertSegmentWithTitle:atIndex:", &RVKSegmentedControl::insertSegmentWithTitle_atIndex)
        .exposed("insertSegmentWithImage:atIndex:", &RVKSegmentedControl::insertSegmentWithImage_atIndex)
        .exposed("removeSegmentAtIndex:", &RVKSegmentedControl::removeSegmentAtIndex)
        .exposed("titleForSegmentAtIndex:", &RVKSegmentedControl::titleForSegmentAtIndex)
        .exposed("p_segmentTapped:", &RVKSegmentedControl::segmentTapped)
        .dispatched("layoutSubviews", &RVKSegmentedControl::impl_layoutSubviews);
}
