#pragma once
// The font page of the reader's appearance menu: a table of the reader fonts, each name drawn
// in its font, a check mark on the font in use, a download button on downloadable fonts and a
// progress ring on fonts downloading. Choosing a row sets the style manager's font, or returns
// the book to its own fonts. The appearance menu gives it the book and the fonts and makes it
// observe each font's "state" and "downloadProgress".

#include "app/reader/shell/base/FLViewController.h"
#include "platform/ui/UXTableView.h"

#include <string>
#include <vector>

class DXBookInfo;
class FLFont;
class FLFontTableViewCell;
class OBNotification;

class FLAppearanceFontViewController : public FLViewController, public UXTableViewDelegate, public UXTableViewDataSource {
public:
    static constexpr GFFloat kRowHeight = 40, kPreferredWidth = 320;
    static constexpr const char* kCellIdentifier = "FLFontTableViewCell";

    static Ref<FLAppearanceFontViewController> make();
    FLAppearanceFontViewController() = default;
    ~FLAppearanceFontViewController() override;

    OBObject* book() const noexcept { return _book.get(); }
    void setBook(OBObject* book) { _book = Ref(book); }
    OBArray fonts() const;
    void setFonts(const OBArray& fonts);
    const std::vector<Ref<FLFont>>& fontList() const noexcept { return _fonts; }
    UXTableView* tableView() const noexcept { return _tableView.get(); }
    void setTableView(Ref<UXTableView> table);
    bool isDisappearing() const noexcept { return _disappearing; }
    void setDisappearing(bool on) { _disappearing = on; }
    bool shownCannotDownloadFontAlert() const noexcept { return _shownCannotDownloadFontAlert; }
    void setShownCannotDownloadFontAlert(bool on) { _shownCannotDownloadFontAlert = on; }

    GFSize contentSize();
    // The row of the last font whose family is the style manager's font; none without one.
    Ref<OBIndexPath> indexPathForSelectedFont();
    // The name the appearance menu shows for the font in use: the checked row's text, the book's
    // own fonts while global style is off, else the style manager's font by its display name.
    std::string selectedFontName();
    void stylizeForTheme();
    // Dispatched, as the row's cell is: a category may add to either.
    void tableView_setSelectionState_cell(UXTableView* table, bool selected, FLFontTableViewCell* cell);
    static GFFloat fontSizeForFontFamilyName(const std::string& family);
    void downloadFont(OBObject* sender);
    void stopDownloadingFont(OBObject* sender);
    void fontDownloadFailed(OBNotification* notification);

    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override { return kRowHeight; }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(_fonts.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_setSelectionState(UXTableView* table, bool selected, UXTableViewCell* cell);
    Ref<UXTableViewCell> impl_cellForRow(UXTableView* table, OBIndexPath* indexPath);
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_releaseViews();
    void stopObservingFailures();
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context);
    FLFont* fontAtRow(int64_t row) const;
    // The open book's record, whose "use global content style" switch the chooser reads and sets.
    DXBookInfo* bookInfo() const;
    bool usesGlobalStyle() const;
    void setAccessory(FLFontTableViewCell* cell, FLFont* font, int64_t row);
    void reloadRowOfFont(FLFont* font);

    Ref<OBObject> _book;
    std::vector<Ref<FLFont>> _fonts;
    Ref<UXTableView> _tableView;
    bool _disappearing = false;
    bool _shownCannotDownloadFontAlert = false;
    bool _observingFailures = false;
};
