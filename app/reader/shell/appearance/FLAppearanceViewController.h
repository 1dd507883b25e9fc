#pragma once
// The appearance popover of reflowable books: brightness, the text size
// steps of the shared style manager, the page themes, the scrolling layout,
// automatic night mode (where the light level is measured) and, in Chinese
// books, the switch between simplified and traditional characters. Its
// delegate is the reader; the style manager and the font chooser belong to
// later subsystems and are found by name.

#include "app/reader/shell/appearance/BEAppearanceViewController.h"
#include "platform/ui/UXLabel.h"

#include <vector>

#include "app/reader/shell/services/FLLightLevelController.h"

class FLAppearanceViewController : public BEAppearanceViewController {
public:
    static constexpr const char* kDisableAutoNightModeSwitchKey = "FLAppearanceDisableAutoNightModeSwitchKey";
    // Styles: 0 white, 1 sepia, 2 gray, 3 night. Layouts: 1 paginated, 2 scrolling.
    static constexpr int64_t kNightStyle = 3;
    static constexpr int64_t kScrollingLayout = 2, kPaginatedLayout = 1;
    enum Row : int64_t { BrightnessRow, FontSizeRow, ThemeRow, ScrollRow, AutoNightRow, ScriptRow, FontsRow };

    FLAppearanceViewController() = default;
    ~FLAppearanceViewController() override;
    static Ref<FLAppearanceViewController> make() { return makeController<FLAppearanceViewController>(); }

    void setBook(OBObject* book);
    OBObject* book() const noexcept { return _book.get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    int64_t layout() const noexcept { return _layout; }
    void setLayout(int64_t layout);
    int64_t appearanceStyle() const noexcept { return _appearanceStyle; }
    void setAppearanceStyle(int64_t style);
    void setStyle(OBObject* style) { _style = Ref(style); }
    OBObject* style() const noexcept { return _style.get(); }
    // The light level that decides whether automatic night mode is offered; the shared one unless set.
    void setLightLevelController(FLLightLevelController* controller);

    void enableAutoNightModeSwitch();
    void contentLanguageCodeMayHaveChanged();
    const std::string& contentLanguageCode() const noexcept { return _languageCode; }
    // The rows shown, in order.
    std::vector<Row> rows();

    UXView* themeContainer();
    UXSwitch* autoNightModeSwitch();
    UXSwitch* scriptSwitch();
    // The font chooser made with the popover, when one is registered.
    OBObject* fontViewController() const noexcept { return _fontViewController.get(); }
    // Pushes the font chooser in the popover's navigation controller (the fonts row's action).
    void showFontChooser();
    const OBArray& fonts() const noexcept { return _fonts; }

    // Stores the style and tells the delegate the theme changes ("_changeAppearanceStyle:"; it, the theme
    // container and the rows' cells are dispatched: a category may add to them).
    void changeAppearanceStyle(int64_t style);
    // 0 back to the book's own text, else 1 when the content is traditional ("zh_HANT"), 2 otherwise.
    int64_t scriptForTranslation(bool translate) const;

    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(rows().size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 1; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_changeAppearanceStyle(int64_t style);
    UXView* impl_themeContainer();
    Ref<UXTableViewCell> impl_cellForRow(UXTableView* table, OBIndexPath* indexPath);
    void impl_stylizeForTheme();
    void impl_releaseViews();
    void impl_increaseFontSize(OBObject*);
    void impl_decreaseFontSize(OBObject*);
    void impl_onScrollSwitch(OBObject* sender);
    void handleAutoNightModeSwitch(OBObject* sender);
    void handleScriptSwitch(OBObject* sender);
    void themeButtonPressed(OBObject* sender);
    // The popover's height follows the rows shown.
    void reloadRows();
    void stepFontSize(const char* selector);
    // The style manager's fonts for this book, handed to the chooser, which observes them.
    void reloadFonts();
    void observeFonts(bool observe);
    void refreshControls();
    bool offersAutoNightMode();
    // The chooser when it can be shown: a view controller.
    UXViewController* fontChooser() const;
    void configureFontsCell(UXTableViewCell* cell);
    Ref<UXButton> makeThemeButton(int64_t style, const char* key, Ref<UXLabel>* label, GFFloat x);

    Ref<OBObject> _book;
    Weak<OBObject> _delegate;
    Ref<OBObject> _style;
    Ref<FLLightLevelController> _lightLevelController;
    int64_t _layout = kPaginatedLayout;
    int64_t _appearanceStyle = 0;
    std::string _languageCode;
    Ref<OBObject> _fontViewController;
    OBArray _fonts;
    Ref<UXView> _themeContainer;
    Ref<UXLabel> _themeWhiteLabel, _themeSepiaLabel, _themeNightLabel;
    std::vector<Ref<UXButton>> _themeButtons;
    Ref<UXSwitch> _autoNightModeSwitch;
    Ref<UXSwitch> _scriptSwitch;
};
