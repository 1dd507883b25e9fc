// The flowing-book reader's style and layout changes: a new content style or
// reading layout keeps the place shown and lays the book out again, the page
// controller of each layout is installed, pagination starts again, and the
// chrome is repainted in the theme.

#include "FLFlowingBookViewController.h"

#include "FLFlowingBookFontSizePlistConfiguration.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverPresentationController.h"

namespace {
// The popovers and the controllers over the reader take the theme a moment after the chrome.
constexpr double kLateThemeSeconds = 0.075;
constexpr GFFloat kChromeFontSize = 12;
}  // namespace

// --- Style -------------------------------------------------------------------------------------------

void FLFlowingBookViewController::setStyle(ContentStyle* style) {
    if (!OB_CHECK(style, "-[FLFlowingBookViewController setStyle:]", "style is not expected to be nil")) return;
    if (_style && _style->isEqual(style)) return;
    configuration()->invalidate();
    applyStyle(style);
    // The new size lays the book out as a size change does, and comes back to the saved place.
    if (isViewLoaded()) prepareViewSizeTransition_withTransitionCoordinator(view()->bounds().size, nullptr);
}

void FLFlowingBookViewController::applyStyle(ContentStyle* style) {
    if (!style) return;
    _style = Ref(style);
    saveLocationForStyleChange();
    if (VXTheme* current = theme()) addCrossFadeTransitionWithColor(current->contentBackgroundColor().get());
    FLFlowingBookPlistConfiguration* c = configuration();
    c->setFontSize(double(float(style->fontSize()) * float(FLFlowingBookFontSizePlistConfiguration::fontSizeFactor())));
    c->setStyle(style);
    if (c->noJustification()) style->setJustification(false);
    FLFlowingBookPlistConfiguration* preview = configurationForPreview();
    preview->setFontSize(c->fontSize());
    preview->setStyle(style);
    preview->invalidate();
    if (DXBookInfo* book = this->book(); book && book->showOriginalFontOption())
        book->setUseGlobalContentStyle(OBValue(!style->fontFamily().empty()));
    setSearchResult(nullptr);
    if (UXViewController* search = searchViewController())
        flSendIfAnswered(flSendIfAnswered(search, "searchController").object().get(), "setContentStyle:", {OBValue(style)});
    if (auto* appearance = dynamic_cast<FLAppearanceViewController*>(_appearanceViewController.get())) appearance->setStyle(style);
}

void FLFlowingBookViewController::styleDidChange(OBNotification* notification) {
    Ref<ContentStyle> style =
        notification ? notification->userInfo()[FLStyleManagerNewStyleUserInfoKey].objectAs<ContentStyle>() : nullptr;
    if (style) setStyle(style.get());
}

void FLFlowingBookViewController::saveLocationForStyleChange() {
    if (contentViewControllers().empty()) return;
    // The place saved by the last change stays while it is still shown, so a change and its undoing
    // come back to the same page; otherwise the place shown now.
    Ref<FLLocation> place = _lastStyleChangeLocation;
    if (!place || !isLocationVisible(place.get())) place = currentLocation();
    if (!place) place = Ref(location());
    _lastStyleChangeLocation = place;
    if (place) setLocation(place.get());
    _styleChangeSavedLocation = place;
}

// --- Layout ------------------------------------------------------------------------------------------

void FLFlowingBookViewController::setLayout(uint64_t layout) {
    // A scroll layout always runs the book's own way.
    if (layout == LayoutVerticalScroll || layout == LayoutHorizontalScroll) layout = scrollLayoutForBook(book());
    if (layout == _layout) return;
    if (!isViewLoaded()) {
        _layout = layout;
        return;
    }
    if (_appearanceContainerViewController && presentedViewController() == _appearanceContainerViewController.get())
        _hidePopoverArrow = true;
    if (VXTheme* current = theme()) addCrossFadeTransitionWithColor(current->contentBackgroundColor().get());
    _layout = layout;
    OBUserDefaults::standardUserDefaults()->setInteger(int64_t(layout), FLEpubLayoutKey);
    saveLocationForStyleChange();
    configuration()->setLayout(layout);
    _updateTraitsIfNecessary();
    setPageViewController(pageViewControllerForLayout(layout).get());
    updateSpineLocation();
    // The kept chapters take the layout's loading indicator and insets.
    for (auto& [key, content] : ContentMap(contentViewControllers())) dressContent(content.get(), false);
    updateConfiguration();
    paginationUpdateRequired();
    turnToInitialPage(false);
}

// --- Pagination --------------------------------------------------------------------------------------

void FLFlowingBookViewController::paginationUpdateRequired(bool force) {
    // Boxed sends: the pagination controller takes its own types for the history and the geometry.
    static const OBSel takeHistory = obSel("setNavigationHistory:"), repaginate = obSel("repaginateWithStyle:geometry:");
    OBObject* pagination = paginationController();
    if (!pagination) return;
    if (obRespondsToSelector(pagination, takeHistory)) obSendBoxed(pagination, takeHistory, {OBValue(navigationHistory())});
    if ((!force && _bypassRepagination) || !_style) return;
    setPageCount(NotFound);
    if (obRespondsToSelector(pagination, repaginate))
        obSendBoxed(pagination, repaginate, {OBValue(_style.get()), OBValue(configuration())});
}

void FLFlowingBookViewController::impl_paginationUpdateRequired() { paginationUpdateRequired(false); }

// --- Repainting --------------------------------------------------------------------------------------

void FLFlowingBookViewController::dressJumpButton(FLToolbarButton* button) {
    if (!button) return;
    button->titleLabel()->setFont(UXFont::systemFontOfSize(kChromeFontSize));
    // Disabled, the forward button is the pages left in the chapter: a dimmed header.
    if (VXTheme* t = theme(); t && button == _jumpAheadButton.get())
        button->setTitleColor_forState(t->headerTextColorDimmed(), UXControlStateDisabled);
}

void FLFlowingBookViewController::themeChrome() {
    VXTheme* t = theme();
    if (!t || !isViewLoaded()) return;
    if (_showPhysicalPagesButton) {
        _showPhysicalPagesButton->setTitleColor_forState(t->headerTextColorDimmed(), UXControlStateNormal);
        _showPhysicalPagesButton->setTitleColor_forState(t->headerTextColor(), UXControlStateHighlighted);
        _showPhysicalPagesButton->setTitleColor_forState(t->headerTextColor(), UXControlStateSelected | UXControlStateHighlighted);
        _showPhysicalPagesButton->titleLabel()->setFont(UXFont::boldSystemFontOfSize(kChromeFontSize));
    }
    // The chrome's own tint, which the icons without one of their own take (the bookmark's among them).
    t->stylizeOuterView(view());
    // Picking notes: plain items at a compact width, buttons elsewhere.
    const bool compact = vx_isCompactWidth(view());
    for (UXBarButtonItem* item : {_selectAllAnnotationsButtonItem.get(), _selectNoneAnnotationsButtonItem.get(),
                                  _cancelEditAnnotationsButtonItem.get(), _shareAnnotationsButtonItem.get(),
                                  _deleteAnnotationsButtonItem.get()}) {
        if (!item) continue;
        const bool destructive = item == _deleteAnnotationsButtonItem.get();
        auto* button = dynamic_cast<UXButton*>(item->customView());
        if (compact || !button) destructive ? t->stylizeBarButtonItemDelete(item) : t->stylizeBarButtonItem(item);
        else if (destructive) t->stylizeToolbarButtonDelete(button);
        else t->stylizeToolbarButton(button);
    }
    // The resume button is the one that shows a title: it takes the theme's button title colours.
    if (_resumeButton) t->stylizeButton(_resumeButton.get());
    if (_scrubber) _scrubber->setStyle(t->isNight() ? 1 : 0);
    for (FLToolbarButton* jump : {_jumpBackButton.get(), _jumpAheadButton.get()})
        if (jump) dressJumpButton(jump);
    for (UXLabel* label : {_pageCountLabel.get(), _secondaryPageCountLabel.get()})
        if (label) label->setFont(UXFont::boldSystemFontOfSize(kChromeFontSize));
    for (UXLabel* label : {_authorLabel.get(), _titleLabel.get(), _pageCountLabel.get(), _secondaryPageCountLabel.get()})
        if (label) label->setTextColor(t->headerTextColor());
}

void FLFlowingBookViewController::updateAppearance() {
    VXTheme* t = theme();
    if (!t) return;
    Ref<UXColor> page = t->contentBackgroundColor();
    if (_navigationController) {
        _navigationController->setTheme(t);
        if (_navigationController->pageContainer()) _navigationController->pageContainer()->setBackgroundColor(page);
    }
    if (_pageViewController && _pageViewController->isViewLoaded()) _pageViewController->view()->setBackgroundColor(page);
    for (auto& [key, content] : ContentMap(contentViewControllers())) content->setSelectionHighlightType(selectionHighlightType());
    if (_navigationController)
        _navigationController->setAddsGutterOnPageTurn(configuration()->layout() == LayoutPaged && flHasSpreadPages());
    if (!isViewLoaded()) return;
    themeChrome();
    layoutBuyButton();
    updateBookmarkButton(false);
    for (FLToolbarButton* button : {_fontButton.get(), _searchButton.get(), _bookmarkButton.get(),
                                    _actionlessBookmarkButton.get(), _actionButton.get()})
        if (button) button->sizeToFit();
    if (_scrubber) {
        const bool vertical = configuration()->layout() == LayoutVerticalScroll;
        _scrubber->setOrientation(vertical);
        _scrubber->setLayoutDirection(UXUserInterfaceLayoutDirection(vertical ? 0 : layoutDirection()));
    }
    flSendIfAnswered(this, "_updateControlsHiddenState");
    Weak<FLFlowingBookViewController> weak(this);
    obDispatchAfterSeconds(kLateThemeSeconds, obDispatchGetMainQueue(), [weak] {
        Ref<FLFlowingBookViewController> self = weak.lock();
        if (!self || !self->theme()) return;
        VXTheme* late = self->theme();
        // The overlay the reader showed, which the book's presenter may be presenting for it.
        Ref<UXViewController> presented = self->overlay();
        if (!presented) presented = Ref(self->presentedViewController());
        if (UXPopoverPresentationController* popover = presented ? presented->popoverPresentationController() : nullptr)
            popover->setBackgroundColor(late->tableViewBackgroundColor());
        for (OBObject* themed : {static_cast<OBObject*>(self->_appearanceViewController.get()),
                                 static_cast<OBObject*>(self->searchViewController()),
                                 static_cast<OBObject*>(self->footnoteController()), self->noteEditor()})
            flSendIfAnswered(themed, "setTheme:", {OBValue(late)});
    });
    if (_directorySwitcher) flSendIfAnswered(_directorySwitcher.get(), "setTheme:", {OBValue(t)});
    refreshAdornments();
}

void FLFlowingBookViewController::registerStyle(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    r.extend<C>()
        .exposed("saveLocationForStyleChange", &C::saveLocationForStyleChange)
        .exposed("paginationUpdateRequired:", static_cast<void (C::*)(bool)>(&C::paginationUpdateRequired))
        .exposed("_updateAppearance", &C::updateAppearance);
}
