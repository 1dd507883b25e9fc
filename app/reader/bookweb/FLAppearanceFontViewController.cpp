/*
 * Runs a one-section table in which a row's number is the index into the font list, and a font
 * with an empty family name stands for the book's own fonts. The check mark follows two settings
 * together: the book's global style switch and the style manager's font. Download changes arrive
 * by key-value observation and reload the font's row on the main queue, while failures arrive by
 * notification and may raise an alert. Cells and check marks are requested by selector and reach
 * the impl_ methods through the registration at the end. Observation of failures begins when the
 * view loads and ends when the views are released or the controller is destroyed.
 */
#include "FLAppearanceFontViewController.h"

#include "FLFont.h"
#include "FLFontTableViewCell.h"
#include "FLStyleManager.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/mediacore/views/VXRadialProgressButton.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"

#include <array>

OB_REGISTERS(FLAppearanceFontViewController);

namespace {

// The inset of 45 matches the x position at which a row's label starts, so the separators line up
// with the names.
constexpr GFFloat kSeparatorInset = 45, kPublisherFontSize = 20;
constexpr GFRect kAccessoryFrame{{0, 2}, {55, 38}};

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLAppearanceFontViewController>(), key);
}

FLStyleManager* styleManager() { return FLStyleManager::sharedInstance(); }

}  // namespace

Ref<FLAppearanceFontViewController> FLAppearanceFontViewController::make() {
    return makeController<FLAppearanceFontViewController>();
}

// Detaches the controller from the notification centre and the table while it is still whole, so
// neither goes on referring to a destroyed object.
FLAppearanceFontViewController::~FLAppearanceFontViewController() {
    stopObservingFailures();
    setTableView(nullptr);
}

void FLAppearanceFontViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    setTitle(localized("Appearance_Fonts"));
}

OBArray FLAppearanceFontViewController::fonts() const {
    OBArray out;
    for (const Ref<FLFont>& font : _fonts) out.push_back(OBValue(Ref<OBObject>(font)));
    return out;
}

// Values that are not fonts are skipped, so row numbers count the fonts kept here and can differ
// from positions in the array passed in.
void FLAppearanceFontViewController::setFonts(const OBArray& fonts) {
    _fonts.clear();
    for (const OBValue& value : fonts)
        if (auto* font = dynamic_cast<FLFont*>(value.objectPointer())) _fonts.emplace_back(font);
    if (_tableView) _tableView->reloadData();
}

// The old table loses its data source and delegate first, because someone else may still hold it.
// Passing null is how the controller lets go of its table.
void FLAppearanceFontViewController::setTableView(Ref<UXTableView> table) {
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    _tableView = std::move(table);
}

// Answers null outside the list, which callers use as "no such row". The sign is tested before the
// cast, since -1 turned into size_t would be a huge index. With two fonts, rows 0 and 1 give a
// font, and -1 and 2 give null.
FLFont* FLAppearanceFontViewController::fontAtRow(int64_t row) const {
    return row >= 0 && size_t(row) < _fonts.size() ? _fonts[size_t(row)].get() : nullptr;
}

DXBookInfo* FLAppearanceFontViewController::bookInfo() const { return dynamic_cast<DXBookInfo*>(_book.get()); }

// False without a book, or with a book object that is not a DXBookInfo; the row for the book's own
// fonts then carries the check mark.
bool FLAppearanceFontViewController::usesGlobalStyle() const {
    DXBookInfo* book = bookInfo();
    return book && book->useGlobalContentStyle().boolValue();
}

// --- Views ---------------------------------------------------------------------------------------------

GFSize FLAppearanceFontViewController::contentSize() {
    UXNavigationController* navigation = navigationController();
    // The bar is part of the height: seven fonts under a 44-point bar give 7 * 40 + 44 = 324.
    // Without a navigation controller or a bar it adds nothing.
    const GFFloat bar = navigation && navigation->navigationBar() ? navigation->navigationBar()->frame().size.height : 0;
    // Falls back to 320 until a preferred width exists. impl_loadView stores the result as the
    // preferred size, so later calls keep that width.
    const GFFloat width = preferredContentSize().width > 0 ? preferredContentSize().width : kPreferredWidth;
    return {width, kRowHeight * GFFloat(_fonts.size()) + bar};
}

void FLAppearanceFontViewController::impl_loadView() {
    const GFSize size = contentSize();
    setPreferredContentSize(size);
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, size}, UXTableViewStylePlain);
    table->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorInset({0, kSeparatorInset, 0, 0});
    // No separators below the last row.
    table->setTableFooterView(UXView::make());
    // The reference is copied rather than moved, because the next line still needs the local one.
    setTableView(table);
    setView(table.get());
}

void FLAppearanceFontViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    // The view can load again after releaseViews, and the flag keeps this to one registration at a
    // time; a second one would deliver each failure twice.
    if (!_observingFailures) {
        // With no object named, a failure of a font outside this list is received as well.
        OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("fontDownloadFailed:"),
                                                                              FLFontDownloadFailedNotification, nullptr);
        _observingFailures = true;
    }
    stylizeForTheme();
}

void FLAppearanceFontViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The controller below may have hidden the bar, as the appearance menu's navigation does, and
    // the way back is on it.
    if (UXNavigationController* navigation = navigationController()) navigation->setNavigationBarHidden_animated(false, animated);
    // Brings the checked row into view without animation, before the page is seen. When no listed
    // font matches the style manager's font, the table stays where it is.
    if (Ref<OBIndexPath> selected = indexPathForSelectedFont(); selected && _tableView)
        _tableView->scrollToRowAtIndexPath_atScrollPosition_animated(selected.get(), UXTableViewScrollPositionNone, false);
    // What is resized is the controller that was presented, which may be a container around this
    // one, so that it fits the present number of fonts and the bar.
    if (UXViewController* presenting = presentingViewController())
        if (UXViewController* presented = presenting->presentedViewController()) presented->setPreferredContentSize(contentSize());
}

void FLAppearanceFontViewController::impl_viewWillDisappear(bool animated) {
    // Raised before the superclass is told and lowered after viewDidDisappear: has reached it, so
    // code running during the whole transition reads true.
    _disappearing = true;
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
}

void FLAppearanceFontViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidDisappear:"), animated);
    _disappearing = false;
}

// Can be called repeatedly: releaseViews and the destructor both come here, and the second call
// finds the flag down and returns.
void FLAppearanceFontViewController::stopObservingFailures() {
    if (!_observingFailures) return;
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, FLFontDownloadFailedNotification, nullptr);
    _observingFailures = false;
}

// Undoes impl_loadView and impl_viewDidLoad, so that loading the view again starts afresh with a
// new table and a new registration.
void FLAppearanceFontViewController::impl_releaseViews() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
    stopObservingFailures();
    setTableView(nullptr);
}

void FLAppearanceFontViewController::stylizeForTheme() {
    // A theme can change before the view is loaded or after it is released; there is nothing to
    // colour then, and impl_viewDidLoad calls this again.
    if (!_tableView) return;
    VXTheme* t = theme();
    if (t) t->stylizeTableView(_tableView.get());
    // The bar above the list, with its back button and title, in the list's colours (the bar's own where the
    // theme names none).
    if (UXNavigationBar* bar = navigationController() ? navigationController()->navigationBar() : nullptr; bar && t) {
        bar->setBarTintColor(t->tableViewBackgroundColor());
        bar->setTitleTextColor(t->popoverTitleColor());
    }
    // Rows take their colours as they are about to be displayed, so the visible ones must be asked
    // for again to show the new theme. This happens even when there is no theme.
    _tableView->reloadData();
}

// --- State ------------------------------------------------------------------------------------------------

void FLAppearanceFontViewController::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object,
                                                                 const OBDictionary& change, void* context) {
    // The two font keys are handled here and not passed on; a change of another key belongs to the
    // superclass.
    if (keyPath != "state" && keyPath != "downloadProgress") {
        obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"), keyPath,
                          object, change, context);
        return;
    }
    if (!isVisible()) return;
    // The queued block holds the controller weakly, so a pending reload does not keep a closed
    // page alive. It holds the font strongly, so the pointer compared later is still valid.
    Weak<FLAppearanceFontViewController> weak(this);
    Ref<OBObject> held(object);
    // Fonts change on the download's queue; rows reload on the main queue only.
    obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
        if (Ref<FLAppearanceFontViewController> self = weak.lock()) self->reloadRowOfFont(dynamic_cast<FLFont*>(held.get()));
    });
}

void FLAppearanceFontViewController::reloadRowOfFont(FLFont* font) {
    if (!_tableView || !font) return;
    // Compares by object, not by family, and does not stop at the first match: a font listed twice
    // has both rows reloaded. A font that has left the list by now reloads nothing.
    for (size_t row = 0; row < _fonts.size(); ++row)
        if (_fonts[row].get() == font)
            _tableView->reloadRowsAtIndexPaths_withRowAnimation({OBIndexPath::indexPathForRow_inSection(int64_t(row), 0)},
                                                                UXTableViewRowAnimationNone);
}

Ref<OBIndexPath> FLAppearanceFontViewController::indexPathForSelectedFont() {
    const std::string current = styleManager()->font();
    Ref<OBIndexPath> found;
    // Going through the whole list makes the last match win. If the style manager's font is the
    // empty string, the match is the row for the book's own fonts, whose family is empty too.
    for (size_t row = 0; row < _fonts.size(); ++row)
        if (_fonts[row]->familyName() == current) found = OBIndexPath::indexPathForRow_inSection(int64_t(row), 0);
    return found;
}

std::string FLAppearanceFontViewController::selectedFontName() {
    if (!usesGlobalStyle()) return localized("Publishers_Fonts");
    const std::string current = styleManager()->font();
    if (Ref<OBIndexPath> selected = indexPathForSelectedFont()) return fontAtRow(selected->row())->displayName();
    // A font that is not in the list has no FLFont to give a display name, so its family name is
    // shown as it is.
    return current;
}

// Gives the point size a row's name is drawn in. The match is exact and case-sensitive: "Charter"
// gives 22, "DejaVu Sans" gives 20.
GFFloat FLAppearanceFontViewController::fontSizeForFontFamilyName(const std::string& family) {
    static constexpr std::array<std::string_view, 4> kLarger = {"Iowan Old Style", "Charter", "Athelas", "Seravek"};
    for (std::string_view name : kLarger)
        if (family == name) return 22;
    return 20;
}

// --- Rows ----------------------------------------------------------------------------------------------

void FLAppearanceFontViewController::tableView_setSelectionState_cell(UXTableView* table, bool selected, FLFontTableViewCell* cell) {
    // The selector is looked up once, on the first call, and kept for later rows.
    static const OBSel sel = obSel("tableView:setSelectionState:cell:");
    // The cast gives the argument the type impl_setSelectionState declares. A null cell may be
    // passed, since that method returns early on it.
    obSend<void>(this, sel, table, selected, static_cast<UXTableViewCell*>(cell));
}

void FLAppearanceFontViewController::impl_setSelectionState(UXTableView*, bool selected, UXTableViewCell* row) {
    auto* cell = dynamic_cast<FLFontTableViewCell*>(row);
    if (!cell) return;
    UXImageView* check = cell->selectionView();
    check->setHidden(!selected);
    if (VXTheme* t = theme()) check->setTintColor(t->tintColor());
}

void FLAppearanceFontViewController::setAccessory(FLFontTableViewCell* cell, FLFont* font, int64_t row) {
    Ref<UXView> accessory;
    if (font->state() == FLFont::StateDownloading) {
        // A ring already on the cell is used again, so progress can move on without a new control
        // and the stop action is added only when a ring is made.
        Ref<VXRadialProgressButton> ring(dynamic_cast<VXRadialProgressButton*>(cell->accessoryView()));
        if (!ring) {
            ring = UXView::makeWithFrame<VXRadialProgressButton>(kAccessoryFrame);
            ring->addTarget_action_forControlEvents(this, OB_SEL("stopDownloadingFont:"), UXControlEventTouchUpInside);
        }
        ring->setProgress(font->downloadProgress());
        accessory = ring;
    } else if (font->state() == FLFont::StateWillDownload && !font->familyName().empty()) {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setImage_forState(UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
                                      "download-button-gray", OBBundle::bundleForClass(obClassOf<FLAppearanceFontViewController>()), nullptr),
                                  UXControlStateNormal);
        button->addTarget_action_forControlEvents(this, OB_SEL("downloadFont:"), UXControlEventTouchUpInside);
        accessory = button;
    }
    if (accessory) {
        // The tag is how the button's action finds its font, so it is set on a reused ring too:
        // the cell may have served another row before.
        accessory->setTag(row);
        accessory->setFrame(kAccessoryFrame);
    }
    // For states with neither button nor ring this passes null, which clears what a reused cell
    // still carries from its last row.
    cell->setAccessoryView(accessory);
}

Ref<UXTableViewCell> FLAppearanceFontViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    static const OBSel sel = obSel("tableView:cellForRowAtIndexPath:");
    return obSend<Ref<UXTableViewCell>>(this, sel, table, indexPath);
}

// Fills a new or reused cell. A row outside the list gets the cell as it is, the book's own fonts
// and the chosen font get a check mark and no accessory, and the other fonts get what setAccessory
// finds for their state.
Ref<UXTableViewCell> FLAppearanceFontViewController::impl_cellForRow(UXTableView* table, OBIndexPath* indexPath) {
    Ref<FLFontTableViewCell> cell(dynamic_cast<FLFontTableViewCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier).get()));
    if (!cell) cell = FLFontTableViewCell::makeWithReuseIdentifier(kCellIdentifier);
    FLFont* font = fontAtRow(indexPath->row());
    if (!font) return cell;
    const bool global = usesGlobalStyle();
    const std::string& family = font->familyName();
    if (!family.empty()) {
        cell->setFont(Ref(font));
        cell->setLabelFont(UXFont::fontWithGFFont(GFFont::makeWithFamily(family, fontSizeForFontFamilyName(family))));
        // Both conditions are needed: while the book uses its own fonts, the style manager still
        // names a font, and its row must not be checked.
        const bool chosen = global && family == styleManager()->font();
        tableView_setSelectionState_cell(table, chosen, cell.get());
        // The chosen row ends here, so it shows neither button nor ring, whatever its download
        // state. The accessory is cleared because the cell may be a reused one.
        if (chosen) {
            cell->setAccessoryView(nullptr);
            return cell;
        }
    } else {
        // The book's own fonts.
        cell->setFont(nullptr);
        cell->setLabelText(localized("Publishers_Fonts"));
        cell->setLabelFont(UXFont::systemFontOfSize(kPublisherFontSize));
        tableView_setSelectionState_cell(table, !global, cell.get());
        cell->setAccessoryView(nullptr);
        return cell;
    }
    setAccessory(cell.get(), font, indexPath->row());
    return cell;
}

// Returning null refuses the tap. The book's own fonts can always be chosen, while a named font
// must be installed and neither waiting for download nor failed. The downloading state is not
// tested by name, so a font being fetched is refused through isInstalled().
Ref<OBIndexPath> FLAppearanceFontViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    FLFont* font = fontAtRow(indexPath ? indexPath->row() : -1);
    if (!font) return nullptr;
    if (font->familyName().empty()) return Ref(indexPath);
    const bool usable = font->isInstalled() && font->state() != FLFont::StateWillDownload && font->state() != FLFont::StateFailed;
    return usable ? Ref(indexPath) : nullptr;
}

void FLAppearanceFontViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    FLFont* font = fontAtRow(indexPath ? indexPath->row() : -1);
    if (!font) return;
    // Marks the tapped row at once. The table may have no cell for the path, in which case null is
    // passed on and ignored.
    tableView_setSelectionState_cell(table, true, dynamic_cast<FLFontTableViewCell*>(table->cellForRowAtIndexPath(indexPath)));
    const std::string family = font->familyName();
    // The switch is set before the style manager is touched, so that whoever answers its change
    // notification reads the book's new choice. A named family turns it on, the empty one turns it
    // off.
    if (DXBookInfo* book = bookInfo()) book->setUseGlobalContentStyle(OBValue(!family.empty()));
    FLStyleManager* manager = styleManager();
    // The global-style switch alone changes the page when the font stays.
    if (family == manager->font()) manager->notifyStyleChanged();
    else manager->setFont(family);
    table->deselectRowAtIndexPath_animated(indexPath, true);
    // Builds the rows again, which takes the mark off the font chosen before.
    table->reloadData();
}

void FLAppearanceFontViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) {
    // The theme must style the cell first: the next line copies the colour it left on the standard
    // text label to the label the font's name is drawn in.
    if (VXTheme* t = theme()) t->stylizeTableViewCell(cell);
    if (auto* row = dynamic_cast<FLFontTableViewCell*>(cell); row && cell->textLabel()) row->label()->setTextColor(cell->textLabel()->textColor());
}

// --- Downloads ------------------------------------------------------------------------------------------

void FLAppearanceFontViewController::downloadFont(OBObject* sender) {
    // The row comes from the tag setAccessory put on the button. A sender that is not a view
    // counts as row -1, finds no font and does nothing.
    auto* view = dynamic_cast<UXView*>(sender);
    FLFont* font = fontAtRow(view ? view->tag() : -1);
    if (!font) return;
    // A new request may show the failure alert again.
    _shownCannotDownloadFontAlert = false;
    // Comes after the flag is cleared, so even a failure reported during this call would show its
    // alert.
    font->download();
}

// Sent by the progress ring, which finds its font by tag in the same way as the download button.
void FLAppearanceFontViewController::stopDownloadingFont(OBObject* sender) {
    auto* view = dynamic_cast<UXView*>(sender);
    if (FLFont* font = fontAtRow(view ? view->tag() : -1)) font->cancelDownload();
}

void FLAppearanceFontViewController::fontDownloadFailed(OBNotification* notification) {
    // One alert stands for a run of failures; downloadFont: or the property setter lowers the flag
    // again.
    if (_shownCannotDownloadFontAlert) return;
    // Chooses only the wording of the message: devices whose "wapi" property is true get the text
    // that speaks of WLAN.
    const bool wlan = PSDevice::currentDevice()->propertyForKey("wapi").boolValue();
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Cannot_Download_Font_Title"), localized(wlan ? "Cannot_Download_Font_Message_WLAN" : "Cannot_Download_Font_Message"),
        UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    presentViewController_animated_completion(alert.get(), true, {});
    _shownCannotDownloadFontAlert = true;
    // Its state is found again, so the row shows what can be done now.
    if (auto* failed = dynamic_cast<FLFont*>(notification ? notification->object() : nullptr)) failed->checkStateSynchronously(false);
    if (_tableView) _tableView->reloadData();
}

void FLAppearanceFontViewController::obRegister(OBRegistry& r) {
    using C = FLAppearanceFontViewController;
    // The strings must match the selectors sent elsewhere, such as "downloadFont:" on the button
    // and "fontDownloadFailed:" on the notification; changing one side alone breaks the call.
    // stylizeForTheme is entered twice, under its own name and as the answer to vx_themeDidChange.
    r.def<C, FLViewController>("FLAppearanceFontViewController")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("tableView:cellForRowAtIndexPath:", &C::impl_cellForRow)
        .dispatched("tableView:setSelectionState:cell:", &C::impl_setSelectionState)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &C::impl_observeValueForKeyPath)
        .dispatched("vx_themeDidChange", &C::stylizeForTheme)
        // Asked by name by the table, which sends only what its delegate answers: the rows take the theme there.
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("contentSize", &C::contentSize)
        .exposed("indexPathForSelectedFont", &C::indexPathForSelectedFont)
        .exposed("selectedFontName", &C::selectedFontName)
        .exposed("stylizeForTheme", &C::stylizeForTheme)
        .exposed("downloadFont:", &C::downloadFont)
        .exposed("stopDownloadingFont:", &C::stopDownloadingFont)
        .exposed("fontDownloadFailed:", &C::fontDownloadFailed)
        .property("book", &C::book, &C::setBook)
        .property("fonts", &C::fonts, &C::setFonts)
        .property("disappearing", &C::isDisappearing, &C::setDisappearing)
        .property("shownCannotDownloadFontAlert", &C::shownCannotDownloadFontAlert, &C::setShownCannotDownloadFontAlert);
}
