#pragma once
// The base of the appearance popovers: a table, and the controls its rows
// hold, each made on first use: the brightness slider (it moves the screen's
// brightness), the smaller and larger text buttons side by side in the
// writing direction with a one-pixel line between them, and the scrolling
// switch. The rows are the subclass's; the base answers none.

#include "app/reader/shell/base/FLViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"

class UXTableViewCell;
class VXTheme;

class BEAppearanceViewController : public FLViewController, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    static constexpr GFSize kSizeButtonSize{148, 44};
    static constexpr GFSize kFontSizeButtonsSize{296, 44};
    static constexpr GFFloat kHeaderHeight = 10;
    static constexpr GFFloat kFooterHeight = 1;

    // The popover's colours in a theme: each the theme's own, or the plain one where the theme names none, so a
    // change of theme leaves nothing of the theme before on the rows, the bands between them or their labels.
    struct Palette {
        Ref<UXColor> background, table, band, row, separator, title, detail, control, switchOn;
    };
    static Palette paletteForTheme(VXTheme* theme);

    BEAppearanceViewController() = default;
    ~BEAppearanceViewController() override;

    UXTableView* tableView();
    // Through the runtime, so an extension of the class is heard.
    UXSlider* brightnessSlider() { return obSend<UXSlider*>(this, OB_SEL("brightnessSlider")); }
    UXSlider* impl_brightnessSlider();
    UXButton* sizeSmallerButton();
    UXButton* sizeLargerButton();
    UXView* fontSizeButtons();
    UXView* sizeSeparatorLine();
    UXSwitch* scrollSwitch();
    // The "Scrolling View" label, shrinking to half its size to fit, with the scroll switch beside it.
    void configureScrollSwitchCell(UXTableViewCell* cell);
    // The header of every section (the band above its row): a new view each time, in the theme's header colour,
    // and kept in step with later themes while the table shows it.
    Ref<UXView> tableViewHeaderView();
    // Colours the table and the controls from the theme.
    void stylizeForTheme() { obSend<void>(this, OB_SEL("stylizeForTheme")); }

    // Dispatched actions; the font and scroll ones are empty here.
    void changeBrightness(OBObject* sender);
    void decreaseFontSize(OBObject* sender) { obSend<void>(this, OB_SEL("decreaseFontSize:"), sender); }
    void increaseFontSize(OBObject* sender) { obSend<void>(this, OB_SEL("increaseFontSize:"), sender); }
    void onScrollSwitch(OBObject* sender) { obSend<void>(this, OB_SEL("onScrollSwitch:"), sender); }

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return 0; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    int64_t numberOfSectionsInTableView(UXTableView*) override { return 0; }
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t) override { return tableViewHeaderView(); }
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) override { return kHeaderHeight; }
    // The least a grouped table takes: no footer space between the sections.
    GFFloat tableView_heightForFooterInSection(UXTableView*, int64_t) override { return kFooterHeight; }

    static void obRegister(OBRegistry&);

protected:
    // Lays the size buttons out again after the writing direction changed.
    void placeSizeButtons();
    void impl_stylizeForTheme();
    void impl_releaseViews();

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_didReceiveMemoryWarning();
    void impl_themeDidChange() { stylizeForTheme(); }
    void impl_noAction(OBObject*) {}
    Ref<UXButton> makeSizeButton(GFFloat pointSize, const char* action);

    Ref<UXTableView> _tableView;
    Ref<UXSlider> _brightnessSlider;
    Ref<UXButton> _sizeSmallerButton;
    Ref<UXButton> _sizeLargerButton;
    Ref<UXView> _fontSizeButtons;
    Ref<UXView> _sizeSeparatorLine;
    Ref<UXSwitch> _scrollSwitch;
    std::vector<Weak<UXView>> _sectionBands;
};
