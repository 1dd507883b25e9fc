/*
 * Decides which rows the reader's appearance popover shows, fills them with controls and passes
 * the user's choices to a delegate, the style manager or the font chooser. One list, computed anew
 * by rows(), drives the popover's height, the cells and the handling of taps, with one table
 * section for each entry. Setters store a value and then call refreshControls, which brings the
 * existing controls into step. Optional partners are reached with flSendIfAnswered, by selector
 * name, so they need not implement every message. Fonts are observed on behalf of the chooser, and
 * that observation has to be undone with the same list it was begun with.
 */
#include "app/reader/shell/appearance/FLAppearanceViewController.h"

#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(FLAppearanceViewController);

namespace {
constexpr GFFloat kRowHeight = 44;
constexpr GFFloat kPopoverWidth = 320;
constexpr const char* kFontKeys[] = {"state", "downloadProgress"};

// The code has to match exactly: "zh" alone, or an empty code, offers no switch.
bool offersScriptSwitch(const std::string& code) { return code == "zh_HANS" || code == "zh_HANT" || code == "zh_BOTH"; }
}  // namespace

// Ends the observation while both the font list and the chooser are still there, as members are
// destroyed after this body.
FLAppearanceViewController::~FLAppearanceViewController() { observeFonts(false); }

void FLAppearanceViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    // The chooser class is looked up by name at run time. When it is not registered the field
    // stays null, no fonts are observed and the fonts row is left out.
    if (OBClass* chooser = obClassNamed("FLAppearanceFontViewController")) _fontViewController = chooser->makeInstance();
    // Needs the chooser from the line above, since it is the observer of the fonts.
    reloadFonts();
    reloadRows();
}

void FLAppearanceViewController::setBook(OBObject* book) {
    // Setting the same book again would only repeat the font reload.
    if (book == _book.get()) return;
    _book = Ref(book);
    // The chooser learns of the book before it gets the font list that depends on it.
    flSendIfAnswered(_fontViewController.get(), "setBook:", {OBValue(_book)});
    reloadFonts();
}

// Adds or removes the chooser, not this object, as observer of every font in _fonts, once for each
// key. Calls have to come in pairs over an unchanged list and the same chooser, because a removal
// must match an earlier addition.
void FLAppearanceViewController::observeFonts(bool observe) {
    if (!_fontViewController) return;
    for (const OBValue& value : _fonts) {
        OBObject* font = value.objectPointer();
        if (!font) continue;
        for (const char* key : kFontKeys) {
            if (observe) obAddObserver(font, _fontViewController.get(), key, 0, nullptr);
            else obRemoveObserver(font, _fontViewController.get(), key);
        }
    }
}

void FLAppearanceViewController::reloadFonts() {
    OBValue manager = flSendIfAnswered(obClassNamed("FLStyleManager"), "sharedInstance");
    OBArray fonts = flSendIfAnswered(manager.objectPointer(), "fonts").array();
    // The empty family is the book's own fonts: offered only when the book has them.
    const bool ownFonts = flSendIfAnswered(_book.get(), "showOriginalFontOption").boolValue();
    if (!ownFonts)
        std::erase_if(fonts, [](const OBValue& font) { return flSendIfAnswered(font.objectPointer(), "familyName").string().empty(); });
    // The order matters: observers leave the old fonts while _fonts still lists them, then the
    // list is replaced and the new fonts are observed. Replacing it first would leave the old
    // fonts observed and try to remove observers from fonts that never had any.
    observeFonts(false);
    _fonts = std::move(fonts);
    observeFonts(true);
    flSendIfAnswered(_fontViewController.get(), "setFonts:", {OBValue(_fonts)});
}

// Stores the layout without telling the delegate, unlike the user's own use of the switch. Before
// the view is loaded the switch is left alone; the refresh when the popover has appeared catches
// up.
void FLAppearanceViewController::setLayout(int64_t layout) {
    _layout = layout;
    refreshControls();
}

// Sets the style from outside: the theme buttons follow, but the delegate hears nothing.
// changeAppearanceStyle is the path that announces a change.
void FLAppearanceViewController::setAppearanceStyle(int64_t style) {
    _appearanceStyle = style;
    refreshControls();
}

void FLAppearanceViewController::setLightLevelController(FLLightLevelController* controller) {
    _lightLevelController = Ref(controller);
    // Another controller may have a different answer about the sensor, which adds or removes a row
    // and so changes the height.
    reloadRows();
}

bool FLAppearanceViewController::offersAutoNightMode() {
    // The shared controller stands in when none was set.
    FLLightLevelController* light = _lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance();
    return light->sensorAvailable();
}

// Sent by selector, so a replacement registered for it also sees presses of the theme buttons.
void FLAppearanceViewController::changeAppearanceStyle(int64_t style) {
    static const OBSel sel = obSel("_changeAppearanceStyle:");
    obSend<void>(this, sel, style);
}

// The delegate is told before and after the change, with the style stored in between, so in the
// first call appearanceStyle is still the old one. The local Ref keeps the delegate alive across
// both calls, even if it is replaced meanwhile.
void FLAppearanceViewController::impl_changeAppearanceStyle(int64_t style) {
    Ref<OBObject> delegate = this->delegate();
    flSendIfAnswered(delegate.get(), "appearanceViewController:willChangeTheme:", {OBValue(this), OBValue(style)});
    _appearanceStyle = style;
    // The night theme chosen by hand leaves nothing for automatic night mode to do.
    if (style == kNightStyle) {
        // The accessor makes the switch if it does not exist yet. The stored flag carries the
        // disabled state over to a switch built later.
        autoNightModeSwitch()->setEnabled(false);
        OBUserDefaults::standardUserDefaults()->setBool(true, kDisableAutoNightModeSwitchKey);
    }
    refreshControls();
    flSendIfAnswered(delegate.get(), "appearanceViewController:didChangeTheme:", {OBValue(this), OBValue(style)});
}

// Undoes both halves of what choosing the night style did: the switch itself and the stored flag a
// new switch reads.
void FLAppearanceViewController::enableAutoNightModeSwitch() {
    autoNightModeSwitch()->setEnabled(true);
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(kDisableAutoNightModeSwitchKey);
}

void FLAppearanceViewController::contentLanguageCodeMayHaveChanged() {
    _languageCode = flSendIfAnswered(delegate().get(), "languageCodeForAppearanceViewController:", {OBValue(this)}).string();
    // Controls first, then the rows, because the new code decides whether the script row is shown
    // at all.
    refreshControls();
    reloadRows();
}

// Switching off gives 0 whatever the language. Switching on gives 1 for "zh_HANT" and 2 for any
// other code, so "zh_HANS" and "zh_BOTH" both give 2.
int64_t FLAppearanceViewController::scriptForTranslation(bool translate) const {
    if (!translate) return 0;
    return _languageCode == "zh_HANT" ? 1 : 2;
}

// The order here is the order on screen, and an entry's position is its section number. Four rows
// are always there and up to three more depend on the chooser, the light sensor and the language.
// Since the answer can change between calls, whoever changes one of these conditions calls
// reloadRows.
std::vector<FLAppearanceViewController::Row> FLAppearanceViewController::rows() {
    std::vector<Row> rows{BrightnessRow, FontSizeRow};
    if (fontChooser()) rows.push_back(FontsRow);
    rows.insert(rows.end(), {ThemeRow, ScrollRow});
    if (offersAutoNightMode()) rows.push_back(AutoNightRow);
    if (offersScriptSwitch(_languageCode)) rows.push_back(ScriptRow);
    return rows;
}

void FLAppearanceViewController::reloadRows() {
    // Each row takes 44 points plus a header of 10 and a footer of 1, with 10 more at the end.
    // Five rows give 5 * 55 + 10 = 285, all seven give 395.
    setPreferredContentSize({kPopoverWidth, GFFloat(rows().size()) * (kRowHeight + kHeaderHeight + kFooterHeight) + kHeaderHeight});
    // Before the view is loaded only the size is needed; the table asks for its rows later.
    if (isViewLoaded()) tableView()->reloadData();
}

// Adds the button straight to _themeContainer, which must exist by now. The label is handed back
// through the pointer so that it can be recoloured with the theme, and the tag carries the style
// that a press will choose.
Ref<UXButton> FLAppearanceViewController::makeThemeButton(int64_t style, const char* key, Ref<UXLabel>* label, GFFloat x) {
    // A third of 296, about 98.7 points, so the three buttons start near 0, 98.7 and 197.3.
    const GFFloat width = kFontSizeButtonsSize.width / 3;
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame({{x, 0}, {width, kRowHeight}});
    button->setTag(style);
    button->addTarget_action_forControlEvents(this, OB_SEL("themeButtonPressed:"), UXControlEventTouchUpInside);
    *label = UXLabel::make({{0, 0}, {width, kRowHeight}});
    (*label)->setText(BEShellLocalizedString(key));
    (*label)->setTextAlignment(UXTextAlignmentCenter);
    button->addSubview(label->get());
    _themeContainer->addSubview(button.get());
    return button;
}

UXView* FLAppearanceViewController::themeContainer() {
    static const OBSel sel = obSel("themeContainer");
    return obSend<UXView*>(this, sel);
}

UXView* FLAppearanceViewController::impl_themeContainer() {
    if (!_themeContainer) {
        // Stored before the buttons are made, because makeThemeButton adds them to this field.
        _themeContainer = UXView::make({{0, 0}, {kFontSizeButtonsSize.width, kRowHeight}});
        const GFFloat width = kFontSizeButtonsSize.width / 3;
        _themeButtons = {makeThemeButton(0, "Appearance_White", &_themeWhiteLabel, 0),
                         makeThemeButton(1, "Appearance_Sepia", &_themeSepiaLabel, width),
                         makeThemeButton(kNightStyle, "Appearance_Night", &_themeNightLabel, 2 * width)};
        // Marks the button of the current style, which may have been set before the buttons
        // existed.
        refreshControls();
    }
    return _themeContainer.get();
}

UXSwitch* FLAppearanceViewController::autoNightModeSwitch() {
    if (!_autoNightModeSwitch) {
        _autoNightModeSwitch = UXSwitch::make();
        _autoNightModeSwitch->addTarget_action_forControlEvents(this, OB_SEL("handleAutoNightModeSwitch:"),
                                                                 UXControlEventValueChanged);
        // Choosing the night style by hand may have disabled the switch earlier, even in a
        // previous run, so a new switch reads the stored flag.
        _autoNightModeSwitch->setEnabled(!OBUserDefaults::standardUserDefaults()->boolForKey(kDisableAutoNightModeSwitchKey));
        // The field is already set, so refreshControls finds the switch and gives it its on state
        // without coming back here.
        refreshControls();
    }
    return _autoNightModeSwitch.get();
}

UXSwitch* FLAppearanceViewController::scriptSwitch() {
    if (!_scriptSwitch) {
        _scriptSwitch = UXSwitch::make();
        _scriptSwitch->addTarget_action_forControlEvents(this, OB_SEL("handleScriptSwitch:"), UXControlEventValueChanged);
    }
    return _scriptSwitch.get();
}

// Brings the controls into line with the stored state. It reads the fields of the theme buttons
// and the night switch, so those not yet made are left unmade; the scroll switch is fetched only
// once the view is loaded.
void FLAppearanceViewController::refreshControls() {
    for (const Ref<UXButton>& button : _themeButtons) button->setSelected(button->tag() == _appearanceStyle);
    if (_autoNightModeSwitch) {
        OBValue answer = flSendIfAnswered(delegate().get(), "autoNightModeForAppearanceViewController:", {OBValue(this)});
        // The delegate's answer decides when there is one; a null answer falls back to the theme's
        // global setting.
        _autoNightModeSwitch->setOn(answer.isNull() ? VXTheme::isAutoNightModeEnabled() : answer.boolValue());
    }
    if (isViewLoaded()) scrollSwitch()->setOn(_layout == kScrollingLayout);
}

// Null when there is no chooser or when the object made is not a view controller, so one check
// covers both.
UXViewController* FLAppearanceViewController::fontChooser() const {
    return dynamic_cast<UXViewController*>(_fontViewController.get());
}

void FLAppearanceViewController::showFontChooser() {
    UXViewController* chooser = fontChooser();
    UXNavigationController* navigation = navigationController();
    // Pushing a controller that is already on top would put it on the stack twice, as a quick
    // second tap could ask for.
    if (!chooser || !navigation || navigation->topViewController() == chooser) return;
    navigation->pushViewController_animated(chooser, true);
}

// The chooser's title, the name of the font in use beside it, and a disclosure to the chooser.
void FLAppearanceViewController::configureFontsCell(UXTableViewCell* cell) {
    // Not checked for null: the fonts row is listed only when the chooser exists.
    UXViewController* chooser = fontChooser();
    cell->textLabel()->setText(chooser->title());
    if (UXLabel* detail = cell->detailTextLabel()) {
        detail->setText(flSendIfAnswered(chooser, "selectedFontName").string());
        detail->setTextColor(paletteForTheme(theme()).detail);
    }
    cell->setAccessoryType(UXTableViewCellAccessoryDisclosureIndicator);
}

void FLAppearanceViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    const std::vector<Row> shown = rows();
    // Deselected whichever row was tapped, so the highlight does not stay.
    if (table) table->deselectRowAtIndexPath_animated(indexPath, true);
    // The section is tested for being negative before the cast, since a negative number cast to
    // size_t would turn into a huge index.
    if (indexPath && indexPath->section() >= 0 && size_t(indexPath->section()) < shown.size() &&
        shown[size_t(indexPath->section())] == FontsRow)
        showFontChooser();
}

// The table's call is turned into a message, so the method registered for the selector runs, which
// here is impl_cellForRow.
Ref<UXTableViewCell> FLAppearanceViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    static const OBSel sel = obSel("tableView:cellForRowAtIndexPath:");
    return obSend<Ref<UXTableViewCell>>(this, sel, table, indexPath);
}

Ref<UXTableViewCell> FLAppearanceViewController::impl_cellForRow(UXTableView* table, OBIndexPath* indexPath) {
    const std::vector<Row> shown = rows();
    const bool fontsRow = indexPath && indexPath->section() >= 0 && size_t(indexPath->section()) < shown.size() &&
                          shown[size_t(indexPath->section())] == FontsRow;
    // The fonts row needs a style with a second label for the font's name. The base is called by
    // its qualified name; an unqualified call would go through the selector and come back here
    // without end.
    Ref<UXTableViewCell> cell = fontsRow ? UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleValue1, "FLAppearanceFontsCell")
                                         : BEAppearanceViewController::tableView_cellForRowAtIndexPath(table, indexPath);
    const Palette colours = paletteForTheme(theme());
    // The new cell is not yet among the table's subviews, so the pass in stylizeForTheme would
    // miss it and it is coloured here.
    cell->setBackgroundColor(colours.row);
    cell->textLabel()->setTextColor(colours.title);
    // A path outside the list still yields a cell, blank but coloured.
    if (!indexPath || indexPath->section() < 0 || size_t(indexPath->section()) >= shown.size()) return cell;
    // Centres a control across the table, or across the 320 of the popover while the table has no
    // width: a control 296 wide starts at (320 - 296) / 2 = 12. One wider than the table starts at
    // 0. Adding it to this cell takes it out of the cell that held it before, as each control
    // exists once.
    auto centred = [&](UXView* control) {
        const GFFloat tableWidth = table ? table->bounds().size.width : 0;
        const GFFloat width = tableWidth > 0 ? tableWidth : kPopoverWidth;
        GFRect frame = control->frame();
        frame.origin = {std::max<GFFloat>(0, (width - frame.size.width) / 2), 0};
        control->setFrame(frame);
        cell->contentView()->addSubview(control);
    };
    switch (shown[size_t(indexPath->section())]) {
    case BrightnessRow: {
        UXSlider* slider = brightnessSlider();
        // The slider gets its size before it is centred, because centring works from the frame's
        // width.
        slider->setFrame({{0, 0}, {kFontSizeButtonsSize.width, kRowHeight}});
        centred(slider);
        break;
    }
    case FontSizeRow: centred(fontSizeButtons()); break;
    case FontsRow: configureFontsCell(cell.get()); break;
    case ThemeRow: centred(themeContainer()); break;
    case ScrollRow: configureScrollSwitchCell(cell.get()); break;
    case AutoNightRow:
        cell->textLabel()->setText(BEShellLocalizedString("Appearance_Auto_Night"));
        cell->setAccessoryView(Ref<UXView>(autoNightModeSwitch()));
        break;
    case ScriptRow:
        cell->textLabel()->setText(BEShellLocalizedString("Appearance_Convert_Characters"));
        cell->setAccessoryView(Ref<UXView>(scriptSwitch()));
        break;
    }
    // The row's controls may be new: they take the theme now.
    stylizeForTheme();
    return cell;
}

// The style manager owns the font size, so nothing is stored here.
void FLAppearanceViewController::stepFontSize(const char* selector) {
    OBValue manager = flSendIfAnswered(obClassNamed("FLStyleManager"), "sharedInstance");
    flSendIfAnswered(manager.objectPointer(), selector);
}

// The action's selector ends in a colon and takes the sender; the message to the style manager has
// no colon and no argument.
void FLAppearanceViewController::impl_increaseFontSize(OBObject*) { stepFontSize("increaseFontSize"); }
void FLAppearanceViewController::impl_decreaseFontSize(OBObject*) { stepFontSize("decreaseFontSize"); }

// The switch already shows the new state, so only _layout follows and the delegate is told.
void FLAppearanceViewController::impl_onScrollSwitch(OBObject* sender) {
    auto* control = dynamic_cast<UXSwitch*>(sender);
    if (!control) return;
    _layout = control->isOn() ? kScrollingLayout : kPaginatedLayout;
    flSendIfAnswered(delegate().get(), "appearanceViewController:didChangeLayout:", {OBValue(this), OBValue(_layout)});
}

// The choice is not stored here: the delegate is told, and refreshControls asks it again for the
// state.
void FLAppearanceViewController::handleAutoNightModeSwitch(OBObject* sender) {
    if (auto* control = dynamic_cast<UXSwitch*>(sender))
        flSendIfAnswered(delegate().get(), "appearanceViewController:didChangeAutoNightMode:",
                         {OBValue(this), OBValue(control->isOn())});
}

// Turning the switch on for "zh_HANT" sends 1, and turning it off sends 0.
void FLAppearanceViewController::handleScriptSwitch(OBObject* sender) {
    if (auto* control = dynamic_cast<UXSwitch*>(sender))
        flSendIfAnswered(delegate().get(), "translateContentForScript:", {OBValue(scriptForTranslation(control->isOn()))});
}

void FLAppearanceViewController::themeButtonPressed(OBObject* sender) {
    // The tag set when the button was made is the style to change to.
    if (auto* button = dynamic_cast<UXButton*>(sender)) changeAppearanceStyle(button->tag());
}

void FLAppearanceViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Back from the chooser: the popover's bar hides again, it takes its own size back and the
    // fonts row names the font chosen there.
    if (UXNavigationController* navigation = navigationController(); navigation && navigation->topViewController() == this)
        navigation->setNavigationBarHidden_animated(true, animated);
    // What was presented may be a container around this controller, so the size goes to the
    // presented controller and not only to this one.
    if (UXViewController* presenting = presentingViewController())
        if (UXViewController* presented = presenting->presentedViewController()) presented->setPreferredContentSize(preferredContentSize());
    if (isViewLoaded()) tableView()->reloadData();
}

void FLAppearanceViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<BEAppearanceViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The delegate is asked for the language at each appearance, as the content may have changed
    // while the popover was closed.
    contentLanguageCodeMayHaveChanged();
}

void FLAppearanceViewController::impl_stylizeForTheme() {
    // The base is called directly by name, because stylizeForTheme() would send the selector that
    // leads back here.
    BEAppearanceViewController::impl_stylizeForTheme();
    VXTheme* theme = this->theme();
    if (!theme) return;
    // The rows shown take the new colours too, or the labels below would stand in the new colour on the old rows.
    // They are the table's cell subviews: asking the table for its visible rows would lay it out before its frame.
    const Palette colours = paletteForTheme(theme);
    // The loop walks a copy of the subview list, so a change to the list during the pass cannot
    // upset it. Header bands are no cells and are skipped, having been coloured by the base.
    if (isViewLoaded())
        for (const Ref<UXView>& view : std::vector<Ref<UXView>>(tableView()->subviews()))
            if (auto* cell = dynamic_cast<UXTableViewCell*>(view.get())) {
                cell->setBackgroundColor(colours.row);
                if (cell->textLabel()) cell->textLabel()->setTextColor(colours.title);
                if (cell->detailTextLabel()) cell->detailTextLabel()->setTextColor(colours.detail);
            }
    for (UXLabel* label : {_themeWhiteLabel.get(), _themeSepiaLabel.get(), _themeNightLabel.get()})
        if (label) label->setTextColor(colours.title);
    // The font chooser pushed in the popover stands in the same theme.
    flSendIfAnswered(_fontViewController.get(), "setTheme:", {OBValue(theme)});
}

// Called by selector from the base's memory warning, so these views go together with the base's
// own. Labels and buttons are cleared with their container; stale ones would be coloured and
// selected without being shown.
void FLAppearanceViewController::impl_releaseViews() {
    _themeContainer = nullptr;
    _themeWhiteLabel = _themeSepiaLabel = _themeNightLabel = nullptr;
    _themeButtons.clear();
    _autoNightModeSwitch = _scriptSwitch = nullptr;
    BEAppearanceViewController::impl_releaseViews();
}

void FLAppearanceViewController::obRegister(OBRegistry& r) {
    using C = FLAppearanceViewController;
    // The selectors the base already registered, such as "onScrollSwitch:" and "stylizeForTheme",
    // are taken over here by this class's methods. The handler names must match the strings given
    // to the controls as actions.
    r.def<C, BEAppearanceViewController>("FLAppearanceViewController")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("stylizeForTheme", &C::impl_stylizeForTheme)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("increaseFontSize:", &C::impl_increaseFontSize)
        .dispatched("decreaseFontSize:", &C::impl_decreaseFontSize)
        .dispatched("onScrollSwitch:", &C::impl_onScrollSwitch)
        .exposed("setBook:", &C::setBook)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("setLayout:", &C::setLayout)
        .property("appearanceStyle", &C::appearanceStyle, &C::setAppearanceStyle)
        .exposed("setStyle:", &C::setStyle)
        .exposed("enableAutoNightModeSwitch", &C::enableAutoNightModeSwitch)
        .exposed("contentLanguageCodeMayHaveChanged", &C::contentLanguageCodeMayHaveChanged)
        .dispatched("_changeAppearanceStyle:", &C::impl_changeAppearanceStyle)
        .dispatched("themeContainer", &C::impl_themeContainer)
        .dispatched("tableView:cellForRowAtIndexPath:", &C::impl_cellForRow)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("showFontChooser", &C::showFontChooser)
        .exposed("handleAutoNightModeSwitch:", &C::handleAutoNightModeSwitch)
        .exposed("handleScriptSwitch:", &C::handleScriptSwitch)
        .exposed("themeButtonPressed:", &C::themeButtonPressed)
        .ivar("_themeContainer", &C::_themeContainer)
        .ivar("_themeWhiteLabel", &C::_themeWhiteLabel)
        .ivar("_themeSepiaLabel", &C::_themeSepiaLabel)
        .ivar("_themeNightLabel", &C::_themeNightLabel);
}
