/*
 * Shows the sleep timer choices as table rows, with a duration picker in a second section that
 * opens when the custom choice is tapped. The current choice is not stored here: the delegate is
 * asked for it whenever rows are drawn, and a tap is passed on to the delegate, so the marks
 * follow its answers. The picker and its visibility are held here, and the picked duration reaches
 * the delegate when the view is about to disappear. The delegate is held weakly and its messages
 * are optional, so each send first checks that it is there and responds.
 */
#include "DXAudiobookSleepViewController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableViewCell.h"

#include <array>

OB_REGISTERS(DXAudiobookSleepViewController);

namespace {

// The index is both the state and the row in the first section, so the order here must follow the
// numbering of the states. Too many keys do not compile, but a missing one does and leaves an
// empty key at the end.
constexpr std::array<std::string_view, DXAudiobookSleepViewController::StateCount> kLabelKeys = {
    "Audiobooks_Sleep_Timer_Off",           "Audiobooks_Sleep_Timer_When_Chapter_Ends", "Audiobooks_Sleep_Timer_Five_Minutes",
    "Audiobooks_Sleep_Timer_Ten_Minutes",   "Audiobooks_Sleep_Timer_Fifteen_Minutes",   "Audiobooks_Sleep_Timer_Thirty_Minutes",
    "Audiobooks_Sleep_Timer_Forty_Five_Minutes", "Audiobooks_Sleep_Timer_One_Hour",     "Audiobooks_Sleep_Timer_Custom",
};
constexpr int64_t kStatesSection = 0, kPickerSection = 1;

// A null path is not a picker row, so callers still have to handle null themselves.
bool isPickerRow(const OBIndexPath* path) { return path && path->section() == kPickerSection; }

}  // namespace

Ref<DXAudiobookSleepViewController> DXAudiobookSleepViewController::make() {
    return makeController<DXAudiobookSleepViewController>();
}

std::string DXAudiobookSleepViewController::labelForState(uint64_t state) {
    // The state is unsigned, so this one comparison covers every value outside the table.
    if (state >= kLabelKeys.size()) return {};
    return OBBundle::localizedStringForClass(obClassOf<DXAudiobookSleepViewController>(), kLabelKeys[state]);
}

Ref<OBIndexPath> DXAudiobookSleepViewController::_indexPathForCustomTimer() {
    return OBIndexPath::indexPathForRow_inSection(int64_t(CustomState), kStatesSection);
}

// --- The delegate, by name -----------------------------------------------------------------------

uint64_t DXAudiobookSleepViewController::currentState() const {
    // The selector is looked up at the first call and kept for later ones.
    static const OBSel sel = obSel("currentStateForSleepViewController:");
    // The strong reference keeps the delegate alive until the message has returned.
    Ref<OBObject> delegate = _delegate.lock();
    // Without an answer the state is 0, the first row, which is the one labelled as off.
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return 0;
    // The message takes a plain object, hence the cast away from const; this method itself changes
    // nothing in the controller.
    return uint64_t(obSendBoxed(delegate.get(), sel, {OBValue(Ref<OBObject>(const_cast<DXAudiobookSleepViewController*>(this)))}).unsignedLongLongValue());
}

// --- The view ------------------------------------------------------------------------------------

void DXAudiobookSleepViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<DXAudiobookTableViewController>(), OB_SEL("viewDidLoad"));
    // The cell class must be registered before the first dequeue under this identifier.
    if (UXTableView* table = tableView())
        table->registerClass_forCellReuseIdentifier(obClassOf<UXTableViewCell>(), std::string(DXAudiobookSleepTimerCellIdentifier));
    // The picker exists only from here on, unless one is set from outside, which is why the other
    // methods check it for null.
    _customTimePicker = UXDatePicker::make();
    _customTimePicker->setDatePickerMode(UXDatePickerModeCountDownTimer);
    _formatter = OBDateComponentsFormatter::make();
    _formatter->setUnitsStyle(OBDateComponentsFormatterUnitsStyleFull);
    // Only hours and minutes are shown: 5400 seconds become 1 hour and 30 minutes.
    _formatter->setAllowedUnits(OBCalendarUnitHour | OBCalendarUnitMinute);
}

void DXAudiobookSleepViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<DXAudiobookTableViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The picker starts closed at each appearance. The flag has to change before the reload, which
    // takes the row count of the picker section from it.
    _customTimePickerVisible = false;
    if (UXTableView* table = tableView()) table->reloadData();
}

void DXAudiobookSleepViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<DXAudiobookTableViewController>(), OB_SEL("viewWillDisappear:"), animated);
    static const OBSel sel = obSel("sleepViewController:updateCustomSleepTime:");
    Ref<OBObject> delegate = _delegate.lock();
    // The duration matters only for the custom state. With any other choice the picker may hold a
    // value, but it is not sent.
    if (!_customTimePicker || currentState() != CustomState || !delegate || !obRespondsToSelector(delegate.get(), sel)) return;
    obSendBoxed(delegate.get(), sel, {OBValue(Ref<OBObject>(this)), OBValue(_customTimePicker->countDownDuration())});
}

void DXAudiobookSleepViewController::impl_setTheme(VXTheme* theme) {
    VXTheme* held = this->theme();
    // Compared with the held theme before the parent takes the new one at the end; afterwards the
    // two could no longer be told apart. Themes count as the same if they are one object or equal.
    const bool same = theme == held || (theme && held && theme->isEqual(held));
    if (!same && theme && _customTimePicker) {
        _customTimePicker->setBackgroundColor(theme->tableViewBackgroundColor());
        // Set by key and not through a setter, so the compiler does not check the name.
        obSetValueForKey(_customTimePicker.get(), OBValue(Ref<OBObject>(theme->contentTextColor())), "textColor");
    }
    DXAudiobookTableViewController::impl_setTheme(theme);
}

Ref<UXColor> DXAudiobookSleepViewController::contentTextColor() const { return theme() ? theme()->contentTextColor() : nullptr; }

Ref<UXColor> DXAudiobookSleepViewController::tableTint() {
    UXTableView* table = tableView();
    return table ? table->tintColor() : nullptr;
}

// --- Rows ------------------------------------------------------------------------------------------

int64_t DXAudiobookSleepViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    if (section == kStatesSection) return int64_t(StateCount);
    // Showing the picker means nothing more than this section having one row instead of none.
    return section == kPickerSection && _customTimePickerVisible ? 1 : 0;
}

void DXAudiobookSleepViewController::markRow(UXTableViewCell* cell, bool chosen) {
    // The table gives no cell for a row that is off screen. Such a row gets its mark when it is
    // next drawn.
    if (!cell) return;
    if (UXLabel* text = cell->textLabel()) text->setTextColor(chosen ? tableTint() : contentTextColor());
    cell->setAccessoryType(chosen ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
}

Ref<UXTableViewCell> DXAudiobookSleepViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // Answered before the dequeue, so the picker is not put into a cell that a choice row could
    // later reuse.
    if (isPickerRow(indexPath)) return pickerCell();
    Ref<UXTableViewCell> cell =
        table->dequeueReusableCellWithIdentifier_forIndexPath(std::string(DXAudiobookSleepTimerCellIdentifier), indexPath);
    // With no path the row is -1, which gives an empty label and no mark, and is not cast to a
    // huge unsigned state.
    const int64_t row = indexPath ? indexPath->row() : -1;
    // A reused cell comes with the checkmark of its last row.
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(UXTableViewCellAccessoryNone);
    if (UXLabel* text = cell->textLabel()) text->setText(row >= 0 ? labelForState(uint64_t(row)) : std::string());
    // The custom row shows its duration where the others show a checkmark, so it has its own
    // update.
    if (row == int64_t(CustomState)) _updateCustomCell(cell.get());
    else markRow(cell.get(), row >= 0 && currentState() == uint64_t(row));
    cell->setBackgroundColor(UXColor::clearColor());
    return cell;
}

Ref<UXTableViewCell> DXAudiobookSleepViewController::pickerCell() {
    // A new cell each time. There is one picker view, and adding it to this cell takes it out of
    // the cell that held it before.
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "");
    const GFFloat width = view()->bounds().size.width;
    const GFRect picker = _customTimePicker ? _customTimePicker->frame() : GFRect{};
    cell->setFrame({{0, 0}, {width, picker.size.height}});
    cell->setAccessoryType(UXTableViewCellAccessoryNone);
    cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    if (_customTimePicker) {
        // Centred by halving the spare width: a picker 320 wide in a view of 375 starts at 27.5.
        // Its size and vertical origin stay as they were.
        _customTimePicker->setFrame({{(width - picker.size.width) * 0.5, picker.origin.y}, picker.size});
        // Flexible margins on both sides keep it centred when the cell's width changes.
        _customTimePicker->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin |
                                               UXViewAutoresizingFlexibleBottomMargin);
        cell->addSubview(_customTimePicker.get());
    }
    cell->setBackgroundColor(UXColor::clearColor());
    return cell;
}

GFFloat DXAudiobookSleepViewController::tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // The same frame height that pickerCell gives its cell, so the row fits the picker.
    if (isPickerRow(indexPath)) return _customTimePicker ? _customTimePicker->frame().size.height : 0;
    const GFFloat standard = table ? table->rowHeight() : UXTableView::defaultRowHeight;
    // A table may report zero or a negative row height when none is fixed; the default stands in
    // for it.
    return standard > 0 ? standard : UXTableView::defaultRowHeight;
}

void DXAudiobookSleepViewController::_updateCustomCell(UXTableViewCell* cell) {
    if (!cell) return;
    UXLabel* text = cell->textLabel();
    if (currentState() != CustomState) {
        if (text) text->setTextColor(contentTextColor());
        // Removes the duration label that an earlier custom choice left on this cell.
        cell->setAccessoryView(nullptr);
        return;
    }
    Ref<UXLabel> duration = UXLabel::make();
    const double seconds = _customTimePicker ? _customTimePicker->countDownDuration() : 0;
    // The formatter may give no string; the label is then empty.
    duration->setText(_formatter ? _formatter->stringFromTimeInterval(seconds).value_or("") : std::string());
    duration->setTextColor(tableTint());
    // A new label has no size, and the accessory is laid out at the size it brings along.
    duration->sizeToFit();
    cell->setAccessoryView(duration);
    if (text) text->setTextColor(tableTint());
}

void DXAudiobookSleepViewController::_toggleCustomTimePickerVisiblity() {
    // Flipped before the section is reloaded, as the table asks for the row count during the
    // reload.
    _customTimePickerVisible = !_customTimePickerVisible;
    UXTableView* table = tableView();
    if (!table) return;
    Ref<OBIndexPath> custom = _indexPathForCustomTimer();
    // Updates the visible cell in place, since only the picker section is reloaded below.
    _updateCustomCell(table->cellForRowAtIndexPath(custom.get()));
    table->reloadSections_withRowAnimation({kPickerSection}, UXTableViewRowAnimationAutomatic);
    // Row 0 of the picker section exists only while the picker is open, so scrolling to it after
    // closing would name a missing row.
    if (_customTimePickerVisible)
        table->scrollToRowAtIndexPath_atScrollPosition_animated(OBIndexPath::indexPathForRow_inSection(0, kPickerSection).get(),
                                                                UXTableViewScrollPositionBottom, true);
}

bool DXAudiobookSleepViewController::tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return !isPickerRow(indexPath);
}

Ref<OBIndexPath> DXAudiobookSleepViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // Null refuses the selection; returning the same path lets it go ahead.
    return isPickerRow(indexPath) ? nullptr : Ref<OBIndexPath>(indexPath);
}

void DXAudiobookSleepViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // A tap on the picker's row would report the state 0 and turn the timer off.
    if (!indexPath || indexPath->section() != kStatesSection || indexPath->row() < 0 || indexPath->row() >= int64_t(StateCount)) return;
    // Read before the delegate hears of the tap, because afterwards it may already answer with the
    // new state.
    const uint64_t before = currentState(), state = uint64_t(indexPath->row());
    static const OBSel picked = obSel("sleepViewController:didPickState:");
    if (Ref<OBObject> delegate = _delegate.lock(); delegate && obRespondsToSelector(delegate.get(), picked))
        obSendBoxed(delegate.get(), picked, {OBValue(Ref<OBObject>(this)), OBValue(state)});
    // For the other choices the work ends with the message. What follows redraws the rows around
    // the custom one.
    if (state != CustomState || !table) return;
    // If five minutes was chosen, before is 2 and row 2 loses its checkmark. If custom was chosen
    // already, there is no old row to clear and the tap just opens or closes the picker.
    if (before != CustomState) {
        Ref<OBIndexPath> old = OBIndexPath::indexPathForRow_inSection(int64_t(before), kStatesSection);
        table->deselectRowAtIndexPath_animated(old.get(), true);
        markRow(table->cellForRowAtIndexPath(old.get()), false);
    }
    // Runs after the delegate was told, so the custom cell is drawn from the state it now reports.
    _toggleCustomTimePickerVisiblity();
    // Takes the highlight off, so the row can be tapped again to close the picker.
    table->deselectRowAtIndexPath_animated(_indexPathForCustomTimer().get(), true);
}

void DXAudiobookSleepViewController::done(OBObject*) { dismissFromPresenter(); }

void DXAudiobookSleepViewController::obRegister(OBRegistry& r) {
    using C = DXAudiobookSleepViewController;
    // All three messages are optional: a delegate may leave out any of them, and the senders above
    // check before each one.
    r.protocol(DXAudiobookSleepViewControllerDelegateProtocol)
        .optional<uint64_t(OBObject*)>("currentStateForSleepViewController:")
        .optional<void(OBObject*, uint64_t)>("sleepViewController:didPickState:")
        .optional<void(OBObject*, double)>("sleepViewController:updateCustomSleepTime:");
    // Messages find these methods by the strings given here, so a string must match the selector
    // its sender uses; the compiler does not compare them.
    r.def<C, DXAudiobookTableViewController>("DXAudiobookSleepViewController")
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("formatter", &C::formatter, &C::setFormatter)
        .property("customTimePicker", &C::customTimePicker, &C::setCustomTimePicker)
        .property("customTimePickerVisible", &C::customTimePickerVisible, &C::setCustomTimePickerVisible)
        .classMethod("_indexPathForCustomTimer", &C::_indexPathForCustomTimer)
        .exposed("_updateCustomCell:", &C::_updateCustomCell)
        .exposed("_toggleCustomTimePickerVisiblity", &C::_toggleCustomTimePickerVisiblity)
        .exposed("done:", &C::done)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:shouldHighlightRowAtIndexPath:", &C::tableView_shouldHighlightRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("setTheme:", &C::impl_setTheme);
}
