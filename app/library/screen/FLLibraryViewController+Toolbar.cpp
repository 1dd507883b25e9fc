// The toolbar's items in each mode (browsing, editing, searching) and its title texts.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/screen/FLLibraryScreenImages.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/fllibrary/FLCollection+Screens.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTraitCollection.h"
#include "app/library/screen/FLCloudUploadBarButtonItem.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>
// Registers the accessibility setters the toggle's label is sent through.
#include "platform/ui/accessibility/OBObject+UXAccessibility.h"

namespace {
// Delay in seconds before the end of library processing reaches the toolbar; the start is shown
// without delay.
constexpr double kProcessingDebounce = 0.5;
constexpr GFFloat kHighlightedAlpha = 0.3;
// For grey colours this is a factor on the existing alpha, for others it replaces the alpha; see
// _disabledColorForTintColor().
constexpr GFFloat kDisabledAlpha = 0.35;
// Shared by the text buttons, the collections button and the title. The last two use the bold font
// at this size.
constexpr GFFloat kTitleFontSize = 17;
constexpr uint64_t kFlexibleMargins = 45;
constexpr GFFloat kUploadItemInset = 18;
constexpr GFFloat kUploadItemExtraWidth = 14;
// An upload status equal to this shows the upload item as waiting, just as being offline does.
constexpr int64_t kUploadStatusWaiting = 2;

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLLibraryViewController>(), key); }

// The count is passed as text, so the localized format needs a placeholder for an object and not
// for a number.
std::string withCount(std::string_view formatKey, uint64_t n) {
    return obStringWithFormat(localized(formatKey), OBValue(std::to_string(n)));
}

// A text button of the toolbar, titled from the key, sending the action on touch-up-inside.
Ref<VXTouchInsetsButton> textButton(OBObject* target, std::string_view key, const char* action) {
    // The size is fitted last, because it depends on both the font and the title. Callers that
    // change insets later have to fit it again.
    Ref<VXTouchInsetsButton> button = VXTouchInsetsButton::make();
    button->titleLabel()->setFont(UXFont::systemFontOfSize(kTitleFontSize));
    button->setTitle_forState(localized(key), UXControlStateNormal);
    button->addTarget_action_forControlEvents(target, obSel(action), UXControlEventTouchUpInside);
    button->sizeToFit();
    return button;
}

// The bar margin the edit button's title shift was measured against.
constexpr GFFloat kMeasuredBarMargin = 16;

// Text buttons grow or shrink toward the screen edge by d, the same on both sides of the layout.
GFEdgeInsets sideInsets(bool ltr, GFFloat top, GFFloat d) { return {top, ltr ? d : -d, 0, ltr ? -d : d}; }

// Mirrors the image for right-to-left layouts so that directional icons point the other way. A
// null image is passed through, so callers check it for themselves.
Ref<UXImage> flippedForRightToLeft(Ref<UXImage> image, bool ltr) {
    if (ltr || !image) return image;
    return UXImage::imageWithGFImage_scale_orientation(image->gfImage(), image->scale(), UXImageOrientation::UpMirrored);
}

std::string itemName(UXBarButtonItem* item) {
    if (!item) return "-";
    // Items made with a custom view have their text on the button and not on the item, so the
    // button is asked first.
    if (auto* button = dynamic_cast<UXButton*>(item->customView())) return button->titleForState(UXControlStateNormal);
    return item->title();
}
}  // namespace

// --- Colours ---------------------------------------------------------------------------------------------------

Ref<UXColor> FLLibraryViewController::_disabledColorForTintColor(UXColor* color) {
    // A colour that can be read as white and alpha keeps part of its transparency: alpha 0.5
    // becomes 0.5 × 0.35 = 0.175. Other colours have their alpha set to 0.35 outright, and null
    // stays null.
    GFFloat white = 0, alpha = 1;
    if (!color || !color->getWhite_alpha(&white, &alpha)) return color ? color->colorWithAlphaComponent(kDisabledAlpha) : nullptr;
    return UXColor::colorWithWhite_alpha(white, alpha * kDisabledAlpha);
}

// Sets the title colour for three states from one tint. A null button or colour leaves the old
// colours, so callers can pass the result of a cast directly.
void FLLibraryViewController::_setupButton_toHaveTintColor(UXButton* button, UXColor* color) {
    if (!button || !color) return;
    button->setTitleColor_forState(Ref(color), UXControlStateNormal);
    button->setTitleColor_forState(color->colorWithAlphaComponent(kHighlightedAlpha), UXControlStateHighlighted);
    button->setTitleColor_forState(_disabledColorForTintColor(color), UXControlStateDisabled);
}

// --- The items -------------------------------------------------------------------------------------------------------

UXBarButtonItem* FLLibraryViewController::doneBarButtonItem() {
    // Made once and kept. toolbarItemNames() recognises items by comparing with these fields, so
    // an item must not be replaced while it is in the bar.
    if (!_doneBarButtonItem)
        _doneBarButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("doneButtonPressed:"));
    return _doneBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::editBarButtonItem() {
    return _editBarButtonItemTintedToSeries(false);
}

// Creates the item on first use, then tints it and fits it again on each call, because theme,
// orientation and width class may have changed since.
UXBarButtonItem* FLLibraryViewController::_editBarButtonItemTintedToSeries(bool series) {
    if (!_editBarButtonItem) _editBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_Edit", "editButtonPressed:"));
    auto* button = dynamic_cast<VXTouchInsetsButton*>(_editBarButtonItem->customView());
    VXTheme* tint = series ? seriesTheme() : theme();
    if (!button) return _editBarButtonItem.get();
    if (tint) {
        _setupButton_toHaveTintColor(button, tint->tintColor().get());
        button->setTitleColor_forState(tint->tintColor(), UXControlStateNormal);
    }
    // The title's shift toward the bar's edge was measured against a 16-point bar margin; the bar's own
    // margin is narrower, and the full shift put the title's last letter past the screen's edge.
    const GFFloat measured = vxIsCompactWidth() ? (isPortrait() ? 9 : 1) : 5;
    // With a bar margin of 10 the correction is 16 − 10 = 6: compact portrait shifts by 9 − 6 = 3,
    // while the measured 1 and 5 fall below zero and are held at 0.
    const GFFloat x = std::max<GFFloat>(0, measured - (kMeasuredBarMargin - UXToolbar::margin));
    // One side gets x and the other −x, so the title moves sideways without the button growing.
    // The sides swap for right-to-left.
    button->setContentEdgeInsets(sideInsets(_isLeftToRight(), 0, x));
    // The touch area is carried along with the shift and reaches 8 points further: a shift of 3
    // gives −11 here.
    button->setTouchInsets({0, 0, 0, -(x + 8)});
    button->sizeToFit();
    return _editBarButtonItem.get();
}

// Styled on each call, not just when made, so the colour and insets follow the present theme and
// width. The deselect item works the same way.
UXBarButtonItem* FLLibraryViewController::selectAllBarButtonItem() {
    if (!_selectAllBarButtonItem)
        _selectAllBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_SelectAll", "selectAllButtonPressed:"));
    styleSelectionButton(dynamic_cast<VXTouchInsetsButton*>(_selectAllBarButtonItem->customView()));
    return _selectAllBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::deselectAllBarButtonItem() {
    if (!_deselectAllBarButtonItem)
        _deselectAllBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_SelectNone", "deselectAllButtonPressed:"));
    styleSelectionButton(dynamic_cast<VXTouchInsetsButton*>(_deselectAllBarButtonItem->customView()));
    return _deselectAllBarButtonItem.get();
}

// One distance for the select and delete buttons, which sit at opposite ends of the bar and use it
// with opposite signs.
GFFloat FLLibraryViewController::editTextButtonInset() { return vxIsCompactWidth() ? 8 : 12; }

// The one-point drop of the title is left out in compact landscape alone.
GFFloat FLLibraryViewController::editTextButtonTopInset() { return vxIsCompactWidth() && isLandscape() ? 0 : 1; }

// Fits the width to the title and then stretches the height to the toolbar's, so the whole height
// of the bar takes touches. The button must not be null; both callers check it.
void FLLibraryViewController::fitEditTextButtonToToolbar(VXTouchInsetsButton* button) {
    button->sizeToFit();
    if (!_toolbar) return;
    GFRect frame = button->frame();
    frame.size.height = _toolbar->frame().size.height;
    button->setFrame(frame);
}

void FLLibraryViewController::styleSelectionButton(VXTouchInsetsButton* button) {
    if (!button) return;
    if (theme()) _setupButton_toHaveTintColor(button, theme()->tintColor().get());
    const GFFloat d = editTextButtonInset();
    // The sign is the reverse of the delete button's, which moves the title toward the other end
    // of the bar.
    button->setContentEdgeInsets(sideInsets(_isLeftToRight(), editTextButtonTopInset(), -d));
    // For the compact inset of 8 this is 0; for the inset of 12 it is −(8 − 12) = 4, which takes 4
    // points off that side of the touch area.
    button->setTouchInsets({0, 0, 0, -(8 - d)});
    fitEditTextButtonToToolbar(button);
}

UXBarButtonItem* FLLibraryViewController::moveBarButtonItem() {
    if (!_moveBarButtonItem)
        _moveBarButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(localized("Library_Move"), UXBarButtonItemStylePlain, this,
                                                                                obSel("moveButtonPressed:"));
    // Goes by the editing set and not by the count of books, so a selected stack without books
    // enables Move although it counts as 0.
    _moveBarButtonItem->setEnabled(!bookEditingSet().empty());
    if (theme()) _moveBarButtonItem->setTintColor(theme()->tintColor());
    return _moveBarButtonItem.get();
}

// Brings colours, insets and the enabled state up to date on each call, so asking for the item is
// also how it is refreshed after a change of selection.
UXBarButtonItem* FLLibraryViewController::deleteBarButtonItem() {
    if (!_deleteBarButtonItem) {
        Ref<VXTouchInsetsButton> button = textButton(this, "Library_Delete", "deleteButtonPressed:");
        // The title has its own delete colour, set below, and must not be recoloured by the bar's
        // tint.
        button->setTitleDoesNotFollowTintColor(true);
        _deleteBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
    }
    auto* button = dynamic_cast<UXButton*>(_deleteBarButtonItem->customView());
    if (theme() && button) {
        _setupButton_toHaveTintColor(button, theme()->tintColorForDelete().get());
        // Has to follow the helper call, which has just set a disabled colour made from the delete
        // colour. Disabled, the button looks like the other disabled items.
        button->setTitleColor_forState(_disabledColorForTintColor(theme()->tintColor().get()), UXControlStateDisabled);
    }
    const bool enabled = anyBooksDeletable();
    if (auto* insets = dynamic_cast<VXTouchInsetsButton*>(button)) {
        const GFFloat d = editTextButtonInset();
        insets->setContentEdgeInsets(sideInsets(_isLeftToRight(), editTextButtonTopInset(), d));
        insets->setTouchInsets({0, 0, 0, -(d + 8)});
        fitEditTextButtonToToolbar(insets);
    }
    // The button inside and the item around it have separate enabled states; both are set so that
    // they agree.
    if (button) button->setEnabled(enabled);
    _deleteBarButtonItem->setEnabled(enabled);
    return _deleteBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::loadingBarButtonItem() {
    if (!_loadingBarButtonItem) {
        // Grey is just the starting style. The toolbar's tint update changes it to white for a
        // series or a night theme.
        Ref<UXActivityIndicatorView> spinner = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
        spinner->startAnimating();
        spinner->setAutoresizingMask(kFlexibleMargins);
        spinner->layer()->setShadowOffset({0, -1});
        spinner->layer()->setShadowOpacity(0.4f);
        spinner->layer()->setShadowRadius(0);
        Ref<UXView> holder = UXView::make(spinner->bounds());
        // The tint update finds the spinner as the last subview of this holder, so a further
        // subview would have to go below it.
        holder->addSubview(spinner.get());
        _loadingBarButtonItem = UXBarButtonItem::makeWithCustomView(holder);
        // The item takes its width from the holder, which has the spinner's size.
        _loadingBarButtonItem->setWidth(holder->bounds().size.width);
    }
    return _loadingBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::viewTypeToggleBarButtonItem() {
    _theme_updateViewTypeToggleBarButtonItem();
    return _viewTypeToggleBarButtonItem.get();
}

void FLLibraryViewController::impl__theme_updateViewTypeToggleBarButtonItem() { _viewTypeToggleBarButtonItemTintedToSeries(false); }

// The button shows where a press leads: the list icon while the grid is on show, the grid icon
// otherwise. Icon, label and tint are set anew on each call, since the view type changes while the
// button stays.
UXBarButtonItem* FLLibraryViewController::_viewTypeToggleBarButtonItemTintedToSeries(bool series) {
    if (!_viewTypeToggleBarButtonItem) {
        Ref<FLToolbarButton> button = FLToolbarButton::make({{0, 0}, {44, 44}});
        button->addTarget_action_forControlEvents(this, obSel("viewTypeToggleButtonPressed:"), UXControlEventTouchUpInside);
        button->setMultipleTouchEnabled(false);
        // Keeps a touch on another control from being combined with the toggle, which would start
        // a swap along with some other action.
        button->setExclusiveTouch(true);
        _viewTypeToggleBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
    }
    auto* button = dynamic_cast<FLToolbarButton*>(_viewTypeToggleBarButtonItem->customView());
    const bool grid = viewType() == 0;
    if (!button) return _viewTypeToggleBarButtonItem.get();
    GFSize size{44, 44};
    if (Ref<UXImage> image = FLLibraryScreenImageNamed(grid ? "fl_tb_icon_list" : "fl_tb_icon_grid")) {
        // The list icon has a reading direction and is mirrored for right-to-left; the grid icon
        // is used as it is.
        if (grid) image = flippedForRightToLeft(image, _isLeftToRight());
        button->setImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
        // At least 44 points each way for the finger: an image of 50 by 30 gives a button of 50 by
        // 44.
        size = {std::max<GFFloat>(44, image->size().width), std::max<GFFloat>(44, image->size().height)};
    }
    obSend<void>(button, OB_SEL("setAccessibilityLabel:"), std::string(grid ? "List View" : "Grid View"));
    // A negative distance moves the icon 14 points toward the start side, and the same insets move
    // the touch area with it.
    const GFEdgeInsets insets = sideInsets(_isLeftToRight(), 0, -14);
    button->setImageEdgeInsets(insets);
    button->setTouchInsets(insets);
    VXTheme* tint = series ? seriesTheme() : theme();
    if (tint) button->setTintColor(tint->tintColor());
    // The origin is kept and just the size changes, as the toolbar decides where the item stands.
    button->setFrame({button->frame().origin, size});
    _viewTypeToggleBarButtonItem->setWidth(size.width);
    return _viewTypeToggleBarButtonItem.get();
}

// The chevron and its label are set once when the button is made; insets and tint are brought up
// to date on each call.
UXBarButtonItem* FLLibraryViewController::_backBarButtonItemTintedToSeries(bool series) {
    if (!_backBarButtonItem) {
        Ref<VXTouchInsetsButton> button = VXTouchInsetsButton::make({{0, 0}, {44, 44}});
        if (Ref<UXImage> image = FLLibraryScreenImageNamed("fl_series_glyph_backchevron")) {
            image = flippedForRightToLeft(image, _isLeftToRight());
            button->setImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
        }
        button->addTarget_action_forControlEvents(this, obSel("backButtonPressed:"), UXControlEventTouchUpInside);
        obSend<void>(button.get(), OB_SEL("setAccessibilityLabel:"), localized("Library_Back"));
        _backBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
    }
    const GFFloat d = vxIsCompactWidth() ? 8 : 12;
    if (auto* button = dynamic_cast<VXTouchInsetsButton*>(_backBarButtonItem->customView())) {
        button->setContentEdgeInsets(sideInsets(_isLeftToRight(), 0, -d));
        // Negative insets reach beyond the button's bounds. With the compact distance of 8 that is
        // 16 points above, below and on the left, and 12 on the right.
        button->setTouchInsets({-16, -(d + 8), -16, -(d + 4)});
        if (VXTheme* tint = series ? seriesTheme() : theme()) button->setTintColor(tint->tintColor());
    }
    return _backBarButtonItem.get();
}

// The series is dismissed first and the search is given up afterwards, so the dismissal still sees
// the search state.
void FLLibraryViewController::backButtonPressed(OBObject* sender) {
    _seriesViewDoneButtonSelected(sender);
    libraryBooksViewControllerResignSearch(nullptr);
}

void FLLibraryViewController::_seriesViewDoneButtonSelected(OBObject*) {
    // The host does the dismissal; without one the press has no effect here. All books are
    // included unless the screen is hiding series items.
    if (FLLibraryScreenHost* host = screenHost()) host->libraryScreen_dismissSeriesIncludingAllBooks(this, !_hidingSeriesItems);
}

UXBarButtonItem* FLLibraryViewController::collectionsBarButtonItem() {
    FLCollection* current = currentCollection();
    return _collectionsBarButtonForSeries(current && current->isSeriesCollection());
}

UXBarButtonItem* FLLibraryViewController::impl__collectionsBarButtonForSeries(bool series) {
    return _collectionsBarButtonItemTintedForSeries(series);
}

// Makes the button and its item together once. The same item is the title at regular widths too,
// despite its name.
UXBarButtonItem* FLLibraryViewController::_collectionsBarButtonItemTintedForSeries(bool series) {
    if (!_collectionsBarButtonItemCompact) {
        _collectionsBarButton = VXTouchInsetsButton::make();
        _collectionsBarButton->titleLabel()->setFont(UXFont::boldSystemFontOfSize(kTitleFontSize));
        // A stand-by title until setCollectionsBarButtonTitle_tintForSeries() puts in the
        // collection's own.
        _collectionsBarButton->setTitle_forState(_defaultCollectionsTitle(), UXControlStateNormal);
        _collectionsBarButtonItemCompact = UXBarButtonItem::makeWithCustomView(_collectionsBarButton);
    }
    _theme_updateCollectionBarButtonForSeries(series);
    return _collectionsBarButtonItemCompact.get();
}

std::string FLLibraryViewController::_defaultCollectionsTitle() { return localized("Library_Collections"); }

// Switches the title button between a tappable menu with a caret and a plain series title. The
// last step fits the size to the content, so a width set earlier is lost and has to be set again
// afterwards.
void FLLibraryViewController::_theme_updateCollectionBarButtonForSeries(bool series) {
    UXButton* button = _collectionsBarButton.get();
    if (!button) return;
    static const OBSel pressed = obSel("collectionsButtonPressed:");
    VXTheme* themed = series ? seriesTheme() : theme();
    Ref<UXColor> tint = themed ? themed->tintColor() : nullptr;
    // Removed in both cases: a series title must not react to presses, and for other collections
    // repeated updates would otherwise add the action again and again.
    button->removeTarget_action_forControlEvents(this, pressed, UXControlEventTouchUpInside);
    // The screen's own theme is looked at too, so a title asked for without the series flag still
    // stays untappable while the series theme is on.
    if (series || (theme() && theme()->identifier() == "VXThemeSeries")) {
        // In a series the title is only a title: no caret, not tappable.
        button->setImage_forState(nullptr, UXControlStateNormal);
        button->setImage_forState(nullptr, UXControlStateHighlighted);
    } else {
        if (tint) _setupButton_toHaveTintColor(button, tint.get());
        if (Ref<UXImage> caret = UXImage::imageNamed("fl_tb_carat"); caret && tint) {
            button->setImage_forState(caret->imageMaskWithColor(tint.get()), UXControlStateNormal);
            // The caret is a picture coloured by hand, so it needs its own paler version for the
            // pressed state.
            button->setImage_forState(caret->imageMaskWithColor(tint->colorWithAlphaComponent(kHighlightedAlpha).get()),
                                      UXControlStateHighlighted);
        }
        button->addTarget_action_forControlEvents(this, pressed, UXControlEventTouchUpInside);
    }
    // Runs for a series as well, where the helper above was not called and the title would
    // otherwise keep its previous colour.
    if (tint) {
        button->setTintColor(tint);
        button->setTitleColor_forState(tint, UXControlStateNormal);
        button->setTitleColor_forState(tint->colorWithAlphaComponent(kHighlightedAlpha), UXControlStateHighlighted);
    }
    button->sizeToFit();
}

// Restyles the button, measures the new title and then lays out text and caret within the room the
// bar has in its centre. Without a button there is nothing to do, so the item has to be made
// first.
void FLLibraryViewController::impl_setCollectionsBarButtonTitle_tintForSeries(const std::string& title, bool series) {
    UXButton* button = _collectionsBarButton.get();
    if (!button) return;
    // Comes before the measuring because it adds or removes the caret, whose width is read below,
    // and because it resets the button's size.
    _theme_updateCollectionBarButtonForSeries(series);
    const GFFloat center = _toolbar ? std::max<GFFloat>(0, _toolbar->centerFrame().size.width) : 0;
    button->setTitle_forState(title, UXControlStateNormal);
    // Lets the label take over the new title, so that the width measured next is not that of the
    // old one.
    button->layoutIfNeeded();
    // The title's width as the button's own label measures it in its font.
    const GFFloat textWidth = std::ceil(float(button->titleLabel()->sizeThatFits({0, 0}).width));
    GFRect frame = button->frame();
    if (series) {
        // A series title has no caret, so it gets the text's width, cut to the centre of the bar.
        frame.size.width = std::min(textWidth, center);
        button->setImageEdgeInsets({});
        button->setTitleEdgeInsets({});
        button->setContentEdgeInsets({12, 0, 12, 0});
        FLLibraryBooksViewController* books = topViewController();
        // In a series the title's opacity belongs to the books view, so a rebuild of the toolbar
        // must take it from there and not show the title in full.
        button->setAlpha(books ? books->seriesTitleOpacity() : 1);
    } else {
        const Ref<UXImage> caret = button->imageForState(UXControlStateNormal);
        const GFFloat caretWidth = caret ? caret->size().width : 0;
        // Room for the caret and a gap of 2 points to the text.
        const GFFloat h = caretWidth + 2;
        // With a caret of 10, h is 12. A text of 100 in a centre of 200 gives min(112, 176) = 112;
        // a text of 300 is cut to 176. The outer maximum keeps a narrow bar from giving a negative
        // width.
        frame.size.width = std::max<GFFloat>(0, std::min(textWidth + h, center - 2 * h));
        const GFFloat w = frame.size.width - caretWidth;
        const bool ltr = _isLeftToRight();
        // The caret sits after the text.
        button->setImageEdgeInsets({1, ltr ? w : -w, -1, ltr ? -w : w});
        // The title moves back by the caret's width and the gap, into the place the image would
        // have had in front of it.
        button->setTitleEdgeInsets({0, ltr ? -h : h, 0, ltr ? h : -h});
        button->setContentEdgeInsets({12, h / 2 + 2, 12, -(h / 2 + 2)});
        button->setAlpha(1);
    }
    button->setFrame(frame);
    // The item's width has to match the button's frame, and the bar is then laid out again with
    // it.
    if (_collectionsBarButtonItemCompact) _collectionsBarButtonItemCompact->setWidth(frame.size.width);
    if (_toolbar) _toolbar->setNeedsLayout();
}

// The title of the edit toolbar at regular width. It is a disabled button used as a label, so its
// text and colour have to be set for the disabled state.
UXBarButtonItem* FLLibraryViewController::_theme_appTitleBarButtonItem() {
    if (!_appTitleBarButtonItem) {
        _appTitleBarButton = UXButton::buttonWithType(UXButtonTypeCustom);
        _appTitleBarButton->titleLabel()->setFont(UXFont::boldSystemFontOfSize(kTitleFontSize));
        _appTitleBarButton->setEnabled(false);
        _appTitleBarButtonItem = UXBarButtonItem::makeWithCustomView(_appTitleBarButton);
        _appTitleBarButtonItem->setEnabled(false);
    }
    // The normal state is set as well because itemName() reads the title from there.
    _appTitleBarButton->setTitle_forState(appTitleText(), UXControlStateNormal);
    _appTitleBarButton->setTitle_forState(appTitleText(), UXControlStateDisabled);
    if (theme()) {
        _appTitleBarButton->setTitleColor_forState(theme()->toolbarTitleColor(), UXControlStateDisabled);
        _appTitleBarButton->setTintColor(theme()->tintColor());
    }
    _appTitleBarButton->sizeToFit();
    // A long title is cut to the room between the items on both sides. In compact width this is
    // skipped.
    if (_toolbar && !vxIsCompactWidth()) {
        GFRect frame = _appTitleBarButton->frame();
        frame.size.width = std::min(frame.size.width, std::max<GFFloat>(0, _toolbar->centerFrame().size.width));
        _appTitleBarButton->setFrame(frame);
    }
    return _appTitleBarButtonItem.get();
}

// --- Titles -----------------------------------------------------------------------------------------------------------

std::string FLLibraryViewController::_editModeTitleBarText() {
    const uint64_t n = _countOfBooksSelected;
    // While popover 2 is on show the text speaks of moving: one book has a fixed text, and other
    // counts go into the plural format.
    if (_currentPopoverIdentifier == 2) return n == 1 ? localized("Collections_Move_Single") : withCount("Collections_Move_Multiple", n);
    if (n == 0) return localized("Library_Select_Items");
    // Outside the move popover the text for a single item takes the count too, so both formats
    // need a placeholder.
    return withCount(n == 1 ? "Library_Single_Selected_Item_Count" : "Library_Multiple_Selected_Item_Count", n);
}

// Without a collection the title is the app's bundle name, or empty when the bundle has no such
// string.
std::string FLLibraryViewController::_titleBarTextForCollection(FLCollection* collection) {
    if (collection) return FLCollectionBoundedTitle(collection->title());
    const OBValue name = OBBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName");
    return name.isString() ? name.string() : std::string();
}

// Editing goes before searching and searching before the collection's name, so selecting among
// search results shows the selection's text.
std::string FLLibraryViewController::appTitleText() {
    if (shouldShowEditingControls()) return _editModeTitleBarText();
    if (!_embeddedHeaderSearchText.empty()) return localized("Library_Search_Results");
    return _titleBarTextForCollection(currentCollection());
}

// --- The sets ------------------------------------------------------------------------------------------------------------

void FLLibraryViewController::_theme_updateToolbarItems(bool animated) { _updateToolbarItems_updateSeriesView(animated, false); }

// The toolbar is brought up to date before the books view is told, so the view reacts with the new
// title and items in place.
void FLLibraryViewController::_collectionDidModifyAnimated(bool animated) {
    _theme_updateToolbarItems(animated);
    if (FLLibraryBooksViewController* books = topViewController()) books->collectionDidModify();
}

// The central refresh: frames first, then the controls inside the books view, then the item set
// for the present mode. The animated flag reaches the editing and search sets; the browsing set is
// put in without animation.
void FLLibraryViewController::_updateToolbarItems_updateSeriesView(bool animated, bool) {
    // Counted before the check for a loaded view, so the number tells how often a refresh was
    // asked for and not how often one was carried out.
    ++_toolbarRefreshes;
    if (!isViewLoaded()) return;
    // The toolbar's frame has to be right before the items are built, as titles and text buttons
    // are measured against it.
    _updateToolbarFrame();
    _updateBackdropFrame();
    FLLibraryBooksViewController* books = topViewController();
    FLCollection* current = currentCollection();
    const bool series = current && current->isSeriesCollection();
    // The grid's own toolbar is on show just when three things hold: a series, no search text, and
    // a store that can be shown.
    if (auto* grid = dynamic_cast<FLLibraryBookshelfViewController*>(books))
        grid->setToolbarHidden(!(_embeddedHeaderSearchText.empty() && series) || !_canShowStore());
    if (auto* list = dynamic_cast<FLLibraryBooksListViewController*>(books))
        list->setToolbarControl(toolbarControlForBooksViewController_forSeries(list, series));
    // The modes are checked in this order, so editing during a search shows the editing items.
    // Browsing is what remains.
    if (shouldShowEditingControls()) __updateEditingToolbarItems(animated);
    else if (_isSearching) __updateSearchModeToolbarItems(animated);
    else updateNonEditingToolbarItems_withTitle(series, current ? FLCollectionBoundedTitle(current->title()) : std::string());
}

// Move and Delete stand on the left at each width. Asking for them here also renews their enabled
// states from the selection.
void FLLibraryViewController::__updateEditingToolbarItems(bool animated) {
    if (_ignoreToolbarItemUpdates || !_toolbar) return;
    std::vector<Ref<UXBarButtonItem>> left{Ref(moveBarButtonItem()), Ref(deleteBarButtonItem())};
    std::vector<Ref<UXBarButtonItem>> right;
    Ref<UXBarButtonItem> title;
    // In compact width the title stays null and Done is the one item on the right.
    if (vxIsCompactWidth()) {
        right = {Ref(doneBarButtonItem())};
    } else {
        title = Ref(_theme_appTitleBarButtonItem());
        // Offers the opposite of the present state: Select None once the whole collection is
        // selected, Select All until then.
        right = {Ref(isEveryBookSelected() ? deselectAllBarButtonItem() : selectAllBarButtonItem()), Ref(doneBarButtonItem())};
    }
    _updateViewTypeSwitch();
    _toolbar->setLeftItems_rightItems_titleItem_animated(left, right, title, animated);
}

void FLLibraryViewController::__updateSearchModeToolbarItems(bool animated) {
    // In compact width the method returns here, and the items already in the bar stay while
    // searching.
    if (_ignoreToolbarItemUpdates || !_toolbar || vxIsCompactWidth()) return;
    _toolbar->setLeftItems_rightItems_titleItem_animated({}, {Ref(doneBarButtonItem())}, nullptr, animated);
}

// Builds the browsing toolbar for a series or another collection. Back takes the place of the grid
// and list toggle in a series, and the middle item is the collection's title.
void FLLibraryViewController::updateNonEditingToolbarItems_withTitle(bool series, const std::string& title) {
    // Counts requests, including the ones turned away by the check below.
    ++_nonEditingToolbarRebuilds;
    // Library notices can arrive during editing; they must not put browsing items over the editing
    // ones.
    if (_ignoreToolbarItemUpdates || isEditing() || !_toolbar) return;
    std::vector<Ref<UXBarButtonItem>> left{Ref(series ? _backBarButtonItemTintedToSeries(true) : viewTypeToggleBarButtonItem())};
    // While the library is processing, the loading indicator takes the place of Edit, unless the
    // indicator has been switched off.
    std::vector<Ref<UXBarButtonItem>> right{
        Ref(_isLibraryProcessing && !_editLoadingIndicatorDisabled ? loadingBarButtonItem() : _editBarButtonItemTintedToSeries(series))};
    Ref<FLLibraryAssetStatusController> uploads = FLLibraryAssetStatusController::sharedController();
    // Upload progress is left out in a series.
    if (!series && uploads->hasUploads()) {
        FLCloudUploadBarButtonItem* item = uploadProgressBarButtonItem();
        const bool offline = FLReachability::sharedReachabilityForInternetConnection()->currentReachabilityStatus() == 0;
        // State 1 means waiting, for a missing connection or a waiting queue, and 0 means running.
        // toolbarItemNames() tells them apart as "upload:waiting" and "upload".
        item->setState_animated(offline || uploads->uploadStatus() == kUploadStatusWaiting ? 1 : 0, true);
        right.push_back(Ref<UXBarButtonItem>(item));
    }
    // Getting the title item here makes its button, which the title call further down needs. The
    // items also have to be in the bar before that call reads the room left in its centre.
    _toolbar->setLeftItems_rightItems_titleItem_animated(left, right, Ref(_collectionsBarButtonForSeries(series)), false);
    _theme_updateToolbarBarTintColorForSeries(series);
    setCollectionsBarButtonTitle_tintForSeries(title, series);
    _updateViewTypeSwitch();
}

// The item and its label are made once, while insets, tint and extra width are set on each call so
// that they follow layout direction and theme.
FLCloudUploadBarButtonItem* FLLibraryViewController::uploadProgressBarButtonItem() {
    if (!_uploadProgressBarButtonItem) {
        _uploadProgressBarButtonItem = FLCloudUploadBarButtonItem::initWithTarget_action(this, obSel("uploadProgressButtonPressed:"));
        obSend<void>(_uploadProgressBarButtonItem->slatebitView(), OB_SEL("setAccessibilityLabel:"), std::string("Upload Progress"));
    }
    FLCloudUploadBarButtonItem* item = _uploadProgressBarButtonItem.get();
    const GFEdgeInsets insets = sideInsets(_isLeftToRight(), 0, kUploadItemInset);
    item->setImageInsets(insets);
    if (FLToolbarButton* button = item->slatebitView()) {
        button->setTouchInsets(insets);
        button->setMultipleTouchEnabled(false);
        button->setExclusiveTouch(true);
    }
    if (theme()) item->setTintColor(theme()->tintColor());
    item->setExtraWidth(kUploadItemExtraWidth);
    return item;
}

// Rebuilds the browsing items for the current collection without touching frames or the books
// view. Used when just the processing state has changed.
void FLLibraryViewController::_updateNonEditingToolbarItems() {
    FLCollection* current = currentCollection();
    updateNonEditingToolbarItems_withTitle(current && current->isSeriesCollection(),
                                           current ? FLCollectionBoundedTitle(current->title()) : std::string());
}

bool FLLibraryViewController::_isLeftToRight() {
    // A direction that is not stated as right-to-left counts as left-to-right.
    return traitCollection()->layoutDirection() != UXUserInterfaceLayoutDirectionRightToLeft;
}

VXTheme* FLLibraryViewController::seriesTheme() {
    // One for the process (main thread only); a program without the series theme asks again next time.
    static auto* series = new Ref<VXTheme>();
    if (!*series) *series = VXTheme::themeWithIdentifier("VXThemeSeries");
    return series->get();
}

// Shows the start of processing at once and its end half a second late. If work stops and starts
// again 0.3 seconds later, the pending update is cancelled and the indicator does not flicker.
void FLLibraryViewController::__scheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange() {
    static const OBSel perform = obSel("__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange");
    // The selector and the argument have to be the same as in the delayed call below, or the
    // pending request would not be found.
    obCancelPreviousPerformRequests(this, perform, OBValue());
    FLLibrary* library = mainLibrary();
    if (library && library->isProcessing()) __performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange();
    else obPerformSelectorAfterDelay(this, perform, OBValue(), kProcessingDebounce);
}

void FLLibraryViewController::__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange() {
    FLLibrary* library = mainLibrary();
    // The state is read again when the update runs and not carried over from the time it was
    // scheduled.
    _isLibraryProcessing = library && library->isProcessing();
    _updateNonEditingToolbarItems();
}

// Lists the bar's items from left to right as short names for the tests. It compares with the
// fields and does not call the getters, which would create or restyle items.
std::vector<std::string> FLLibraryViewController::toolbarItemNames() {
    std::vector<std::string> names;
    if (!_toolbar) return names;
    // Buttons without a name of their own get fixed names; titles get a "title:" prefix. Items
    // with neither a view nor a text, such as spacers, are left out.
    for (const Ref<UXBarButtonItem>& item : _toolbar->items()) {
        if (item.get() == _doneBarButtonItem.get()) names.push_back("done");
        else if (item.get() == _loadingBarButtonItem.get()) names.push_back("loading");
        else if (item.get() == _viewTypeToggleBarButtonItem.get()) names.push_back(viewType() == 0 ? "list-view" : "grid-view");
        else if (item.get() == _backBarButtonItem.get()) names.push_back("back");
        else if (item.get() == _uploadProgressBarButtonItem.get())
            names.push_back(_uploadProgressBarButtonItem->state() ? "upload:waiting" : "upload");
        else if (item.get() == _collectionsBarButtonItemCompact.get() || item.get() == _appTitleBarButtonItem.get())
            names.push_back("title:" + itemName(item.get()));
        else if (item->customView() || !item->title().empty()) names.push_back(itemName(item.get()));
    }
    return names;
}

// Gives false until the view is loaded, so sizes asked for before that are the regular ones.
bool FLLibraryViewController::vxIsCompactWidth() { return isViewLoaded() && vx_isCompactWidth(view()); }
