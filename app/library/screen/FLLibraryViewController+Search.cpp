// The embedded header above the books view (a 44-point toolbar holding the search field, furled above
// the top edge until the books view pulls it down) and the search it starts. On compact layouts a search
// lifts the header over the main toolbar, with a cancel button; elsewhere the field stays in place.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextField.h"

#include <algorithm>
#include <cmath>

namespace {
// Height of the embedded header. It is also the furthest the toolbar travels: its y inside the
// container runs from -44 (furled) to 0 (fully unfurled).
constexpr GFFloat kHeaderHeight = 44;
constexpr GFFloat kFieldHeight = 29;
// Only the width the field is created with; the layout methods below replace it with one derived
// from the root view.
constexpr GFFloat kFieldWidth = 224;
constexpr GFFloat kFieldOffset = 8;
// Taken off the root view's width to size the items view, so a root 375 wide gives 359. It is also
// the field's x when the wide layout shows a cancel button.
constexpr GFFloat kItemsInset = 16;
constexpr GFFloat kFieldInset = 32;
constexpr GFFloat kFieldInsetWithCancel = 22;
constexpr double kLiftDuration = 0.25;
constexpr double kLockDuration = 0.2;
constexpr GFFloat kDisabledAlpha = 0.35;
constexpr GFFloat kBackgroundRadius = 4;

// Runs the changes directly when no animation is wanted and still calls done(true), so a caller's
// completion step happens on both paths. An empty done is allowed in either case.
void animate(double duration, bool animated, const std::function<void()>& changes, std::function<void(bool)> done = {}) {
    if (!animated) {
        changes();
        if (done) done(true);
        return;
    }
    UXView::animateWithDuration_animations_completion(duration, changes, std::move(done));
}
}  // namespace

// --- The header ------------------------------------------------------------------------------------------------

GFFloat FLLibraryViewController::_embeddedHeaderHeight() { return kHeaderHeight; }

GFFloat FLLibraryViewController::_embeddedHeaderSearchFieldVerticalOffset() {
    // While searching the field is centred, (44 - 29) / 2 = 7.5; otherwise it sits at 8.
    return _isSearching ? (kHeaderHeight - kFieldHeight) / 2 : kFieldOffset;
}

bool FLLibraryViewController::_shouldPushUpSearchBar() {
    // One compact dimension is enough to choose the lift. The loaded check comes first so that
    // asking this question does not touch the view before it exists.
    return isViewLoaded() && (vx_isCompactHeight(view()) || vx_isCompactWidth(view()));
}

VXSearchBar* FLLibraryViewController::embeddedHeaderSearchField() {
    // Made on first use and then kept. Code that must not create the field as a side effect tests
    // the member instead of calling this.
    if (!_embeddedHeaderSearchField) {
        _embeddedHeaderSearchField = VXSearchBar::make({{0, 0}, {kFieldWidth, kFieldHeight}});
        _embeddedHeaderSearchField->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        _embeddedHeaderSearchField->searchField()->setAutocorrectionType(UXTextAutocorrectionTypeNo);
        _embeddedHeaderSearchField->searchField()->setAutocapitalizationType(UXTextAutocapitalizationTypeNone);
        // No bar is drawn behind the field.
        _embeddedHeaderSearchField->setSearchBarStyle(UXSearchBarStyleMinimal);
        // As delegate, this controller receives the typing, search-button and cancel callbacks
        // handled further down.
        _embeddedHeaderSearchField->setDelegate(this);
    }
    return _embeddedHeaderSearchField.get();
}

// Builds the header on first use: a clipping container with the toolbar inside it. The books
// view's questions below call this first, so they can be asked before anything else has made the
// header.
VXPassthroughView* FLLibraryViewController::embeddedHeaderContainerView() {
    if (_embeddedHeaderContainerView) return _embeddedHeaderContainerView.get();
    // With no view loaded the width starts at 0; i_updateEmbeddedHeaderFrames sets the real one
    // from the root view's bounds.
    const GFFloat width = isViewLoaded() ? view()->bounds().size.width : 0;
    // The toolbar starts one full height above the container's top edge, which is the furled
    // position.
    _embeddedHeaderToolbar = UXView::makeWithFrame<VXToolbar>({{0, -kHeaderHeight}, {width, kHeaderHeight}});
    _embeddedHeaderToolbar->setFixedHeight(kHeaderHeight);
    setSeparatorsVisible(_embeddedHeaderToolbar.get(), false);
    _embeddedHeaderToolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // No background of its own (the backdrop shows through), like the main toolbar.
    for (const Ref<UXView>& part : _embeddedHeaderToolbar->subviews())
        if (dynamic_cast<UXBarBackground*>(part.get())) part->setHidden(true);
    _embeddedHeaderToolbar->setDelegate(this);
    // Must follow the creation of the toolbar, because the setter reports an error when given
    // items without one.
    setEmbeddedHeaderToolbarItems(makeEmbeddedHeaderToolbarItems());
    _embeddedHeaderContainerView = UXView::makeWithFrame<VXPassthroughView>(
        {{0, topLayoutGuideForLibraryBooksViewController_forSearchBar(nullptr, true)}, {width, _embeddedHeaderHeight()}});
    _embeddedHeaderContainerView->setBackgroundColor(UXColor::clearColor());
    // Clipping is what hides the furled part of the toolbar; without it the toolbar would show
    // above the container's top edge.
    _embeddedHeaderContainerView->setClipsToBounds(true);
    _embeddedHeaderContainerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _embeddedHeaderContainerView->addSubview(_embeddedHeaderToolbar.get());
    if (isViewLoaded()) view()->addSubview(_embeddedHeaderContainerView.get());
    return _embeddedHeaderContainerView.get();
}

// Safe to call repeatedly: the items view, the field and the button item are each made once, and
// later calls only fit them to the current root width.
std::vector<Ref<UXBarButtonItem>> FLLibraryViewController::makeEmbeddedHeaderToolbarItems() {
    const GFFloat rootWidth = isViewLoaded() ? view()->bounds().size.width : 0;
    const GFRect itemsFrame{{0, 0}, {std::max<GFFloat>(0, rootWidth - kItemsInset), kHeaderHeight}};
    if (_embeddedToolbarItemsView) {
        _embeddedToolbarItemsView->setFrame(itemsFrame);
    } else {
        _embeddedToolbarItemsView = UXView::make(itemsFrame);
        _embeddedToolbarItemsView->setClipsToBounds(true);
        _embeddedToolbarItemsView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    }
    VXSearchBar* field = embeddedHeaderSearchField();
    // Read before the field is added to the items view, since moving a view in the hierarchy can
    // cost it first responder. The state is restored once the frame is set, so typing is not
    // interrupted.
    const bool wasEditing = field->searchField()->isFirstResponder();
    _embeddedToolbarItemsView->addSubview(field);
    GFRect frame = field->frame();
    // In a compact layout the field fills the items view and is centred vertically, at (44 - 29) /
    // 2 = 7.5. Its x is left as it was.
    if (_shouldPushUpSearchBar()) {
        frame.size.width = itemsFrame.size.width;
        frame.origin.y = (itemsFrame.size.height - frame.size.height) / 2;
    } else {
        // A root 768 wide gives an items view of 752 and a field of 736, placed at x = floor((752
        // - 736) / 2) = 8. The clamp keeps the width from going negative while the root width is
        // still 0.
        frame.size.width = std::max<GFFloat>(0, rootWidth - kFieldInset);
        frame.origin.x = std::floor((itemsFrame.size.width - frame.size.width) / 2);
    }
    field->setFrame(frame);
    if (wasEditing && !field->searchField()->isFirstResponder()) field->searchField()->becomeFirstResponder();
    if (!_embeddedToolbarButtonItem) _embeddedToolbarButtonItem = UXBarButtonItem::makeWithCustomView(_embeddedToolbarItemsView);
    _embeddedToolbarButtonItem->setWidth(itemsFrame.size.width);
    // The flexible spaces on both sides keep the single custom item centred in the toolbar.
    return {UXBarButtonItem::flexibleSpace(), _embeddedToolbarButtonItem, UXBarButtonItem::flexibleSpace()};
}

void FLLibraryViewController::setEmbeddedHeaderToolbarItems(std::vector<Ref<UXBarButtonItem>> items) {
    // An empty list takes the toolbar down altogether, while the container and the search field
    // stay. After that a non-empty list is reported and ignored, because this method does not make
    // a new toolbar.
    if (items.empty()) {
        if (_embeddedHeaderToolbar) _embeddedHeaderToolbar->removeFromSuperview();
        _embeddedHeaderToolbar = nullptr;
        return;
    }
    if (!_embeddedHeaderToolbar) {
        OB_REPORT("-[FLLibraryViewController setEmbeddedHeaderToolbarItems:]", "%s",
                  "initialization error, embedded header should exist already");
        return;
    }
    // The same items in the same order leave the toolbar untouched.
    if (items == _embeddedHeaderToolbar->items()) return;
    _embeddedHeaderToolbar->setItems_animated(items, false);
}

// Wraps the field itself, not the items view, in a bar item. The wide branch of
// i_updateEmbeddedHeaderFrames keeps its width equal to the field's.
UXBarButtonItem* FLLibraryViewController::embeddedHeaderSearchBarItem() {
    if (!_embeddedHeaderSearchBarItem) _embeddedHeaderSearchBarItem = UXBarButtonItem::makeWithCustomView(Ref<UXView>(embeddedHeaderSearchField()));
    return _embeddedHeaderSearchBarItem.get();
}

// Fits the header to the root view's present width. It does nothing until the view, container and
// toolbar all exist, and it creates none of those three.
void FLLibraryViewController::i_updateEmbeddedHeaderFrames() {
    if (!isViewLoaded() || !_embeddedHeaderContainerView || !_embeddedHeaderToolbar) return;
    const GFFloat rootWidth = view()->bounds().size.width;
    // Only the size is replaced. The origin is kept, so a partly unfurled toolbar, or one lifted
    // to the root view, stays where it is.
    GFRect bar = _embeddedHeaderToolbar->frame();
    bar.size = {rootWidth, kHeaderHeight};
    _embeddedHeaderToolbar->setFrame(bar);
    _embeddedHeaderContainerView->setFrame(
        {{0, topLayoutGuideForLibraryBooksViewController_forSearchBar(topViewController(), true)}, {rootWidth, bar.size.height}});
    VXSearchBar* field = embeddedHeaderSearchField();
    const GFFloat y = _embeddedHeaderSearchFieldVerticalOffset();
    // Compact width: the field spans the whole items view from x = 0, so a root 375 wide gives 359
    // for both. A layout compact only in height goes through the wide branch below.
    if (vxIsCompactWidth()) {
        GFRect items = _embeddedToolbarItemsView ? _embeddedToolbarItemsView->frame() : GFRect{};
        items.size.width = std::max<GFFloat>(0, rootWidth - kItemsInset);
        if (_embeddedToolbarItemsView) _embeddedToolbarItemsView->setFrame(items);
        if (_embeddedToolbarButtonItem) _embeddedToolbarButtonItem->setWidth(items.size.width);
        field->setFrame({{0, y}, {items.size.width, field->frame().size.height}});
        return;
    }
    const bool cancel = field->showsCancelButton();
    // With the cancel button a root 667 wide gives a field of 645 at x = 16. Without it the field
    // is 635 wide, and in an items view of 651 it lands at x = 8.
    const GFFloat width = std::max<GFFloat>(0, rootWidth - (cancel ? kFieldInsetWithCancel : kFieldInset));
    embeddedHeaderSearchBarItem()->setWidth(width);
    // Without an items view the field is centred in the root width instead.
    const GFFloat itemsWidth = _embeddedToolbarItemsView ? _embeddedToolbarItemsView->frame().size.width : rootWidth;
    const GFFloat x = cancel ? kItemsInset : std::floor((itemsWidth - width) / 2);
    field->setFrame({{x, y}, {width, kFieldHeight}});
    if (_embeddedToolbarButtonItem) _embeddedToolbarButtonItem->setWidth(_embeddedHeaderToolbar->frame().size.width);
}

// --- The books view's questions about the header -------------------------------------------------------------------

GFFloat FLLibraryViewController::embeddedHeaderHeightForLibraryBooksViewController(V*) {
    return embeddedHeaderContainerView()->frame().size.height;
}

GFFloat FLLibraryViewController::embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) {
    embeddedHeaderContainerView();
    // The toolbar's y is negative while furled, so 44 + (-24) means 20 points are showing. With
    // the toolbar removed the sum is 0.
    return _embeddedHeaderHeight() + (_embeddedHeaderToolbar ? _embeddedHeaderToolbar->frame().origin.y : -_embeddedHeaderHeight());
}

void FLLibraryViewController::libraryBooksViewController_unfurlEmbeddedHeader(V* books, GFFloat distance) {
    // A books view that is no longer on top, or a null one, must not move the header that the
    // current one controls.
    if (books != topViewController()) return;
    embeddedHeaderContainerView();
    // Pulling past either end has no further effect: -10 counts as 0 and 60 counts as 44.
    const GFFloat d = std::clamp<GFFloat>(distance, 0, _embeddedHeaderHeight());
    // While lifted, the toolbar belongs to the root view and its y is no longer a furl position,
    // so it is left alone. The backdrop height below is still recorded.
    if (_embeddedHeaderToolbar && !_searchBarPushedUp) {
        GFRect frame = _embeddedHeaderToolbar->frame();
        frame.origin.y = d - kHeaderHeight;
        _embeddedHeaderToolbar->setFrame(frame);
    }
    _topBackdropEmbeddedHeaderAdditionalHeight = d;
    _updateBackdropFrame();
}

// Ends editing only; the search text and its results stay. A field that was never made is not
// created just to be dismissed.
void FLLibraryViewController::libraryBooksViewControllerResignSearch(V*) {
    if (_embeddedHeaderSearchField) _embeddedHeaderSearchField->searchField()->resignFirstResponder();
}

// --- The search text ---------------------------------------------------------------------------------------------

void FLLibraryViewController::setEmbeddedHeaderSearchText(const std::string& text) {
    // Setting the current text again must not repopulate the books view or refresh the toolbar.
    if (text == _embeddedHeaderSearchText) return;
    // The field is written only if it exists and shows something else, so text it already holds is
    // not set over itself.
    if (_embeddedHeaderSearchField && _embeddedHeaderSearchField->text() != text) _embeddedHeaderSearchField->setText(text);
    _embeddedHeaderSearchText = text;
    _embeddedHeaderSearchTextChanged();
}

// Common path for text set by code, typed or cancelled. The new text must already be stored in
// _embeddedHeaderSearchText, since this method reads the member and takes no argument.
void FLLibraryViewController::_embeddedHeaderSearchTextChanged() {
    FLLibraryBooksViewController* books = topViewController();
    if (books) books->repopulateDisplay();
    // Clearing the text in the list layout asks for one more toolbar update, this time with the
    // series view, on top of the refresh that follows for each change.
    if (_embeddedHeaderSearchText.empty() && dynamic_cast<FLLibraryBooksListViewController*>(books))
        _updateToolbarItems_updateSeriesView(false, true);
    _collectionDidModifyAnimated(true);
}

void FLLibraryViewController::_embeddedHeaderSearchButtonClicked() {
    if (_embeddedHeaderSearchField) _embeddedHeaderSearchField->searchField()->resignFirstResponder();
}

void FLLibraryViewController::searchBar_textDidChange(UXSearchBar*, const std::string& text) {
    // Drops a report of text that is already stored, so one change repopulates the books view
    // once.
    if (text == _embeddedHeaderSearchText) return;
    _embeddedHeaderSearchText = text;
    _embeddedHeaderSearchTextChanged();
}

void FLLibraryViewController::searchBarSearchButtonClicked(UXSearchBar*) { _embeddedHeaderSearchButtonClicked(); }

// The order matters: the text is emptied before the field resigns, because the end-of-editing
// handler keeps an in-place search locked while any text remains.
void FLLibraryViewController::searchBarCancelButtonClicked(UXSearchBar* bar) {
    if (bar) bar->setText("");
    _embeddedHeaderSearchText.clear();
    _embeddedHeaderSearchTextChanged();
    if (bar) bar->searchField()->resignFirstResponder();
}

// --- Locking the display and lifting the header ---------------------------------------------------------------------

void FLLibraryViewController::_updateSearchDisplayLocked_preserveVisualOffset_animated(bool locked, bool preserve, bool animated) {
    FLLibraryBooksViewController* books = topViewController();
    // Being in the requested state already is a no-op, so repeated begin or end callbacks cause no
    // layout or scrolling.
    if (!books || books->searchDisplayLocked() == locked || !isViewLoaded()) return;
    UXScrollView* scroll = books->i_libraryScrollView();
    auto change = [this, books, scroll, locked, preserve] {
        // This is where the content's y = 0 appears in the root view: the scroll view's top edge
        // less its scroll offset.
        const GFFloat before = scroll ? scroll->convertPoint_toView(scroll->bounds().origin, view()).y - scroll->bounds().origin.y : 0;
        books->setSearchDisplayLocked(locked);
        // Layout has to finish here, otherwise the second measurement would still see the old
        // frames.
        view()->layoutIfNeeded();
        if (!preserve || !scroll) return;
        const GFFloat after = scroll->convertPoint_toView(scroll->bounds().origin, view()).y - scroll->bounds().origin.y;
        GFPoint offset = scroll->contentOffset();
        // Moves the offset by as much as the content moved on screen. If the scroll view's top
        // goes from 108 to 64 at offset 0, the offset becomes -44 and the content's start is still
        // drawn at 108.
        offset.y += after - before;
        scroll->setContentOffset(offset);
        view()->layoutIfNeeded();
    };
    // Settles any layout already pending, so that the animation carries only the change of lock.
    if (animated && scroll) scroll->layoutIfNeeded();
    animate(kLockDuration, animated, change);
}

// Locks the books display, then either leaves the header in place without a cancel button or lifts
// its toolbar over the main one. impl_searchBarTextDidEndEditing is the counterpart that undoes
// both.
void FLLibraryViewController::impl_searchBarTextDidBeginEditing(UXSearchBar* bar) {
    _updateSearchDisplayLocked_preserveVisualOffset_animated(true, false, false);
    VXSearchBar* field = embeddedHeaderSearchField();
    const bool editing = bar && bar->searchField()->isFirstResponder();
    // A toolbar already on the root view has been lifted. A second begin callback, such as one
    // caused by the becomeFirstResponder call below, then does not lift it again.
    const bool onRoot = _embeddedHeaderToolbar && _embeddedHeaderToolbar->superview() == view();
    if (!editing || !_shouldPushUpSearchBar() || onRoot || !_embeddedHeaderToolbar) {
        animate(kLiftDuration, isViewLoaded() && view()->window(), [this, field] {
            field->setShowsCancelButton_animated(false, true);
            view()->layoutIfNeeded();
        });
        return;
    }
    // Both flags are set before anything moves. _isSearching switches the field to its centred
    // offset, and _searchBarPushedUp stops the books view from moving the toolbar by unfurling.
    _isSearching = true;
    _searchBarPushedUp = true;
    // Taken while the toolbar is still in its container. Applying this frame after the move to the
    // root view keeps it visually in place, so the animation starts from where it was.
    const GFRect here = _embeddedHeaderToolbar->convertRect_toView(_embeddedHeaderToolbar->bounds(), view());
    view()->insertSubview_aboveSubview(_embeddedHeaderToolbar.get(), _toolbar.get());
    _embeddedHeaderToolbar->setFrame(here);
    // Changing the superview can end editing, so the field is made first responder again.
    field->searchField()->becomeFirstResponder();
    // Only y changes: the header slides up to just below the status bar.
    const GFRect target{{here.origin.x, _statusBarHeight()}, here.size};
    // The completion may run after the controller has gone, so it holds a weak reference and does
    // nothing if the lock fails.
    Weak<FLLibraryViewController> weak(this);
    animate(kLiftDuration, view()->window() != nullptr, [this, field, target] {
        // The cancel button comes before the frame update, which reads showsCancelButton to choose
        // the field's width in the wide branch.
        field->setShowsCancelButton_animated(true, true);
        if (FLLibraryBooksViewController* books = topViewController()) books->updateSearchViewFramesResettingOffset(true);
        // Set before i_updateEmbeddedHeaderFrames, which keeps the toolbar's origin and refits
        // only its size.
        _embeddedHeaderToolbar->setFrame(target);
        i_updateEmbeddedHeaderFrames();
        _updateToolbarFrame();
        _updateBackdropFrame();
        _toolbar->setAlpha(0);
        if (UXView* attachment = toolbarAttachmentView()) attachment->setAlpha(0);
        FLCollection* current = currentCollection();
        _theme_updateEmbeddedHeaderSearchFieldForSeries(current && current->isSeriesCollection());
        view()->layoutIfNeeded();
    }, [weak](bool) {
        if (Ref<FLLibraryViewController> self = weak.lock()) {
            self->_updateToolbarFrame();
            self->_updateBackdropFrame();
        }
    });
}

void FLLibraryViewController::impl_searchBarTextDidEndEditing(UXSearchBar* bar) {
    VXSearchBar* field = embeddedHeaderSearchField();
    const bool animated = isViewLoaded() && view()->window();
    // An in-place search releases the lock only when its text is empty; text left in the field
    // still filters the books, so the display stays locked. The offset is preserved to stop the
    // content from jumping.
    if (_embeddedHeaderSearchText.empty() && !_searchBarPushedUp) _updateSearchDisplayLocked_preserveVisualOffset_animated(false, true, animated);
    const bool editing = bar && bar->searchField()->isFirstResponder();
    // A lifted header skips this branch even if the layout has since stopped being compact, so a
    // lift is always taken back down.
    if ((editing || !_shouldPushUpSearchBar()) && !_searchBarPushedUp) {
        animate(kLiftDuration, animated, [this, field] {
            field->setShowsCancelButton_animated(false, true);
            view()->layoutIfNeeded();
        });
        return;
    }
    if (!_searchBarPushedUp) return;
    // The lift is undone.
    _isSearching = false;
    // Finishes the books view's own layout first, so that it is not swept into the animation
    // below.
    if (FLLibraryBooksViewController* books = topViewController(); books && books->isViewLoaded()) books->view()->layoutIfNeeded();
    if (_embeddedHeaderToolbar && _embeddedHeaderContainerView) {
        _embeddedHeaderContainerView->addSubview(_embeddedHeaderToolbar.get());
        // The container's bounds start at y = 0, so the toolbar comes back fully unfurled.
        _embeddedHeaderToolbar->setFrame(_embeddedHeaderContainerView->bounds());
    }
    _theme_updateToolbarItems(false);
    animate(kLiftDuration, animated, [this, field] {
        // From here unfurling may move the toolbar again; it is back in its container, where its y
        // is a furl position.
        _searchBarPushedUp = false;
        // Unlike the in-place case, the lock is released here whether or not text remains.
        if (FLLibraryBooksViewController* books = topViewController()) books->setSearchDisplayLocked(false);
        _toolbar->setAlpha(1);
        if (UXView* attachment = toolbarAttachmentView()) attachment->setAlpha(1);
        field->setShowsCancelButton_animated(false, true);
        _updateToolbarFrame();
        if (FLLibraryBooksViewController* books = topViewController()) books->updateSearchViewFramesResettingOffset(true);
        view()->layoutIfNeeded();
    });
}

// --- Styling ------------------------------------------------------------------------------------------------------

void FLLibraryViewController::_theme_updateEmbeddedHeaderSearchFieldForSeries(bool series) {
    if (!_embeddedHeaderSearchField) return;
    // Only a theme of this type supplies search colours. With another type, or no theme, the field
    // keeps its present look.
    auto* themed = dynamic_cast<VXThemdEdorahelf*>(series ? seriesTheme() : theme());
    if (!themed) return;
    VXSearchBar* field = _embeddedHeaderSearchField.get();
    Ref<UXColor> placeholder = themed->searchPlaceholderTextColor();
    field->setGlyphAndTextColor(placeholder);
    // The disabled colour is the placeholder colour at 35 per cent opacity, or none if the theme
    // has no placeholder colour.
    field->setGlyphAndTextColorDisabled(placeholder ? placeholder->colorWithAlphaComponent(kDisabledAlpha) : nullptr);
    // A round trip through another style makes the field redraw in the new colours.
    const UXBarStyle style = field->barStyle();
    field->setBarStyle(UXBarStyle(1));
    field->setBarStyle(style);
    const bool list = dynamic_cast<FLLibraryBooksListViewController*>(topViewController()) != nullptr;
    Ref<UXColor> background = list ? themed->searchBackgroundColorList() : themed->searchBackgroundColor();
    // The field's rounded background in the theme's colour (the toolkit's field takes no background image).
    UXTextField* text = field->searchField();
    text->setBackgroundColor(background);
    text->layer()->setCornerRadius(kBackgroundRadius);
    text->setTextColor(themed->searchTextColor());
    text->setTintColor(themed->tintColor());
    field->setPlaceholder(OBBundle::localizedStringForClass(obClassOf<FLLibraryViewController>(), "Search"));
    themed->stylizeKeyboard(text);
}

// Both images are made on the first call and kept for the life of the process, so a later change
// of theme does not retint them. Without a tint the plain image is returned.
Ref<UXImage> FLLibraryViewController::tintedClearButtonImage(bool pressed) {
    // Made once for the process, in the series theme's tint.
    static const std::pair<Ref<UXImage>, Ref<UXImage>>* images = [] {
        VXTheme* series = seriesTheme();
        UXColor* tint = series ? series->tintColor().get() : nullptr;
        auto masked = [tint](const char* name) {
            Ref<UXImage> image = UXImage::imageNamed(name);
            return image && tint ? image->imageMaskWithColor(tint) : image;
        };
        return new std::pair<Ref<UXImage>, Ref<UXImage>>(masked("fl_toolbar_search_field_clear-N"), masked("fl_toolbar_search_field_clear-P"));
    }();
    return pressed ? images->second : images->first;
}
