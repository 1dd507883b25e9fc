/*
 * Drives the table of display controls by asking a weakly held delegate which rows exist and what
 * state they show, then telling it about each choice made. `p_validateButtonsAnimated` is the hub:
 * appearing, a font step and the scrolling notification lead to it, and it refreshes the controls,
 * rebuilds the section list, reloads the table and resizes the pop-over, in that order. The
 * section list decides both the table's layout and the pop-over's height, so it has to be current
 * before either is used. Style changes run between a "will" and a "did" message to the delegate,
 * and entering or leaving night also parks or restores the automatic night switch through two keys
 * in the user defaults.
 */
#include "app/textbook/bookview/HXDisplaySettingsViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/textbook/bookview/HXDisplaySettingsViewControllerDelegate.h"
#include "app/textbook/bookview/HXSendByName.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <array>
#include <optional>

OB_REGISTERS(HXDisplaySettingsViewController);

namespace {

// Also the highest style number: the loops over the wells run from 0 up to and including it, so a
// style added above it would be left out of them.
constexpr int64_t kNightStyle = 3;
constexpr int64_t kFirstFontStep = 0;
// Both the table's height callbacks and `p_bestPopoverHeight` are built from these. The table does
// not scroll, so a height used in one place and not in the other would cut off rows or leave a
// gap.
constexpr GFFloat kRowHeight = 44, kThemeRowHeight = 60, kSectionHeaderHeight = 5, kCellFontSize = 18;
constexpr GFSize kThemeRowSize{296, 55};
constexpr GFFloat kWellY = 2, kWellWidth = 46, kWellHeight = 55, kWellImageSide = 46, kSelectedRing = 2;
// A flow-mode change is told on the main queue's next turns, after the switch's own action has ended.
constexpr double kFlowModeChangeDelay = 0.01;
constexpr double kResizeAnimationDuration = 0.3;

// One well a day or night style: where it stands, its colour, its action, label and identifier.
struct Well {
    // Left edge within the 296-point row. Wells are 46 wide and 66 apart, which leaves 20 between
    // neighbours and 26 at both ends: the last one ends at 224 + 46 = 270.
    GFFloat x;
    // Selector name, turned into a selector in `p_makeWell`; it has to match a name given in
    // `obRegister`.
    const char* action;
    const char* label;
    const char* identifier;
};
// The position in the array is the style number, so the order has to agree with `wellColor`,
// `themeWell` and the numbers that the `setTheme...` actions pass on.
constexpr std::array<Well, 4> kWells{{{26, "setThemeNormal:", "White", "theme well white"},
                                      {92, "setThemeSepia:", "Sepia", "theme well sepia"},
                                      {158, "setThemeGray:", "Gray", "theme well gray"},
                                      {224, "setThemeNight:", "Night", "theme well night"}}};

// Fill colour for a style. Components run from 0 to 1, so 212.0 / 255 gives about 0.83; the
// decimal point keeps the division from being done in integers. Style 0, like a number outside the
// list, gets white.
Ref<UXColor> wellColor(int64_t style) {
    switch (style) {
    case 1: return UXColor::colorWithRed_green_blue_alpha(212.0 / 255, 198.0 / 255, 159.0 / 255, 1);
    case 2: return UXColor::colorWithRed_green_blue_alpha(90.0 / 255, 90.0 / 255, 92.0 / 255, 1);
    case 3: return UXColor::colorWithWhite_alpha(0.2, 1);
    default: return UXColor::colorWithWhite_alpha(1, 1);
    }
}

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

}  // namespace

// The wells have this object as their action target, so they are detached first. The observation
// is taken out of the notification centre by the token kept in `viewDidLoad`, which is null if the
// view never loaded.
HXDisplaySettingsViewController::~HXDisplaySettingsViewController() {
    p_releaseWells();
    if (_scrollingObservation) OBNotificationCenter::defaultCenter()->removeObserver(_scrollingObservation.get());
    _delegate = nullptr;
}

// --- Set-up -----------------------------------------------------------------------------------------------------

void HXDisplaySettingsViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    // The default page theme is in place from the start, so `theme()` has something to offer
    // before anyone sets another.
    setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme).get());
    // Assigned directly instead of through the setter: there are no wells to update yet.
    _appearanceStyle = 0;
    _supportedSections.clear();
}

void HXDisplaySettingsViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("viewDidLoad"));
    // The pop-over is sized to hold every row, so there is nothing to scroll to.
    tableView()->setScrollEnabled(false);
    Weak<HXDisplaySettingsViewController> weak(this);
    // The block holds the controller weakly, so being registered does not keep it alive; the
    // returned token is kept because the destructor needs it to unregister.
    _scrollingObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXScrollingViewDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<HXDisplaySettingsViewController> self = weak.lock()) self->handleScrollingViewDidChange(note);
        });
    // Has to come before the size below, which is summed from this list. A delegate set later is
    // still picked up, since the list is built again on every appearance.
    p_buildSupportedSections();
    setPreferredContentSize({kPopoverWidth, p_bestPopoverHeight()});
}

void HXDisplaySettingsViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Settings may have changed while the pop-over was away, so controls, rows and size are read
    // afresh, without animation because the view is not on screen yet.
    p_validateButtonsAnimated(false);
}

OBObject* HXDisplaySettingsViewController::delegate() const { return _delegate.lock().get(); }
void HXDisplaySettingsViewController::setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

HXDisplaySettingsViewControllerDelegate* HXDisplaySettingsViewController::typedDelegate() const {
    return HXDisplaySettingsViewControllerDelegate::of(_delegate.lock().get());
}

// Puts one of the delegate's yes-or-no questions, given as a member pointer. No delegate, or one
// already gone, counts as "no", so optional sections stay hidden and switches show off. The local
// reference keeps the delegate alive during the call, and the const_cast is there because the
// question takes a non-const sender.
bool HXDisplaySettingsViewController::ask(bool (HXDisplaySettingsViewControllerDelegate::*question)(OBObject*)) const {
    Ref<OBObject> held = _delegate.lock();
    auto* answering = HXDisplaySettingsViewControllerDelegate::of(held.get());
    return answering && (answering->*question)(const_cast<HXDisplaySettingsViewController*>(this));
}

void HXDisplaySettingsViewController::setLightLevelController(FLLightLevelController* controller) {
    _lightLevelController = Ref<FLLightLevelController>(controller);
}

bool HXDisplaySettingsViewController::_shouldShowAutoNightMode() const {
    // Decides whether the themes section has its second row, and is asked by both the row count
    // and the pop-over height, so the two agree.
    return (_lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance())->sensorAvailable();
}

// --- Sections, validation and size ------------------------------------------------------------------------------

void HXDisplaySettingsViewController::p_buildSupportedSections() {
    // Brightness comes first and needs no permission. A table section number is a position in this
    // list, not a kind: with themes refused and the other two granted the list is {0, 2, 3}, and
    // table section 1 is then the scrolling switch.
    _supportedSections = {BrightnessSection};
    if (ask(&HXDisplaySettingsViewControllerDelegate::shouldShowThemeControls)) _supportedSections.push_back(ThemesSection);
    if (ask(&HXDisplaySettingsViewControllerDelegate::shouldShowFlowModeSwitch)) _supportedSections.push_back(ScrollingSection);
    if (ask(&HXDisplaySettingsViewControllerDelegate::shouldShowFontResizeControls)) _supportedSections.push_back(TextSizeSection);
}

bool HXDisplaySettingsViewController::hasSection(uint64_t kind) const {
    return std::find(_supportedSections.begin(), _supportedSections.end(), kind) != _supportedSections.end();
}

// Translates a table section number to its kind. Negative numbers are turned away before the cast
// to an unsigned type; callers treat the empty result as "no such section".
std::optional<uint64_t> HXDisplaySettingsViewController::kindOfSection(int64_t section) const {
    if (section < 0 || size_t(section) >= _supportedSections.size()) return std::nullopt;
    return _supportedSections[size_t(section)];
}

// Brings the controls in line with the stored settings and the delegate's answers. Safe to repeat,
// as it derives everything from those sources and not from what the controls show.
void HXDisplaySettingsViewController::p_validateButtonsAnimated(bool animated) {
    const int64_t step = HXApplicationSettings::sharedSettings()->flowSizeScale();
    // Steps run from 0 to 11: at 0 the smaller button goes dead, at 11 the larger one, and between
    // them both work.
    sizeSmallerButton()->setEnabled(step > kFirstFontStep);
    sizeLargerButton()->setEnabled(step < kLargestFontStep);
    // Undoes the lock that `onScrollSwitch` puts on the switch while a change is under way.
    scrollSwitch()->setEnabled(true);
    // The position comes from the delegate, so a flow-mode change that did not take place puts the
    // switch back where it was.
    scrollSwitch()->setOn(ask(&HXDisplaySettingsViewControllerDelegate::flowModeEnabled));
    // Rebuilt before the reload and the resize, which both read the list; otherwise the table and
    // the pop-over would follow the previous set of rows.
    p_buildSupportedSections();
    if (isViewLoaded()) tableView()->reloadData();
    p_resizePopoverViewAnimated(animated);
}

// Adds up what the height callbacks report row by row. With all four sections and a light sensor:
// 44 + (60 + 5 + 44) + (44 + 5) + 44 = 246; without the sensor 202. A new section or header has to
// be added here as well.
GFFloat HXDisplaySettingsViewController::p_bestPopoverHeight() const {
    GFFloat height = 0;
    if (hasSection(BrightnessSection)) height += kRowHeight;
    if (hasSection(ThemesSection)) height += kThemeRowHeight + kSectionHeaderHeight + (_shouldShowAutoNightMode() ? kRowHeight : 0);
    if (hasSection(ScrollingSection)) height += kRowHeight + kSectionHeaderHeight;
    if (hasSection(TextSizeSection)) height += kRowHeight;
    return height;
}

void HXDisplaySettingsViewController::p_resizePopoverViewAnimated(bool animated) {
    // In other presentations the size is not this controller's to choose.
    if (modalPresentationStyle() != UXModalPresentationStylePopover) return;
    const GFFloat best = p_bestPopoverHeight();
    const GFRect frame = isViewLoaded() ? view()->frame() : GFRectZero;
    // Both have to match before the work is skipped: the view may still have its old height after
    // the preferred size was set, or the other way round.
    if (best == frame.size.height && best == preferredContentSize().height) return;
    // Only the height is adapted; the width stays as the view has it.
    const GFSize size{frame.size.width, best};
    Weak<HXDisplaySettingsViewController> weak(this);
    // Captures the size by value and the controller weakly, so the closure neither depends on this
    // stack frame nor extends the controller's life.
    auto resize = [weak, size] {
        if (Ref<HXDisplaySettingsViewController> self = weak.lock()) self->setPreferredContentSize(size);
    };
    // Brightness is always listed, so a total of exactly 44 means it is the sole row left; that
    // collapse is made at once, even when animation was asked for.
    if (animated && best != kRowHeight) {
        UXView::animateWithDuration_animations(kResizeAnimationDuration, resize);
        return;
    }
    // The transaction switches off implicit layer actions and `performWithoutAnimation` the view
    // animations, so the new size appears in one step. Begin and commit have to stay paired around
    // it.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    UXView::performWithoutAnimation(resize);
    UXTransaction::commit();
}

// --- Text size and the scrolling view ---------------------------------------------------------------------------

void HXDisplaySettingsViewController::p_stepFontSize(int64_t by) {
    HXApplicationSettings* settings = HXApplicationSettings::sharedSettings();
    // Worked out and checked before anything is stored: at step 11 a request for one more gives
    // 12, and the method leaves with the setting untouched and the delegate not told.
    const int64_t step = settings->flowSizeScale() + by;
    // A key command can ask past the bound the disabled button keeps.
    if (step < kFirstFontStep || step > kLargestFontStep) return;
    // Stored before the validation below, which reads the setting back to decide which buttons
    // stay enabled; the delegate hears of it last, when setting and controls already agree.
    settings->setFlowSizeScale(step);
    p_validateButtonsAnimated(false);
    if (HXDisplaySettingsViewControllerDelegate* answering = typedDelegate())
        answering->displaySettingsControllerDidChangeFontSize_toFlowSizeScale(this, double(step));
}

void HXDisplaySettingsViewController::increaseFontSize(OBObject*) { p_stepFontSize(+1); }
void HXDisplaySettingsViewController::decreaseFontSize(OBObject*) { p_stepFontSize(-1); }

void HXDisplaySettingsViewController::onScrollSwitch(OBObject*) {
    UXSwitch* control = scrollSwitch();
    // A disabled switch means an earlier change is still pending, so calls that arrive by selector
    // are dropped too.
    if (!control->isEnabled()) return;
    // Enabled again when the book says the change is done, so a second tap cannot start another meanwhile.
    control->setEnabled(false);
    Weak<HXDisplaySettingsViewController> weak(this);
    // The delegate is told that the mode should change, not which way. If the controller goes away
    // during the delay, the message is not sent.
    obDispatchAfterSeconds(kFlowModeChangeDelay, obDispatchGetMainQueue(), [weak] {
        Ref<HXDisplaySettingsViewController> self = weak.lock();
        if (!self) return;
        if (HXDisplaySettingsViewControllerDelegate* answering = self->typedDelegate())
            answering->displaySettingsControllerDidChangeFlowMode(self.get());
    });
}

// Flow mode has finished changing, so the delegate may now offer other rows; the pop-over is on
// screen at this point, hence the animated resize.
void HXDisplaySettingsViewController::handleScrollingViewDidChange(OBNotification*) { p_validateButtonsAnimated(true); }

// --- Styles -----------------------------------------------------------------------------------------------------

void HXDisplaySettingsViewController::setAppearanceStyle(int64_t style) {
    // Setting the current style again does nothing. This setter updates the wells but sends the
    // delegate no message, so the owner can push its style in without getting it echoed back.
    if (style == _appearanceStyle) return;
    _appearanceStyle = style;
    updateThemeButtons();
}

// The path for a user's choice: the wells change first, then the delegate hears of it. The message
// goes out even if the style was already selected.
void HXDisplaySettingsViewController::_changeAppearanceStyle(int64_t style) {
    setAppearanceStyle(style);
    if (HXDisplaySettingsViewControllerDelegate* answering = typedDelegate())
        answering->displaySettingsController_didChangeStyle(this, style);
}

// Shared by white, sepia and gray. The delegate is warned before anything changes, including the
// night switch.
void HXDisplaySettingsViewController::p_chooseDayStyle(int64_t style) {
    if (HXDisplaySettingsViewControllerDelegate* answering = typedDelegate())
        answering->displaySettingsController_willChangeStyle(this, style);
    // Has to be tested before `_changeAppearanceStyle` overwrites the old style. Going from one
    // day style to another leaves the automatic night switch alone.
    if (_appearanceStyle == kNightStyle) {
        // Enabled first, then put back on if it was on when night was chosen.
        setAutoNightModeSwitch(true);
        _restoreAutoNightModeSwitch();
    }
    _changeAppearanceStyle(style);
}

void HXDisplaySettingsViewController::setThemeNight(OBObject*) {
    if (HXDisplaySettingsViewControllerDelegate* answering = typedDelegate())
        answering->displaySettingsController_willChangeStyle(this, kNightStyle);
    // Runs on entry to night only. A second tap on the night well would otherwise find the switch
    // already off and could replace the remembered "was on" with false. Example: switch on, tap
    // Night, so true is remembered and the switch goes off and disabled; tap Sepia, and it is
    // enabled and turned on again.
    if (_appearanceStyle != kNightStyle) {
        _turnAutoNightModeSwitchOff();
        setAutoNightModeSwitch(false);
    }
    _changeAppearanceStyle(kNightStyle);
}

// Null for a number outside 0 to 3, and also for valid styles while the wells are not built or
// have been released, so callers check the result.
UXButton* HXDisplaySettingsViewController::themeWell(int64_t style) const {
    switch (style) {
    case 0: return _themeWhiteButton.get();
    case 1: return _themeSepiaButton.get();
    case 2: return _themeGrayButton.get();
    case 3: return _themeNightButton.get();
    default: return nullptr;
    }
}

void HXDisplaySettingsViewController::updateThemeButtons() {
    // At most one well ends up selected, and a style outside 0 to 3 selects none. The selected
    // state also picks which of the two images from `p_refreshWellImages` is shown.
    for (int64_t style = 0; style <= kNightStyle; ++style)
        if (UXButton* well = themeWell(style)) well->setSelected(style == _appearanceStyle);
}

// --- Automatic night mode switch --------------------------------------------------------------------------------

UXSwitch* HXDisplaySettingsViewController::autoNightModeSwitch() {
    // Built on first use and again after `p_releaseWells` has dropped it.
    if (!_autoNightModeSwitch) {
        _autoNightModeSwitch = UXSwitch::make();
        _autoNightModeSwitch->addTarget_action_forControlEvents(this, OB_SEL("handleAutoNightModeSwitch:"), UXControlEventValueChanged);
        _autoNightModeSwitch->sizeToFit();
        // The stored flag means "disabled", hence the negation. Reading it here lets a newly built
        // switch keep the lock that night style put on it.
        _autoNightModeSwitch->setEnabled(!defaults()->boolForKey(HXAppearanceDisableAutoNightModeSwitchKey));
    }
    // Done on every call, not just the first: asking for the switch resets its position to the
    // delegate's answer. Code that needs the position a user just gave it must use the control it
    // already holds.
    _autoNightModeSwitch->setOn(ask(&HXDisplaySettingsViewControllerDelegate::autoNightModeEnabled));
    return _autoNightModeSwitch.get();
}

void HXDisplaySettingsViewController::handleAutoNightModeSwitch(OBObject* sender) {
    // The switch as it stands: asking for it again would set it from the delegate first.
    auto* control = dynamic_cast<UXSwitch*>(sender);
    // Without a switch as sender the kept one is used, through the field and not the accessor;
    // with neither, the value counts as off.
    if (!control) control = _autoNightModeSwitch.get();
    const bool on = control && control->isOn();
    defaults()->setBool(on, HXAppearanceAutoNightModeSwitchWasOnKey);
    if (HXDisplaySettingsViewControllerDelegate* answering = typedDelegate())
        answering->displaySettingsController_didChangeAutoNightMode(this, on);
}

void HXDisplaySettingsViewController::setAutoNightModeSwitch(bool enabled) {
    // The state goes to the control and to the defaults together, so it outlives the release of
    // the views.
    autoNightModeSwitch()->setEnabled(enabled);
    defaults()->setBool(!enabled, HXAppearanceDisableAutoNightModeSwitchKey);
}

void HXDisplaySettingsViewController::_restoreAutoNightModeSwitch() {
    // The switch was off when night was chosen, so it stays off.
    if (!defaults()->boolForKey(HXAppearanceAutoNightModeSwitchWasOnKey)) return;
    UXSwitch* control = autoNightModeSwitch();
    control->setOn_animated(true, true);
    // Setting a switch from code does not fire its action, so it is sent by hand;
    // `handleAutoNightModeSwitch` then stores the state and informs the delegate as it would for a
    // tap.
    control->sendActionsForControlEvents(UXControlEventValueChanged);
}

void HXDisplaySettingsViewController::_turnAutoNightModeSwitchOff() {
    UXSwitch* control = autoNightModeSwitch();
    // Taken before the switch is turned off, since this is the value to be remembered for the
    // return to a day style.
    const bool wasOn = control->isOn();
    if (wasOn) {
        control->setOn_animated(false, true);
        control->sendActionsForControlEvents(UXControlEventValueChanged);
    }
    // Written after the action, which stores the switch's new state under the same key.
    defaults()->setBool(wasOn, HXAppearanceAutoNightModeSwitchWasOnKey);
}

// --- The theme row ----------------------------------------------------------------------------------------------

Ref<UXImage> HXDisplaySettingsViewController::_themeButtonImageWithColor_selected(UXColor* color, bool selected) {
    const GFFloat scale = UXScreen::mainScreen()->scale();
    VXTheme* theme = this->theme();
    // The selected ring falls back to black when there is no theme or it has no button tint; the
    // unselected one is black at 20 per cent opacity.
    Ref<UXColor> ring = selected ? (theme && theme->buttonTintColor() ? theme->buttonTintColor() : UXColor::blackColor())
                                 : UXColor::colorWithWhite_alpha(0, 0.2);
    Ref<UXColor> fill(color);
    // Selected: a two-point ring in the theme's button tint; otherwise a one-pixel faint one.
    const GFFloat inset = selected ? kSelectedRing : 1 / std::max<GFFloat>(1, scale);
    Ref<GFImage> image = GFImage::makeByDrawing({kWellImageSide, kWellImageSide}, scale, false, [&](GFContext& context) {
        context.setFillColor(ring->gfColor());
        // The ring is a full circle with a smaller one painted over it, not a stroke. Selected,
        // the inner circle is 46 - 2 * 2 = 42 points across; unselected at scale 2 it is 45.
        context.fillEllipseInRect({{0, 0}, {kWellImageSide, kWellImageSide}});
        context.setFillColor(fill->gfColor());
        context.fillEllipseInRect({{inset, inset}, {kWellImageSide - 2 * inset, kWellImageSide - 2 * inset}});
    });
    return UXImage::imageWithGFImage(image);
}

// Needs `_themeContainer` to exist already, and a style from 0 to 3, because it indexes the array
// without a check.
Ref<UXButton> HXDisplaySettingsViewController::p_makeWell(int64_t style, GFFloat x) {
    const Well& well = kWells[size_t(style)];
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame({{x, kWellY}, {kWellWidth, kWellHeight}});
    button->setTitleColor_forState(UXColor::blackColor(), UXControlStateNormal);
    button->addTarget_action_forControlEvents(this, obSel(well.action), UXControlEventTouchUpInside);
    hxTellByName(button.get(), "setAccessibilityLabel:", HXLocalizedString(well.label));
    // Unlike the label above, the identifier is not localized, so it is the same in every
    // language.
    hxTellByName(button.get(), "setAccessibilityIdentifier:", std::string(well.identifier));
    _themeContainer->addSubview(button.get());
    return button;
}

// Draws both states of the wells. Called again on a theme change because the selected ring takes
// its colour from the theme.
void HXDisplaySettingsViewController::p_refreshWellImages() {
    for (int64_t style = 0; style <= kNightStyle; ++style) {
        UXButton* well = themeWell(style);
        // A theme can be applied before the row has been built; those wells get their images in
        // `themeContainer`.
        if (!well) continue;
        Ref<UXColor> color = wellColor(style);
        well->setImage_forState(_themeButtonImageWithColor_selected(color.get(), false), UXControlStateNormal);
        well->setImage_forState(_themeButtonImageWithColor_selected(color.get(), true), UXControlStateSelected);
    }
}

UXView* HXDisplaySettingsViewController::themeContainer() {
    if (!_themeContainer) {
        // The container comes first because `p_makeWell` adds to it; images and selection come
        // last because they find the wells through the four fields.
        _themeContainer = UXView::make({{0, 0}, kThemeRowSize});
        _themeWhiteButton = p_makeWell(0, kWells[0].x);
        _themeSepiaButton = p_makeWell(1, kWells[1].x);
        _themeGrayButton = p_makeWell(2, kWells[2].x);
        _themeNightButton = p_makeWell(3, kWells[3].x);
        p_refreshWellImages();
        updateThemeButtons();
    }
    return _themeContainer.get();
}

// --- The table --------------------------------------------------------------------------------------------------

int64_t HXDisplaySettingsViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    const std::optional<uint64_t> kind = kindOfSection(section);
    if (!kind) return 0;
    // The second row of the themes section is the automatic night switch. The test groups as
    // (themes and sensor) ? 2 : 1.
    return *kind == ThemesSection && _shouldShowAutoNightMode() ? 2 : 1;
}

GFFloat HXDisplaySettingsViewController::tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    const std::optional<uint64_t> kind = indexPath ? kindOfSection(indexPath->section()) : std::nullopt;
    // An empty kind never equals a section kind, so a null index path fails the first comparison
    // and is not dereferenced by the second.
    return kind == ThemesSection && indexPath->row() == 0 ? kThemeRowHeight : kRowHeight;
}

GFFloat HXDisplaySettingsViewController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    const std::optional<uint64_t> kind = kindOfSection(section);
    // These two header gaps are the ones counted in `p_bestPopoverHeight`.
    return kind == ThemesSection || kind == ScrollingSection ? kSectionHeaderHeight : 0;
}

Ref<UXTableViewCell> HXDisplaySettingsViewController::tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // A new cell is made for each request, while the controls placed in it are long-lived: adding
    // one to the new cell takes it out of the cell that had it before.
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleValue1, std::string());
    cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    const std::optional<uint64_t> kind = indexPath ? kindOfSection(indexPath->section()) : std::nullopt;
    if (!kind) return cell;
    switch (*kind) {
    case BrightnessSection: {
        // A slider made elsewhere has no size yet: it spans the row.
        UXSlider* slider = brightnessSlider();
        if (GFRectIsEmpty(slider->frame())) slider->setFrame({{0, 0}, {kPopoverWidth, kRowHeight}});
        cell->contentView()->addSubview(slider);
        break;
    }
    case ThemesSection:
        // Row 0 holds the wells; row 1 exists only when the row count above allowed for the
        // sensor.
        if (indexPath->row() == 0) {
            cell->contentView()->addSubview(themeContainer());
        } else {
            cell->textLabel()->setText(HXLocalizedString("Auto-Night Theme"));
            cell->setAccessoryView(Ref<UXView>(autoNightModeSwitch()));
        }
        break;
    case ScrollingSection: configureScrollSwitchCell(cell.get()); break;
    case TextSizeSection: cell->contentView()->addSubview(fontSizeButtons()); break;
    default: break;
    }
    return cell;
}

void HXDisplaySettingsViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) {
    if (!cell) return;
    if (VXTheme* theme = this->theme()) theme->stylizeTableViewCell(cell);
    // Set after the theme has styled the cell, so that this font is the one that stays.
    cell->textLabel()->setFont(UXFont::systemFontOfSize(kCellFontSize));
}

// --- Theme and views --------------------------------------------------------------------------------------------

void HXDisplaySettingsViewController::impl_stylizeForTheme() {
    BEAppearanceViewController::impl_stylizeForTheme();
    VXTheme* theme = this->theme();
    if (!theme) return;
    // In a pop-over the colour goes to the presentation controller; in other cases it goes to the
    // view, and only if that is loaded, so styling does not force a load.
    if (Ref<UXColor> background = theme->tableViewCellBackgroundColor()) {
        if (UXPopoverPresentationController* popover = modalPresentationStyle() == UXModalPresentationStylePopover
                                                           ? popoverPresentationController()
                                                           : nullptr)
            popover->setBackgroundColor(background);
        else if (isViewLoaded())
            view()->setBackgroundColor(background);
    }
    p_refreshWellImages();
    if (theme->tableViewSeparatorColor()) sizeSeparatorLine()->setBackgroundColor(theme->tableViewSeparatorColor());
    if (theme->tintColor()) brightnessSlider()->setTintColor(theme->tintColor());
    // Makes the cells pass through `tableView_willDisplayCell_forRowAtIndexPath` again, where they
    // take on the new theme.
    if (isViewLoaded()) tableView()->reloadData();
}

void HXDisplaySettingsViewController::impl_releaseViews() {
    // Own views go before the base class releases its share; they are rebuilt by their accessors
    // when next asked for.
    p_releaseWells();
    BEAppearanceViewController::impl_releaseViews();
}

void HXDisplaySettingsViewController::p_releaseWells() {
    // The empty selector with all events removes whatever actions point at this object. It has to
    // run before the fields are cleared, since `themeWell` reads them.
    for (int64_t style = 0; style <= kNightStyle; ++style)
        if (UXButton* well = themeWell(style)) well->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    _themeWhiteButton = _themeSepiaButton = _themeGrayButton = _themeNightButton = nullptr;
    _themeContainer = nullptr;
    _autoNightModeSwitch = nullptr;
}

void HXDisplaySettingsViewController::obRegister(OBRegistry& r) {
    using C = HXDisplaySettingsViewController;
    // Actions are sent by these names, so a string changed here has to change in `kWells` and in
    // the `OB_SEL` uses as well; the compiler does not check that they agree.
    r.def<C, BEAppearanceViewController>("HXDisplaySettingsViewController")
        .factory([] { return Ref<OBObject>(make()); })
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("stylizeForTheme", &C::impl_stylizeForTheme)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("increaseFontSize:", &C::increaseFontSize)
        .dispatched("decreaseFontSize:", &C::decreaseFontSize)
        .dispatched("onScrollSwitch:", &C::onScrollSwitch)
        .exposed("handleScrollingViewDidChange:", &C::handleScrollingViewDidChange)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("appearanceStyle", &C::appearanceStyle, &C::setAppearanceStyle)
        .exposed("setThemeNormal:", &C::setThemeNormal)
        .exposed("setThemeSepia:", &C::setThemeSepia)
        .exposed("setThemeGray:", &C::setThemeGray)
        .exposed("setThemeNight:", &C::setThemeNight)
        .exposed("_changeAppearanceStyle:", &C::_changeAppearanceStyle)
        .exposed("updateThemeButtons", &C::updateThemeButtons)
        .exposed("themeContainer", &C::themeContainer)
        .exposed("autoNightModeSwitch", &C::autoNightModeSwitch)
        .exposed("handleAutoNightModeSwitch:", &C::handleAutoNightModeSwitch)
        .exposed("setAutoNightModeSwitch:", &C::setAutoNightModeSwitch)
        .exposed("_restoreAutoNightModeSwitch", &C::_restoreAutoNightModeSwitch)
        .exposed("_turnAutoNightModeSwitchOff", &C::_turnAutoNightModeSwitchOff)
        .exposed("_shouldShowAutoNightMode", &C::_shouldShowAutoNightMode)
        .exposed("p_buildSupportedSections", &C::p_buildSupportedSections)
        .exposed("p_validateButtonsAnimated:", &C::p_validateButtonsAnimated)
        .exposed("p_bestPopoverHeight", &C::p_bestPopoverHeight)
        .exposed("p_resizePopoverViewAnimated:", &C::p_resizePopoverViewAnimated)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .ivar("_themeContainer", &C::_themeContainer)
        .ivar("_themeWhiteButton", &C::_themeWhiteButton)
        .ivar("_themeSepiaButton", &C::_themeSepiaButton)
        .ivar("_themeGrayButton", &C::_themeGrayButton)
        .ivar("_themeNightButton", &C::_themeNightButton)
        .ivar("_autoNightModeSwitch", &C::_autoNightModeSwitch)
        .ivar("_appearanceStyle", &C::_appearanceStyle);
}
