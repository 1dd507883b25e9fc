/*
 * Shows three booleans of a shared HXStudyOptions in a table of two sections and writes taps
 * straight back to it, so the options' own observers hear of them. A builder registered under the
 * nib name makes the view and hands the table to the controller, which becomes its data source and
 * delegate. The two check rows flip while being selected, whereas shuffling changes through its
 * switch. A check mark is set when its cell is built and again on a tap. Pushing the highlight
 * list enlarges the presenting container, and coming back shrinks it.
 */
#include "HXStudyOptionsPopoverController.h"

#include "HXHighlightTableViewController.h"
#include "HXStudyOptions.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDCheckableTableViewCell.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXSwitch.h"

OB_REGISTERS(HXStudyOptionsPopoverController);

namespace {

const std::string kCellIdentifier = "StudyOptionsTableCell";
constexpr GFFloat kHiddenHeaderHeight = 0.001;
// Three rows of 42 and this 20 make 146, the height in kContentSize; the first header adds only
// 0.001. Changing a row or header height means changing that size too.
constexpr GFFloat kShuffleHeaderHeight = 20;

// A null path answers false, so code that goes on to read the path needs its own null test.
bool isShuffleRow(const OBIndexPath* p) { return p && p->section() == 1; }

// Makes in code what loading the nib would give: a view filled by a plain table. The table goes to
// the owner through setTableView, which also connects the data source and delegate, and the view
// goes out as the "view" outlet. An owner of another class gets the view but no table connection.
UXNibContents buildInterface(OBObject* owner, const OBDictionary&) {
    const GFSize size = HXStudyOptionsPopoverController::kContentSize;
    Ref<UXView> view = UXView::make({{0, 0}, size});
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, size}, UXTableViewStylePlain);
    table->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view->addSubview(table.get());
    if (auto* c = dynamic_cast<HXStudyOptionsPopoverController*>(owner)) c->setTableView(table.get());
    UXNibContents contents;
    contents.topObjects = {view};
    contents.outlets = {{"view", view}};
    return contents;
}

}  // namespace

Ref<HXStudyOptionsPopoverController> HXStudyOptionsPopoverController::makeWithOptions(HXStudyOptions* options) {
    if (!options) {
        RVU_ASSERT_FAILURE("-[HXStudyOptionsPopoverController initWithOptions:]", "invalid nil value for '%s'", "options");
        return {};
    }
    // Relies on obRegister having registered the builder for this nib name.
    Ref<HXStudyOptionsPopoverController> c = makeController<HXStudyOptionsPopoverController>(kNibName);
    // Set after construction, and the registry's factory makes a controller with no options at
    // all. That is why the other methods test _options before using it.
    c->_options = Ref<HXStudyOptions>(options);
    c->setTitle(HXLocalizedString("Study Options"));
    c->setPreferredContentSize(kContentSize);
    // The pushed highlight list's back button shows no text.
    c->navigationItem()->setBackBarButtonItem(UXBarButtonItem::makeWithTitle_style_target_action("", UXBarButtonItemStylePlain, nullptr, {}));
    return c;
}

// The table can outlive this controller if something else holds it, so its data source and
// delegate are cleared first.
HXStudyOptionsPopoverController::~HXStudyOptionsPopoverController() { setTableView(nullptr); }

// Disconnects the old table before taking the new one, so a replaced table no longer calls back
// here. Passing the current table again just reconnects it, and null only disconnects.
void HXStudyOptionsPopoverController::setTableView(UXTableView* table) {
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    _tableView = Ref<UXTableView>(table);
    if (!_tableView) return;
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
}

void HXStudyOptionsPopoverController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    if (!_tableView) return;
    // With no footers, the height of the content is that of the rows and headers alone, which the
    // fixed popover size counts on.
    _tableView->setSectionFooterHeight(0);
    _tableView->setTableFooterView(nullptr);
    _tableView->setSeparatorStyle(UXTableViewCellSeparatorStyleSingleLine);
    _tableView->setSeparatorColor(UXColor::colorWithWhite_alpha(0.79, 1));
    _tableView->setRowHeight(kRowHeight);
}

// --- Actions -----------------------------------------------------------------------------------------------

void HXStudyOptionsPopoverController::shuffleSwitchChanged(UXSwitch* sender) {
    // Takes the state from the switch instead of flipping the stored one, so the two agree after
    // the change. The switch already shows its new state and no row needs reloading.
    if (sender && _options) _options->setShuffle(sender->isOn());
}

void HXStudyOptionsPopoverController::doneButtonPressed(OBObject*) {
    // The delegate is held weakly; once it has gone, the button does nothing.
    if (auto d = _delegate.lock()) d->dismissStudyOptionsMenu_completion(true, {});
}

// Goes through the presenter to reach the outermost presented controller, whose preferred size is
// the one to change. When nothing is presented it falls back to the navigation controller, which
// may be null, so callers test the result.
UXViewController* HXStudyOptionsPopoverController::presentedContainer() {
    UXViewController* presenter = presentingViewController();
    UXViewController* presented = presenter ? presenter->presentedViewController() : nullptr;
    return presented ? presented : navigationController();
}

// --- Table -------------------------------------------------------------------------------------------------

Ref<UXTableViewCell> HXStudyOptionsPopoverController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // A dequeued cell of another class counts as none, and a new one is made.
    Ref<RVDCheckableTableViewCell> cell = obCast<RVDCheckableTableViewCell>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = RVDCheckableTableViewCell::makeWithReuseIdentifier_showsCheckboxOnRight(kCellIdentifier, false);
    // A reused cell may have been any row: each row sets all it shows.
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(UXTableViewCellAccessoryNone);
    cell->setSelectionStyle(UXTableViewCellSelectionStyleDefault);
    // Set from the test rather than only hidden, so a cell that was the shuffle row gets its check
    // box back when reused for another row.
    cell->imageButton()->setHidden(isShuffleRow(indexPath));
    if (isShuffleRow(indexPath)) {
        cell->textLabel()->setText(HXLocalizedString("Shuffle"));
        Ref<UXSwitch> toggle = UXSwitch::make();
        // The state is set before the target is added, so filling in the cell cannot be taken for
        // a change by the reader.
        toggle->setOn(_options && _options->shuffle());
        toggle->addTarget_action_forControlEvents(this, OB_SEL("shuffleSwitchChanged:"), UXControlEventValueChanged);
        cell->setAccessoryView(toggle);
        cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    } else if (indexPath->row() == 0) {
        cell->textLabel()->setText(HXLocalizedString("Highlights and Notes"));
        // The detail button has its own callback, which opens the highlight list; a tap on the
        // rest of the row flips the check mark.
        cell->setAccessoryType(UXTableViewCellAccessoryDetailButton);
        cell->setChecked(_options && _options->showAnnotations());
    } else {
        cell->textLabel()->setText(HXLocalizedString("Glossary Terms"));
        cell->setChecked(_options && _options->showVocabulary());
    }
    return cell;
}

GFFloat HXStudyOptionsPopoverController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    return section == 0 ? kHiddenHeaderHeight : kShuffleHeaderHeight;
}

Ref<UXView> HXStudyOptionsPopoverController::tableView_viewForHeaderInSection(UXTableView* table, int64_t section) {
    // Uses view() only when it is already loaded, so that making a header does not itself cause
    // the view to load. The table's width serves until then.
    const GFFloat width = isViewLoaded() ? view()->bounds().size.width : table->bounds().size.width;
    // Takes the height from the method the table itself asks, so the two cannot differ.
    Ref<UXView> header = UXView::make({{0, 0}, {width, tableView_heightForHeaderInSection(table, section)}});
    header->setBackgroundColor(UXColor::colorWithWhite_alpha(0.94, 1));
    return header;
}

bool HXStudyOptionsPopoverController::tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return !isShuffleRow(indexPath);
}

// The flip happens here, before the selection. The path is returned so that the selection goes
// ahead and tableView_didSelectRowAtIndexPath can fade it out again.
Ref<OBIndexPath> HXStudyOptionsPopoverController::tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || isShuffleRow(indexPath) || !_options) return Ref<OBIndexPath>(indexPath);
    const bool annotations = indexPath->row() == 0;
    bool now = false;
    if (annotations) {
        _options->setShowAnnotations(!_options->showAnnotations());
        // Read back after the write, so the mark shows what the options now hold. If annotations
        // were on, false is stored, now is false and the box is cleared.
        now = _options->showAnnotations();
    } else {
        _options->setShowVocabulary(!_options->showVocabulary());
        now = _options->showVocabulary();
    }
    // A row that has no cell at the moment is skipped; it takes its mark from the options when its
    // cell is built.
    if (auto* cell = dynamic_cast<RVDCheckableTableViewCell*>(table->cellForRowAtIndexPath(indexPath))) cell->setChecked(now);
    return Ref<OBIndexPath>(indexPath);
}

void HXStudyOptionsPopoverController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    table->deselectRowAtIndexPath_animated(indexPath, true);
}

void HXStudyOptionsPopoverController::tableView_accessoryButtonTappedForRowWithIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // Only the first row of the first section has a detail button, so any other path is ignored.
    if (!indexPath || indexPath->section() != 0 || indexPath->row() != 0 || !_options) return;
    Ref<HXHighlightTableViewController> list = HXHighlightTableViewController::makeWithOptions(_options.get());
    UXNavigationController* nav = navigationController();
    if (!list || !nav) return;
    // Resized before the push, so the container is given the list's height of 294 as the list
    // comes in. The way back is handled in navigationController_didShowViewController_animated.
    if (UXViewController* container = presentedContainer()) container->setPreferredContentSize(kHighlightListContentSize);
    nav->pushViewController_animated(list.get(), true);
    // Outside a popover the pushed list needs a button of its own to close the options. Its target
    // is this controller, which stays below the list on the navigation stack and knows the
    // delegate.
    if (!nav->isInPopoverPresentation())
        list->navigationItem()->setRightBarButtonItem_animated(
            UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, OB_SEL("doneButtonPressed:")), false);
}

void HXStudyOptionsPopoverController::navigationController_didShowViewController_animated(UXNavigationController*, UXViewController* shown,
                                                                                          bool) {
    // The pushed list is reported here too and must keep its larger size, so only the return to
    // this controller restores 320 by 146. This takes effect when this controller is the
    // navigation controller's delegate.
    if (shown != this) return;
    if (UXViewController* container = presentedContainer()) container->setPreferredContentSize(kContentSize);
}

void HXStudyOptionsPopoverController::obRegister(OBRegistry& r) {
    using C = HXStudyOptionsPopoverController;
    // Registered together with the class, because both the factory below and makeWithOptions
    // create the controller by this nib name.
    UXNib::registerBuilder_forNibName(kNibName, &buildInterface);
    r.protocol("HXStudyOptionsDelegate").required<void(bool, std::function<void()>)>("dismissStudyOptionsMenu:completion:");
    // The selectors "shuffleSwitchChanged:" and "doneButtonPressed:" must match the strings given
    // to the switch and the Done button above, since those actions are sent by name.
    r.def<C, UXViewController>("HXStudyOptionsPopoverController")
        .factory([] { return Ref<OBObject>(makeController<C>(kNibName)); })
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXNavigationControllerDelegate")
        .ivar("_options", &C::_options)
        .ivar("_tableView", &C::_tableView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .exposed("options", &C::options)
        .exposed("tableView", &C::tableView)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("shuffleSwitchChanged:", &C::shuffleSwitchChanged)
        .exposed("doneButtonPressed:", &C::doneButtonPressed)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:shouldHighlightRowAtIndexPath:", &C::tableView_shouldHighlightRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("tableView:accessoryButtonTappedForRowWithIndexPath:", &C::tableView_accessoryButtonTappedForRowWithIndexPath)
        .exposed("navigationController:didShowViewController:animated:", &C::navigationController_didShowViewController_animated);
}
