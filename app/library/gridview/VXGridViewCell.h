/*
 * Declares the cell as a set of lazily held parts, a group of state flags and a chain of geometry
 * hooks. A part's Ref stays null until its getter builds it or a setter supplies one, so the
 * accessors named existing are the way to look without creating. By default the touch area follows
 * the content rectangle, which follows the image rectangle, so replacing the image hook moves them
 * all. The public hooks are sent as messages, and the impl_ methods are the bodies this class
 * answers with. prepareForReuse closes a round of use and leaves the cell hidden.
 */
#pragma once
// A cell of the grid view: an image with an optional title below it, that can
// look highlighted, selected, working, deletable (a close box), grabbed and
// jiggling. Every part is made on first use and placed by geometry hooks a
// subclass overrides. The view tag belongs to the grid view: index + 10000.

#include "platform/ui/UXView.h"

#include <optional>
#include <string>

class OBKeyValueObservation;
class UXActivityIndicatorView;
class UXButton;
class UXImage;
class UXImageView;
class UXKeyframeAnimation;
class UXLabel;
class VXGridView;

class VXGridViewCell : public UXView {
public:
    static Ref<VXGridViewCell> make(GFRect frame = GFRectZero) { return makeWithFrame<VXGridViewCell>(frame); }
    VXGridViewCell();
    ~VXGridViewCell() override;

    // --- Geometry hooks (dispatched, so subclasses move the parts) -------------------------------
    static GFSize scaledImageSizeForBounds_image(GFRect bounds, UXImage* image);
    // Gravity 0 puts the fitted image at the bottom of the bounds and 1 centres it; a value such
    // as 2 gives GFRectZero. Without an image the result is the whole bounds. A 200x100 image in a
    // 75x75 cell fits to 75x38, since 37.5 rounds up, and lands at y 37 for gravity 0 or at y 19
    // for gravity 1, where 18.5 rounds up too.
    static GFRect imageRectForBounds_image_gravity(GFRect bounds, UXImage* image, int32_t gravity);
    GFSize scaledImageSizeForBounds(GFRect bounds);
    GFRect imageRectForBounds(GFRect bounds);
    GFRect shadowRectForBounds(GFRect bounds);
    GFRect contentRectForBounds(GFRect bounds);
    GFRect titleRectForBounds(GFRect bounds);
    // Where a touch counts as on the cell.
    GFRect selectionFrame();

    // Dispatched: hides and clears the cell as the grid view pools it.
    void prepareForReuse();

    // --- Parts (made on first use) ----------------------------------------------------------------
    UXView* contentView();
    // The getters hand out plain pointers while the cell keeps the Ref. Don't hold one across
    // prepareForReuse: the highlight view, working view, close box, whitewash and selected badge
    // are dropped there, while the badge view stays, hidden.
    UXImageView* imageView();
    void setImageView(Ref<UXImageView> view);
    UXLabel* textLabel();
    void setTextLabel(Ref<UXLabel> label);
    UXView* highlightView();
    UXActivityIndicatorView* workingView();
    UXImageView* badgeView();
    void setBadgeView(Ref<UXImageView> view);
    UXLabel* badgeLabel();
    void setBadgeLabel(Ref<UXLabel> label);
    UXView* selectedWhitewashView();
    void setSelectedWhitewashView(Ref<UXView> view);
    UXImageView* selectedBadgeView();
    void setSelectedBadgeView(Ref<UXImageView> view);
    UXButton* closeBox();
    // The parts that exist, without making them.
    UXView* existingHighlightView() const noexcept { return _highlightView.get(); }
    UXActivityIndicatorView* existingWorkingView() const noexcept { return _workingView.get(); }
    UXButton* existingCloseBox() const noexcept { return _closeBox.get(); }
    UXImageView* existingBadgeView() const noexcept { return _badgeView.get(); }
    UXImageView* existingSelectedBadgeView() const noexcept { return _selectedBadgeView.get(); }
    UXView* existingWhitewashView() const noexcept { return _selectedWhitewashView.get(); }
    UXImageView* existingImageView() const noexcept { return _imageView.get(); }

    // --- State --------------------------------------------------------------------------------------
    const std::optional<std::string>& title() const noexcept { return _title; }
    void setTitle(std::optional<std::string> title);
    bool highlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool on);
    void setUseMaskForHighlightView(bool on);
    bool isWorking() const noexcept { return _working; }
    void setWorking(bool on);
    // Zero and no number both hide the badge view and its label instead of dropping them.
    void setBadgeLabelNumber(std::optional<int64_t> number);
    void setBadgeText(std::optional<std::string> text);
    bool isSelected() const noexcept { return _isSelected; }
    void setSelected(bool on);
    bool hidesWhitewash() const noexcept { return _hidesWhitewash; }
    void setHidesWhitewash(bool on) { _hidesWhitewash = on; }
    bool isEditing() const noexcept { return _isEditing; }
    // Turning this on is refused while the cell is grabbed, so isEditing can still be false after
    // the call. With canDelete and jiggleWhenEditing set, the close box fades in over 0.2 seconds
    // and the jitter runs until editing ends. Ending it leaves the box in place at alpha 0 and the
    // layer at its resting position.
    void setEditing(bool on);
    bool canDelete() const noexcept { return _canDelete; }
    void setCanDelete(bool on);
    void setShowCloseBox(bool show);
    bool isGrabbed() const noexcept { return _isGrabbed; }
    // Dispatched, so a cell that casts a shadow follows the lift.
    void setGrabbed(bool grabbed);
    bool jiggleWhenEditing() const noexcept { return _jiggleWhenEditing; }
    void setJiggleWhenEditing(bool on);
    void setJiggling(bool on);
    int32_t imageGravity() const noexcept { return _imageGravity; }
    // Stores the value and asks for no layout, so a cell that is already laid out keeps its image
    // frame until something else causes a pass.
    void setImageGravity(int32_t gravity) { _imageGravity = gravity; }
    bool showSelectionView() const noexcept { return _showSelectionView; }
    void setShowSelectionView(bool on) { _showSelectionView = on; }
    const std::optional<std::string>& reuseIdentifier() const noexcept { return _reuseIdentifier; }
    void setReuseIdentifier(std::optional<std::string> identifier) { _reuseIdentifier = std::move(identifier); }
    bool ignoreChangesToHidden() const noexcept { return _ignoreChangesToHidden; }
    // While set, setHidden is ignored both ways: a visible cell can't be hidden and a hidden one
    // can't be shown.
    void setIgnoreChangesToHidden(bool on) { _ignoreChangesToHidden = on; }
    GFPoint unjitterPoint() const noexcept { return _unjitterPoint; }

    // The close box's action: asks the grid view to delete the cell's item.
    void deleteConfirmationControlWasClicked(OBObject* sender);
    VXGridView* _gridView() const;
    VXGridView* gridView() const { return _gridView(); }
    // Zero or negative insets that widen the bounds over every part that sticks out.
    GFEdgeInsets snapshotEdgeInsets() const;
    bool isAccessibilityElement() const { return true; }
    std::string description() const override;

    // The layer carries the jiggle as two animations, under the keys JitterPosition and
    // JitterTransform; both have to be gone once editing ends.
    static Ref<UXKeyframeAnimation> _jitterPositionAnimation();
    static Ref<UXKeyframeAnimation> _jitterTransformAnimation();

    void _removeSelectedBadgeView();
    void _removeHighlightView();
    void _removeWorkingView();
    void _removeCloseBox();

    static void obRegister(OBRegistry&);

protected:
    // These bodies are not virtual. A subclass method of the same name takes effect only when
    // obRegister lists it as dispatched under the same selector, as VXGridViewCellDetail does for
    // titleRectForBounds:.
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    GFRect impl_imageRectForBounds(GFRect bounds);
    // The base answer is empty whatever the bounds, so a subclass with a shadow has to supply its
    // own rectangle.
    GFRect impl_shadowRectForBounds(GFRect) { return GFRectZero; }
    // Calls the dispatched hook and not impl_imageRectForBounds, so a subclass that moves the
    // image moves the content with it.
    GFRect impl_contentRectForBounds(GFRect bounds) { return imageRectForBounds(bounds); }
    GFRect impl_titleRectForBounds(GFRect bounds);
    // Follows the picture, not the whole cell: a 100x200 image in a 75x75 cell takes touches from
    // x 19 to 57 only.
    GFRect impl_selectionFrame() { return contentRectForBounds(bounds()); }

private:
    void impl_setFrame(GFRect frame);
    void impl_setHidden(bool hidden);
    void impl_setGrabbed(bool grabbed);
    bool impl_pointInside(GFPoint point, UXEvent* event);
    // The close box hangs over the cell's corner, so a point outside the bounds but on the box
    // must still find the button.
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    bool closeBoxContains(GFPoint point) const;
    void loadImageView();
    void layoutBadge(GFRect img);
    void layoutSelection(GFRect img);
    void layoutWorking(GFRect img);

    Ref<UXView> _contentView;
    Ref<UXImageView> _imageView;
    Ref<UXLabel> _textLabel;
    std::optional<std::string> _title;
    Ref<UXView> _highlightView;
    Ref<UXActivityIndicatorView> _workingView;
    Ref<UXButton> _closeBox;
    Ref<UXImageView> _badgeView;
    Ref<UXLabel> _badgeLabel;
    Ref<UXView> _selectedWhitewashView;
    Ref<UXImageView> _selectedBadgeView;
    bool _useMaskForHighlightView = false;
    bool _highlighted = false;
    bool _working = false;
    bool _showSelectionView = false;
    GFPoint _unjitterPoint{};
    int32_t _imageGravity = 0;
    bool _isGrabbed = false;
    bool _isEditing = false;
    bool _canDelete = false;
    bool _jiggleWhenEditing = false;
    bool _isSelected = false;
    bool _hidesWhitewash = false;
    bool _ignoreChangesToHidden = false;
    std::optional<std::string> _reuseIdentifier;
    Ref<OBKeyValueObservation> _imageObservation;
};
