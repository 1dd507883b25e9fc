// The flowing-book reader's sharing: the share button (the book, or the book and its notes), picking
// notes in the directory's notes list with the toolbar rows that serve it, and the printed page
// numbers of books with a page list.

#include "FLFlowingBookViewController.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "app/mediacore/tables/VXMenuViewController.h"
#include "platform/core/OBIndexPath.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/pageturning/FLLookupViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>

namespace {
// Missing traits count as not a tablet, which selects the phone form of the items.
bool isTablet(const UXTraitCollection* traits) { return traits && traits->userInterfaceIdiom() == UXUserInterfaceIdiomPad; }
}  // namespace

// Strings are looked up by this class rather than by the object's own class, so a subclass gets
// the same texts.
std::string FLFlowingBookViewController::localizedString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLFlowingBookViewController>(), key);
}

// --- Servers and the share button ------------------------------------------------------------------

std::vector<DXAssetSharingConnectionServer*> FLFlowingBookViewController::assetSharingConnectionServers() {
    // The directory switcher is the only possible server, and only while section 1 is showing.
    // Elsewhere the list is empty, so the loops over it below do nothing and their counts come out
    // as 0.
    if (section() != 1) return {};
    auto* switcher = dynamic_cast<DXAssetSharingConnectionServer*>(_directorySwitcher.get());
    return switcher ? std::vector<DXAssetSharingConnectionServer*>{switcher} : std::vector<DXAssetSharingConnectionServer*>{};
}

// The same list in a form that can travel as a runtime value. It reuses the test above, so the two
// cannot disagree on whether there is a server.
OBArray FLFlowingBookViewController::assetSharingConnectionServersValue() {
    OBArray servers;
    if (!assetSharingConnectionServers().empty()) servers.push_back(OBValue(_directorySwitcher));
    return servers;
}

int32_t FLFlowingBookViewController::bestSupportedBookSharingConnectionType() {
    int32_t type = DXAssetSharingConnectionTypeNone;
    // Each server overwrites the previous answer, which is unambiguous because the list holds at
    // most one. With no server the type stays None and the share button is disabled.
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) type = server->assetSharingConnectionTypeForClient(this);
    return type;
}

void FLFlowingBookViewController::updateActionButton() {
    if (!_actionButton) return;
    const int32_t type = bestSupportedBookSharingConnectionType();
    // Sharing the book alone needs nothing more, but the choice with notes also waits for a known
    // page count. The button is therefore disabled while pageCount() is NotFound and must be
    // updated again afterwards.
    _actionButton->setEnabled(type == DXAssetSharingConnectionTypeBook ||
                              (type == DXAssetSharingConnectionTypeBookAndNotes && pageCount() != NotFound));
}

// The connection type decides the outcome: Book shares at once, BookAndNotes opens a two-item
// menu, and any other type does nothing.
void FLFlowingBookViewController::showActionControls(OBObject* sender) {
    const int32_t type = bestSupportedBookSharingConnectionType();
    if (type == DXAssetSharingConnectionTypeBook) return shareBook(sender);
    if (type != DXAssetSharingConnectionTypeBookAndNotes) return;
    Ref<VXMenuViewController> menu = VXMenuViewController::make();
    menu->setTheme(theme());
    menu->setMenuItems({VXMenuItem::menuItemWithTitle_target_action(localizedString("Book_Annotation_Share_Book"), this,
                                                                    OB_SEL("didTapOnShareBook:")),
                        VXMenuItem::menuItemWithTitle_target_action(localizedString("Book_Annotation_Edit_Notes"), this,
                                                                    OB_SEL("editAnnotations:"))});
    // The menu needs an item to point at. If the sender cannot be matched to one, the share
    // button's item takes its place.
    UXBarButtonItem* item = barButtonItemForButton(sender);
    if (!item) item = actionBarButtonItem();
    showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
        menu.get(), item, true, {}, theme() ? theme()->tableViewBackgroundColor().get() : nullptr);
}

// The menu must be gone before the share sheet can be presented, so sharing starts in the
// completion. The sender is retained until then, while the reader is held weakly: if it is closed
// in between, nothing is shared.
void FLFlowingBookViewController::didTapOnShareBook(OBObject* sender) {
    Ref<OBObject> from(sender);
    Weak<FLFlowingBookViewController> weak(this);
    dismissCurrentPopoverWithCompletion([weak, from] {
        if (Ref<FLFlowingBookViewController> self = weak.lock()) self->shareBook(from.get());
    });
}

// Shares the given notes, or the whole book when the list is empty, as shareBook does. Picking
// ends only if the share was completed; after a cancelled one the selection and its toolbar rows
// remain.
void FLFlowingBookViewController::shareAnnotationsFromView(const std::vector<Ref<DXAnnotation>>& annotations, UXView* from) {
    Weak<FLFlowingBookViewController> weak(this);
    // A rectangle can be anchored only to a view that is in a window. A null or detached view is
    // replaced by the reader's own.
    UXView* anchor = from && from->window() ? from : view();
    shareAnnotations_fromRect_inView_excerpt_completion(annotations, anchor->bounds(), anchor, false,
                                                        [weak](const std::string&, bool completed) {
                                                            if (Ref<FLFlowingBookViewController> self = weak.lock(); self && completed)
                                                                self->cancelEditAnnotations(nullptr);
                                                        });
}

void FLFlowingBookViewController::shareBook(OBObject*) {
    // The item is requested before _actionButton is read, and its return value is not needed. A
    // null button is still acceptable, as the reader's view then serves as anchor.
    actionBarButtonItem();
    shareAnnotationsFromView({}, _actionButton.get());
}

// --- Picking notes ------------------------------------------------------------------------------------

void FLFlowingBookViewController::editAnnotations(OBObject*) {
    // The menu that led here is closed first. The servers then begin the connection before the
    // toolbars are rebuilt, because the editing rows take their counts from those servers.
    dismissCurrentPopover();
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) server->beginAssetSharingConnectionWithClient(this);
    _bookSharingConnectionActive = true;
    updateToolbars(true);
}

// Closes the connection and clears the flag but leaves the toolbars alone, so a caller that stays
// on screen has to refresh them, as cancelEditAnnotations does.
void FLFlowingBookViewController::endEditAnnotations() {
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) server->endAssetSharingConnectionWithClient(this);
    _bookSharingConnectionActive = false;
}

// Besides being the Cancel button's action, this runs with a null sender after a completed share.
// The connection must end before the refresh, so that updateToolbars sees the cleared flag.
void FLFlowingBookViewController::cancelEditAnnotations(OBObject*) {
    endEditAnnotations();
    updateToolbars(true);
}

// The reader does not change the selection itself. Select all, select none and delete all pass
// through here to the server that owns the list.
void FLFlowingBookViewController::performSharingRequest(int32_t request) {
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers())
        server->assetSharingConnectionClient_performRequest(this, request);
}

void FLFlowingBookViewController::selectAllAnnotations(OBObject*) { performSharingRequest(DXAssetSharingRequestSelectAll); }

void FLFlowingBookViewController::selectNoneAnnotation(OBObject*) { performSharingRequest(DXAssetSharingRequestSelectNone); }

void FLFlowingBookViewController::deleteSelectedAnnotations(OBObject*) {
    performSharingRequest(DXAssetSharingRequestDeleteSelected);
}

void FLFlowingBookViewController::shareSelectedAnnotations(OBObject*) {
    std::vector<Ref<DXAnnotation>> picked;
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) {
        // The count is read once and the notes are then fetched by index from 0 to n - 1. An index
        // that yields no note is skipped, so fewer than n may be collected.
        const int64_t n = server->bookSharingRequestNumberOfSelectedAnnotations(this);
        for (int64_t i = 0; i < n; ++i)
            if (Ref<DXAnnotation> a = server->bookSharingRequestClient_selectedAnnotationAtIndex(this, i)) picked.push_back(a);
    }
    // An empty list would mean the whole book to shareAnnotationsFromView, so without this return
    // a tap with nothing picked would share the book.
    if (picked.empty()) return;
    UXBarButtonItem* item = shareAnnotationsButtonItem();
    // The item has a custom view only in its tablet form. On a phone null is passed and the sheet
    // is anchored to the reader's view.
    shareAnnotationsFromView(picked, item ? item->customView() : nullptr);
}

// Asks the servers each time instead of keeping a count, so the figure cannot fall behind the
// list. It is 0 when there is no server.
int64_t FLFlowingBookViewController::selectedAnnotationsCount() {
    int64_t n = 0;
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) n += server->bookSharingRequestNumberOfSelectedAnnotations(this);
    return n;
}

// Counts all notes, picked or not. Comparing it with the picked count decides between offering to
// select all and to select none.
int64_t FLFlowingBookViewController::annotationsCount() {
    int64_t n = 0;
    for (DXAssetSharingConnectionServer* server : assetSharingConnectionServers()) n += server->bookSharingRequestNumberOfAnnotations(this);
    return n;
}

void FLFlowingBookViewController::assetSharingConnectionServer_didChangeSelectedAnnotationsCount(OBObject*, int64_t) {
    // Every change of selection can enable or disable Share and Delete and swap the select button,
    // so the rows are built anew. The count passed in is not used; it is asked for again.
    updateToolbars(true);
}

void FLFlowingBookViewController::assetSharingConnectionServer_didChangeConnectionType(OBObject*, int32_t) {
    // Only the share button depends on the connection type. The new type passed in is ignored and
    // read again from the servers.
    updateActionButton();
}

// --- The rows of picking notes --------------------------------------------------------------------

UXBarButtonItem* FLFlowingBookViewController::editingItem(Ref<UXBarButtonItem>& item, std::string_view key, const char* action,
                                                          GFEdgeInsets insets, bool keepsTitleColour, bool destructive) {
    // item refers to the caller's own field, which serves as the cache. Title, theme and form are
    // fixed when the item is first built; later calls return it unchanged even if the theme or
    // traits have changed since.
    if (item) return item.get();
    const bool tablet = isTablet(traitCollection().get());
    // Phones use a separate text under a suffixed key: "Book_Annotation_Share" becomes
    // "Book_Annotation_Share~Palmet". Each key therefore needs both entries in the strings table.
    const std::string title = localizedString(tablet ? std::string(key) : std::string(key) + "~Palmet");
    VXTheme* t = theme();
    if (!tablet) {
        // The phone form is a plain titled item, so insets and keepsTitleColour have no effect on
        // it. Only destructive matters here, as it selects the delete styling.
        item = UXBarButtonItem::makeWithTitle_style_target_action(title, UXBarButtonItemStylePlain, this, obSel(action));
        if (t) destructive ? t->stylizeBarButtonItemDelete(item.get()) : t->stylizeBarButtonItem(item.get());
        return item.get();
    }
    Ref<FLToolbarButton> button = newButton();
    button->setTitle_forState(title, UXControlStateNormal);
    button->setContentEdgeInsets(insets);
    button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    if (UXLabel* label = button->titleLabel()) {
        label->setAdjustsFontSizeToFitWidth(true);
        const GFFloat size = label->font() ? label->font()->pointSize() : 8;
        // Limits shrinking to 8 points: a 16-point title may scale to 8 / 16 = 0.5. Fonts of 8
        // points or less give a factor of 1, so they are not shrunk, and the max also keeps the
        // divisor from reaching zero.
        label->setMinimumScaleFactor(8 / std::max<GFFloat>(8, size));
    }
    button->setTitleDoesNotFollowTintColor(keepsTitleColour);
    if (destructive && t) t->stylizeToolbarButtonDelete(button.get());
    // Sizing comes after the title, insets and styling, since all of them can affect the fitted
    // size, and before the button is wrapped in the item.
    button->sizeToFit();
    item = UXBarButtonItem::makeWithCustomView(button);
    return item.get();
}

// Shares its place in the toolbar with the select-none item, whose insets are the same;
// editingToolbarItems shows one of the two at a time.
UXBarButtonItem* FLFlowingBookViewController::selectAllAnnotationsButtonItem() {
    return editingItem(_selectAllAnnotationsButtonItem, "Book_Annotation_SelectAll", "selectAllAnnotations:", {9, 13, 9, 14},
                       false, false);
}

UXBarButtonItem* FLFlowingBookViewController::selectNoneAnnotationsButtonItem() {
    return editingItem(_selectNoneAnnotationsButtonItem, "Book_Annotation_SelectNone", "selectNoneAnnotation:", {9, 13, 9, 14},
                       false, false);
}

UXBarButtonItem* FLFlowingBookViewController::shareAnnotationsButtonItem() {
    return editingItem(_shareAnnotationsButtonItem, "Book_Annotation_Share", "shareSelectedAnnotations:", {9, 24, 9, 24}, true,
                       false);
}

// The only one of these items built as destructive, which gives it the delete styling in both its
// phone and tablet forms.
UXBarButtonItem* FLFlowingBookViewController::deleteAnnotationsButtonItem() {
    return editingItem(_deleteAnnotationsButtonItem, "Book_Annotation_Delete", "deleteSelectedAnnotations:", {9, 22, 9, 23}, true,
                       true);
}

UXBarButtonItem* FLFlowingBookViewController::cancelEditAnnotationsButtonItem() {
    return editingItem(_cancelEditAnnotationsButtonItem, "Book_Annotation_Cancel", "cancelEditAnnotations:", {9, 21, 9, 21},
                       false, false);
}

// Fills the caller's rows for the time notes are being picked. Rows are assigned rather than
// appended to, and those a layout does not use keep what the caller passed in: top in the compact
// case, both bottom rows in the regular one.
void FLFlowingBookViewController::editingToolbarItems(std::vector<Ref<UXBarButtonItem>>& top,
                                                      std::vector<Ref<UXBarButtonItem>>& topRight,
                                                      std::vector<Ref<UXBarButtonItem>>& bottomLeft,
                                                      std::vector<Ref<UXBarButtonItem>>& bottomRight) {
    const int64_t picked = selectedAnnotationsCount();
    // With 3 of 5 notes picked the button offers to select all; with 5 of 5 it offers to select
    // none. An empty list also gives select none, since 0 equals 0, and so does having no server.
    const bool everything = assetSharingConnectionServers().empty() || picked == annotationsCount();
    Ref<UXBarButtonItem> select(everything ? selectNoneAnnotationsButtonItem() : selectAllAnnotationsButtonItem());
    Ref<UXBarButtonItem> share(shareAnnotationsButtonItem()), remove(deleteAnnotationsButtonItem());
    share->setEnabled(picked > 0);
    remove->setEnabled(picked > 0);
    // Enabling the item is not relied on to reach the button inside it, so the button is set as
    // well. The cast holds because the custom views of these items are toolbar buttons made in
    // editingItem; phone items have none and skip this.
    if (UXView* button = share->customView()) static_cast<UXControl*>(button)->setEnabled(picked > 0);
    if (UXView* button = remove->customView()) static_cast<UXControl*>(button)->setEnabled(picked > 0);
    // Either dimension being compact is enough to split the actions between the top right and the
    // bottom rows. Only with both regular do they fit together at the top.
    if (vx_isCompactWidth(view()) || vx_isCompactHeight(view())) {
        topRight = {Ref(cancelEditAnnotationsButtonItem())};
        bottomLeft = {select, share};
        bottomRight = {remove};
        return;
    }
    top = {select, share, remove};
    topRight = {Ref(cancelEditAnnotationsButtonItem())};
    const GFSize size = view()->bounds().size;
    // In portrait a gap of 16 follows Cancel. A square view counts as landscape here, because the
    // comparison is strict.
    if (size.height > size.width) topRight.push_back(UXBarButtonItem::fixedSpace(16));
}

// The buy button belongs to the host, which is asked for the view behind the item. Only its
// vertical origin is changed; a host that does not answer, or answers with something that is not a
// view, leaves the layout as it is.
void FLFlowingBookViewController::layoutBuyButton() {
    UXBarButtonItem* item = buyBarButtonItem();
    Ref<OBObject> host = assetViewControllerDelegate();
    if (!item || !host) return;
    const OBValue button = flSendIfAnswered(host.get(), "assetViewController:buyButtonFromBarButtonItem:",
                                            {OBValue(static_cast<OBObject*>(this)), OBValue(Ref<OBObject>(item))});
    auto* view = button.isObject() ? dynamic_cast<UXView*>(button.object().get()) : nullptr;
    if (!view) return;
    GFRect frame = view->frame();
    frame.origin.y = configuration()->headerBuyButtonYOffset();
    view->setFrame(frame);
}

// --- Printed page numbers ------------------------------------------------------------------------------

bool FLFlowingBookViewController::showPhysicalPages() {
    // The stored preference is a single key for all books, so it may be on while the open book has
    // no page list. Testing the book first keeps such a book on the reader's own numbers.
    return book() && book()->hasPhysicalPages() &&
           OBUserDefaults::standardUserDefaults()->boolForKey(FLPageBookViewControllerShowPhysicalPagesKey);
}

UXButton* FLFlowingBookViewController::showPhysicalPagesButton() {
    // Null tells the caller that there is no button to place. This is tested on every call, ahead
    // of the cached button.
    if (!book() || !book()->hasPhysicalPages()) return nullptr;
    if (!_showPhysicalPagesButton) {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setBackgroundColor(UXColor::clearColor());
        // isViewLoaded is tested before view() so that building the button does not force the view
        // to load. The font size is chosen only at creation, so a later change of width or layout
        // does not alter it.
        const bool large = configuration()->isScroll() && !(isViewLoaded() && vx_isCompactWidth(view()));
        if (UXLabel* label = button->titleLabel()) label->setFont(UXFont::boldSystemFontOfSize(large ? 12 : 10));
        button->setTitle_forState(localizedString("Tap to show printed page numbers"), UXControlStateNormal);
        const std::string reader = localizedString("Tap to show Folians page numbers");
        button->setTitle_forState(reader, UXControlStateSelected);
        // The title names what a tap will switch to. A press on the selected button is a combined
        // state of its own, so it needs the title too, or the text could change under the finger.
        button->setTitle_forState(reader, UXControlState(UXControlStateSelected | UXControlStateHighlighted));
        if (VXTheme* t = theme()) {
            button->setTitleColor_forState(t->headerTextColorDimmed(), UXControlStateNormal);
            button->setTitleColor_forState(t->headerTextColor(), UXControlStateHighlighted);
            button->setTitleColor_forState(t->headerTextColor(), UXControlState(UXControlStateSelected | UXControlStateHighlighted));
        }
        button->addTarget_action_forControlEvents(this, OB_SEL("togglePhysicalPages:"), UXControlEventTouchUpInside);
        _showPhysicalPagesButton = button;
    }
    // Selection and size are refreshed on every call, not only at creation. The two titles differ
    // in length, so the button has to be fitted again after the state changes.
    _showPhysicalPagesButton->setSelected(showPhysicalPages());
    _showPhysicalPagesButton->sizeToFit();
    return _showPhysicalPagesButton.get();
}

void FLFlowingBookViewController::togglePhysicalPages(OBObject*) {
    if (!book() || !book()->hasPhysicalPages()) return;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The preference is flipped before anything else, because the button, the search screen and
    // the page number below are all brought up to date from showPhysicalPages().
    defaults->setBool(!defaults->boolForKey(FLPageBookViewControllerShowPhysicalPagesKey), FLPageBookViewControllerShowPhysicalPagesKey);
    // Called for its effect: it sets the button's selected state to the new preference and fits
    // its size. The returned button is not needed.
    showPhysicalPagesButton();
    if (_directorySwitcher) flSendIfAnswered(_directorySwitcher.get(), "reload");
    flSendIfAnswered(searchViewController(), "setShowPhysicalPages:", {OBValue(showPhysicalPages())});
    updatePageNumber();
}

std::string FLFlowingBookViewController::tocViewController_pageTitleForAnnotation(OBObject* toc, DXAnnotation* annotation) {
    // Printed numbers come from the note itself, as text, so they need not be numeric. A null
    // note, or the preference being off, goes to the base class.
    if (annotation && showPhysicalPages()) return annotation->physicalPageNumber();
    return FLBookViewController::tocViewController_pageTitleForAnnotation(toc, annotation);
}

std::string FLFlowingBookViewController::impl_pageTitleForPageNumber(int64_t page) {
    // NotFound is a marker and not a page, so it gives an empty title instead of being formatted
    // as a very large number.
    if (page == NotFound) return {};
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(OBNumberFormatterDecimalStyle);
    // Decimal style follows the locale's grouping: page 1234 reads "1,234" in US English.
    return formatter->stringFromNumber(OBValue(page));
}

std::string FLFlowingBookViewController::tocViewController_pageTitleForChapter(OBObject* toc, FLNavigationInfo* chapter) {
    // A chapter not counted yet has no page to name.
    if (!showPhysicalPages()) return pageTitleForPageNumber(tocViewController_pageNumberForChapter(toc, chapter));
    if (!chapter) return {};
    // The printed title of a chapter comes from the pagination controller. One that does not
    // answer, or answers with something other than a string, gives an empty title.
    const OBValue title = flSendIfAnswered(paginationController(), "pageTitleForChapter:", {OBValue(Ref<OBObject>(chapter))});
    return title.isString() ? title.string() : std::string();
}

void FLFlowingBookViewController::showLookupForString_fromView(const std::string& text, UXView* from) {
    // Text made up only of spaces, tabs and line breaks, or empty, has nothing to look up, so the
    // current popover is not even dismissed.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    // The completion holds strong references to the reader and the anchor, so both outlive the
    // dismissal. This differs from didTapOnShareBook, which gives up if the reader has gone.
    Ref<FLFlowingBookViewController> keep(this);
    Ref<UXView> anchor(from);
    dismissCurrentPopoverWithCompletion([keep, text, anchor] {
        Ref<FLLookupViewController> lookup = FLLookupViewController::makeWithString_range(text, OBMakeRange(0, 0));
        // The theme is applied before presentation, so the lookup does not first appear in other
        // colours. Without an anchor it is shown from the reader's view.
        lookup->updateForTheme(keep->theme());
        keep->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(lookup.get(), anchor ? anchor.get() : keep->view(),
                                                                                      false, nullptr);
    });
}

void FLFlowingBookViewController::impl_showSearch(OBObject* sender) {
    // The screen is the search subsystem's, found by name; its engine lays chapters out as the reader does,
    // so a match's page is the page the reader shows.
    if (UXViewController* screen = searchViewController()) {
        OBObject* engine = flSendIfAnswered(screen, "searchController").object().get();
        // The engine gets the layout settings before the search screen opens, so that its pages
        // are counted with the reader's current configuration and style. A missing style is not
        // sent, which leaves the engine's own in place.
        flSendIfAnswered(engine, "setConfiguration:", {OBValue(Ref<OBObject>(configuration()))});
        if (style()) flSendIfAnswered(engine, "setContentStyle:", {OBValue(Ref<OBObject>(style()))});
        flSendIfAnswered(screen, "setShowPhysicalPages:", {OBValue(showPhysicalPages())});
    }
    // The base class does the presenting and is called even when no search screen was found. It
    // has to come last, after the engine and the screen have been prepared.
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("showSearch:"), sender);
}
