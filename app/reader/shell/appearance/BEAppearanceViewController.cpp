/*
 * Builds the shared controls of the appearance popovers lazily, colours them from the theme and
 * lets them go again when memory is short. The accessors create a control on first call, while
 * colouring and releasing look at the fields directly, so they never create one. Button and switch
 * actions go out as selectors, which lets a subclass replace them by registering its own method.
 * Loading the view adds the table, and each appearance refreshes brightness, button order and
 * colours before the rows are reloaded.
 */
#include "app/reader/shell/appearance/BEAppearanceViewController.h"

#include "app/reader/shell/controls/BESearchViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(BEAppearanceViewController);

namespace {
constexpr GFFloat kSmallerLetterSize = 15;
constexpr GFFloat kLargerLetterSize = 24;
constexpr GFFloat kScrollLabelMinimumScale = 0.5;
}  // namespace

// A superview may still hold the table after the controller has gone, so the table is detached
// from it first. The field is read directly because tableView() would create a table here.
BEAppearanceViewController::~BEAppearanceViewController() {
    if (!_tableView) return;
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
}

UXTableView* BEAppearanceViewController::tableView() {
    if (!_tableView) {
        _tableView = UXTableView::makeWithFrame_style(GFRectZero, UXTableViewStyleGrouped);
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
        _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    }
    return _tableView.get();
}

UXSlider* BEAppearanceViewController::impl_brightnessSlider() {
    if (!_brightnessSlider) {
        _brightnessSlider = UXSlider::make();
        // The value is set before the action is attached, so the slider starts at the screen's
        // brightness without writing it back.
        _brightnessSlider->setValue(float(UXScreen::mainScreen()->brightness()));
        _brightnessSlider->addTarget_action_forControlEvents(this, OB_SEL("changeBrightness:"), UXControlEventValueChanged);
    }
    return _brightnessSlider.get();
}

void BEAppearanceViewController::changeBrightness(OBObject* sender) {
    // A sender that is not a slider is ignored.
    if (auto* slider = dynamic_cast<UXSlider*>(sender)) UXScreen::mainScreen()->setBrightness(slider->value());
}

// Both buttons show the same letter and differ in its point size and in their action. The action
// name is turned into a selector, so the press reaches whatever method the object's class
// registered under it.
Ref<UXButton> BEAppearanceViewController::makeSizeButton(GFFloat pointSize, const char* action) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame({{0, 0}, kSizeButtonSize});
    button->setTitle_forState("A", UXControlStateNormal);
    button->titleLabel()->setFont(UXFont::systemFontOfSize(pointSize));
    button->setTitleColor_forState(UXColor::blackColor(), UXControlStateNormal);
    button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    return button;
}

UXButton* BEAppearanceViewController::sizeSmallerButton() {
    if (!_sizeSmallerButton) _sizeSmallerButton = makeSizeButton(kSmallerLetterSize, "decreaseFontSize:");
    return _sizeSmallerButton.get();
}

UXButton* BEAppearanceViewController::sizeLargerButton() {
    if (!_sizeLargerButton) _sizeLargerButton = makeSizeButton(kLargerLetterSize, "increaseFontSize:");
    return _sizeLargerButton.get();
}

UXView* BEAppearanceViewController::sizeSeparatorLine() {
    if (!_sizeSeparatorLine) {
        // One device pixel in points: at scale 2 the line is 0.5 wide, at scale 3 a third. The
        // lower bound of 1 keeps a scale of zero from dividing by zero.
        const GFFloat pixel = 1 / std::max<GFFloat>(1, UXScreen::mainScreen()->scale());
        // The line starts where the first button ends, at x 148, which is the same place in both
        // writing directions.
        _sizeSeparatorLine = UXView::make({{kSizeButtonSize.width, 0}, {pixel, kSizeButtonSize.height}});
    }
    return _sizeSeparatorLine.get();
}

UXView* BEAppearanceViewController::fontSizeButtons() {
    if (!_fontSizeButtons) {
        _fontSizeButtons = UXView::make({{0, 0}, kFontSizeButtonsSize});
        _fontSizeButtons->addSubview(sizeSmallerButton());
        _fontSizeButtons->addSubview(sizeLargerButton());
        // Added last so that it lies above the buttons, whose edges meet under it.
        _fontSizeButtons->addSubview(sizeSeparatorLine());
        // Both buttons are made at x 0 and would cover each other until they are placed.
        placeSizeButtons();
    }
    return _fontSizeButtons.get();
}

// Left to right the smaller letter stands at x 0 and the larger at 148; right to left they change
// places. Calling the accessors makes any button that is missing, so callers check that the
// container exists first.
void BEAppearanceViewController::placeSizeButtons() {
    // The smaller letter comes first in the reading direction.
    const GFFloat first = 0, second = kSizeButtonSize.width;
    sizeSmallerButton()->setFrame({{isRightToLeft() ? second : first, 0}, kSizeButtonSize});
    sizeLargerButton()->setFrame({{isRightToLeft() ? first : second, 0}, kSizeButtonSize});
}

UXSwitch* BEAppearanceViewController::scrollSwitch() {
    if (!_scrollSwitch) {
        _scrollSwitch = UXSwitch::make();
        _scrollSwitch->addTarget_action_forControlEvents(this, OB_SEL("onScrollSwitch:"), UXControlEventValueChanged);
    }
    return _scrollSwitch.get();
}

void BEAppearanceViewController::configureScrollSwitchCell(UXTableViewCell* cell) {
    if (!cell) return;
    UXLabel* label = cell->textLabel();
    label->setText(BEShellLocalizedString("Scrolling View"));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(kScrollLabelMinimumScale);
    // There is one switch per controller, so configuring another cell moves the same switch there.
    cell->setAccessoryView(Ref<UXView>(scrollSwitch()));
}

Ref<UXView> BEAppearanceViewController::tableViewHeaderView() {
    Ref<UXView> header = UXView::make({{0, 0}, {kFontSizeButtonsSize.width, kHeaderHeight}});
    header->setBackgroundColor(paletteForTheme(theme()).band);
    // Bands the table has let go are swept out before the new one is added, so the list does not
    // grow with every reload. The references are weak, which leaves the lifetime of a band to the
    // table.
    std::erase_if(_sectionBands, [](const Weak<UXView>& band) { return !band.lock(); });
    _sectionBands.push_back(Weak<UXView>(header.get()));
    return header;
}

// Starts from the plain colours and replaces those the theme names. Background, control and
// switchOn have no plain value and stay null without a theme or when the theme gives none. A
// theme's title colour serves for details too, so the grey of details survives only where the
// theme names no title colour.
BEAppearanceViewController::Palette BEAppearanceViewController::paletteForTheme(VXTheme* theme) {
    auto either = [](Ref<UXColor> own, Ref<UXColor> plain) { return own ? own : plain; };
    Palette p;
    // The plain popover: a grouped table's light grey between white rows, black titles, grey details.
    p.table = UXColor::colorWithWhite_alpha(0.94, 1);
    p.band = UXColor::clearColor();
    p.row = UXColor::whiteColor();
    p.separator = UXColor::colorWithWhite_alpha(0.78, 1);
    p.title = UXColor::blackColor();
    p.detail = UXColor::grayColor();
    // Without a theme the plain palette is the whole answer.
    if (!theme) return p;
    p.background = theme->appearancePopoverBackgroundColor();
    p.table = either(theme->tableViewBackgroundColor(), p.table);
    p.band = either(theme->tableViewHeaderViewColor(), p.band);
    p.row = either(theme->tableViewCellBackgroundColor(), p.row);
    p.separator = either(theme->tableViewSeparatorColor(), p.separator);
    p.title = either(theme->popoverTitleColor(), p.title);
    p.detail = either(theme->popoverTitleColor(), p.detail);
    p.control = theme->popoverControlColor();
    p.switchOn = theme->switchOnTintColor();
    return p;
}

// Makes a new cell on each call rather than taking one from the table's reuse queue, so no content
// or colour is carried over from another row.
Ref<UXTableViewCell> BEAppearanceViewController::tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) {
    return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "BEAppearanceCell");
}

// Touches only what already exists; a control made later needs another call to take the colours.
// Without a theme it returns early and everything keeps the colours it has.
void BEAppearanceViewController::impl_stylizeForTheme() {
    VXTheme* theme = this->theme();
    if (!theme) return;
    const Palette colours = paletteForTheme(theme);
    if (isViewLoaded()) view()->setBackgroundColor(colours.background);
    if (_tableView) {
        _tableView->setBackgroundColor(colours.table);
        _tableView->setSeparatorColor(colours.separator);
    }
    // A band that has gone since the last sweep fails to lock and is passed over.
    for (const Weak<UXView>& band : _sectionBands)
        if (Ref<UXView> shown = band.lock()) shown->setBackgroundColor(colours.band);
    if (_sizeSeparatorLine) _sizeSeparatorLine->setBackgroundColor(colours.separator);
    for (UXButton* button : {_sizeSmallerButton.get(), _sizeLargerButton.get()})
        if (button) button->setTitleColor_forState(colours.title, UXControlStateNormal);
    if (_scrollSwitch) _scrollSwitch->setOnTintColor(colours.switchOn);
    if (_brightnessSlider) _brightnessSlider->setMinimumTrackTintColor(colours.control);
}

// The table is in place before colouring, so the first pass reaches it. The call goes through the
// runtime and lands in a subclass's version when there is one.
void BEAppearanceViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    UXTableView* table = tableView();
    table->setFrame(view()->bounds());
    view()->addSubview(table);
    stylizeForTheme();
}

void BEAppearanceViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The brightness may have changed elsewhere while the popover was away.
    if (_brightnessSlider) _brightnessSlider->setValue(float(UXScreen::mainScreen()->brightness()));
    // The writing direction may have changed as well; without the container there is nothing to
    // lay out yet.
    if (_fontSizeButtons) placeSizeButtons();
    stylizeForTheme();
    tableView()->reloadData();
}

void BEAppearanceViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // Views are released only when loaded and off screen. isViewLoaded() is asked first because
    // asking for the view could load it just to throw it away.
    if (isViewLoaded() && !view()->window()) releaseViews();
}

// Drops every lazily made control, so the next accessor call builds a fresh one and pointers taken
// earlier must not be kept. A new lazily made view needs a line here, or it would outlive the
// hierarchy it belonged to.
void BEAppearanceViewController::impl_releaseViews() {
    // The view hierarchy may hold the table a little longer than this field does.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    _tableView = nullptr;
    _brightnessSlider = nullptr;
    _sizeSmallerButton = _sizeLargerButton = nullptr;
    _fontSizeButtons = _sizeSeparatorLine = nullptr;
    _scrollSwitch = nullptr;
    _sectionBands.clear();
    // The parent class releases its own share last, after the controls above are gone.
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

void BEAppearanceViewController::obRegister(OBRegistry& r) {
    using C = BEAppearanceViewController;
    // Selectors marked dispatched lead to impl_ methods, and callers reach them by sending the
    // selector, so a subclass's registration takes effect. The two font size actions and the
    // scroll action point at an empty method, which keeps a press harmless in the base. Each name
    // has to match the string used where the selector is sent.
    r.def<C, FLViewController>("BEAppearanceViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("stylizeForTheme", &C::impl_stylizeForTheme)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("decreaseFontSize:", &C::impl_noAction)
        .dispatched("increaseFontSize:", &C::impl_noAction)
        .dispatched("onScrollSwitch:", &C::impl_noAction)
        .exposed("changeBrightness:", &C::changeBrightness)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:heightForFooterInSection:", &C::tableView_heightForFooterInSection)
        .exposed("tableView", &C::tableView)
        .dispatched("brightnessSlider", &C::impl_brightnessSlider)
        .exposed("sizeSmallerButton", &C::sizeSmallerButton)
        .exposed("sizeLargerButton", &C::sizeLargerButton)
        .exposed("fontSizeButtons", &C::fontSizeButtons)
        .exposed("sizeSeparatorLine", &C::sizeSeparatorLine)
        .exposed("scrollSwitch", &C::scrollSwitch)
        .exposed("configureScrollSwitchCell:", &C::configureScrollSwitchCell)
        .exposed("tableViewHeaderView", &C::tableViewHeaderView)
        .ivar("_brightnessSlider", &C::_brightnessSlider)
        .ivar("_sizeSmallerButton", &C::_sizeSmallerButton)
        .ivar("_sizeLargerButton", &C::_sizeLargerButton);
}
