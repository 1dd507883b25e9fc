/*
 * Builds a row of buttons that acts as one control. An image or string item becomes a button, and
 * a tap on it ends in tappedSegment, which works out the new selection, stores it and sends the
 * control's own actions. Adding or removing segments asks for a layout; layoutSubviews sets equal
 * frames and calls updateAppearance, which slices the backgrounds, places the dividers, picks
 * fonts and rebuilds the subviews if their order changed. A button is observed for "highlighted"
 * from the moment it is made, so removal and the destructor pass it through stopObserving.
 */
#include "app/mediacore/views/VXSegmentedControl.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImageView.h"

#include <cmath>

OB_REGISTERS(VXSegmentedControl);

namespace {
// The address of the name's characters is the association key, not the text. A font stored under a
// name is found again only through a view of the same storage, so pass the shared constants and
// not a copy that spells the same.
const void* key(std::string_view name) { return name.data(); }

Ref<UXColor> rgb255(int r, int g, int b) { return UXColor::colorWithRed_green_blue_alpha(r / 255.0, g / 255.0, b / 255.0, 1); }

// The font key of a state: highlighted, disabled and selected have their own, every other state the normal one.
std::string_view fontKeyForState(uint64_t state) {
    // The match is on the whole state value, not on single bits. A button that is selected and
    // highlighted at once equals none of the three cases and falls to the normal key.
    switch (state) {
    case UXControlStateHighlighted: return kVXSegmentedControlButtonHighlightedFont;
    case UXControlStateDisabled: return kVXSegmentedControlButtonDisabledFont;
    case UXControlStateSelected: return kVXSegmentedControlButtonSelectedFont;
    default: return kVXSegmentedControlButtonNormalFont;
    }
}

Ref<UXFont> fontFor(UXButton* button, std::string_view name) {
    return obGetAssociatedObject(button, key(name)).objectAs<UXFont>();
}
}  // namespace

Ref<VXSegmentedControl> VXSegmentedControl::initWithItems(std::vector<OBValue> items) {
    return initWithItems_controlEvents(std::move(items), UXControlEventTouchDown);
}

Ref<VXSegmentedControl> VXSegmentedControl::initWithItems_controlEvents(std::vector<OBValue> items, uint64_t events) {
    Ref<VXSegmentedControl> c = makeWithFrame<VXSegmentedControl>({{0, 0}, {0, defaultHeightForStyle(0)}});
    c->sharedInitWithItems_controlEvents(std::move(items), events);
    c->sizeToFit();
    return c;
}

// Takes the control off its buttons as an observer, since a button held elsewhere can outlive the
// control and must not notify a destroyed object.
VXSegmentedControl::~VXSegmentedControl() {
    for (const Ref<UXButton>& b : _mButtonSegments) stopObserving(b.get());
}

OBClass* VXSegmentedControl::buttonClass() { return obClassOf<UXButton>(); }

void VXSegmentedControl::sharedInitWithItems_controlEvents(std::vector<OBValue> items, uint64_t events) {
    _mItems = std::move(items);
    _mButtonSegments.clear();
    // makeButton reads the events and _startingFont, so both must be set before the loop below.
    // Buttons already made do not pick up a later change of the events.
    _mControlEvents = events;
    _mAllowsMultipleSelection = _mAllowsEmptySelection = momentary = false;
    _mLastPressedSegmentIndex = -1;
    _startingFont = UXFont::boldSystemFontOfSize(12);
    for (const OBValue& item : _mItems)
        if (Ref<UXButton> b = makeButtonWithItem(item)) _mButtonSegments.push_back(b);
    // No selection is stored as an empty set, not as null: selectedSegmentIndex and tappedSegment
    // read the set without a null check.
    setSelectedSegmentIndices(OBIndexSet::make().get());
}

// Tries the item as an image first, then as a string. Any other kind yields null, which the
// callers take as no segment.
Ref<UXButton> VXSegmentedControl::makeButtonWithItem(const OBValue& item) {
    if (Ref<UXImage> image = item.objectAs<UXImage>()) {
        Ref<UXButton> b = makeButton();
        b->setImage_forState(image, UXControlStateNormal);
        return b;
    }
    if (item.isString()) {
        Ref<UXButton> b = makeButton();
        b->setTitle_forState(item.string(), UXControlStateNormal);
        return b;
    }
    return nullptr;
}

Ref<UXButton> VXSegmentedControl::makeButton() {
    // A subclass may answer another button class.
    OBClass* cls = obSend<OBClass*>(obClass(), OB_SEL("buttonClass"));
    // A null class, or an instance that does not cast to UXButton, falls back to a plain custom
    // button.
    Ref<UXButton> b = cls ? obCast<UXButton>(cls->makeInstance()) : nullptr;
    if (b) b->initWithFrame(GFRectZero);  // a custom button (type 0)
    else b = UXButton::buttonWithType(UXButtonTypeCustom);
    b->setAdjustsImageWhenHighlighted(false);
    b->titleLabel()->setFont(_startingFont);
    b->titleLabel()->setShadowOffset({0, 1});
    b->titleLabel()->setHighlightedTextColor(UXColor::whiteColor());
    b->setTitleColor_forState(rgb255(83, 91, 98), UXControlStateNormal);
    b->setTitleColor_forState(UXColor::whiteColor(), UXControlStateSelected);
    b->setTitleColor_forState(rgb255(152, 156, 159), UXControlStateDisabled);
    b->setTitleShadowColor_forState(UXColor::clearColor(), UXControlStateNormal);
    // The button reports back by selector name, so "tappedSegment:" must stay registered in
    // obRegister under exactly this name.
    b->addTarget_action_forControlEvents(this, OB_SEL("tappedSegment:"), _mControlEvents);
    // The initial option runs the callback at once, which brings label and shadow in line with the
    // button's current highlight. The control itself is the context, and stopObserving must pass
    // the same one.
    obAddObserver(b.get(), this, "highlighted", OBKeyValueObservingOptionInitial, this);
    return b;
}

void VXSegmentedControl::stopObserving(UXButton* button) { obRemoveObserver(button, this, "highlighted", this); }

// The per-segment methods look their button up here, and the null for an index past the end turns
// their setters into no-ops. A negative index converts to a huge unsigned value and takes the same
// path.
UXButton* VXSegmentedControl::buttonAtIndex(uint64_t index) const {
    return index < _mButtonSegments.size() ? _mButtonSegments[index].get() : nullptr;
}

// --- Segments ----------------------------------------------------------------------------------------------

void VXSegmentedControl::insertSegment(const OBValue& item, uint64_t index) {
    // An index past the end appends, so a caller's count never reads past the lists.
    Ref<UXButton> b = makeButtonWithItem(item);
    if (!b) return;
    // With three segments an index of 9 becomes 3, so the button goes last.
    uint64_t at = std::min<uint64_t>(index, _mButtonSegments.size());
    _mButtonSegments.insert(_mButtonSegments.begin() + int64_t(at), b);
    _mItems.insert(_mItems.begin() + int64_t(std::min<uint64_t>(at, _mItems.size())), item);
    // The button is not in the view tree yet. The layout pass asked for here gives it a frame and
    // lets updateAppearance add it.
    setNeedsLayout();
}

void VXSegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title, uint64_t index, bool) {
    insertSegment(OBValue(title), index);
}

void VXSegmentedControl::insertSegmentWithImage_atIndex_animated(Ref<UXImage> image, uint64_t index, bool) {
    if (image) insertSegment(OBValue(image), index);
}

void VXSegmentedControl::removeSegmentAtIndex_animated(uint64_t index, bool) {
    if (index >= _mButtonSegments.size()) return;
    // Observation ends while the list still holds the button; the erase below may drop its last
    // reference.
    stopObserving(_mButtonSegments[index].get());
    _mButtonSegments[index]->removeFromSuperview();
    _mButtonSegments.erase(_mButtonSegments.begin() + int64_t(index));
    if (index < _mItems.size()) _mItems.erase(_mItems.begin() + int64_t(index));
    setNeedsLayout();
}

void VXSegmentedControl::removeAllSegments() {
    for (const Ref<UXButton>& b : _mButtonSegments) {
        stopObserving(b.get());
        b->removeFromSuperview();
    }
    _mButtonSegments.clear();
    _mItems.clear();
    // The button list is already empty, so this finds no buttons to deselect and just stores the
    // empty set.
    setSelectedSegmentIndex(-1);
    setNeedsLayout();
}

// --- Per segment ------------------------------------------------------------------------------------------

void VXSegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setTitle_forState(title, UXControlStateNormal);
}

std::string VXSegmentedControl::titleForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? b->titleLabel()->text() : std::string();
}

void VXSegmentedControl::setImage_forSegmentAtIndex(Ref<UXImage> image, uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setImage_forState(std::move(image), UXControlStateNormal);
}

Ref<UXImage> VXSegmentedControl::imageForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? b->imageForState(UXControlStateNormal) : nullptr;
}

void VXSegmentedControl::setImage_forState_forSegmentAtIndex(Ref<UXImage> image, uint64_t state, uint64_t index) {
    UXButton* b = buttonAtIndex(index);
    if (!b) return;
    b->setImage_forState(image, state);
    // The item list follows when the normal image of an image segment changes; a segment made from
    // a string keeps its string item.
    if (state == UXControlStateNormal && index < _mItems.size() && _mItems[index].objectAs<UXImage>())
        _mItems[index] = OBValue(image);
}

void VXSegmentedControl::setTitleColor_forState_forSegmentAtIndex(Ref<UXColor> color, uint64_t state, uint64_t index) {
    UXButton* b = buttonAtIndex(index);
    if (!b) return;
    b->setTitleColor_forState(color, state);
    // The observer callback switches the label to highlighted, and the label then draws in its own
    // highlighted colour, so that one has to be set as well.
    if (state == UXControlStateHighlighted) b->titleLabel()->setHighlightedTextColor(color);
}

void VXSegmentedControl::setTitleShadowColor_forState_forSegmentAtIndex(Ref<UXColor> color, uint64_t state,
                                                                        uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setTitleShadowColor_forState(std::move(color), state);
}

void VXSegmentedControl::setTitleFont_forSegmentAtIndex(Ref<UXFont> font, uint64_t index) {
    setTitleFont_forState_forSegmentAtIndex(std::move(font), UXControlStateNormal, index);
}

void VXSegmentedControl::setTitleFont_forState_forSegmentAtIndex(Ref<UXFont> font, uint64_t state, uint64_t index) {
    UXButton* b = buttonAtIndex(index);
    if (!b) return;
    obSetAssociatedObject(b, key(fontKeyForState(state)), OBValue(font));
    // Forced, because the button's state has not changed: an unforced update would stop at the
    // remembered state and leave the old font showing.
    updateFontForButton_forced(b, true);
}

UXLabel* VXSegmentedControl::titleLabelForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? b->titleLabel() : nullptr;
}

void VXSegmentedControl::setTag_forSegmentAtIndex(int64_t tag, uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setTag(tag);
}

int64_t VXSegmentedControl::tagForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? b->tag() : 0;
}

// Changes one frame and lets align() shift the segments after it. The width lasts until the next
// layoutSubviews, which gives the segments equal widths again.
void VXSegmentedControl::setWidth_forSegmentAtIndex(GFFloat width, uint64_t index) {
    UXButton* b = buttonAtIndex(index);
    if (!b) return;
    GFRect f = b->frame();
    f.size.width = width;
    b->setFrame(f);
    align();
}

GFFloat VXSegmentedControl::widthForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? b->frame().size.width : 0;
}

// The insets run top, left, bottom, right: an offset of {3, 5} gives a top of 5 and a left of 3,
// with bottom and right reset to 0. contentOffsetForSegmentAtIndex turns them back into width and
// height.
void VXSegmentedControl::setContentOffset_forSegmentAtIndex(GFSize offset, uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setContentEdgeInsets({offset.height, offset.width, 0, 0});
}

GFSize VXSegmentedControl::contentOffsetForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b ? GFSize{b->contentEdgeInsets().left, b->contentEdgeInsets().top} : GFSize{0, 0};
}

void VXSegmentedControl::setEnabled_forSegmentAtIndex(bool enabled, uint64_t index) {
    if (UXButton* b = buttonAtIndex(index)) b->setEnabled(enabled);
}

bool VXSegmentedControl::isEnabledForSegmentAtIndex(uint64_t index) const {
    UXButton* b = buttonAtIndex(index);
    return b && b->isEnabled();
}

// Scans from the left, so among segments that share a tag the lowest index wins.
uint64_t VXSegmentedControl::segmentIndexForSegmentWithTag(int64_t tag) const {
    for (size_t i = 0; i < _mButtonSegments.size(); ++i)
        if (_mButtonSegments[i]->tag() == tag) return i;
    return OBNotFound;
}

// --- Selection --------------------------------------------------------------------------------------------

void VXSegmentedControl::setSelectedSegmentIndices(const OBIndexSet* indices) {
    // A copy is kept, so later changes to the caller's set do not reach the control. Null counts
    // as an empty set.
    Ref<OBIndexSet> next = indices ? indices->copy() : OBIndexSet::make();
    // An equal set ends here, with buttons and appearance untouched; tappedSegment therefore calls
    // updateAppearance itself.
    if (next->isEqualToIndexSet(_mSelectedSegmentIndices.get())) return;
    _mSelectedSegmentIndices = next;
    for (size_t i = 0; i < _mButtonSegments.size(); ++i) {
        const bool selected = next->containsIndex(i);
        _mButtonSegments[i]->setSelected(selected);
        if (selected) bringSubviewToFront(_mButtonSegments[i].get());
    }
    updateAppearance();
}

// In multiple mode the answer is -1 even when exactly one segment is selected. In single mode an
// empty selection gives OBNotFound, not -1, so a caller has to tell the two apart.
int64_t VXSegmentedControl::selectedSegmentIndex() const {
    if (_mAllowsMultipleSelection) return -1;
    return int64_t(_mSelectedSegmentIndices->count() ? _mSelectedSegmentIndices->firstIndex() : OBNotFound);
}

void VXSegmentedControl::setSelectedSegmentIndex(int64_t index) {
    Ref<OBIndexSet> set = index < 0 ? OBIndexSet::make() : OBIndexSet::indexSetWithIndex(uint64_t(index));
    setSelectedSegmentIndices(set.get());
}

void VXSegmentedControl::setAllowsMultipleSelection(bool on) {
    if (on == _mAllowsMultipleSelection) return;
    _mAllowsMultipleSelection = on;
    updateAppearance();
}

void VXSegmentedControl::setAllowsEmptySelection(bool on) {
    if (on == _mAllowsEmptySelection) return;
    _mAllowsEmptySelection = on;
    updateAppearance();
}

// --- Appearance -------------------------------------------------------------------------------------------

void VXSegmentedControl::setBackgroundImage_forState(Ref<UXImage> image, uint64_t state) {
    // An image lacking a left or top cap is given caps, so that its edges keep their shape when
    // stretched. A cap of 1 or more is kept; otherwise it is half of the size less one: 21 wide
    // gives (21 - 1) * 0.5 = 10, and 20 wide gives 9.5, cut to 9.
    if (image && (image->capInsets().left == 0 || image->capInsets().top == 0)) {
        GFEdgeInsets caps = image->capInsets();
        int64_t left = caps.left >= 1 ? int64_t(caps.left) : int64_t((image->size().width - 1) * 0.5);
        int64_t top = caps.top >= 1 ? int64_t(caps.top) : int64_t((image->size().height - 1) * 0.5);
        image = image->stretchableImageWithLeftCapWidth_topCapHeight(left, top);
    }
    if (state == UXControlStateSelected) {
        if (image == _mBackgroundImageSelected) return;
        _mBackgroundImageSelected = image;
        for (const Ref<UXButton>& b : _mButtonSegments) b->setAdjustsImageWhenHighlighted(true);
    } else if (state == UXControlStateNormal) {
        if (image == _mBackgroundImage) return;
        _mBackgroundImage = image;
    } else {
        return;
    }
    updateAppearance();
}

// Null takes the dividers away: updateAppearance then leaves them out of the order, empties
// _dividers and rebuilds the subviews.
void VXSegmentedControl::setDividerImage(Ref<UXImage> image) {
    if (image == _mDividerImage) return;
    _mDividerImage = std::move(image);
    updateAppearance();
}

void VXSegmentedControl::setAdjustsImageWhenHighlighted(bool on) {
    for (const Ref<UXButton>& b : _mButtonSegments) {
        b->setAdjustsImageWhenHighlighted(on);
        if (!on) continue;
        uint64_t from = _mAllowsEmptySelection ? UXControlStateNormal : UXControlStateSelected;
        b->setBackgroundImage_forState(b->backgroundImageForState(from), UXControlStateSelected);
    }
}

void VXSegmentedControl::setSegmentedControlStyle(int64_t style) {
    if (style == _segmentedControlStyle) return;
    _segmentedControlStyle = style;
    sizeToFit();
}

GFSize VXSegmentedControl::impl_sizeThatFits(GFSize) {
    GFFloat width = 0;
    for (const Ref<UXButton>& b : _mButtonSegments) width += b->frame().size.width;
    return {width, defaultHeightForStyle(_segmentedControlStyle)};
}

// Rounds to whole points: 320 across three segments is 106.67 and gives 107. The empty check
// avoids a division by zero.
GFFloat VXSegmentedControl::segmentWidth() const {
    return _mButtonSegments.empty() ? 0 : std::round(bounds().size.width / GFFloat(_mButtonSegments.size()));
}

void VXSegmentedControl::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    const GFFloat w = segmentWidth();
    GFFloat x = 0;
    for (const Ref<UXButton>& b : _mButtonSegments) {
        b->setFrame({{x, 0}, {w, bounds().size.height}});
        // Leaves one point between neighbours, as align() does: at 100 points each, three segments
        // start at 0, 101 and 202.
        x += w + 1;
    }
    updateAppearance();
}

// Draws the stored background stretched over the whole control, so that updateAppearance can cut
// one piece per segment out of a single picture. State 0 picks the normal image and any other
// value the selected one. The result is null for a missing image or an empty size, and writing the
// test as !(x > 0) also catches NaN.
Ref<UXImage> VXSegmentedControl::controllerImageForState(uint64_t state) const {
    const Ref<UXImage>& stored = state == 0 ? _mBackgroundImage : _mBackgroundImageSelected;
    GFSize size = bounds().size;
    if (!stored || !(size.width > 0) || !(size.height > 0)) return nullptr;
    UXGraphicsBeginImageContextWithOptions(size, false, stored->scale());
    stored->drawInRect({{0, 0}, size});
    Ref<UXImage> rendered = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return rendered;
}

// Brings the buttons in line with the stored images, colours and fonts, walking left to right
// while x marks the start of the next slice. With w = 100 and a divider 2 points wide, three
// segments are cut at 0, 102 and 204, and the dividers stand at 100 and 202. Buttons and dividers
// are collected in `order`, the sequence the subviews should have.
void VXSegmentedControl::updateAppearance() {
    Ref<UXImage> normal = controllerImageForState(0);
    Ref<UXImage> selected = controllerImageForState(1);
    const GFFloat w = segmentWidth();
    const GFFloat h = bounds().size.height;
    std::vector<Ref<UXView>> order;
    GFFloat x = 0;
    for (size_t i = 0; i < _mButtonSegments.size(); ++i) {
        const Ref<UXButton>& b = _mButtonSegments[i];
        GFRect slice{{x, 0}, {w, h}};
        b->setBackgroundImage_forState(normal ? imageWithCropRect(normal.get(), slice) : nullptr, UXControlStateNormal);
        b->setBackgroundImage_forState(selected ? imageWithCropRect(selected.get(), slice) : nullptr,
                                       UXControlStateSelected);
        // These colours are written again on each pass, so while they are set they replace a
        // normal or selected title colour given to a single segment.
        if (_mTextSelectedColor) b->setTitleColor_forState(_mTextSelectedColor, UXControlStateSelected);
        if (_mTextNormalColor) b->setTitleColor_forState(_mTextNormalColor, UXControlStateNormal);
        order.push_back(b);
        x += w;
        // No divider after the last segment.
        if (_mDividerImage && i + 1 < _mButtonSegments.size()) {
            // The list alternates button and divider, so half its size is the divider's number: 1
            // / 2 = 0 after the first button, 3 / 2 = 1 after the second.
            order.push_back(dividerAt(order.size() / 2, {{x, 0}, {_mDividerImage->size().width, h}}));
            x += _mDividerImage->size().width;
        }
        updateFontForButton_forced(b.get(), false);
    }
    // Drops dividers no longer needed, such as the third one when four segments become three. The
    // empty check keeps size() - 1 from wrapping round to a huge count.
    _dividers.resize(_mDividerImage && !_mButtonSegments.empty() ? _mButtonSegments.size() - 1 : 0);
    // The tree is rebuilt only when its order changes: re-adding the same views would ask for
    // another layout, which rebuilds again.
    if (subviews() == order) return;
    // Walks a copy, because removing a view alters the list being read. With all of them gone, the
    // next loop can add the views in exactly the new order.
    for (Ref<UXView> v : std::vector<Ref<UXView>>(subviews())) v->removeFromSuperview();
    for (const Ref<UXView>& v : order) addSubview(v.get());
}

// Reuses the image view at this position and makes one only on first need. Getting the same
// pointer on each pass is what lets updateAppearance find the tree unchanged and stop; a fresh
// view each time would force a rebuild on every layout.
Ref<UXView> VXSegmentedControl::dividerAt(size_t index, GFRect frame) {
    if (index >= _dividers.size()) _dividers.resize(index + 1);
    Ref<UXImageView>& divider = _dividers[index];
    if (!divider) divider = UXImageView::make();
    divider->setImage(_mDividerImage);
    divider->setFrame(frame);
    return divider;
}

// Picks the font in steps: the one stored for the state, then the one stored for normal, then
// _startingFont. The state is remembered on the button, so an unforced call for the same state
// returns early.
void VXSegmentedControl::updateFontForButton_forced(UXButton* button, bool forced) {
    if (!button) return;
    const OBValue last = obGetAssociatedObject(button, key(kVXSegmentedControlButtonLastState));
    const uint64_t state = button->state();
    if (!forced && last.isNumber() && last.unsignedLongLongValue() == state) return;
    obSetAssociatedObject(button, key(kVXSegmentedControlButtonLastState), OBValue(state));
    Ref<UXFont> font;
    if (state == UXControlStateSelected || state == UXControlStateDisabled || state == UXControlStateHighlighted)
        font = fontFor(button, fontKeyForState(state));
    if (!font) font = fontFor(button, kVXSegmentedControlButtonNormalFont);
    if (!font) font = _startingFont;
    if (UXLabel* label = button->titleLabel()) label->setFont(font);
}

// Moves each segment to one point after its left neighbour and keeps the widths; the first one
// stays put. Widths 50, 70 and 60 starting at 0 give origins 0, 51 and 122. It must run left to
// right, since each step reads the frame just moved.
void VXSegmentedControl::align() {
    for (size_t i = 1; i < _mButtonSegments.size(); ++i) {
        GFRect prev = _mButtonSegments[i - 1]->frame();
        GFRect f = _mButtonSegments[i]->frame();
        f.origin.x = prev.origin.x + prev.size.width + 1;
        f.origin.y = _mButtonSegments[i]->bounds().origin.y;
        _mButtonSegments[i]->setFrame(f);
    }
}

void VXSegmentedControl::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object,
                                                     const OBDictionary& change, void* context) {
    UXButton* button = dynamic_cast<UXButton*>(object);
    // A notification with another context, key path or kind of object is not this class's own and
    // is passed up.
    if (context != this || keyPath != "highlighted" || !button) {
        obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"),
                          keyPath, object, change, context);
        return;
    }
    const bool on = button->isHighlighted();
    button->titleLabel()->setHighlighted(on);
    button->titleLabel()->setShadowOffset(on ? GFSize{0, 0} : GFSize{0, 1});
}

// --- Taps -------------------------------------------------------------------------------------------------

void VXSegmentedControl::tappedSegment(UXButton* button) {
    int64_t index = -1;
    for (size_t i = 0; i < _mButtonSegments.size(); ++i)
        if (_mButtonSegments[i].get() == button) index = int64_t(i);
    if (index < 0) return;  // not one of ours
    // Recorded before any action is sent, so a target can ask which segment was pressed even in
    // momentary mode, where the selection ends up empty.
    _mLastPressedSegmentIndex = index;
    const uint64_t tapped = uint64_t(index);
    Ref<OBIndexSet> next = OBIndexSet::make();
    if (momentary) {
        // nothing stays selected
    } else if (_mAllowsMultipleSelection) {
        // Works on a copy: changing the stored set in place would make setSelectedSegmentIndices
        // see an equal set and skip the buttons.
        next = _mSelectedSegmentIndices->copy();
        if (next->containsIndex(tapped)) next->removeIndex(tapped);
        else next->addIndex(tapped);
        // The last selected segment cannot be switched off unless an empty selection is allowed:
        // {1} with a tap on 1 becomes {} and then {1} again.
        if (next->count() == 0 && !_mAllowsEmptySelection) next->addIndex(tapped);
    } else if (!(_mAllowsEmptySelection && _mSelectedSegmentIndices->containsIndex(tapped))) {
        // Single mode replaces the old selection with the tapped segment. If empty selections are
        // allowed and the segment was already selected, this step is skipped and the empty set
        // turns it off.
        next->addIndex(tapped);
    }
    setSelectedSegmentIndices(next.get());
    // Both events go out once the selection is stored, even if it did not change, and a target
    // registered for both is called twice. With the default TouchDown, TouchUpInside targets hear
    // of the tap as soon as the finger lands.
    sendActionsOfEvent(UXControlEventValueChanged);
    sendActionsOfEvent(UXControlEventTouchUpInside);
    updateAppearance();
}

// Finds the actions by name and sends each with the control as its argument. An action its target
// cannot handle is reported and skipped, so the remaining ones still go out.
void VXSegmentedControl::sendActionsOfEvent(uint64_t event) {
    for (const Ref<OBObject>& target : allTargets()) {
        for (const std::string& name : actionsForTarget_forControlEvent(target.get(), event)) {
            OBSel action = obSel(name);
            if (!obRespondsToSelector(target.get(), action)) {
                OB_REPORT("-[VXSegmentedControl tappedSegment:]", "%s does not respond to selector %s",
                          target->description().c_str(), name.c_str());
                continue;
            }
            obSend<void>(target.get(), action, static_cast<OBObject*>(this));
        }
    }
}

// The strings matter as much as the methods: makeButton sends "buttonClass" and hands out
// "tappedSegment:" by name, so a changed string breaks those calls while the C++ still compiles.
void VXSegmentedControl::obRegister(OBRegistry& r) {
    r.def<VXSegmentedControl, UXControl>("VXSegmentedControl")
        .classMethod("defaultHeightForStyle:", &VXSegmentedControl::defaultHeightForStyle)
        .classMethod("buttonClass", &VXSegmentedControl::buttonClass)
        .ivar("_mButtonSegments", &VXSegmentedControl::_mButtonSegments)
        .ivar("_mBackgroundImage", &VXSegmentedControl::_mBackgroundImage)
        .ivar("_mBackgroundImageSelected", &VXSegmentedControl::_mBackgroundImageSelected)
        .ivar("_mDividerImage", &VXSegmentedControl::_mDividerImage)
        .ivar("_mTextSelectedColor", &VXSegmentedControl::_mTextSelectedColor)
        .ivar("_mTextNormalColor", &VXSegmentedControl::_mTextNormalColor)
        .ivar("_mSelectedSegmentIndices", &VXSegmentedControl::_mSelectedSegmentIndices)
        .ivar("_mLastPressedSegmentIndex", &VXSegmentedControl::_mLastPressedSegmentIndex)
        .ivar("_mAllowsMultipleSelection", &VXSegmentedControl::_mAllowsMultipleSelection)
        .ivar("_mAllowsEmptySelection", &VXSegmentedControl::_mAllowsEmptySelection)
        .ivar("_mControlEvents", &VXSegmentedControl::_mControlEvents)
        .ivar("_segmentedControlStyle", &VXSegmentedControl::_segmentedControlStyle)
        .ivar("momentary", &VXSegmentedControl::momentary)
        .ivar("_startingFont", &VXSegmentedControl::_startingFont)
        .exposed("numberOfSegments", &VXSegmentedControl::numberOfSegments)
        .exposed("insertSegmentWithTitle:atIndex:animated:", &VXSegmentedControl::insertSegmentWithTitle_atIndex_animated)
        .exposed("insertSegmentWithImage:atIndex:animated:", &VXSegmentedControl::insertSegmentWithImage_atIndex_animated)
        .exposed("removeSegmentAtIndex:animated:", &VXSegmentedControl::removeSegmentAtIndex_animated)
        .exposed("removeAllSegments", &VXSegmentedControl::removeAllSegments)
        .exposed("setTitle:forSegmentAtIndex:", &VXSegmentedControl::setTitle_forSegmentAtIndex)
        .exposed("titleForSegmentAtIndex:", &VXSegmentedControl::titleForSegmentAtIndex)
        .exposed("setImage:forSegmentAtIndex:", &VXSegmentedControl::setImage_forSegmentAtIndex)
        .exposed("imageForSegmentAtIndex:", &VXSegmentedControl::imageForSegmentAtIndex)
        .exposed("setImage:forState:forSegmentAtIndex:", &VXSegmentedControl::setImage_forState_forSegmentAtIndex)
        .exposed("setTitleColor:forState:forSegmentAtIndex:", &VXSegmentedControl::setTitleColor_forState_forSegmentAtIndex)
        .exposed("setTitleShadowColor:forState:forSegmentAtIndex:",
                 &VXSegmentedControl::setTitleShadowColor_forState_forSegmentAtIndex)
        .exposed("setTitleFont:forSegmentAtIndex:", &VXSegmentedControl::setTitleFont_forSegmentAtIndex)
        .exposed("setTitleFont:forState:forSegmentAtIndex:", &VXSegmentedControl::setTitleFont_forState_forSegmentAtIndex)
        .exposed("titleLabelForSegmentAtIndex:", &VXSegmentedControl::titleLabelForSegmentAtIndex)
        .exposed("setTag:forSegmentAtIndex:", &VXSegmentedControl::setTag_forSegmentAtIndex)
        .exposed("tagForSegmentAtIndex:", &VXSegmentedControl::tagForSegmentAtIndex)
        .exposed("setWidth:forSegmentAtIndex:", &VXSegmentedControl::setWidth_forSegmentAtIndex)
        .exposed("widthForSegmentAtIndex:", &VXSegmentedControl::widthForSegmentAtIndex)
        .exposed("setContentOffset:forSegmentAtIndex:", &VXSegmentedControl::setContentOffset_forSegmentAtIndex)
        .exposed("contentOffsetForSegmentAtIndex:", &VXSegmentedControl::contentOffsetForSegmentAtIndex)
        .exposed("setEnabled:forSegmentAtIndex:", &VXSegmentedControl::setEnabled_forSegmentAtIndex)
        .exposed("isEnabledForSegmentAtIndex:", &VXSegmentedControl::isEnabledForSegmentAtIndex)
        .exposed("segmentIndexForSegmentWithTag:", &VXSegmentedControl::segmentIndexForSegmentWithTag)
        .exposed("selectedSegmentIndices", &VXSegmentedControl::selectedSegmentIndices)
        .exposed("setSelectedSegmentIndices:", &VXSegmentedControl::setSelectedSegmentIndices)
        .property("selectedSegmentIndex", &VXSegmentedControl::selectedSegmentIndex,
                  &VXSegmentedControl::setSelectedSegmentIndex)
        .exposed("lastPressedSegmentIndex", &VXSegmentedControl::lastPressedSegmentIndex)
        .property("allowsMultipleSelection", &VXSegmentedControl::allowsMultipleSelection,
                  &VXSegmentedControl::setAllowsMultipleSelection)
        .property("allowsEmptySelection", &VXSegmentedControl::allowsEmptySelection,
                  &VXSegmentedControl::setAllowsEmptySelection)
        .exposed("isMomentary", &VXSegmentedControl::isMomentary)
        .exposed("setMomentary:", &VXSegmentedControl::setMomentary)
        .exposed("setBackgroundImage:forState:", &VXSegmentedControl::setBackgroundImage_forState)
        .property("dividerImage", &VXSegmentedControl::dividerImage, &VXSegmentedControl::setDividerImage)
        .exposed("setAdjustsImageWhenHighlighted:", &VXSegmentedControl::setAdjustsImageWhenHighlighted)
        .property("textSelectedColor", &VXSegmentedControl::textSelectedColor, &VXSegmentedControl::setTextSelectedColor)
        .property("textNormalColor", &VXSegmentedControl::textNormalColor, &VXSegmentedControl::setTextNormalColor)
        .property("segmentedControlStyle", &VXSegmentedControl::segmentedControlStyle,
                  &VXSegmentedControl::setSegmentedControlStyle)
        .property("startingFont", &VXSegmentedControl::startingFont, &VXSegmentedControl::setStartingFont)
        .exposed("updateAppearance", &VXSegmentedControl::updateAppearance)
        .exposed("updateFontForButton:forced:", &VXSegmentedControl::updateFontForButton_forced)
        .exposed("controllerImageForState:", &VXSegmentedControl::controllerImageForState)
        .exposed("align", &VXSegmentedControl::align)
        .exposed("tappedSegment:", &VXSegmentedControl::tappedSegment)
        .dispatched("layoutSubviews", &VXSegmentedControl::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &VXSegmentedControl::impl_sizeThatFits)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &VXSegmentedControl::impl_observeValueForKeyPath);
}
