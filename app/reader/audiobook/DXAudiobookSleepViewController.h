#pragma once
// The sleep timer's list ("sleepVC" of the "Audiobook" storyboard): off, at
// the chapter's end, five fixed times and a custom one set on a count-down
// picker shown in a second section under the rows. It keeps no timer and no
// state: the delegate (the now-playing screen) holds the choice, hears the
// pick, and gets the custom time when the list goes with the custom state.
// Main thread only.

#include "DXAudiobookSleepViewControllerDelegate.h"
#include "DXAudiobookTableViewController.h"

#include "platform/core/OBDateComponentsFormatter.h"
#include "platform/ui/UXDatePicker.h"

#include <string>

inline constexpr std::string_view DXAudiobookSleepTimerCellIdentifier = "sleepTimerCell";

class DXAudiobookSleepViewController : public DXAudiobookTableViewController {
public:
    static constexpr uint64_t CustomState = 8, StateCount = 9;
    static Ref<DXAudiobookSleepViewController> make();
    DXAudiobookSleepViewController() = default;

    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    OBDateComponentsFormatter* formatter() const noexcept { return _formatter.get(); }
    void setFormatter(OBDateComponentsFormatter* formatter) { _formatter = Ref<OBDateComponentsFormatter>(formatter); }
    UXDatePicker* customTimePicker() const noexcept { return _customTimePicker.get(); }
    void setCustomTimePicker(UXDatePicker* picker) { _customTimePicker = Ref<UXDatePicker>(picker); }
    bool customTimePickerVisible() const noexcept { return _customTimePickerVisible; }
    void setCustomTimePickerVisible(bool visible) { _customTimePickerVisible = visible; }

    // The label of a state's row ("Audiobooks_Sleep_Timer_…", this library's strings); none past the last.
    static std::string labelForState(uint64_t state);
    static Ref<OBIndexPath> _indexPathForCustomTimer();
    void _updateCustomCell(UXTableViewCell* cell);
    void _toggleCustomTimePickerVisiblity();
    // The done button: the presenter of the list's navigation controller dismisses it.
    void done(OBObject* sender);

    int64_t numberOfSectionsInTableView(UXTableView*) override { return 2; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    // The picker's row is no state: it is neither highlighted nor picked.
    bool tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_setTheme(VXTheme* theme);
    uint64_t currentState() const;
    Ref<UXColor> contentTextColor() const;
    Ref<UXColor> tableTint();
    void markRow(UXTableViewCell* cell, bool chosen);
    Ref<UXTableViewCell> pickerCell();

    bool _customTimePickerVisible = false;
    Weak<OBObject> _delegate;
    Ref<OBDateComponentsFormatter> _formatter;
    Ref<UXDatePicker> _customTimePicker;
};
