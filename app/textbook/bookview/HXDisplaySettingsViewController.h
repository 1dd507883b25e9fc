#pragma once
// The display-settings pop-over of an open textbook: brightness, the page
// colour wells (white, sepia, gray, night) with automatic night mode where
// a light sensor exists, the scrolling view switch and the text size. The
// rows shown and what each change does are the delegate's (the book view
// controller); this controller only shows the book's settings and reads
// them again on every appearance and after every flow-mode change.

#include "app/reader/shell/appearance/BEAppearanceViewController.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class FLLightLevelController;
class HXDisplaySettingsViewControllerDelegate;
class OBNotification;

inline constexpr std::string_view HXAppearanceAutoNightModeSwitchWasOnKey = "HXAppearanceAutoNightModeSwitchWasOnKey";
inline constexpr std::string_view HXAppearanceDisableAutoNightModeSwitchKey = "HXAppearanceDisableAutoNightModeSwitchKey";
inline constexpr std::string_view HXScrollingViewDidChangeNotification = "HXScrollingViewDidChange";

class HXDisplaySettingsViewController : public BEAppearanceViewController {
public:
    // The kinds of the table's sections.
    enum SectionKind : uint64_t { BrightnessSection = 0, ThemesSection = 1, ScrollingSection = 2, TextSizeSection = 3 };
    static constexpr GFFloat kPopoverWidth = 296;
    static constexpr int64_t kLargestFontStep = 11;

    static Ref<HXDisplaySettingsViewController> make() { return makeController<HXDisplaySettingsViewController>(); }
    ~HXDisplaySettingsViewController() override;

    OBObject* delegate() const;
    void setDelegate(OBObject* delegate);
    int64_t appearanceStyle() const noexcept { return _appearanceStyle; }
    void setAppearanceStyle(int64_t style);
    // The light level whose sensor decides the automatic night mode row: the shared one unless set.
    void setLightLevelController(FLLightLevelController* controller);
    const std::vector<uint64_t>& supportedSections() const noexcept { return _supportedSections; }

    // The text-size buttons' and key commands' targets: one step, never outside 0 to 11.
    void increaseFontSize(OBObject* sender);
    void decreaseFontSize(OBObject* sender);
    void onScrollSwitch(OBObject* sender);
    void handleScrollingViewDidChange(OBNotification* note);

    void setThemeNormal(OBObject*) { p_chooseDayStyle(0); }
    void setThemeSepia(OBObject*) { p_chooseDayStyle(1); }
    void setThemeGray(OBObject*) { p_chooseDayStyle(2); }
    void setThemeNight(OBObject* sender);
    void _changeAppearanceStyle(int64_t style);
    void updateThemeButtons();

    UXView* themeContainer();
    UXButton* themeWell(int64_t style) const;
    UXSwitch* autoNightModeSwitch();
    void handleAutoNightModeSwitch(OBObject* sender);
    void setAutoNightModeSwitch(bool enabled);
    void _restoreAutoNightModeSwitch();
    void _turnAutoNightModeSwitchOff();
    bool _shouldShowAutoNightMode() const;
    Ref<UXImage> _themeButtonImageWithColor_selected(UXColor* color, bool selected);

    void p_buildSupportedSections();
    void p_validateButtonsAnimated(bool animated);
    GFFloat p_bestPopoverHeight() const;
    void p_resizePopoverViewAnimated(bool animated);
    void releaseViews() { obSend<void>(this, OB_SEL("releaseViews")); }

    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(_supportedSections.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView* table, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView* table, int64_t section) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXDisplaySettingsViewController() = default;

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_stylizeForTheme();
    void impl_releaseViews();
    HXDisplaySettingsViewControllerDelegate* typedDelegate() const;
    bool ask(bool (HXDisplaySettingsViewControllerDelegate::*question)(OBObject*)) const;
    // The kind of a section of the table, or none past the list.
    std::optional<uint64_t> kindOfSection(int64_t section) const;
    bool hasSection(uint64_t kind) const;
    void p_stepFontSize(int64_t by);
    void p_chooseDayStyle(int64_t style);
    void p_refreshWellImages();
    void p_releaseWells();
    Ref<UXButton> p_makeWell(int64_t style, GFFloat x);

    Ref<UXView> _themeContainer;
    Ref<UXButton> _themeWhiteButton;
    Ref<UXButton> _themeSepiaButton;
    Ref<UXButton> _themeGrayButton;
    Ref<UXButton> _themeNightButton;
    Ref<UXSwitch> _autoNightModeSwitch;
    std::vector<uint64_t> _supportedSections;
    Weak<OBObject> _delegate;
    int64_t _appearanceStyle = 0;
    // Not the class's own: the notification observation and the light level it asks about.
    Ref<OBObject> _scrollingObservation;
    Ref<FLLightLevelController> _lightLevelController;
};
