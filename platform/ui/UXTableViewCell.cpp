/*
 * Builds and lays out one table row: a content view with image and labels, a separator, and the
 * controls and accessory that editing and selection call for. Most setters store a value and call
 * refreshLook, which adds or removes subviews and then requests a layout; impl_layoutSubviews
 * later divides the width among whatever is there. Initialising, selecting, highlighting, editing,
 * state transitions and reuse go out as runtime messages, so a subclass override runs in place of
 * the impl_ method registered at the end. Initialisation has to come first, since the setters and
 * the layout use the labels and separator it creates without checking for them.
 */
#include "platform/ui/UXTableViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCellLayoutManager.h"
#include "platform/ui/UXToolkitArt.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXTableViewCell);

namespace {
// Space between the image's right edge and the start of the labels.
constexpr GFFloat imageGap = 15;
// Fixed width of the text column in the Value2 style, so the detail texts of rows with the same
// indentation and image width line up.
constexpr GFFloat value2TextWidth = 91;
}

Ref<UXTableViewCell> UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier) {
    Ref<UXTableViewCell> cell = adopt(new UXTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void UXTableViewCell::initWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier) {
    // The selector is looked up once and kept. The message reaches a subclass's initialiser if it
    // has one, otherwise impl_initWithStyle.
    static const OBSel sel = obSel("initWithStyle:reuseIdentifier:");
    obSend<void>(this, sel, style, reuseIdentifier);
}

void UXTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    _style = style;
    _reuseIdentifier = reuseIdentifier;
    initWithFrame({{0, 0}, {320, 44}});
    setBackgroundColor(UXColor::whiteColor());
    _contentView = UXView::make();
    addSubview(_contentView.get());
    _imageView = UXImageView::make();
    _contentView->addSubview(_imageView.get());
    _textLabel = UXLabel::make();
    _textLabel->setFont(UXFont::systemFontOfSize(17));
    _contentView->addSubview(_textLabel.get());
    // The Default style leaves the detail label null, so code shared by the styles tests it, while
    // layoutLabels uses it only in the cases for the other three.
    if (style != UXTableViewCellStyleDefault) {
        _detailTextLabel = UXLabel::make();
        _detailTextLabel->setFont(UXFont::systemFontOfSize(style == UXTableViewCellStyleSubtitle ? 12 : 17));
        _detailTextLabel->setTextColor(style == UXTableViewCellStyleValue1 ? UXColor::grayColor() : UXColor::blackColor());
        if (style == UXTableViewCellStyleValue1) _detailTextLabel->setTextAlignment(UXTextAlignmentRight);
        _contentView->addSubview(_detailTextLabel.get());
    }
    // Value2 puts a small bold tinted caption, aligned right, against the detail text; this
    // replaces the 17 point font set above.
    if (style == UXTableViewCellStyleValue2) {
        _textLabel->setTextAlignment(UXTextAlignmentRight);
        _textLabel->setTextColor(UXColor::systemTintColor());
        _textLabel->setFont(UXFont::boldSystemFontOfSize(12));
    }
    _separatorView = UXView::make();
    _separatorView->setBackgroundColor(UXColor::colorWithWhite_alpha(0.78, 1));
    addSubview(_separatorView.get());
    // The selected background is only kept here, not added as a subview. refreshLook inserts it
    // when the row lights up and takes it out afterwards.
    Ref<UXView> selected = UXView::make();
    selected->setBackgroundColor(UXColor::colorWithWhite_alpha(0.85, 1));
    _selectedBackgroundView = selected;
}

// Weak: the table owns its cells, not the other way; it lives while anyone shows the cell.
UXTableView* UXTableViewCell::tableView() const { return _table.lock().get(); }

// --- Appearance ----------------------------------------------------------------------------------------

void UXTableViewCell::setAccessoryType(UXTableViewCellAccessoryType type) {
    // While an accessory view is set it wins over the type, so a new type then shows only once
    // that view is cleared.
    _accessoryType = type;
    refreshLook();
}

// Dispatched, so a category over a row hears each new accessory.
void UXTableViewCell::setAccessoryView(Ref<UXView> view) { obSend<void>(this, OB_SEL("setAccessoryView:"), std::move(view)); }

void UXTableViewCell::impl_setAccessoryView(Ref<UXView> view) {
    if (_accessoryView) _accessoryView->removeFromSuperview();
    _accessoryView = std::move(view);
    refreshLook();
}

void UXTableViewCell::setEditingAccessoryType(UXTableViewCellAccessoryType type) {
    _editingAccessoryType = type;
    refreshLook();
}

void UXTableViewCell::setBackgroundView(Ref<UXView> view) {
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = std::move(view);
    // Index 0 keeps the background behind everything else. A selected background already showing
    // is pushed up to index 1, the place refreshLook would give it.
    if (_backgroundView) insertSubview_atIndex(_backgroundView.get(), 0);
    setNeedsLayout();
}

void UXTableViewCell::setSelectedBackgroundView(Ref<UXView> view) {
    if (_selectedBackgroundView) _selectedBackgroundView->removeFromSuperview();
    _selectedBackgroundView = std::move(view);
    // If the row is lit at this moment, refreshLook puts the new view in at once. A null view is
    // accepted: a lit row then only highlights its labels.
    refreshLook();
}

void UXTableViewCell::setSeparatorInset(GFEdgeInsets inset) {
    _separatorInset = inset;
    setNeedsLayout();
}

void UXTableViewCell::setIndentationLevel(int64_t level) {
    // A negative level counts as 0, so level -2 starts the content at the plain margin.
    _indentationLevel = std::max<int64_t>(0, level);
    setNeedsLayout();
}

void UXTableViewCell::setIndentationWidth(GFFloat width) {
    // An infinite or NaN width is ignored and the previous one stays, because it would otherwise
    // spread through x into the frames of the image and labels.
    if (std::isfinite(width)) _indentationWidth = width;
    setNeedsLayout();
}

void UXTableViewCell::setShowsReorderControl(bool on) {
    _showsReorderControl = on;
    refreshLook();
}

void UXTableViewCell::setSeparatorColor(Ref<UXColor> color) { _separatorView->setBackgroundColor(std::move(color)); }
void UXTableViewCell::setSeparatorHidden(bool hidden) { _separatorView->setHidden(hidden); }
bool UXTableViewCell::isSeparatorHidden() const { return _separatorView->isHidden(); }

void UXTableViewCell::setEditingStyle(UXTableViewCellEditingStyle style) {
    _editingStyle = style;
    refreshLook();
}

void UXTableViewCell::setShouldIndentWhileEditing(bool on) {
    _indents = on;
    setNeedsLayout();
}

void UXTableViewCell::setShowsMultiselectCircle(bool on) {
    // The circle takes the place of the insert or delete control while editing, and also turns off
    // the lit look, as refreshLook shows.
    _multiselect = on;
    refreshLook();
}

// Makes a new view on each call and returns null for a type without an accessory. The caller adds
// it to the cell.
Ref<UXView> UXTableViewCell::standardAccessory(UXTableViewCellAccessoryType type) {
    switch (type) {
    case UXTableViewCellAccessoryDisclosureIndicator:
        return UXImageView::makeWithImage(UXToolkitArt::imageNamed("UXTableDisclosureIndicator"));
    case UXTableViewCellAccessoryCheckmark: return UXImageView::makeWithImage(UXToolkitArt::imageNamed("UXTableCheckmark"));
    case UXTableViewCellAccessoryDetailButton:
    case UXTableViewCellAccessoryDetailDisclosureButton: {
        Ref<UXButton> info = UXButton::buttonWithType(UXButtonTypeDetailDisclosure);
        info->setTitle_forState("i", UXControlStateNormal);
        info->setFrame({{0, 0}, {22, 22}});
        // Half of the 22 point side, which makes the bordered button a circle.
        info->layer()->setCornerRadius(11);
        info->layer()->setBorderWidth(1);
        info->layer()->setBorderColor(UXColor::systemTintColor()->gfColor());
        // The action is found by name at run time, so this string has to match the one in
        // obRegister.
        info->addTarget_action_forControlEvents(this, OB_SEL("p_accessoryButtonTapped:"), UXControlEventTouchUpInside);
        return info;
    }
    default: return nullptr;
    }
}

// The detail button tells the table's delegate which row's button it was.
void UXTableViewCell::accessoryButtonTapped(OBObject*) {
    // A strong reference keeps the table alive through the delegate call, which may drop the last
    // other one. A cell without a table does nothing.
    Ref<UXTableView> table(tableView());
    if (!table) return;
    Ref<OBIndexPath> path = table->indexPathForCell(this);
    // tableDelegate returns a plain pointer, so this reference keeps the delegate from being
    // destroyed while its own method runs.
    Ref<OBObject> keep = table->tableDelegateObject();
    UXTableViewDelegate* delegate = table->tableDelegate();
    if (path && delegate) delegate->tableView_accessoryButtonTappedForRowWithIndexPath(table.get(), path.get());
}

void UXTableViewCell::setReorderControlImage(Ref<UXImage> image) {
    if (image == _reorderControlImage) return;
    _reorderControlImage = std::move(image);
    // Without a control on screen the image is just remembered, and refreshLook applies it when it
    // creates one. A null image brings the stock art back.
    if (_reorderControl)
        _reorderControl->setImage(_reorderControlImage ? _reorderControlImage : UXToolkitArt::imageNamed("UXTableReorderControl"));
}

// Puts the controls that the state asks for in place (or takes them away).
void UXTableViewCell::refreshLook() {
    // Creates a control only when it is wanted and missing, and removes it only when present, so
    // repeated refreshes neither stack up duplicates nor replace a control that stays.
    auto show = [this](Ref<UXImageView>& view, bool wanted, const char* art) {
        if (wanted && !view) {
            view = UXImageView::makeWithImage(UXToolkitArt::imageNamed(art));
            addSubview(view.get());
        } else if (!wanted && view) {
            view->removeFromSuperview();
            view = nullptr;
        }
    };
    // Excluding multiselect here means the edit control and the circle are never wanted together,
    // which lets both share the same column at the left.
    bool editControl = _editing && !_multiselect && _editingStyle != UXTableViewCellEditingStyleNone;
    show(_editControl, editControl,
         _editingStyle == UXTableViewCellEditingStyleInsert ? "UXTableInsertControl" : "UXTableDeleteControl");
    show(_reorderControl, _editing && _showsReorderControl, "UXTableReorderControl");
    // A control just created by show carries the stock art, so a custom image has to be put on
    // after it.
    if (_reorderControl && _reorderControlImage) _reorderControl->setImage(_reorderControlImage);
    show(_multiselectCircle, _editing && _multiselect, "UXTableMultiselectUnchecked");
    // The circle's image is chosen anew on every refresh, since the selection can change while the
    // circle stays. The unselected image is asked of the table, where it can be overridden; a cell
    // without a table uses the stock one.
    if (_multiselectCircle) {
        UXTableView* table = tableView();
        _multiselectCircle->setImage(_selected ? UXToolkitArt::imageNamed("UXTableMultiselectChecked")
                                   : table     ? table->_multiselectNotCheckmarkImage()
                                               : UXToolkitArt::imageNamed("UXTableMultiselectUnchecked"));
    }
    // The accessory is taken off and chosen again each time, because its type depends on whether
    // the cell is editing. A custom accessory view comes before either type, in editing too.
    if (_standardAccessory) _standardAccessory->removeFromSuperview();
    _standardAccessory = _accessoryView ? _accessoryView : standardAccessory(_editing ? _editingAccessoryType : _accessoryType);
    // The reorder control takes the right edge, so the accessory gives way. _accessoryView itself
    // is kept, and the first refresh after editing ends shows it again.
    if (_editing && _showsReorderControl) _standardAccessory = nullptr;
    if (_standardAccessory) addSubview(_standardAccessory.get());
    bool lit = (_selected || _highlighted) && _selectionStyle != UXTableViewCellSelectionStyleNone && !_multiselect;
    if (_selectedBackgroundView) {
        // Index 1 places it just above the background view, or 0 when there is none, so it stays
        // below the content view. The superview test avoids inserting it again on every refresh.
        if (lit && !_selectedBackgroundView->superview()) insertSubview_atIndex(_selectedBackgroundView.get(), _backgroundView ? 1 : 0);
        if (!lit) _selectedBackgroundView->removeFromSuperview();
    }
    _textLabel->setHighlighted(lit);
    if (_detailTextLabel) _detailTextLabel->setHighlighted(lit);
    // Requested here for every caller, so a setter that ends in refreshLook needs no layout
    // request of its own.
    setNeedsLayout();
}

// --- States ---------------------------------------------------------------------------------------------

void UXTableViewCell::setSelected_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setSelected:animated:");
    obSend<void>(this, sel, on, animated);
}

// The animated flag is not used: the new look applies at once. It is still passed so that an
// override can act on it.
void UXTableViewCell::impl_setSelected(bool on, bool) {
    _selected = on;
    refreshLook();
}

void UXTableViewCell::setHighlighted_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setHighlighted:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXTableViewCell::impl_setHighlighted(bool on, bool) {
    _highlighted = on;
    refreshLook();
}

void UXTableViewCell::setEditing_animated(bool on, bool animated) {
    static const OBSel sel = obSel("setEditing:animated:");
    obSend<void>(this, sel, on, animated);
}

void UXTableViewCell::impl_setEditing(bool on, bool) {
    // Setting the same value again sends no transition messages and rebuilds nothing.
    if (on == _editing) return;
    _editing = on;
    uint64_t mask = on && _editingStyle != UXTableViewCellEditingStyleNone ? uint64_t(UXTableViewCellStateShowingEditControlMask) : 0;
    // The transition messages go out before refreshLook, so an override of either runs while the
    // edit and reorder controls are still as they were.
    changeState(mask);
    refreshLook();
}

void UXTableViewCell::changeState(uint64_t mask) {
    // An unchanged mask sends nothing, so subclasses hear only real changes. The field is updated
    // between the two messages: the first finds the old mask in it, the second the new one.
    if (mask == _stateMask) return;
    willTransitionToState(mask);
    _stateMask = mask;
    didTransitionToState(mask);
}

void UXTableViewCell::willTransitionToState(uint64_t state) {
    static const OBSel sel = obSel("willTransitionToState:");
    obSend<void>(this, sel, state);
}

void UXTableViewCell::didTransitionToState(uint64_t state) {
    static const OBSel sel = obSel("didTransitionToState:");
    obSend<void>(this, sel, state);
}

void UXTableViewCell::prepareForReuse() {
    static const OBSel sel = obSel("prepareForReuse");
    obSend<void>(this, sel);
}

// Clears the flags directly, so overrides of setSelected:animated: and setHighlighted:animated:
// are not called. Texts, image and accessories stay as the last row left them, so whoever fills
// the cell next has to set them again.
void UXTableViewCell::impl_prepareForReuse() {
    _highlighted = false;
    _selected = false;
    hideDeleteConfirmation();
    refreshLook();
}

void UXTableViewCell::showDeleteConfirmation(const std::string& title) {
    // The button is made once; a further call while it shows only changes the title.
    if (!_confirmation) {
        _confirmation = UXButton::buttonWithType(UXButtonTypeCustom);
        _confirmation->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(1, 0.23, 0.19, 1));
        _confirmation->setTitleColor_forState(UXColor::whiteColor(), UXControlStateNormal);
        addSubview(_confirmation.get());
    }
    _confirmation->setTitle_forState(title, UXControlStateNormal);
    // Adding the bit to the current mask keeps the edit control bit, so a row can show both.
    changeState(_stateMask | UXTableViewCellStateShowingDeleteConfirmationMask);
    setNeedsLayout();
}

void UXTableViewCell::hideDeleteConfirmation() {
    if (_confirmation) {
        _confirmation->removeFromSuperview();
        _confirmation = nullptr;
    }
    // With no confirmation showing, the bit is already clear and changeState sends nothing, so
    // prepareForReuse can call this for every cell.
    changeState(_stateMask & ~uint64_t(UXTableViewCellStateShowingDeleteConfirmationMask));
    setNeedsLayout();
}

// --- Layout -----------------------------------------------------------------------------------------------

GFRect UXTableViewCell::standardEditControlFrame() const {
    // The edit control and the circle share one column, so whichever exists is measured.
    UXImageView* control = _editControl ? _editControl.get() : _multiselectCircle.get();
    if (!control) return GFRectZero;
    const GFSize s = control->image() ? control->image()->size() : GFSize{};
    // Centres the image at its own size in the column. In a 44 point row a 22 point image gets y =
    // (44 - 22) / 2 = 11.
    return {{(editControlWidth - s.width) / 2, (bounds().size.height - s.height) / 2}, s};
}

void UXTableViewCell::setLayoutManager(Ref<UXTableViewCellLayoutManager> manager) {
    _layoutManager = std::move(manager);
    setNeedsLayout();
}

GFRect UXTableViewCell::editControlRect() const {
    // Covers the whole height of the column, not just the image in it, and is empty when neither
    // control is showing.
    return _editControl || _multiselectCircle ? GFRect{{0, 0}, {editControlWidth, bounds().size.height}} : GFRectZero;
}

GFRect UXTableViewCell::reorderControlRect() const {
    GFRect b = bounds();
    // The same column at the right edge that impl_layoutSubviews reserves; the two have to change
    // together.
    return _reorderControl ? GFRect{{b.size.width - reorderControlWidth, 0}, {reorderControlWidth, b.size.height}} : GFRectZero;
}

void UXTableViewCell::layoutLabels(GFRect content) {
    // Running left edge of the content. With level 2, width 10 and an image 40 wide, the image
    // starts at margin + 20 and the labels at margin + 20 + 40 + 15.
    GFFloat x = margin + GFFloat(_indentationLevel) * _indentationWidth;
    GFFloat h = content.size.height;
    if (_imageView->image()) {
        GFSize s = _imageView->image()->size();
        _imageView->setFrame({{x, (h - s.height) / 2}, s});
        x += s.width + imageGap;
    } else {
        _imageView->setFrame(GFRectZero);
    }
    GFFloat right = content.size.width - margin;
    GFSize text = _textLabel->sizeThatFits({0, 0});
    switch (_style) {
    case UXTableViewCellStyleValue1: {
        GFSize detail = _detailTextLabel->sizeThatFits({0, 0});
        // The detail text takes its width first and the text gets the rest less a gap of 6. With x
        // = 15 and right = 305, a detail of 100 sits at 205 and leaves 184 for the text; a detail
        // of 400 is cut to 290 and leaves the text 0.
        GFFloat dw = std::min(detail.width, std::max<GFFloat>(0, right - x));
        _detailTextLabel->setFrame({{right - dw, (h - detail.height) / 2}, {dw, detail.height}});
        _textLabel->setFrame({{x, (h - text.height) / 2}, {std::max<GFFloat>(0, right - dw - x - 6), text.height}});
        break;
    }
    case UXTableViewCellStyleValue2: {
        _textLabel->setFrame({{x, (h - text.height) / 2}, {value2TextWidth, text.height}});
        GFSize detail = _detailTextLabel->sizeThatFits({0, 0});
        // With x = 15 the caption spans 15 to 106 and the detail starts at 112.
        GFFloat dx = x + value2TextWidth + 6;
        _detailTextLabel->setFrame({{dx, (h - detail.height) / 2}, {std::max<GFFloat>(0, right - dx), detail.height}});
        break;
    }
    case UXTableViewCellStyleSubtitle: {
        GFSize detail = _detailTextLabel->sizeThatFits({0, 0});
        // Centres the two lines as one block: for heights 20 and 15 in a 44 point row, top is 4.5
        // and the detail starts at 24.5.
        GFFloat top = (h - text.height - detail.height) / 2;
        _textLabel->setFrame({{x, top}, {std::max<GFFloat>(0, right - x), text.height}});
        _detailTextLabel->setFrame({{x, top + text.height}, {std::max<GFFloat>(0, right - x), detail.height}});
        break;
    }
    default: _textLabel->setFrame({{x, (h - text.height) / 2}, {std::max<GFFloat>(0, right - x), text.height}});
    }
}

void UXTableViewCell::impl_layoutSubviews() {
    GFRect b = bounds();
    // The free span for the content view. Each control below narrows it, so the order sets the
    // places: the reorder control is outermost and the accessory comes inside it.
    GFFloat left = 0, right = b.size.width;
    // Without indenting, the content view keeps its left edge at 0 and the control lies over it.
    if ((_editControl || _multiselectCircle) && _indents) left = editControlWidth;
    // A layout manager, when set, decides the frame of the edit control or the circle; otherwise
    // the standard centred frame applies.
    for (UXImageView* control : {_editControl.get(), _multiselectCircle.get()})
        if (control)
            control->setFrame(_layoutManager ? _layoutManager->editControlEndingRectForCell_forNewEditingState(this, _editing)
                                             : standardEditControlFrame());
    if (_reorderControl) {
        GFSize s = _reorderControl->image()->size();
        right -= reorderControlWidth;
        _reorderControl->setFrame({{right + (reorderControlWidth - s.width) / 2, (b.size.height - s.height) / 2}, s});
    }
    // An accessory view another cell has taken since (a reloaded row shares its control) is that cell's to place.
    if (_standardAccessory && _standardAccessory->superview() == this) {
        GFSize s = _standardAccessory->frame().size;
        // The margin stays free to the right of the accessory: in a cell 320 wide with no reorder
        // control, a 22 point button starts at 298 - margin.
        right -= s.width + margin;
        _standardAccessory->setFrame({{right, (b.size.height - s.height) / 2}, s});
    }
    if (_confirmation) {
        // The confirmation button covers the right edge instead of pushing the accessory inwards,
        // so the content ends at whichever of the two reaches further left.
        right = std::min(right, b.size.width - confirmationWidth);
        _confirmation->setFrame({{b.size.width - confirmationWidth, 0}, {confirmationWidth, b.size.height}});
    }
    _contentView->setFrame({{left, 0}, {std::max<GFFloat>(0, right - left), b.size.height}});
    // The labels are placed in the content view's own coordinates, so its frame has to be set
    // first.
    layoutLabels(_contentView->bounds());
    if (_backgroundView) _backgroundView->setFrame(b);
    if (_selectedBackgroundView) _selectedBackgroundView->setFrame(b);
    // One device pixel: 0.5 point at a scale of 2. The lower bound of 1 avoids dividing by a scale
    // of 0.
    GFFloat hairline = 1 / std::max<GFFloat>(1, contentScaleFactor());
    _separatorView->setFrame({{_separatorInset.left, b.size.height - hairline},
                              {std::max<GFFloat>(0, b.size.width - _separatorInset.left - _separatorInset.right), hairline}});
}

std::string UXTableViewCell::description() const {
    std::string d = UXView::description();
    // Inserts before the last character of the base description, which therefore still closes the
    // string. The base text must not be empty.
    d.insert(d.size() - 1, "; text = '" + _textLabel->text() + "'; reuseIdentifier = '" + _reuseIdentifier + "'");
    return d;
}

// Binds the runtime names to the methods. The dispatched names have to match the selectors sent by
// the public wrappers above, and each leads to the impl_ method that runs unless a subclass
// overrides it. accessoryView is registered as a property without a setter because
// setAccessoryView: is dispatched separately.
void UXTableViewCell::obRegister(OBRegistry& r) {
    r.def<UXTableViewCell, UXView>("UXTableViewCell")
        .classMethod("makeWithStyle:reuseIdentifier:", &UXTableViewCell::makeWithStyle_reuseIdentifier)
        .exposed("reuseIdentifier", &UXTableViewCell::reuseIdentifier)
        .exposed("contentView", &UXTableViewCell::contentView)
        .exposed("textLabel", &UXTableViewCell::textLabel)
        .exposed("detailTextLabel", &UXTableViewCell::detailTextLabel)
        .exposed("imageView", &UXTableViewCell::imageView)
        .property("accessoryType", &UXTableViewCell::accessoryType, &UXTableViewCell::setAccessoryType)
        .property("accessoryView", &UXTableViewCell::accessoryView)
        .dispatched("setAccessoryView:", &UXTableViewCell::impl_setAccessoryView)
        .exposed("p_accessoryButtonTapped:", &UXTableViewCell::accessoryButtonTapped)
        .property("selectionStyle", &UXTableViewCell::selectionStyle, &UXTableViewCell::setSelectionStyle)
        .property("showsReorderControl", &UXTableViewCell::showsReorderControl, &UXTableViewCell::setShowsReorderControl)
        .exposed("isSelected", &UXTableViewCell::isSelected)
        .exposed("isHighlighted", &UXTableViewCell::isHighlighted)
        .exposed("isEditing", &UXTableViewCell::isEditing)
        .exposed("showingDeleteConfirmation", &UXTableViewCell::showingDeleteConfirmation)
        .property("layoutManager", &UXTableViewCell::layoutManager, &UXTableViewCell::setLayoutManager)
        .dispatched("initWithStyle:reuseIdentifier:", &UXTableViewCell::impl_initWithStyle)
        .dispatched("layoutSubviews", &UXTableViewCell::impl_layoutSubviews)
        .dispatched("setSelected:animated:", &UXTableViewCell::impl_setSelected)
        .dispatched("setHighlighted:animated:", &UXTableViewCell::impl_setHighlighted)
        .dispatched("setEditing:animated:", &UXTableViewCell::impl_setEditing)
        .dispatched("willTransitionToState:", &UXTableViewCell::impl_willTransition)
        .dispatched("didTransitionToState:", &UXTableViewCell::impl_didTransition)
        .dispatched("prepareForReuse", &UXTableViewCell::impl_prepareForReuse);
}
