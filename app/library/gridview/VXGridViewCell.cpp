/*
 * Draws one cell of the grid: an image with an optional title, and over them a highlight, spinner,
 * number badge, selection check and close box. The parts are built on first use by their getters,
 * mostly inside the content view, and the state setters mostly record a flag, add or drop a part
 * and ask for layout. The layout pass then places the parts around the rectangle the scaled image
 * occupies. Methods that may be overridden are sent by selector and reach their impl_ twins
 * through the table in obRegister. prepareForReuse strips a cell for the pool and also runs during
 * initialisation.
 */
#include "app/library/gridview/VXGridViewCell.h"

#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewImages.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/VXDynamicCast.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

OB_REGISTERS(VXGridViewCell);

namespace {
// Halves away from zero, as the cell rounds its placements.
GFFloat R(GFFloat v) { return std::round(v); }

// One jiggle cycle takes a quarter of a second, so a cell swings four times a second.
constexpr GFFloat kJitterDuration = 0.25;
constexpr double kJitterAngle = 0.02094395;  // 1.2 degrees
// The layer keeps the running animations under these two keys, and setJiggling looks them up to
// learn whether the cell is already jiggling. No separate flag exists.
constexpr const char* kJitterPosition = "JitterPosition";
constexpr const char* kJitterTransform = "JitterTransform";

// A multiple of 0.05 s between 0.05 and 10, so the cells of a grid jiggle out of step.
double jitterBeginTime() {
    // A draw of 7 gives 8 * 0.2 = 1.6, rounded up to 2, hence 0.1 s. The product is cut to float
    // before rounding up: 5 * 0.2f is then exactly 1, while in double precision it lies just above
    // 1 and would round up to 2.
    return std::ceil(float(float(random() % 1000 + 1) * 0.2f)) * 0.05;
}

OBArray repeated(double value, int count) {
    OBArray a;
    for (int i = 0; i < count; ++i) a.push_back(OBValue(value));
    return a;
}

// Additive makes the key values offsets from where the layer really is, so the same small numbers
// suit a cell at any place in the grid.
void runForever(UXKeyframeAnimation* a) {
    a->setDuration(kJitterDuration);
    a->setAdditive(true);
    a->setRepeatCount(FLT_MAX);
    a->setBeginTime(jitterBeginTime());
}
}  // namespace

VXGridViewCell::VXGridViewCell() = default;

// The observation exists only once loadImageView has run, hence the test. It is ended here so that
// it does not outlive the cell.
VXGridViewCell::~VXGridViewCell() {
    if (_imageObservation) _imageObservation->invalidate();
}

// --- Geometry ---------------------------------------------------------------------------------------------

GFSize VXGridViewCell::scaledImageSizeForBounds_image(GFRect bounds, UXImage* image) {
    // Fits the image inside the bounds with its proportions kept, so one side fills the bounds and
    // the other shrinks. In 75 x 75 a 200 x 100 image has ri = 2 and rb = 1, and the height
    // becomes 75 * 0.5 = 37.5, rounded to 38. A small image is scaled up in the same way.
    GFSize s = bounds.size;
    if (!image) return s;
    const GFSize is = image->size();
    // Without this test an empty image or empty bounds would lead to a division by zero. Such
    // input gets the bounds size back unscaled, as does a null image.
    if (is.width <= 0 || is.height <= 0 || s.width <= 0 || s.height <= 0) return s;
    const GFFloat ri = is.width / is.height, rb = s.width / s.height;
    if (ri > rb) s.height = std::round(float(s.height * (rb / ri)));
    else if (ri < rb) s.width = std::round(float(s.width * (ri / rb)));
    return s;
}

// Gravity 0 sets the image on the bottom edge, 1 centres it and any other value gives an empty
// rectangle. A 75 x 38 image in a 75 x 75 cell starts at y = 37 with gravity 0 and at ceil(18.5) =
// 19 with gravity 1. Only the size of the bounds is used; the result is relative to a zero origin.
GFRect VXGridViewCell::imageRectForBounds_image_gravity(GFRect bounds, UXImage* image, int32_t gravity) {
    const GFSize s = scaledImageSizeForBounds_image(bounds, image);
    const GFFloat x = std::ceil((bounds.size.width - s.width) * 0.5);
    if (gravity == 0) return {{x, bounds.size.height - s.height}, s};
    if (gravity == 1) return {{x, std::ceil((bounds.size.height - s.height) * 0.5)}, s};
    return GFRectZero;
}

GFSize VXGridViewCell::scaledImageSizeForBounds(GFRect bounds) {
    return scaledImageSizeForBounds_image(bounds, imageView()->image().get());
}

// Sends the selector instead of calling the impl_ method directly, so C++ callers also reach an
// override. The four wrappers for the other rectangles work the same way.
GFRect VXGridViewCell::imageRectForBounds(GFRect bounds) {
    return obSend<GFRect>(this, OB_SEL("imageRectForBounds:"), bounds);
}
GFRect VXGridViewCell::impl_imageRectForBounds(GFRect bounds) {
    return imageRectForBounds_image_gravity(bounds, imageView()->image().get(), _imageGravity);
}
GFRect VXGridViewCell::shadowRectForBounds(GFRect bounds) {
    return obSend<GFRect>(this, OB_SEL("shadowRectForBounds:"), bounds);
}
GFRect VXGridViewCell::contentRectForBounds(GFRect bounds) {
    return obSend<GFRect>(this, OB_SEL("contentRectForBounds:"), bounds);
}
GFRect VXGridViewCell::titleRectForBounds(GFRect bounds) {
    return obSend<GFRect>(this, OB_SEL("titleRectForBounds:"), bounds);
}
// One line of text, 5 points below the content rectangle and as wide as the cell. Asking for it
// creates the label, since the height comes from the label's font; layout therefore asks only when
// a label with text exists.
GFRect VXGridViewCell::impl_titleRectForBounds(GFRect bounds) {
    const GFRect c = contentRectForBounds(bounds);
    return {{0, GFRectGetMaxY(c) + 5}, {bounds.size.width, std::ceil(textLabel()->font()->leading())}};
}
GFRect VXGridViewCell::selectionFrame() { return obSend<GFRect>(this, OB_SEL("selectionFrame")); }

// --- Life -----------------------------------------------------------------------------------------------------

void VXGridViewCell::impl_initWithFrame(GFRect frame) {
    // The order matters: prepareForReuse hides the cell, so a new one must be shown again
    // afterwards.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    prepareForReuse();
    setHidden(false);
}

void VXGridViewCell::prepareForReuse() { obSend<void>(this, OB_SEL("prepareForReuse")); }

// Besides resetting state this removes the optional views themselves. The explicit removals at the
// end are needed because setSelected and setEditing return early when nothing changes, yet a
// getter may have created the check or the close box meanwhile.
void VXGridViewCell::impl_prepareForReuse() {
    setHidden(true);
    _showSelectionView = false;
    if (_imageView) _imageView->setImage(nullptr);
    if (_textLabel) _textLabel->setText({});
    setHighlighted(false);
    setWorking(false);
    setEditing(false);
    if (!GFAffineTransformIsIdentity(transform())) setTransform(GFAffineTransformIdentity);
    setBadgeLabelNumber(std::nullopt);
    setSelected(false);
    _removeSelectedBadgeView();
    _removeHighlightView();
    _removeCloseBox();
}

void VXGridViewCell::impl_setHidden(bool hidden) {
    // While the flag is set, both hiding and showing are ignored, including the hiding done by
    // prepareForReuse.
    if (_ignoreChangesToHidden) return;
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setHidden:"), hidden);
}

// --- Parts -------------------------------------------------------------------------------------------------------

UXView* VXGridViewCell::contentView() {
    if (!_contentView) {
        _contentView = UXView::make(bounds());
        _contentView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        addSubview(_contentView.get());
    }
    return _contentView.get();
}

// Gravity 1 shows the image centred without scaling it; otherwise it is fitted to the frame that
// layout computes.
void VXGridViewCell::loadImageView() {
    _imageView = UXImageView::make(GFRectZero);
    _imageView->setContentMode(_imageGravity == 1 ? UXViewContentModeCenter : UXViewContentModeScaleAspectFit);
    _imageView->setClipsToBounds(false);
    _imageView->setOpaque(true);
    // Goes to the bottom of the content view, because the label or a badge may have been created
    // earlier and must stay above the image.
    contentView()->insertSubview_atIndex(_imageView.get(), 0);
    // The cell owns the observation and the observation owns this block, so a strong reference to
    // the cell here would be a cycle and neither would be freed.
    Weak<VXGridViewCell> weak(this);
    // A new image can have other proportions, which moves the image rectangle and the parts placed
    // around it, so each change asks for layout. The initial option also reports the value present
    // at registration.
    _imageObservation = obObserve(_imageView.get(), "image", OBKeyValueObservingOptionInitial | OBKeyValueObservingOptionNew,
                                  [weak](OBObject*, const OBDictionary&) {
                                      if (Ref<VXGridViewCell> cell = weak.lock()) cell->setNeedsLayout();
                                  });
}

UXImageView* VXGridViewCell::imageView() {
    if (!_imageView) loadImageView();
    return _imageView.get();
}

UXLabel* VXGridViewCell::textLabel() {
    if (!_textLabel) {
        _textLabel = UXLabel::make();
        _textLabel->setContentMode(UXViewContentModeScaleAspectFill);
        _textLabel->setClipsToBounds(true);
        _textLabel->setFont(UXFont::systemFontOfSize(11));
        _textLabel->setBackgroundColor(UXColor::clearColor());
        _textLabel->setTextAlignment(UXTextAlignmentCenter);
        // Picks up a title that was set before the label existed; setTitle only writes to a label
        // that is already there.
        _textLabel->setText(_title.value_or(""));
        contentView()->addSubview(_textLabel.get());
    }
    return _textLabel.get();
}

// Builds the dark cover once and then returns the same view until _removeHighlightView drops it.
// With the mask option and an image present, the cover is a 30 % black version of the image's own
// shape; in other cases it is a plain rectangle over selectionFrame. The masked form gets its
// final frame in layoutSubviews.
UXView* VXGridViewCell::highlightView() {
    if (_highlightView) return _highlightView.get();
    Ref<UXColor> darkening = UXColor::colorWithWhite_alpha(0, 0.3);
    UXImage* image = _imageView ? _imageView->image().get() : nullptr;
    if (_useMaskForHighlightView && image) {
        Ref<UXImageView> mask = UXImageView::makeWithImage(image->imageMaskWithColor(darkening.get()));
        if (_imageGravity == 1) mask->setContentMode(_imageView->contentMode());
        _highlightView = mask;
    } else {
        _highlightView = UXView::make(selectionFrame());
        _highlightView->setOpaque(false);
        _highlightView->setBackgroundColor(darkening);
    }
    contentView()->addSubview(_highlightView.get());
    // The cover was just added on top, so the badge is raised again to keep it from being dimmed.
    if (_badgeView) contentView()->bringSubviewToFront(_badgeView.get());
    return _highlightView.get();
}

UXActivityIndicatorView* VXGridViewCell::workingView() {
    if (!_workingView) {
        _workingView = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhite);
        _workingView->setHidesWhenStopped(true);
        contentView()->addSubview(_workingView.get());
    }
    return _workingView.get();
}

UXImageView* VXGridViewCell::badgeView() {
    if (!_badgeView) {
        Ref<UXImage> badge = vxGridViewImage("TVBadge.png");
        _badgeView = UXImageView::makeWithImage(badge ? badge->stretchableImageWithLeftCapWidth_topCapHeight(15, 0) : nullptr);
        // A fixed frame gives the badge a size even when its picture cannot be loaded; the label
        // and layoutBadge both work from that size.
        _badgeView->setFrame({{0, 0}, {31, 31}});
        contentView()->addSubview(_badgeView.get());
    }
    return _badgeView.get();
}

// Creates the badge too if needed, since the label lives inside it. A long number may shrink to
// 0.47 of 17 points, about 8 points, before it is cut.
UXLabel* VXGridViewCell::badgeLabel() {
    if (!_badgeLabel) {
        _badgeLabel = UXLabel::make(badgeView()->bounds());
        _badgeLabel->setTextAlignment(UXTextAlignmentCenter);
        _badgeLabel->setFont(UXFont::boldSystemFontOfSize(17));
        _badgeLabel->setTextColor(UXColor::whiteColor());
        _badgeLabel->setBackgroundColor(UXColor::clearColor());
        _badgeLabel->setAdjustsFontSizeToFitWidth(true);
        _badgeLabel->setMinimumScaleFactor(0.47);
        badgeView()->addSubview(_badgeLabel.get());
    }
    return _badgeLabel.get();
}

// Unlike the other getters this one does not add its view to the content view; layoutSelection
// does that once it knows the frame.
UXView* VXGridViewCell::selectedWhitewashView() {
    if (!_selectedWhitewashView) {
        _selectedWhitewashView = UXView::make(GFRectZero);
        _selectedWhitewashView->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.5));
        _selectedWhitewashView->setOpaque(false);
    }
    return _selectedWhitewashView.get();
}

UXImageView* VXGridViewCell::selectedBadgeView() {
    if (!_selectedBadgeView) {
        _selectedBadgeView = UXImageView::makeWithImage(vxGridViewImage("blue_circle_checkmark"));
        _selectedBadgeView->setFrame({{0, 0}, {29, 29}});
        contentView()->addSubview(_selectedBadgeView.get());
    }
    return _selectedBadgeView.get();
}

UXButton* VXGridViewCell::closeBox() {
    if (!_closeBox) {
        _closeBox = UXButton::buttonWithType(UXButtonTypeCustom);
        _closeBox->setImage_forState(vxGridViewImage("closebox.png"), UXControlStateNormal);
        _closeBox->sizeToFit();
        // Starts invisible so that setShowCloseBox has something to fade in from.
        _closeBox->setAlpha(0);
        _closeBox->addTarget_action_forControlEvents(this, OB_SEL("deleteConfirmationControlWasClicked:"),
                                                     UXControlEventTouchUpInside);
        contentView()->addSubview(_closeBox.get());
    }
    return _closeBox.get();
}

// These setters only swap the held reference. Taking the old view out of the content view and
// putting the new one in is left to the caller.
void VXGridViewCell::setImageView(Ref<UXImageView> view) { _imageView = std::move(view); }
void VXGridViewCell::setTextLabel(Ref<UXLabel> label) { _textLabel = std::move(label); }
void VXGridViewCell::setBadgeView(Ref<UXImageView> view) { _badgeView = std::move(view); }
void VXGridViewCell::setBadgeLabel(Ref<UXLabel> label) { _badgeLabel = std::move(label); }
void VXGridViewCell::setSelectedWhitewashView(Ref<UXView> view) { _selectedWhitewashView = std::move(view); }
void VXGridViewCell::setSelectedBadgeView(Ref<UXImageView> view) { _selectedBadgeView = std::move(view); }

// The reference is dropped along with the view because the getters test it: the next layout of a
// selected cell then builds both parts afresh.
void VXGridViewCell::_removeSelectedBadgeView() {
    if (_selectedBadgeView) _selectedBadgeView->removeFromSuperview();
    _selectedBadgeView = nullptr;
    if (_selectedWhitewashView) _selectedWhitewashView->removeFromSuperview();
    _selectedWhitewashView = nullptr;
}
void VXGridViewCell::_removeHighlightView() {
    if (_highlightView) _highlightView->removeFromSuperview();
    _highlightView = nullptr;
}
void VXGridViewCell::_removeWorkingView() {
    if (_workingView) _workingView->removeFromSuperview();
    _workingView = nullptr;
}
void VXGridViewCell::_removeCloseBox() {
    if (_closeBox) _closeBox->removeFromSuperview();
    _closeBox = nullptr;
}

// --- State --------------------------------------------------------------------------------------------------------

void VXGridViewCell::setTitle(std::optional<std::string> title) {
    if (title == _title) return;
    _title = std::move(title);
    if (_textLabel) _textLabel->setText(_title.value_or(""));
}

// There is no early return for an unchanged value, so a repeated call with true can still create
// the cover if _showSelectionView was switched on in between. Without that flag only the image
// view's own highlighted state changes.
void VXGridViewCell::setHighlighted(bool on) {
    _highlighted = on;
    if (_imageView) _imageView->setHighlighted(on);
    if (!on) _removeHighlightView();
    else if (_showSelectionView) highlightView()->setHidden(false);
    setNeedsLayout();
}

void VXGridViewCell::setUseMaskForHighlightView(bool on) {
    if (on == _useMaskForHighlightView) return;
    _useMaskForHighlightView = on;
    // The existing cover has the wrong form for the new setting; dropping it lets highlightView
    // build the right one when next asked.
    _removeHighlightView();
}

void VXGridViewCell::setWorking(bool on) {
    _working = on;
    if (on) workingView()->startAnimating();
    else if (_workingView) {
        _workingView->stopAnimating();
        _removeWorkingView();
    }
    setNeedsLayout();
}

// No number and zero both lead to no text, which hides the badge. Any other number goes through
// the localised format, so 12 shows as "12" with the fallback format.
void VXGridViewCell::setBadgeLabelNumber(std::optional<int64_t> number) {
    std::optional<std::string> text;
    if (number && *number != 0) {
        const std::string format = OBBundle::localizedStringForClass(obClassOf<VXGridViewCell>(), "UnwatchedNumber", "%@");
        text = obStringWithFormat(format, OBValue(*number));
    }
    setBadgeText(std::move(text));
}

// Views are created only for non-empty text. Clearing merely hides what already exists, so
// resetting a cell that never had a badge does not build one.
void VXGridViewCell::setBadgeText(std::optional<std::string> text) {
    const bool has = text && !text->empty();
    if (has) {
        badgeLabel()->setText(*text);
        badgeView();
        setNeedsLayout();
    }
    if (_badgeView) _badgeView->setHidden(!has);
    if (_badgeLabel) _badgeLabel->setHidden(!has);
}

// Selecting adds no view here: the requested layout creates and places the check and whitewash in
// layoutSelection. Deselecting removes them at once and clears the highlight.
void VXGridViewCell::setSelected(bool on) {
    if (on == _isSelected) return;
    _isSelected = on;
    if (!on) {
        if (_highlighted) setHighlighted(false);
        _removeSelectedBadgeView();
    }
    setNeedsLayout();
}

void VXGridViewCell::setEditing(bool on) {
    // A grabbed cell refuses to enter editing but may leave it.
    if (on == _isEditing || (_isGrabbed && on)) return;
    _isEditing = on;
    // Leaving editing while grabbed keeps the close box of a deletable cell, because the grabbed
    // state counts here as well.
    setShowCloseBox(_canDelete && (on || _isGrabbed));
    if (on) setHighlighted(false);
    setJiggling(on && _jiggleWhenEditing);
    setNeedsLayout();
}

void VXGridViewCell::setCanDelete(bool on) {
    if (on == _canDelete) return;
    _canDelete = on;
    if (_isEditing) setShowCloseBox(on);
}

void VXGridViewCell::setShowCloseBox(bool show) {
    // closeBox() would create a button just to fade it out, so hiding stops here when there is
    // none.
    if (!show && !_closeBox) return;
    UXButton* box = closeBox();
    UXView::beginAnimations_context("fadeInCloseBox", nullptr);
    UXView::setAnimationDuration(0.2);
    box->setAlpha(show ? 1 : 0);
    UXView::commitAnimations();
}

void VXGridViewCell::setGrabbed(bool grabbed) { obSend<void>(this, OB_SEL("setGrabbed:"), grabbed); }

// Enlarges the cell to 1.25 times its size while it is held, so 75 points show as 93.75. Only the
// two scale entries of the transform change and its translation survives. The highlight is made
// transparent, not removed, so that it returns on release.
void VXGridViewCell::impl_setGrabbed(bool grabbed) {
    if (grabbed == _isGrabbed) return;
    _isGrabbed = grabbed;
    if (_highlightView) _highlightView->setAlpha(grabbed ? 0 : 1);
    setAlpha(1);
    GFAffineTransform t = transform();
    t.a = t.d = grabbed ? 1.25 : 1;
    setTransform(t);
}

// Setting a frame on a transformed view derives the bounds through the transform: a 75 x 75 frame
// under a scale of 1.25 would give bounds of 60 x 60. The transform is therefore taken off, the
// frame set and the transform put back. A grabbed cell keeps its transform throughout.
void VXGridViewCell::impl_setFrame(GFRect frame) {
    const GFAffineTransform kept = transform();
    // Most frames go to untransformed cells: no transform to take off and put back.
    const bool plain = GFAffineTransformIsIdentity(kept);
    if (!_isGrabbed && !plain) setTransform(GFAffineTransformIdentity);
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    if (!_isGrabbed) {
        // Read after the new frame is in place and before the transform returns. setJiggling puts
        // the layer back here when the jiggle stops. A frame set during a grab does not update it.
        _unjitterPoint = layer()->position();
        if (!plain) setTransform(kept);
    }
}

void VXGridViewCell::setJiggleWhenEditing(bool on) {
    if (on == _jiggleWhenEditing) return;
    _jiggleWhenEditing = on;
    setJiggling(on && _isEditing);
}

// Can be called repeatedly: a running animation is left alone, since adding it again would restart
// it with new random values.
void VXGridViewCell::setJiggling(bool on) {
    UXLayer* l = layer();
    const bool hasPosition = l->animationForKey(kJitterPosition) != nullptr;
    const bool hasTransform = l->animationForKey(kJitterTransform) != nullptr;
    if (on) {
        if (!hasPosition) l->addAnimation_forKey(_jitterPositionAnimation().get(), kJitterPosition);
        if (!hasTransform) l->addAnimation_forKey(_jitterTransformAnimation().get(), kJitterTransform);
    } else if (hasPosition || hasTransform) {
        l->removeAnimationForKey(kJitterPosition);
        l->removeAnimationForKey(kJitterTransform);
        l->setPosition(_unjitterPoint);
    }
}

Ref<UXKeyframeAnimation> VXGridViewCell::_jitterPositionAnimation() {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("position");
    // The value before rounding runs from -0.25 to just below 0.25, and floor turns it into -1 or
    // 0: a draw of 499 gives -1, a draw of 500 gives 0. Each corner is thus shifted by at most one
    // point left and up.
    auto wobble = [] { return GFFloat(std::floor(float(random() % 1000) / 2000.0f - 0.25f)); };
    GFPoint p[4];
    for (GFPoint& q : p) q = {wobble(), wobble()};
    // The first point is repeated at the end so that the endless loop closes without a jump. The
    // turn below begins and ends at the same angle for the same reason.
    a->setValues({obBox(p[0]), obBox(p[1]), obBox(p[2]), obBox(p[3]), obBox(p[0])});
    a->setKeyTimes(repeated(0.05, 5));
    runForever(a.get());
    return a;
}

Ref<UXKeyframeAnimation> VXGridViewCell::_jitterTransformAnimation() {
    // A turn about z, as the rotating value function gives it.
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath("transform.rotation.z");
    a->setValues({OBValue(-kJitterAngle), OBValue(kJitterAngle), OBValue(-kJitterAngle)});
    a->setKeyTimes(repeated(0.05, 3));
    runForever(a.get());
    return a;
}

// --- Layout and touches ----------------------------------------------------------------------------------------------

void VXGridViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    if (_textLabel && !_textLabel->text().empty()) _textLabel->setFrame(titleRectForBounds(b));
    // The image rectangle is worked out once and handed to the badge, selection and spinner, so
    // they follow the visible image and not the cell's edges.
    const GFRect img = imageRectForBounds(b);
    // Uses the getter, so the first layout creates the image view if nobody has asked for it yet.
    imageView()->setFrame(img);
    const GFRect c = contentRectForBounds(b);
    if (_highlightView && _showSelectionView) _highlightView->setFrame(selectionFrame());
    // The box is centred almost on the corner of the content rectangle, so a good part of it lies
    // outside. closeBoxContains exists for taps on that part.
    if (_closeBox && _canDelete && _isEditing) _closeBox->setCenter({c.origin.x + 1, c.origin.y + 1.5});
    layoutBadge(img);
    layoutSelection(img);
    layoutWorking(img);
}

// Hangs the badge over the image's upper right corner. For an image at (0, 37) sized 75 x 38 and a
// 31-point badge, x is 75 - 31 + 10 = 54 and y is 37 - 16 + 4 = 25, so it sticks out 10 points to
// the right and 12 above.
void VXGridViewCell::layoutBadge(GFRect img) {
    if (!_badgeView) return;
    const GFSize s = _badgeView->bounds().size;
    _badgeView->setFrame({{GFRectGetMaxX(img) - R(s.width) + 10, img.origin.y - R(s.height * 0.5) + 4}, s});
    if (_badgeLabel) {
        GFRect lb = _badgeView->bounds();
        if (UXScreen::mainScreen()->scale() <= 1) lb.origin.y -= 1;
        _badgeLabel->setFrame(lb);
    }
    contentView()->bringSubviewToFront(_badgeView.get());
}

void VXGridViewCell::layoutSelection(GFRect img) {
    if (!_isSelected) return;
    if (!_hidesWhitewash && _imageView) {
        selectedWhitewashView()->setFrame(_imageView->frame());
        // Added only when it is not there yet, as adding it again would lift it to the front on
        // each layout.
        if (_selectedWhitewashView->superview() != contentView()) contentView()->addSubview(_selectedWhitewashView.get());
    }
    UXImageView* check = selectedBadgeView();
    const GFSize s = check->bounds().size;
    // Sits inside the lower right corner, 3 points from the right and 2 from the bottom. With the
    // same 75 x 38 image at y = 37, the 29-point check lands at (43, 44).
    check->setFrame({{GFRectGetMaxX(img) - s.width - 3, GFRectGetMaxY(img) - s.height - 2}, s});
    contentView()->bringSubviewToFront(check);
}

void VXGridViewCell::layoutWorking(GFRect img) {
    if (!_working) {
        if (_workingView) _workingView->stopAnimating();
        return;
    }
    UXActivityIndicatorView* spinner = workingView();
    const GFSize s = spinner->bounds().size;
    // Centres the spinner on the image. Both halves are rounded separately to keep the origin on
    // whole points: a 20-point spinner on a 75-point image at x = 0 starts at 75 - 38 - 10 = 27.
    const GFPoint origin{GFRectGetMaxX(img) - R(img.size.width * 0.5) - R(s.width * 0.5),
                         GFRectGetMaxY(img) - R(img.size.height * 0.5) - R(s.height * 0.5)};
    spinner->setFrame({origin, s});
    spinner->startAnimating();
}

// The point comes in the cell's coordinates and is converted to the box's own, so the test also
// holds where the box reaches past the cell.
bool VXGridViewCell::closeBoxContains(GFPoint point) const {
    return _closeBox && GFRectContainsPoint(_closeBox->bounds(), convertPoint_toView(point, _closeBox.get()));
}

bool VXGridViewCell::impl_pointInside(GFPoint point, UXEvent* event) {
    // Claims the overhanging part of the close box for the cell; otherwise the grid's hit test
    // would pass the cell by and impl_hitTest would not get that far.
    return closeBoxContains(point) || obSendSuper<bool>(this, obClassOf<UXView>(), OB_SEL("pointInside:withEvent:"), point, event);
}

// The part of the close box beyond the content view is outside every bounds on its way down:
// a point on it goes to the box itself.
UXView* VXGridViewCell::impl_hitTest(GFPoint point, UXEvent* event) {
    // This path bypasses the checks the normal hit test makes on the way down, so they are
    // repeated here: a hidden cell, one with interaction off or a faded-out box does not take the
    // tap. If the box declines, the normal search follows.
    if (closeBoxContains(point) && !isHidden() && _closeBox->alpha() >= 0.01 && isUserInteractionEnabled()) {
        UXView* hit = _closeBox->hitTest_withEvent(convertPoint_toView(point, _closeBox.get()), event);
        if (hit) return hit;
    }
    return obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
}

void VXGridViewCell::deleteConfirmationControlWasClicked(OBObject*) {
    // The grid runs the deletion and its animation. A cell whose direct superview is not a grid
    // gets null here and the tap does nothing.
    if (VXGridView* grid = _gridView()) grid->animateDeletionOfCell(this);
}

VXGridView* VXGridViewCell::_gridView() const { return VXDynamicCast<VXGridView>(superview()); }

// Tells how far the direct subviews reach beyond the cell, as zero or negative insets. In a 75 x
// 75 cell, a subview that starts at y = -12 and ends at x = 85 gives a top of -12 and a right of
// 75 - 85 = -10.
GFEdgeInsets VXGridViewCell::snapshotEdgeInsets() const {
    const GFRect b = bounds();
    GFRect u = b;
    for (const Ref<UXView>& v : subviews()) u = GFRectUnion(u, v->frame());
    if (GFRectEqualToRect(u, b)) return GFEdgeInsetsZero;
    return {GFRectGetMinY(u) - GFRectGetMinY(b), GFRectGetMinX(u) - GFRectGetMinX(b), GFRectGetMaxY(b) - GFRectGetMaxY(u),
            GFRectGetMaxX(b) - GFRectGetMaxX(u)};
}

std::string VXGridViewCell::description() const {
    return obStringWithFormat("%@ Title:%@", OBValue(UXView::description()), _title ? OBValue(*_title) : OBValue());
}

void VXGridViewCell::obRegister(OBRegistry& r) {
    using C = VXGridViewCell;
    // The selector strings must match the OB_SEL spellings used above, down to the colons. The
    // close button's action and the obSend wrappers find their methods by these names, so a
    // mismatch would not show up as a C++ type error.
    r.def<C, UXView>("VXGridViewCell")
        .ivar("_contentView", &C::_contentView)
        .ivar("_imageView", &C::_imageView)
        .ivar("_textLabel", &C::_textLabel)
        .ivar("_title", &C::_title)
        .ivar("_highlightView", &C::_highlightView)
        .ivar("_workingView", &C::_workingView)
        .ivar("_closeBox", &C::_closeBox)
        .ivar("_badgeView", &C::_badgeView)
        .ivar("_badgeLabel", &C::_badgeLabel)
        .ivar("_selectedWhitewashView", &C::_selectedWhitewashView)
        .ivar("_selectedBadgeView", &C::_selectedBadgeView)
        .ivar("_useMaskForHighlightView", &C::_useMaskForHighlightView)
        .ivar("_highlighted", &C::_highlighted)
        .ivar("_working", &C::_working)
        .ivar("_showSelectionView", &C::_showSelectionView)
        .ivar("_unjitterPoint", &C::_unjitterPoint)
        .ivar("_imageGravity", &C::_imageGravity)
        .ivar("_reuseIdentifier", &C::_reuseIdentifier)
        .classMethod("scaledImageSizeForBounds:image:", &C::scaledImageSizeForBounds_image)
        .classMethod("imageRectForBounds:image:gravity:", &C::imageRectForBounds_image_gravity)
        .classMethod("_jitterPositionAnimation", &C::_jitterPositionAnimation)
        .classMethod("_jitterTransformAnimation", &C::_jitterTransformAnimation)
        .exposed("scaledImageSizeForBounds:", &C::scaledImageSizeForBounds)
        .dispatched("imageRectForBounds:", &C::impl_imageRectForBounds)
        .dispatched("shadowRectForBounds:", &C::impl_shadowRectForBounds)
        .dispatched("contentRectForBounds:", &C::impl_contentRectForBounds)
        .dispatched("titleRectForBounds:", &C::impl_titleRectForBounds)
        .dispatched("selectionFrame", &C::impl_selectionFrame)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("setHidden:", &C::impl_setHidden)
        .dispatched("setGrabbed:", &C::impl_setGrabbed)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .exposed("contentView", &C::contentView)
        .exposed("imageView", &C::imageView)
        .exposed("textLabel", &C::textLabel)
        .exposed("highlightView", &C::highlightView)
        .exposed("workingView", &C::workingView)
        .exposed("badgeView", &C::badgeView)
        .exposed("badgeLabel", &C::badgeLabel)
        .exposed("selectedWhitewashView", &C::selectedWhitewashView)
        .exposed("selectedBadgeView", &C::selectedBadgeView)
        .exposed("closeBox", &C::closeBox)
        .property("title", &C::title, &C::setTitle)
        .property("highlighted", &C::highlighted, &C::setHighlighted)
        .exposed("setUseMaskForHighlightView:", &C::setUseMaskForHighlightView)
        .property("isWorking", &C::isWorking)
        .exposed("setWorking:", &C::setWorking)
        .exposed("setBadgeLabelNumber:", &C::setBadgeLabelNumber)
        .exposed("setBadgeText:", &C::setBadgeText)
        .property("isSelected", &C::isSelected)
        .exposed("setSelected:", &C::setSelected)
        .exposed("setHidesWhitewash:", &C::setHidesWhitewash)
        .property("isEditing", &C::isEditing)
        .exposed("setEditing:", &C::setEditing)
        .property("canDelete", &C::canDelete, &C::setCanDelete)
        .exposed("setShowCloseBox:", &C::setShowCloseBox)
        .property("jiggleWhenEditing", &C::jiggleWhenEditing, &C::setJiggleWhenEditing)
        .exposed("setJiggling:", &C::setJiggling)
        .property("imageGravity", &C::imageGravity, &C::setImageGravity)
        .property("showSelectionView", &C::showSelectionView, &C::setShowSelectionView)
        .property("reuseIdentifier", &C::reuseIdentifier, &C::setReuseIdentifier)
        .property("ignoreChangesToHidden", &C::ignoreChangesToHidden, &C::setIgnoreChangesToHidden)
        .exposed("deleteConfirmationControlWasClicked:", &C::deleteConfirmationControlWasClicked)
        .exposed("_gridView", &C::_gridView)
        .exposed("gridView", &C::gridView)
        .exposed("snapshotEdgeInsets", &C::snapshotEdgeInsets)
        .dispatched("isAccessibilityElement", &C::isAccessibilityElement)
        .exposed("_removeSelectedBadgeView", &C::_removeSelectedBadgeView)
        .exposed("_removeHighlightView", &C::_removeHighlightView)
        .exposed("_removeWorkingView", &C::_removeWorkingView)
        .exposed("_removeCloseBox", &C::_removeCloseBox);
}
