// The toolbar's items in each mode (browsing, editing, searching) and its title texts.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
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
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTraitCollection.h"
// Registers the accessibility setters the toggle's label is sent through.
#include "platform/ui/accessibility/OBObject+UXAccessibility.h"

namespace {
constexpr double kProcessingDebounce = 0.5;
constexpr GFFloat kHighlightedAlpha = 0.3;
constexpr GFFloat kDisabledAlpha = 0.35;
constexpr GFFloat kTitleFontSize = 17;

std::string localized(std::string_view key) { return OBBundle::mainBundle()->localizedStringForKey(key, ""); }

std::string withCount(std::string_view formatKey, uint64_t n) {
    return obStringWithFormat(localized(formatKey), OBValue(std::to_string(n)));
}

// A text button of the toolbar, titled from the key, sending the action on touch-up-inside.
Ref<VXTouchInsetsButton> textButton(OBObject* target, std::string_view key, const char* action) {
    Ref<VXTouchInsetsButton> button = VXTouchInsetsButton::make();
    button->titleLabel()->setFont(UXFont::systemFontOfSize(kTitleFontSize));
    button->setTitle_forState(localized(key), UXControlStateNormal);
    button->addTarget_action_forControlEvents(target, obSel(action), UXControlEventTouchUpInside);
    button->sizeToFit();
    return button;
}

std::string itemName(UXBarButtonItem* item) {
    if (!item) return "-";
    if (auto* button = dynamic_cast<UXButton*>(item->customView())) return button->titleForState(UXControlStateNormal);
    return item->title();
}
}  // namespace

// --- Colours ---------------------------------------------------------------------------------------------------

Ref<UXColor> FLLibraryViewController::_disabledColorForTintColor(UXColor* color) {
    GFFloat white = 0, alpha = 1;
    if (!color || !color->getWhite_alpha(&white, &alpha)) return color ? color->colorWithAlphaComponent(kDisabledAlpha) : nullptr;
    return UXColor::colorWithWhite_alpha(white, alpha * kDisabledAlpha);
}

void FLLibraryViewController::_setupButton_toHaveTintColor(UXButton* button, UXColor* color) {
    if (!button || !color) return;
    button->setTitleColor_forState(Ref(color), UXControlStateNormal);
    button->setTitleColor_forState(color->colorWithAlphaComponent(kHighlightedAlpha), UXControlStateHighlighted);
    button->setTitleColor_forState(_disabledColorForTintColor(color), UXControlStateDisabled);
}

// --- The items -------------------------------------------------------------------------------------------------------

UXBarButtonItem* FLLibraryViewController::doneBarButtonItem() {
    if (!_doneBarButtonItem)
        _doneBarButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("doneButtonPressed:"));
    return _doneBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::editBarButtonItem() {
    if (!_editBarButtonItem) _editBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_Edit", "editButtonPressed:"));
    if (theme()) _setupButton_toHaveTintColor(dynamic_cast<UXButton*>(_editBarButtonItem->customView()), theme()->tintColor().get());
    return _editBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::selectAllBarButtonItem() {
    if (!_selectAllBarButtonItem)
        _selectAllBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_SelectAll", "selectAllButtonPressed:"));
    if (theme()) _setupButton_toHaveTintColor(dynamic_cast<UXButton*>(_selectAllBarButtonItem->customView()), theme()->tintColor().get());
    return _selectAllBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::deselectAllBarButtonItem() {
    if (!_deselectAllBarButtonItem)
        _deselectAllBarButtonItem = UXBarButtonItem::makeWithCustomView(textButton(this, "Library_SelectNone", "deselectAllButtonPressed:"));
    if (theme()) _setupButton_toHaveTintColor(dynamic_cast<UXButton*>(_deselectAllBarButtonItem->customView()), theme()->tintColor().get());
    return _deselectAllBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::moveBarButtonItem() {
    if (!_moveBarButtonItem)
        _moveBarButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(localized("Library_Move"), UXBarButtonItemStylePlain, this,
                                                                                obSel("moveButtonPressed:"));
    _moveBarButtonItem->setEnabled(!bookEditingSet().empty());
    if (theme()) _moveBarButtonItem->setTintColor(theme()->tintColor());
    return _moveBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::deleteBarButtonItem() {
    if (!_deleteBarButtonItem) {
        Ref<VXTouchInsetsButton> button = textButton(this, "Library_Delete", "deleteButtonPressed:");
        button->setTitleDoesNotFollowTintColor(true);
        _deleteBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
    }
    auto* button = dynamic_cast<UXButton*>(_deleteBarButtonItem->customView());
    if (theme() && button) {
        _setupButton_toHaveTintColor(button, theme()->tintColorForDelete().get());
        button->setTitleColor_forState(_disabledColorForTintColor(theme()->tintColor().get()), UXControlStateDisabled);
    }
    const bool enabled = anyBooksDeletable();
    if (button) button->setEnabled(enabled);
    _deleteBarButtonItem->setEnabled(enabled);
    return _deleteBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::loadingBarButtonItem() {
    if (!_loadingBarButtonItem) {
        Ref<UXActivityIndicatorView> spinner = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
        spinner->startAnimating();
        Ref<UXView> holder = UXView::make(spinner->bounds());
        holder->addSubview(spinner.get());
        _loadingBarButtonItem = UXBarButtonItem::makeWithCustomView(holder);
        _loadingBarButtonItem->setWidth(holder->bounds().size.width);
    }
    return _loadingBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::viewTypeToggleBarButtonItem() {
    if (!_viewTypeToggleBarButtonItem) {
        Ref<FLToolbarButton> button = FLToolbarButton::make({{0, 0}, {44, 44}});
        button->addTarget_action_forControlEvents(this, obSel("viewTypeToggleButtonPressed:"), UXControlEventTouchUpInside);
        _viewTypeToggleBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
        _viewTypeToggleBarButtonItem->setWidth(44);
    }
    auto* button = dynamic_cast<UXButton*>(_viewTypeToggleBarButtonItem->customView());
    const bool grid = viewType() == 0;
    if (button) {
        if (Ref<UXImage> image = UXImage::imageNamed(grid ? "fl_tb_icon_list" : "fl_tb_icon_grid"))
            button->setImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
        obSend<void>(button, OB_SEL("setAccessibilityLabel:"), std::string(grid ? "List View" : "Grid View"));
        if (theme()) button->setTintColor(theme()->tintColor());
    }
    return _viewTypeToggleBarButtonItem.get();
}

UXBarButtonItem* FLLibraryViewController::_backBarButtonItemTintedToSeries(bool series) {
    if (!_backBarButtonItem) {
        Ref<VXTouchInsetsButton> button = VXTouchInsetsButton::make({{0, 0}, {44, 44}});
        if (Ref<UXImage> image = UXImage::imageNamed("fl_series_glyph_backchevron"))
            button->setImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate), UXControlStateNormal);
        button->addTarget_action_forControlEvents(this, obSel("backButtonPressed:"), UXControlEventTouchUpInside);
        obSend<void>(button.get(), OB_SEL("setAccessibilityLabel:"), localized("Library_Back"));
        _backBarButtonItem = UXBarButtonItem::makeWithCustomView(button);
    }
    const GFFloat d = vxIsCompactWidth() ? 8 : 12;
    const bool ltr = traitCollection()->layoutDirection() != UXUserInterfaceLayoutDirectionRightToLeft;
    if (auto* button = dynamic_cast<VXTouchInsetsButton*>(_backBarButtonItem->customView())) {
        button->setContentEdgeInsets({0, ltr ? -d : d, 0, ltr ? d : -d});
        button->setTouchInsets({-16, -(d + 8), -16, -(d + 4)});
        Ref<VXTheme> tint = series ? VXTheme::themeWithIdentifier("VXThemeSeries") : Ref<VXTheme>(theme());
        if (tint) button->setTintColor(tint->tintColor());
    }
    return _backBarButtonItem.get();
}

void FLLibraryViewController::backButtonPressed(OBObject* sender) {
    _seriesViewDoneButtonSelected(sender);
    libraryBooksViewControllerResignSearch(nullptr);
}

void FLLibraryViewController::_seriesViewDoneButtonSelected(OBObject*) {
    if (FLLibraryScreenHost* host = screenHost()) host->libraryScreen_dismissSeriesIncludingAllBooks(this, !_hidingSeriesItems);
}

UXBarButtonItem* FLLibraryViewController::collectionsBarButtonItem() {
    if (!_collectionsBarButtonItemCompact) {
        _collectionsBarButton = VXTouchInsetsButton::make();
        _collectionsBarButton->titleLabel()->setFont(UXFont::boldSystemFontOfSize(kTitleFontSize));
        _collectionsBarButtonItemCompact = UXBarButtonItem::makeWithCustomView(_collectionsBarButton);
    }
    FLCollection* current = currentCollection();
    const bool series = current && current->isSeriesCollection();
    // In a series the title cannot be tapped; elsewhere it opens the collections list.
    _collectionsBarButton->removeTarget_action_forControlEvents(this, obSel("collectionsButtonPressed:"), UXControlEventTouchUpInside);
    if (!series) _collectionsBarButton->addTarget_action_forControlEvents(this, obSel("collectionsButtonPressed:"), UXControlEventTouchUpInside);
    std::string title = current ? current->title() : std::string();
    if (title.empty()) title = localized("Library_Collections");
    _collectionsBarButton->setTitle_forState(title, UXControlStateNormal);
    if (theme()) _setupButton_toHaveTintColor(_collectionsBarButton.get(), theme()->tintColor().get());
    _collectionsBarButton->sizeToFit();
    if (_toolbar) {
        GFRect frame = _collectionsBarButton->frame();
        frame.size.width = std::min(frame.size.width, std::max<GFFloat>(0, _toolbar->centerFrame().size.width));
        _collectionsBarButton->setFrame(frame);
    }
    _collectionsBarButtonItemCompact->setWidth(_collectionsBarButton->frame().size.width);
    return _collectionsBarButtonItemCompact.get();
}

UXBarButtonItem* FLLibraryViewController::_theme_appTitleBarButtonItem() {
    if (!_appTitleBarButtonItem) {
        _appTitleBarButton = UXButton::buttonWithType(UXButtonTypeCustom);
        _appTitleBarButton->titleLabel()->setFont(UXFont::boldSystemFontOfSize(kTitleFontSize));
        _appTitleBarButton->setEnabled(false);
        _appTitleBarButtonItem = UXBarButtonItem::makeWithCustomView(_appTitleBarButton);
        _appTitleBarButtonItem->setEnabled(false);
    }
    _appTitleBarButton->setTitle_forState(appTitleText(), UXControlStateNormal);
    _appTitleBarButton->setTitle_forState(appTitleText(), UXControlStateDisabled);
    if (theme()) {
        _appTitleBarButton->setTitleColor_forState(theme()->toolbarTitleColor(), UXControlStateDisabled);
        _appTitleBarButton->setTintColor(theme()->tintColor());
    }
    _appTitleBarButton->sizeToFit();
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
    if (_currentPopoverIdentifier == 2) return n == 1 ? localized("Collections_Move_Single") : withCount("Collections_Move_Multiple", n);
    if (n == 0) return localized("Library_Select_Items");
    return withCount(n == 1 ? "Library_Single_Selected_Item_Count" : "Library_Multiple_Selected_Item_Count", n);
}

std::string FLLibraryViewController::_titleBarTextForCollection(FLCollection* collection) {
    if (collection) return collection->title();
    const OBValue name = OBBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName");
    return name.isString() ? name.string() : std::string();
}

std::string FLLibraryViewController::appTitleText() {
    if (shouldShowEditingControls()) return _editModeTitleBarText();
    if (!_embeddedHeaderSearchText.empty()) return localized("Library_Search_Results");
    return _titleBarTextForCollection(currentCollection());
}

// --- The sets ------------------------------------------------------------------------------------------------------------

void FLLibraryViewController::_theme_updateToolbarItems(bool animated) { _updateToolbarItems_updateSeriesView(animated, false); }

void FLLibraryViewController::_collectionDidModifyAnimated(bool animated) {
    _theme_updateToolbarItems(animated);
    if (FLLibraryBooksViewController* books = topViewController()) books->collectionDidModify();
}

void FLLibraryViewController::_updateToolbarItems_updateSeriesView(bool animated, bool) {
    ++_toolbarRefreshes;
    if (!isViewLoaded()) return;
    _updateToolbarFrame();
    _updateBackdropFrame();
    FLLibraryBooksViewController* books = topViewController();
    FLCollection* current = currentCollection();
    const bool series = current && current->isSeriesCollection();
    if (auto* grid = dynamic_cast<FLLibraryBookshelfViewController*>(books))
        grid->setToolbarHidden(!(_embeddedHeaderSearchText.empty() && series) || !_canShowStore());
    if (auto* list = dynamic_cast<FLLibraryBooksListViewController*>(books))
        list->setToolbarControl(toolbarControlForBooksViewController_forSeries(list, series));
    if (shouldShowEditingControls()) __updateEditingToolbarItems(animated);
    else if (_isSearching) __updateSearchModeToolbarItems(animated);
    else updateNonEditingToolbarItems_withTitle(series, current ? current->title() : std::string());
}

void FLLibraryViewController::__updateEditingToolbarItems(bool animated) {
    if (_ignoreToolbarItemUpdates || !_toolbar) return;
    std::vector<Ref<UXBarButtonItem>> left{Ref(moveBarButtonItem()), Ref(deleteBarButtonItem())};
    std::vector<Ref<UXBarButtonItem>> right;
    Ref<UXBarButtonItem> title;
    if (vxIsCompactWidth()) {
        right = {Ref(doneBarButtonItem())};
    } else {
        title = Ref(_theme_appTitleBarButtonItem());
        right = {Ref(isEveryBookSelected() ? deselectAllBarButtonItem() : selectAllBarButtonItem()), Ref(doneBarButtonItem())};
    }
    _updateViewTypeSwitch();
    _toolbar->setLeftItems_rightItems_titleItem_animated(left, right, title, animated);
}

void FLLibraryViewController::__updateSearchModeToolbarItems(bool animated) {
    if (_ignoreToolbarItemUpdates || !_toolbar || vxIsCompactWidth()) return;
    _toolbar->setLeftItems_rightItems_titleItem_animated({}, {Ref(doneBarButtonItem())}, nullptr, animated);
}

void FLLibraryViewController::updateNonEditingToolbarItems_withTitle(bool series, const std::string&) {
    ++_nonEditingToolbarRebuilds;
    if (_ignoreToolbarItemUpdates || isEditing() || !_toolbar) return;
    std::vector<Ref<UXBarButtonItem>> left{Ref(series ? _backBarButtonItemTintedToSeries(true) : viewTypeToggleBarButtonItem())};
    std::vector<Ref<UXBarButtonItem>> right{
        Ref(_isLibraryProcessing && !_editLoadingIndicatorDisabled ? loadingBarButtonItem() : editBarButtonItem())};
    _toolbar->setLeftItems_rightItems_titleItem_animated(left, right, Ref(collectionsBarButtonItem()), false);
    if (_toolbar && theme() && theme()->tintColor()) _toolbar->setTintColor(theme()->tintColor());
    _updateViewTypeSwitch();
}

void FLLibraryViewController::_updateNonEditingToolbarItems() {
    FLCollection* current = currentCollection();
    updateNonEditingToolbarItems_withTitle(current && current->isSeriesCollection(), current ? current->title() : std::string());
}

void FLLibraryViewController::__scheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange() {
    static const OBSel perform = obSel("__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange");
    obCancelPreviousPerformRequests(this, perform, OBValue());
    FLLibrary* library = mainLibrary();
    if (library && library->isProcessing()) __performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange();
    else obPerformSelectorAfterDelay(this, perform, OBValue(), kProcessingDebounce);
}

void FLLibraryViewController::__performScheduleUpdateNonEditingToolbarItemsForLibraryIsProcessingChange() {
    FLLibrary* library = mainLibrary();
    _isLibraryProcessing = library && library->isProcessing();
    _updateNonEditingToolbarItems();
}

std::vector<std::string> FLLibraryViewController::toolbarItemNames() {
    std::vector<std::string> names;
    if (!_toolbar) return names;
    for (const Ref<UXBarButtonItem>& item : _toolbar->items()) {
        if (item.get() == _doneBarButtonItem.get()) names.push_back("done");
        else if (item.get() == _loadingBarButtonItem.get()) names.push_back("loading");
        else if (item.get() == _viewTypeToggleBarButtonItem.get()) names.push_back(viewType() == 0 ? "list-view" : "grid-view");
        else if (item.get() == _backBarButtonItem.get()) names.push_back("back");
        else if (item.get() == _collectionsBarButtonItemCompact.get() || item.get() == _appTitleBarButtonItem.get())
            names.push_back("title:" + itemName(item.get()));
        else if (item->customView() || !item->title().empty()) names.push_back(itemName(item.get()));
    }
    return names;
}

// --- What the collections part of the screen shows: a plain controller until the collections list lands ---------------

void FLLibraryViewController::moveButtonPressed(OBObject*) {
    if (_bookMovingSubset().empty()) return;
    _currentPopoverIdentifier = 2;
    showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(
        UXViewController::make().get(), moveBarButtonItem(), theme() ? theme()->popoverBackgroundColor().get() : nullptr);
    _theme_updateToolbarItems(true);
}

void FLLibraryViewController::collectionsButtonPressed(OBObject*) {
    _currentPopoverIdentifier = 1;
    showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(
        UXViewController::make().get(), collectionsBarButtonItem(), theme() ? theme()->popoverBackgroundColor().get() : nullptr);
}

bool FLLibraryViewController::vxIsCompactWidth() { return isViewLoaded() && vx_isCompactWidth(view()); }
