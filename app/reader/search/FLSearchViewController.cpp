/*
 * Shows the in-book search screen as a popover or a sheet: a search bar, a table and two
 * web-search buttons. Typed text goes to the search controller, whose results and flags are read
 * back whenever the table asks for rows; nothing is copied here, so row counts, heights and cells
 * have to agree on that one state. The table has a section for going straight to a page and one
 * for matches, ending in a status row. Choices go to the search delegate by selector, and page
 * numbers come from the pagination controller in the same way.
 */
#include "app/reader/search/FLSearchViewController.h"

#include "app/reader/search/FLSearchBackgroundView.h"
#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchLoadingTableViewCell.h"
#include "app/reader/search/FLSearchResult.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/reader/shell/controls/BESearchHeaderView.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNotificationFeedbackBehavior.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OB_REGISTERS(FLSearchViewController);

namespace {

// The pagination controller's, which this folder reaches by name.
constexpr std::string_view kPaginationDataLoaded = "FLPaginationDataLoadedNotification";
// Signed form of the not-found marker, so it compares directly with the page numbers read from the
// pagination controller.
constexpr int64_t kPageNotFound = int64_t(OBNotFound);
constexpr std::string_view kPageNumberCell = "pageNumberCell", kLoadingCell = "loadingCell";
constexpr GFFloat kButtonFontSize = 17, kSmallestButtonFont = 8, kCancelInset = 8, kBarGap = 4;

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLSearchViewController>(), key);
}

// The theme's night variant of a reuse identifier.
std::string identifierFor(std::string_view base, VXTheme* theme, std::string_view night) {
    // Separate identifiers keep day and night cells in separate reuse pools, so a cell styled for
    // one theme is not dequeued for the other.
    return std::string(theme && theme->isNight() ? night : base);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return obLowercaseString(a) == obLowercaseString(b);
}

}  // namespace

FLSearchViewController::~FLSearchViewController() {
    // The delegate is detached before the cancel, so nothing the cancel reports can call back into
    // an object that is being destroyed.
    if (_searchController) {
        _searchController->setDelegate(nullptr);
        _searchController->cancelSearch();
    }
    stopObservingPagination();
}

// --- Rules ------------------------------------------------------------------------------------------

std::optional<int64_t> FLSearchViewController::pageNumberForQuery(const std::string& query, uint64_t pageCount) {
    // At most 18 digits keeps the sum below the largest int64_t, so the loop needs no overflow
    // test. A leading zero is refused, so "007" is not taken as page 7.
    if (query.empty() || query.size() > 18 || query[0] == '0') return std::nullopt;
    int64_t n = 0;
    for (char c : query) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "42" n goes 0, 4, 42. Any other character, including a space or a minus sign, has
        // already made the query an ordinary text search.
        n = n * 10 + (c - '0');
    }
    // With 300 pages "300" is accepted and "301" is not. A count of 0, used while the page total
    // is unknown, refuses every number.
    if (n < 1 || uint64_t(n) > pageCount) return std::nullopt;
    return n;
}

std::optional<OBDictionary> FLSearchViewController::physicalPageForQuery(const OBArray& map, const std::string& query) {
    // An empty query must not match an entry without a name. Otherwise the first entry whose name
    // is equal wins, without regard to case, so "XII" finds a page named "xii"; entries that are
    // not dictionaries are skipped.
    if (query.empty()) return std::nullopt;
    for (const OBValue& entry : map)
        if (entry.isDictionary() && equalsIgnoringCase(entry["name"].string(), query)) return entry.dictionary();
    return std::nullopt;
}

std::string FLSearchViewController::resultCountText(uint64_t count) {
    // Zero has a text of its own without a number, and one is kept apart from the plural for the
    // translators.
    if (count == 0) return localized("Search_NoResults");
    if (count == 1) return obStringWithFormat(localized("Search_1Results"), std::to_string(count));
    return obStringWithFormat(localized("Search_ManyResults_Format"), std::to_string(count));
}

FLSearchViewController::Status FLSearchViewController::statusOf(const FLSearchController* c) {
    // The order matters when several flags hold. A running search hides the count, an aborted one
    // is shown as cancelled even if it has more to load, and "load more" comes before "done". A
    // missing controller, or one that has not searched yet, gives an empty status.
    if (!c) return {};
    const std::string count = resultCountText(c->results().size());
    if (c->isSearching()) return {true, localized("Searching"), {}};
    if (c->wasAborted()) return {false, localized("Searching_Cancelled"), count};
    if (c->hasPartialResults()) return {false, localized("Searching_Load_More"), count};
    if (c->searchWasCompleted()) return {false, localized("Searching_Done"), count};
    return {};
}

Ref<OBURL> FLSearchViewController::webSearchURLForQuery(const std::string& query) {
    if (query.empty()) return nullptr;
    // Encoding has to come before the replacements below. The other way round, the "%" of a fresh
    // "%3F" would itself be encoded, giving "%253F". With this order "R&B" ends as "R%26B" and
    // stays one query.
    const std::string encoded = obStringByAddingPercentEncodingWithAllowedCharacters(query, *OBCharacterSet::URLPathAllowedCharacterSet());
    // The query goes only into the query string: percent-encoding keeps its "?", "#" and "&" text.
    return OBURL::URLWithString("x-web-search://?" + obStringByReplacingOccurrencesOfString(
                                                        obStringByReplacingOccurrencesOfString(encoded, "?", "%3F"), "&", "%26"));
}

Ref<OBURL> FLSearchViewController::wikipediaURLForQuery_languages(const std::string& query, const std::vector<std::string>& languages) {
    if (query.empty()) return nullptr;
    // Two ASCII letters go into the host, nothing else.
    std::string language = "en";
    // Only the first preferred language is looked at: "pt-BR" gives "pt", while an empty list or
    // an entry that does not begin with two letters leaves "en". The tests below 0x80 are needed
    // because isalpha depends on the C locale and may accept other bytes.
    if (!languages.empty() && languages[0].size() >= 2 && std::isalpha(static_cast<unsigned char>(languages[0][0])) &&
        std::isalpha(static_cast<unsigned char>(languages[0][1])) && static_cast<unsigned char>(languages[0][0]) < 0x80 &&
        static_cast<unsigned char>(languages[0][1]) < 0x80)
        language = {char(std::tolower(static_cast<unsigned char>(languages[0][0]))), char(std::tolower(static_cast<unsigned char>(languages[0][1])))};
    std::string encoded = obStringByAddingPercentEncodingWithAllowedCharacters(query, *OBCharacterSet::URLPathAllowedCharacterSet());
    encoded = obStringByReplacingOccurrencesOfString(obStringByReplacingOccurrencesOfString(encoded, "?", "%3F"), "&", "%26");
    // The localized format gets the encoded query first and the language second, so a translation
    // of that format has to fit this order.
    return OBURL::URLWithString(obStringWithFormat(localized("Search_Wikipedia_URL"), encoded, language));
}

// --- The screen -------------------------------------------------------------------------------------

FLSearchController* FLSearchViewController::searchController() {
    // Creation is delayed until something needs the controller. Code that must not create one as a
    // side effect reads _searchController and handles null.
    if (!_searchController) {
        _searchController = FLSearchController::make();
        _searchController->setDelegate(this);
        // Comes after the assignment, because paginationDataLoaded returns early without a search
        // controller. It hands over the page total of a pagination controller that was set before
        // this one existed.
        paginationDataLoaded();
    }
    return _searchController.get();
}

std::string FLSearchViewController::searchString() const {
    return _searchController ? _searchController->searchString() : std::string();
}

void FLSearchViewController::setSearchString(const std::string& query) {
    // What the field shows counts before what the controller last got, since the user may have
    // typed since then. The same text, or one that differs only in case, does not restart a
    // search; without a controller the search starts in any case.
    const std::string shown = _searchField ? _searchField->text() : searchString();
    if (_searchController && equalsIgnoringCase(query, shown)) return;
    if (_searchField) _searchField->setText(query);
    // The string has to be set first, as beginSearch takes no query of its own.
    searchController()->setSearchString(query);
    searchController()->beginSearch();
}

void FLSearchViewController::setShowPhysicalPages(bool on) {
    if (on == _showPhysicalPages) return;
    _showPhysicalPages = on;
    // The same matches get other page numbers and the page row is looked up in another way, so the
    // rows are rebuilt without a new search.
    if (_resultsTable) _resultsTable->reloadData();
}

void FLSearchViewController::stopObservingPagination() {
    // The notification center is told to let go of the token before the last reference here is
    // dropped.
    if (_paginationObserver) OBNotificationCenter::defaultCenter()->removeObserver(_paginationObserver.get());
    _paginationObserver = nullptr;
}

void FLSearchViewController::setPaginationController(OBObject* controller) {
    // The old observation is tied to the old controller and has to end before that one is
    // replaced.
    stopObservingPagination();
    _paginationController = Ref<OBObject>(controller);
    // Asks at once, because the new controller may have loaded its pages before anyone observed
    // it; the notification covers later loads.
    paginationDataLoaded();
    if (!_paginationController) return;
    // The notification center holds the block, so a strong reference in it would keep this screen
    // alive. The weak one is locked only for the length of a call.
    Weak<FLSearchViewController> weak(this);
    _paginationObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kPaginationDataLoaded, _paginationController.get(), nullptr, [weak](OBNotification*) {
            if (Ref<FLSearchViewController> self = weak.lock()) self->paginationDataLoaded();
        });
}

void FLSearchViewController::paginationDataLoaded() {
    if (!_searchController || !_paginationController) return;
    const int64_t total = paginationPageTotal();
    // An unknown or negative total becomes 0, which turns off going to a page by number. Without
    // this test a negative total would become an enormous unsigned count and let nearly every
    // number through.
    _searchController->setPageCount(total == kPageNotFound || total < 0 ? 0 : uint64_t(total));
}

int64_t FLSearchViewController::paginationPageTotal() {
    static const OBSel sel = obSel("pageTotal");
    // The pagination controller is reached only by selector. A missing controller and one that
    // does not answer this message look the same to callers: both give kPageNotFound.
    if (!_paginationController || !obRespondsToSelector(_paginationController.get(), sel)) return kPageNotFound;
    return obSendBoxed(_paginationController.get(), sel, {}).longLongValue();
}

int64_t FLSearchViewController::paginationFirstPageOfDocument(int64_t ordinal) {
    static const OBSel sel = obSel("pageNumberForDocumentOrdinal:");
    if (!_paginationController || !obRespondsToSelector(_paginationController.get(), sel)) return kPageNotFound;
    // Gives the page on which the document starts; pageNumberOfResult adds a match's offset to it.
    return obSendBoxed(_paginationController.get(), sel, {OBValue(ordinal)}).longLongValue();
}

std::string FLSearchViewController::paginationChapterTitle(int64_t page) {
    static const OBSel sel = obSel("titleForChapterAtPageNumber:");
    if (!_paginationController || !obRespondsToSelector(_paginationController.get(), sel)) return {};
    const OBValue title = obSendBoxed(_paginationController.get(), sel, {OBValue(page)});
    // Anything but a string counts as having no chapter title, which callers test with empty().
    return title.isString() ? title.string() : std::string();
}

OBValue FLSearchViewController::sendDelegate(std::string_view selector, std::vector<OBValue> arguments) {
    // The locked reference keeps the delegate alive for the whole call, even if the message makes
    // its owner drop it.
    Ref<OBObject> delegate = _searchDelegate.lock();
    const OBSel sel = obSel(selector);
    // A missing delegate or an unimplemented message gives an empty value. Callers that need no
    // answer ignore it, and the preview code takes it as a refusal.
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return OBValue();
    // This screen goes in front of the caller's arguments. For
    // "searchViewController:turnToPageNumber:animated:" the caller passes the page and the flag,
    // and the delegate receives three arguments.
    arguments.insert(arguments.begin(), OBValue(Ref<OBObject>(this)));
    return obSendBoxed(delegate.get(), sel, arguments);
}

void FLSearchViewController::revealSearchResult_animated(FLSearchResult* result, bool animated) {
    // Goes through the runtime instead of calling impl_revealSearchResult_animated directly, so
    // the implementation registered for the object's class is the one that runs.
    obSend<void>(this, OB_SEL("revealSearchResult:animated:"), result, animated);
}

void FLSearchViewController::impl_revealSearchResult_animated(FLSearchResult* result, bool animated) {
    // Held for the length of the message, since the delegate may start something that empties the
    // controller's results. The result may be null.
    Ref<FLSearchResult> keep(result);
    sendDelegate("searchViewController:revealSearchResult:animated:", {OBValue(Ref<OBObject>(keep)), OBValue(animated)});
}

void FLSearchViewController::openURL(OBURL* url) {
    // A missing URL, which the builders return for an empty query, or a missing application makes
    // this do nothing.
    if (UXApplication* app = UXApplication::sharedApplication(); url && app) app->openURL_options_completionHandler(url, {}, nullptr);
}

void FLSearchViewController::searchGoogle(OBObject*) { openURL(webSearchURLForQuery(searchString()).get()); }

void FLSearchViewController::searchWikipedia(OBObject*) {
    openURL(wikipediaURLForQuery_languages(searchString(), OBLocale::preferredLanguages()).get());
}

bool FLSearchViewController::isModalSheet() const {
    // The presenter's size classes decide, not this screen's. Compact in either direction is
    // enough, so a wide phone on its side, regular in width but compact in height, still counts as
    // a sheet. Without a presenter the screen is not a sheet.
    UXViewController* presenter = presentingViewController();
    if (!presenter) return false;
    Ref<UXTraitCollection> traits = presenter->traitCollection();
    return traits && (traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                      traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact);
}

void FLSearchViewController::updateWebButtons() {
    // Either source of text is enough, because the field and the controller can differ until the
    // typed text has been passed on.
    const bool on = !searchString().empty() || (_searchField && !_searchField->text().empty());
    if (_googleButton) _googleButton->setEnabled(on);
    if (_wikipediaButton) _wikipediaButton->setEnabled(on);
}

// --- Rows ---------------------------------------------------------------------------------------------

bool FLSearchViewController::_hasPageNumberRow() {
    // The controller's string comes first and the field's text only stands in while that is empty.
    // pageNumberRowText uses the same rule, so the row's existence and its text refer to the same
    // query.
    const std::string query = searchString().empty() && _searchField ? _searchField->text() : searchString();
    // With printed pages on, only the book's page map is searched. "42" then needs an entry named
    // "42", however many pages the pagination has.
    if (_showPhysicalPages) {
        DXBookInfo* book = _searchController ? _searchController->searchBook() : nullptr;
        std::optional<OBArray> map = book ? book->physicalPageMap() : std::nullopt;
        return map && physicalPageForQuery(*map, query).has_value();
    }
    return pageNumberForQuery(query, _searchController ? _searchController->pageCount() : 0).has_value();
}

bool FLSearchViewController::_shouldShowSearchResultsView() {
    if (isModalSheet()) return true;
    FLSearchController* c = searchController();
    // A query of one or two characters does not bring up the table by itself; three do. Results, a
    // finished search or a running one show it at any length.
    if (obUTF16Length(c->searchString()) > 2 || !c->results().empty() || c->searchWasCompleted() || c->isSearching()) return true;
    // A short query can still name a page, as "42" does in a book of 300 pages, so the page row
    // alone is enough to show the table.
    return _hasPageNumberRow();
}

std::string FLSearchViewController::pageNumberRowText() {
    const std::string query = searchString().empty() && _searchField ? _searchField->text() : searchString();
    if (_showPhysicalPages) {
        DXBookInfo* book = _searchController ? _searchController->searchBook() : nullptr;
        std::optional<OBArray> map = book ? book->physicalPageMap() : std::nullopt;
        std::optional<OBDictionary> entry = map ? physicalPageForQuery(*map, query) : std::nullopt;
        // Shows the name as the book writes it, not as it was typed.
        return entry ? obStringWithFormat(localized("Search_Page_Format"), OBValue(*entry)["name"].string()) : std::string();
    }
    std::optional<int64_t> page = pageNumberForQuery(query, _searchController ? _searchController->pageCount() : 0);
    if (!page) return {};
    // The chapter title only chooses between two formats; a page without one still gets its row.
    const std::string chapter = paginationChapterTitle(*page);
    if (chapter.empty()) return obStringWithFormat(localized("Search_Page_Format"), std::to_string(*page));
    return obStringWithFormat(localized("Search_Page_Format_With_Chapter"), std::to_string(*page), chapter);
}

int64_t FLSearchViewController::pageNumberOfResult(FLSearchResult* result, std::string* chapterTitle) {
    // Zero stands for "no page number" all the way to textsForResult, which then falls back on the
    // page's name.
    int64_t page = 0;
    {
        const int64_t first = paginationFirstPageOfDocument(result->ordinal());
        // An unknown document leaves both the page and the chapter title unset. The title is
        // written through the pointer without a test, so callers have to pass a real string.
        if (first != kPageNotFound && first > 0) {
            // A document that starts on page 12 and a match at offset 3 give page 15.
            page = first + result->pageOffset();
            DXBookInfo* book = _searchController ? _searchController->searchBook() : nullptr;
            if (!(book && book->suppressTOC())) *chapterTitle = paginationChapterTitle(page);
        }
    }
    DXBookInfo* book = _searchController ? _searchController->searchBook() : nullptr;
    // Printed pages (or a fixed-layout book's page names) number the result when they can.
    if ((_showPhysicalPages || (book && book->isFixedLayout())) && !result->pageTitle().empty()) {
        const std::string& title = result->pageTitle();
        const bool digits = std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; });
        // A name such as "xii" gives 0 even when a page was computed above, so the name is shown
        // instead of a number that contradicts it. Fewer than 18 digits keeps stoll within range.
        page = digits && title.size() < 18 ? std::stoll(title) : 0;
    }
    return page;
}

FLSearchViewController::ResultTexts FLSearchViewController::textsForResult(FLSearchResult* result) {
    ResultTexts texts;
    if (!result) return texts;
    std::string chapter;
    const int64_t page = pageNumberOfResult(result, &chapter);
    if (page != 0) {
        texts.title = chapter;
        texts.pageNumber = std::to_string(page);
    } else if (!result->pageTitle().empty()) {
        // With a chapter the page name is joined to it; alone, the name serves as the title. The
        // number label stays empty in both cases.
        texts.title = chapter.empty() ? result->pageTitle()
                                      : obStringWithFormat(localized("Search_Title_Format_PageName"), chapter, result->pageTitle());
    }
    texts.detail = result->text();
    // The range counts UTF-16 units within exactly this detail text, so changing the text here
    // without moving the range would embolden the wrong characters.
    texts.bold = result->searchStringRange();
    return texts;
}

void FLSearchViewController::_configureResultsCell_forRow_inTableView(BESearchResultTableViewCell* cell, int64_t row, UXTableView*) {
    FLSearchController* c = searchController();
    // The table may ask for a row that a new search has just removed. The cell is then left as it
    // is, and the index below stays within the results.
    if (!cell || row < 0 || uint64_t(row) >= c->results().size()) return;
    const ResultTexts texts = textsForResult(c->results()[size_t(row)].get());
    VXTheme* theme = this->theme();
    Ref<UXColor> text = theme ? theme->searchPopoverTextColor() : nullptr;
    if (UXLabel* title = cell->textLabel()) {
        // Set even when empty, because a reused cell still holds the texts of its last match.
        title->setText(texts.title);
        if (text) title->setTextColor(text);
    }
    if (BESearchResultLabel* detail = cell->detailTextLabel()) {
        detail->setText(texts.detail);
        detail->setBoldRange(texts.bold);
        if (text) detail->setTextColor(text);
        // Only night cells get a bold colour of their own. They have their own reuse identifier,
        // so the colour does not carry over to day cells.
        if (theme && theme->isNight()) detail->setBoldColor(theme->buttonTitleColor());
    }
    if (UXLabel* number = reinterpret_cast<UXLabel*>(cell->pageNumberLabel())) {
        number->setText(texts.pageNumber);
        if (text) number->setTextColor(text);
    }
    // Lets the table's themed background show through.
    cell->setBackgroundColor(UXColor::clearColor());
    if (theme && theme->tableViewCellSelectedColor()) {
        Ref<UXView> selected = UXView::make();
        selected->setBackgroundColor(theme->tableViewCellSelectedColor());
        cell->setSelectedBackgroundView(selected);
    }
}

Ref<UXTableViewCell> FLSearchViewController::_loadingCellForTableView(UXTableView* table) {
    const std::string identifier = identifierFor(kLoadingCell, theme(), "loadingCell-night");
    Ref<FLSearchLoadingTableViewCell> cell = table ? obCast<FLSearchLoadingTableViewCell>(table->dequeueReusableCellWithIdentifier(identifier)) : nullptr;
    // Fonts, alignment and selection style do not change over a cell's life and are set once.
    // Colours and contents come after this block, so that reused cells get them too.
    if (!cell) {
        cell = FLSearchLoadingTableViewCell::makeWithReuseIdentifier(identifier);
        cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
        if (UXLabel* title = cell->textLabel()) {
            title->setFont(UXFont::boldSystemFontOfSize(17));
            // The cell's layout relies on this centring when it computes where the title's text
            // begins.
            title->setTextAlignment(UXTextAlignmentCenter);
        }
        if (UXLabel* detail = cell->detailTextLabel()) {
            detail->setFont(UXFont::systemFontOfSize(17));
            detail->setTextAlignment(UXTextAlignmentCenter);
        }
    }
    Ref<UXColor> background = table ? table->backgroundColor() : nullptr;
    cell->setBackgroundColor(background);
    if (cell->contentView()) cell->contentView()->setBackgroundColor(background);
    if (VXTheme* theme = this->theme()) {
        cell->activityIndicator()->setColor(theme->buttonTitleColor());
        for (UXLabel* label : {cell->textLabel(), cell->detailTextLabel()})
            if (label) label->setTextColor(theme->searchPopoverTextColor());
    }
    _updateLoadingCell(cell.get());
    return cell;
}

void FLSearchViewController::_updateLoadingCell(FLSearchLoadingTableViewCell* cell) {
    if (!cell) return;
    // Reads the member and not searchController(), so drawing a status does not create a
    // controller; statusOf accepts null.
    const Status status = statusOf(_searchController.get());
    if (status.animating) cell->activityIndicator()->startAnimating();
    else cell->activityIndicator()->stopAnimating();
    if (cell->textLabel()) cell->textLabel()->setText(status.title);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(status.detail);
    // The indicator's place depends on the title's width and on whether it is animating, and both
    // may just have changed.
    cell->setNeedsLayout();
}

bool FLSearchViewController::isStatusRow(const OBIndexPath* indexPath) {
    // The status row comes right after the matches: with 3 results, rows 0 to 2 are matches and
    // row 3 is the status. With no results it is row 0. A null path is not a status row.
    return indexPath && indexPath->section() == kResultsSection && uint64_t(indexPath->row()) >= searchController()->results().size();
}

int64_t FLSearchViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    // The page section stays in the table with no rows when the query names no page, so section
    // numbers do not shift.
    if (section == kPageNumberSection) return _hasPageNumberRow() ? 1 : 0;
    if (section != kResultsSection) return 0;
    // Has to stay in step with isStatusRow: one row beyond the results, present only while the
    // results view is shown.
    return int64_t(searchController()->results().size()) + (_shouldShowSearchResultsView() ? 1 : 0);
}

Ref<UXTableViewCell> FLSearchViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath) return nullptr;
    if (indexPath->section() == kPageNumberSection) {
        const std::string identifier = identifierFor(kPageNumberCell, theme(), "pageNumberCell-night");
        Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier);
        // Only a new cell depends on the style; text and colours are set again below on every use.
        if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
        if (UXLabel* label = cell->textLabel()) {
            label->setFont(UXFont::boldSystemFontOfSize(17));
            label->setText(pageNumberRowText());
            if (theme()) label->setTextColor(theme()->searchPopoverTextColor());
        }
        cell->setBackgroundColor(table->backgroundColor());
        return cell;
    }
    // Has to come before the match cells, since there is no result at the status row's index.
    if (isStatusRow(indexPath)) return _loadingCellForTableView(table);
    const std::string identifier = identifierFor(kBESearchTableViewCellResultsIdentifier, theme(), "resultsCell-night");
    Ref<BESearchResultTableViewCell> cell = obCast<BESearchResultTableViewCell>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, identifier);
    _configureResultsCell_forRow_inTableView(cell.get(), indexPath->row(), table);
    return cell;
}

// _preferredContentSizeIsMinimum adds up these same heights, so a change here also changes the
// size the popover asks for.
GFFloat FLSearchViewController::tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    if (indexPath && indexPath->section() == kPageNumberSection) return kBESearchSectionPageNumberCellHeight;
    if (isStatusRow(indexPath)) return kBESearchSectionSearchResultDefaultCellHeight;
    return BESearchResultTableViewCell::rowHeight();
}

GFFloat FLSearchViewController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    // Without a page row the header takes no height, and the view method returns null under the
    // same condition. Changing just one of the two would leave an empty band or a header without
    // room.
    if (section == kPageNumberSection) return _hasPageNumberRow() ? kBESearchTableViewHeaderHeight : 0;
    return kBESearchTableViewHeaderHeight;
}

Ref<UXView> FLSearchViewController::tableView_viewForHeaderInSection(UXTableView*, int64_t section) {
    if (section == kPageNumberSection && !_hasPageNumberRow()) return nullptr;
    Ref<BESearchHeaderView> header = BESearchHeaderView::make();
    header->textLabel()->setText(localized(section == kPageNumberSection ? "Search_Header_PageNumber" : "Search_Header_Text"));
    header->setTheme(Ref<VXTheme>(theme()));
    return header;
}

Ref<OBIndexPath> FLSearchViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // Returning null refuses the selection. The status row reacts to a tap only while there is
    // more to load.
    if (isStatusRow(indexPath) && !searchController()->hasPartialResults()) return nullptr;
    return Ref<OBIndexPath>(indexPath);
}

Ref<FLLocation> FLSearchViewController::pageNumberRowLocation() {
    // Only a printed page has a location, built from the map entry's href. In the other mode null
    // tells callers to go by page number.
    if (!_showPhysicalPages) return nullptr;
    DXBookInfo* book = _searchController ? _searchController->searchBook() : nullptr;
    std::optional<OBArray> map = book ? book->physicalPageMap() : std::nullopt;
    std::optional<OBDictionary> entry = map ? physicalPageForQuery(*map, searchString()) : std::nullopt;
    return entry ? Ref<FLLocation>(FLAnchorPathLocation::makeWithPath(OBValue(*entry)["href"].string())) : nullptr;
}

void FLSearchViewController::selectRow(OBIndexPath* indexPath, bool animated) {
    if (!indexPath) return;
    FLSearchController* c = searchController();
    if (indexPath->section() == kResultsSection) {
        // Being a match row also means that the index is within the results.
        if (!isStatusRow(indexPath)) return revealSearchResult_animated(c->results()[size_t(indexPath->row())].get(), animated);
        // Tested again because selectRow is also reached without the table's willSelect step, as
        // when a preview is committed.
        if (c->hasPartialResults()) c->loadMore();
        return;
    }
    // The location of a printed page is tried first. If there is none, the query is read as a page
    // number and checked again against the current page count, which may have changed since the
    // row was drawn.
    if (Ref<FLLocation> location = pageNumberRowLocation())
        sendDelegate("searchViewController:turnToLocation:animated:", {OBValue(Ref<OBObject>(location)), OBValue(animated)});
    else if (std::optional<int64_t> page = pageNumberForQuery(searchString(), c->pageCount()))
        sendDelegate("searchViewController:turnToPageNumber:animated:", {OBValue(*page), OBValue(animated)});
}

void FLSearchViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) { selectRow(indexPath, true); }

void FLSearchViewController::scrollViewWillBeginDragging(UXScrollView*) {
    // Scrolling puts the keyboard away, which leaves more room for the results.
    if (_searchField) _searchField->searchField()->resignFirstResponder();
}

// --- Peek and pop -------------------------------------------------------------------------------------

Ref<UXViewController> FLSearchViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    if (!_resultsTable) return nullptr;
    Ref<OBIndexPath> path = _resultsTable->indexPathForRowAtPoint(location);
    // A point outside the rows has no path, and the status row leads nowhere, so neither has a
    // preview.
    if (!path || isStatusRow(path.get())) return nullptr;
    OBValue preview;
    if (path->section() == kResultsSection) {
        FLLocation* at = searchController()->results()[size_t(path->row())]->location();
        preview = sendDelegate("searchViewController:previewViewControllerForLocation:", {OBValue(Ref<OBObject>(at))});
    } else if (Ref<FLLocation> anchor = pageNumberRowLocation()) {
        preview = sendDelegate("searchViewController:previewViewControllerForLocation:", {OBValue(Ref<OBObject>(anchor))});
    } else if (std::optional<int64_t> page = pageNumberForQuery(searchString(), searchController()->pageCount())) {
        preview = sendDelegate("searchViewController:previewViewControllerForPageNumber:", {OBValue(*page)});
    }
    // No delegate, no answer and an answer that is not a view controller all end here as null, and
    // the user gets the error feedback.
    Ref<UXViewController> controller = obCast<UXViewController>(preview.object());
    if (!controller) {
        UXNotificationFeedbackBehavior::make()->notificationOccurred(UXNotificationFeedbackTypeError);
        return nullptr;
    }
    if (context) context->setSourceRect(_resultsTable->rectForRowAtIndexPath(path.get()));
    // Held weakly, so that a preview which is dismissed is not kept alive by this screen. Together
    // with the row's path it is what the commit needs.
    _previewController = Weak<UXViewController>(controller.get());
    _previewIndexPath = path;
    return controller;
}

void FLSearchViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    // Only the preview handed out last may be committed; any other controller would be paired with
    // the wrong row.
    if (!controller || _previewController.lock().get() != controller) return;
    Ref<OBIndexPath> path = std::move(_previewIndexPath);
    // Follows the same path as a tap but without animation, since the preview has already brought
    // the page up.
    selectRow(path.get(), false);
}

// --- Search controller and bar --------------------------------------------------------------------------

void FLSearchViewController::reloadForSearch() {
    if (!_resultsTable) return;
    // A sheet, and a popover at its greatest height, would gain nothing from being measured again,
    // so only the rows are reloaded. Otherwise _updateContentSize reloads them itself, at once or
    // after the resize that is still running.
    if (isModalSheet() || _maxContentHeightWasReached) _resultsTable->reloadData();
    else _updateContentSize(true);
}

void FLSearchViewController::searchControllerWillBeginSearching(FLSearchController*) {
    // A new search may need less height than the last one, so the popover has to be measured
    // again; left true, this flag would make reloadForSearch skip that.
    _maxContentHeightWasReached = false;
    reloadForSearch();
}

void FLSearchViewController::searchControllerFinishedSearchingChapter(FLSearchController*) {
    if (!_resultsTable) return;
    // The index of the status row equals the number of results. Only this cell is refreshed, so
    // the matches are not rebuilt after every chapter.
    const int64_t row = int64_t(searchController()->results().size());
    // The cell is null while the row is scrolled out of sight. The cast also guards against the
    // table not having caught up with the results, when this index may hold another kind of cell.
    if (auto* cell = dynamic_cast<FLSearchLoadingTableViewCell*>(
            _resultsTable->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, kResultsSection).get())))
        _updateLoadingCell(cell);
}

void FLSearchViewController::searchBar_textDidChange(UXSearchBar*, const std::string& text) {
    // Typing passes the text on but does not call beginSearch; that is left to the search button.
    // The resize follows because the new text may make the page row appear or vanish.
    searchController()->setSearchString(text);
    _updateContentSize(true);
    updateWebButtons();
}

void FLSearchViewController::searchBarSearchButtonClicked(UXSearchBar* bar) {
    const std::string text = bar ? bar->text() : std::string();
    FLSearchController* c = searchController();
    // Searching again for the same text keeps the matches already listed. If that text gave no
    // results, the search runs once more.
    if (!(text == c->searchString() && !c->results().empty())) {
        c->setSearchString(text);
        c->beginSearch();
    }
    if (bar) bar->searchField()->resignFirstResponder();
}

void FLSearchViewController::searchBarCancelButtonClicked(UXSearchBar*) {
    // Paused and not cancelled, so that viewDidAppear can go on with it when the screen is shown
    // again.
    searchController()->pauseSearch();
    revealSearchResult(nullptr);
}

// --- Geometry -------------------------------------------------------------------------------------------

GFFloat FLSearchViewController::_topPadding() const {
    // Only a sheet reaches the top of the display and has to keep clear of the status bar.
    if (!isModalSheet()) return 0;
    UXViewController* presenting = presentingViewController();
    Ref<UXTraitCollection> traits = presenting ? presenting->traitCollection() : nullptr;
    if (traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact) return 0;
    // A tool or test shows the screen without an application, so without a status bar.
    UXApplication* app = UXApplication::sharedApplication();
    // At least 20 points: a status bar of 44 gives 44, and a hidden one of height 0 still gives
    // 20.
    return std::max<GFFloat>(20, app ? app->statusBarFrame().size.height : 0);
}

void FLSearchViewController::_updateFrames() {
    if (!isViewLoaded()) return;
    const GFFloat top = _topPadding(), width = view()->bounds().size.width;
    const GFFloat spacing = top + kTopToolbarHeight;
    // Clamped because a very low view can be shorter than the bar, which would give a negative
    // height.
    _backgroundView->setFrame({{0, spacing}, {width, std::max<GFFloat>(0, view()->bounds().size.height - spacing)}});
    if (!isModalSheet()) {
        _cancelButton->setHidden(true);
        _searchField->setFrame({{0, top}, {width, kTopToolbarHeight}});
        return;
    }
    // The title is localized, so the button's width has to be measured before the field can be
    // given the rest.
    _cancelButton->sizeToFit();
    const GFSize button = _cancelButton->frame().size;
    _cancelButton->setHidden(false);
    if (isRightToLeft()) {
        _cancelButton->setFrame({{kCancelInset, top + 6}, button});
        // Mirrored layout: at width 320 with a button 50 wide, the button sits at 8 and the field
        // runs from 62 for 254 points, which leaves the gap of 4 on both sides.
        const GFFloat left = kCancelInset + button.width + kBarGap;
        _searchField->setFrame({{left, top}, {std::max<GFFloat>(0, width - kBarGap - left), kTopToolbarHeight}});
    } else {
        // At width 320 with a button 50 wide, the button starts at 262 and the field is 258 wide,
        // which leaves a gap of 4 between them.
        _cancelButton->setFrame({{width - button.width - kCancelInset, top + 6}, button});
        _searchField->setFrame({{0, top}, {std::max<GFFloat>(0, width - button.width - kCancelInset - kBarGap), kTopToolbarHeight}});
    }
}

GFSize FLSearchViewController::_preferredContentSizeIsMinimum(bool* isMinimum) {
    const GFFloat spacing = _topPadding() + kTopToolbarHeight;
    GFFloat height = spacing;
    bool minimal = true;
    if (_shouldShowSearchResultsView() && _resultsTable) {
        // Room for the rows once the padding, the search bar and one more bar height are taken off
        // the maximum. If the maximum were 600, the bar 44 and the padding 0, it would be 512.
        const GFFloat room = kBESearchPopoverViewMaxContentHeight - (spacing + kTopToolbarHeight);
        GFFloat table = 0;
        // Both loops stop once the room is filled, so a long result list is not measured to its
        // end. The sum may overshoot by one row, which is why it is limited again below.
        for (int64_t section = 0; section < 2 && table < room; ++section) {
            table += tableView_heightForHeaderInSection(_resultsTable.get(), section);
            const int64_t rows = tableView_numberOfRowsInSection(_resultsTable.get(), section);
            for (int64_t row = 0; row < rows && table < room; ++row)
                table += tableView_heightForRowAtIndexPath(_resultsTable.get(), OBIndexPath::indexPathForRow_inSection(row, section).get());
        }
        height = std::max(spacing, std::min(kBESearchPopoverViewMaxContentHeight, std::min(table, room) + spacing + kTopToolbarHeight));
        minimal = false;
        // Measuring also shows or hides the table's container, so this call has an effect even if
        // the returned size is not used.
        if (_container) _container->setAlpha(1);
    } else if (_container) {
        _container->setAlpha(0);
    }
    if (isMinimum) *isMinimum = minimal;
    // The width of 0 states no wish; only the height is worked out here, rounded up to whole
    // points.
    return {0, std::ceil(height)};
}

void FLSearchViewController::_updateContentSize(bool animated) {
    // An animated request during a running resize is only noted. However many arrive, one more
    // pass runs at the end, measuring the state of that moment. A request that is not animated
    // goes through at once.
    if (_resizeAnimationInProgress && animated) {
        _resizeRequestPending = true;
        return;
    }
    const GFSize size = _preferredContentSizeIsMinimum(nullptr);
    // reloadForSearch reads this to skip measuring while the popover cannot grow any further.
    _maxContentHeightWasReached = size.height >= kBESearchPopoverViewMaxContentHeight;
    _resizeAnimationInProgress = true;
    _resizeRequestPending = false;
    // The transaction keeps the block until its animations end, by which time the screen may be
    // gone.
    Weak<FLSearchViewController> weak(this);
    UXTransaction::begin();
    // Set before the size changes, because a transaction's completion block has to be in place
    // before the animations it waits for are added.
    UXTransaction::setCompletionBlock([weak] {
        Ref<FLSearchViewController> self = weak.lock();
        if (!self) return;
        self->_resizeAnimationInProgress = false;
        if (self->_resizeRequestPending) self->_updateContentSize(true);
    });
    setPreferredContentSize(size);
    UXTransaction::commit();
    // Every pass that is not deferred reloads the rows, so callers need no reload of their own.
    if (_resultsTable) _resultsTable->reloadData();
}

// --- Views and appearance -------------------------------------------------------------------------------

void FLSearchViewController::impl_loadView() {
    // The size is only a starting value; the mask lets the presentation stretch the view.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 500}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
}

void FLSearchViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    UXView* root = view();
    const GFFloat width = root->bounds().size.width, spacing = _topPadding() + kTopToolbarHeight;
    _backgroundView = FLSearchBackgroundView::make({{0, spacing}, {width, root->bounds().size.height - spacing}});
    _backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _backgroundView->setClipsToBounds(true);
    root->addSubview(_backgroundView.get());

    _container = UXView::make();
    _headerDividerView = BEHairlineDividerView::make({{0, 0}, {width, 1}});
    _headerDividerView->setHorizontal(true);
    _headerDividerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _resultsTable = UXTableView::makeWithFrame_style(GFRectZero, UXTableViewStylePlain);
    _resultsTable->setDataSource(this);
    _resultsTable->setDelegate(this);
    _resultsTable->setRowHeight(kBESearchSectionSearchResultDefaultCellHeight);
    _resultsTable->setEstimatedRowHeight(isModalSheet() ? kBESearchSectionSearchResultCellHeightPhone : kBESearchSectionSearchResultCellHeightPad);
    _resultsTable->setSectionHeaderHeight(kBESearchTableViewHeaderHeight);
    _resultsTable->setSectionFooterHeight(0);
    _resultsTable->setContentInset({0, 0, -1, 0});
    _container->addSubview(_resultsTable.get());
    // Added after the table so that the hairline is drawn above the rows.
    _container->addSubview(_headerDividerView.get());
    _backgroundView->addSubview(_container.get());
    _backgroundView->setContainerView(_container.get());
    _backgroundView->setResultsTable(_resultsTable.get());

    _searchField = BESearchViewController::p_standardSearchBar();
    _searchField->setFrame({{0, _topPadding()}, {width, kTopToolbarHeight}});
    _searchField->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _searchField->setDelegate(this);
    root->addSubview(_searchField.get());

    _footer = UXToolbar::make();
    _footer->setOpaque(true);
    _footer->setDelegate(this);
    _backgroundView->addSubview(_footer.get());
    _backgroundView->setFooterView(_footer.get());
    _googleButton = UXButton::buttonWithType(UXButtonTypeSystem);
    _wikipediaButton = UXButton::buttonWithType(UXButtonTypeSystem);
    _googleButton->setTitle_forState(localized("Search_Web"), UXControlStateNormal);
    _wikipediaButton->setTitle_forState(localized("Search_Wikipedia"), UXControlStateNormal);
    _googleButton->addTarget_action_forControlEvents(this, OB_SEL("searchGoogle:"), UXControlEventTouchUpInside);
    _wikipediaButton->addTarget_action_forControlEvents(this, OB_SEL("searchWikipedia:"), UXControlEventTouchUpInside);
    // Two halves of the footer, the web search first (on the right in a right-to-left layout).
    const GFFloat half = FLSearchBackgroundView::kFooterMinimumWidth / 2;
    // Only the places are swapped for right-to-left text; each button keeps its own title and
    // action.
    UXButton* leading = isRightToLeft() ? _wikipediaButton.get() : _googleButton.get();
    UXButton* trailing = isRightToLeft() ? _googleButton.get() : _wikipediaButton.get();
    leading->setFrame({{0, 0}, {half, FLSearchBackgroundView::kFooterHeight}});
    // The outer edge stays fixed while width and inner margin share any growth, and the trailing
    // button mirrors this, so that the two go on dividing the footer between them.
    leading->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleRightMargin);
    trailing->setFrame({{half, 0}, {half, FLSearchBackgroundView::kFooterHeight}});
    trailing->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleLeftMargin);
    for (UXButton* button : {_googleButton.get(), _wikipediaButton.get()}) {
        if (UXLabel* label = button->titleLabel()) {
            label->setFont(UXFont::systemFontOfSize(kButtonFontSize));
            label->setTextAlignment(UXTextAlignmentCenter);
            label->setAdjustsFontSizeToFitWidth(true);
            // 8 / 17 is about 0.47, so a long translation shrinks down to 8 points before it is
            // cut off.
            label->setMinimumScaleFactor(kSmallestButtonFont / kButtonFontSize);
        }
        _footer->addSubview(button);
    }
    _footerDividerView = BEHairlineDividerView::make({{0, 0}, {FLSearchBackgroundView::kFooterMinimumWidth, FLSearchBackgroundView::kFooterHeight}});
    _footerDividerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // This view covers the whole footer and lies above both buttons; if it took touches, neither
    // button could be pressed.
    _footerDividerView->setUserInteractionEnabled(false);
    _footer->addSubview(_footerDividerView.get());

    _cancelButton = UXButton::buttonWithType(UXButtonTypeSystem);
    _cancelButton->setTitle_forState(localized("Search_Cancel"), UXControlStateNormal);
    _cancelButton->sizeToFit();
    _cancelButton->addTarget_action_forControlEvents(this, OB_SEL("cancelPressed:"), UXControlEventTouchUpInside);
    // Hidden until _updateFrames knows whether the screen is a sheet, the only form that shows
    // this button.
    _cancelButton->setHidden(true);
    _cancelButton->setAutoresizingMask(isRightToLeft() ? UXViewAutoresizingFlexibleRightMargin : UXViewAutoresizingFlexibleLeftMargin);
    root->addSubview(_cancelButton.get());

    _dummySearchResultsCell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "");
    // Has to come after all the views above are made: it checks the table but uses the field, the
    // footer and both dividers without a test.
    stylizeForTheme();
    _previewContext = registerForPreviewingWithDelegate_sourceView(this, _resultsTable.get());
}

void FLSearchViewController::impl_releaseViews() {
    // Delegates, data source and button targets are taken back before the references go, because
    // something else may still hold a view and it must not call here afterwards.
    if (_searchField) _searchField->setDelegate(nullptr);
    if (_resultsTable) {
        _resultsTable->setDataSource(nullptr);
        _resultsTable->setDelegate(nullptr);
    }
    for (UXButton* button : {_googleButton.get(), _wikipediaButton.get(), _cancelButton.get()})
        if (button) button->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    // Ends the registration while the table it was made for still exists.
    if (_previewContext) unregisterForPreviewingWithContext(_previewContext.get());
    _previewContext = nullptr;
    _searchField = nullptr;
    _resultsTable = nullptr;
    _container = nullptr;
    _footer = nullptr;
    _googleButton = _wikipediaButton = _cancelButton = nullptr;
    _backgroundView = nullptr;
    _headerDividerView = _footerDividerView = nullptr;
    _dummySearchResultsCell = nullptr;
    // The superclass comes last, after this class has let go of its own views.
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

void FLSearchViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    view();  // a presentation may announce the screen before it asks for its view
    if (!_resultsTable) return;
    // Takes away the highlight left by the row that was chosen before the screen was last closed.
    if (Ref<OBIndexPath> selected = _resultsTable->indexPathForSelectedRow()) _resultsTable->deselectRowAtIndexPath_animated(selected.get(), false);
    updateWebButtons();
    stylizeForTheme();
    _updateFrames();
    // Not animated, so it takes effect before the screen is seen and is not put off by a resize
    // still in progress.
    _updateContentSize(false);
}

void FLSearchViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidAppear:"), animated);
    FLSearchController* c = searchController();
    // The field may have been made anew since the search ran; the controller's string is the one
    // that lasts.
    _searchField->setText(c->searchString());
    // Two characters or fewer start no search on their own; the keyboard comes up instead so that
    // the user can go on typing.
    if (obUTF16Length(c->searchString()) <= 2) {
        _searchField->searchField()->becomeFirstResponder();
        return;
    }
    if (c->searchWasCompleted() || c->isSearching()) return;
    // Matches without a finished or running search mean that it was interrupted, for instance by
    // the pause on disappearing. It goes on from there, and without any matches it starts afresh.
    if (!c->results().empty()) c->continueSearch();
    else c->beginSearch();
}

void FLSearchViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // A finished search has nothing left to pause, and its results stay for the next appearance.
    if (!searchController()->searchWasCompleted()) searchController()->pauseSearch();
    if (_searchField) _searchField->searchField()->resignFirstResponder();
    _updateContentSize(false);
}

void FLSearchViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // Results are given up only while the screen is out of sight, so rows on display do not lose
    // their data. Reading the member avoids creating a controller just to empty it.
    if (isViewLoaded() && !view()->window() && _searchController) _searchController->didReceiveMemoryWarning();
}

void FLSearchViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    const GFSize current = isViewLoaded() ? view()->bounds().size : GFSize{};
    // No real change of size means no new pagination, so the running search is left alone.
    if (current.width == size.width && current.height == size.height) return;
    sendDelegate("searchViewController:willTransitionToSize:", {obBox(size)});
    // Read once, since the size classes may change while the delegate handles the transition; a
    // cancelled search is then sure to be started again.
    const bool sheet = isModalSheet();
    if (sheet) searchController()->cancelSearch();
    // The reader repaginates for the new size; the sheet's search starts again once it has.
    sendDelegate("searchViewController:didTransitionToSize:", {obBox(size)});
    if (sheet) searchController()->beginSearch();
    _updateFrames();
}

uint64_t FLSearchViewController::impl_supportedInterfaceOrientations() {
    if (!isModalSheet()) return UXInterfaceOrientationMaskAll;
    // A sheet takes every orientation except upside down, while a popover leaves the choice open.
    return UXInterfaceOrientationMaskAll & ~uint64_t(UXInterfaceOrientationMaskPortraitUpsideDown);
}

void FLSearchViewController::stylizeForTheme() {
    // The table stands for all the views here, as they are made and released together.
    if (!isViewLoaded() || !_resultsTable) return;
    VXTheme* theme = this->theme();
    if (!theme) return;
    view()->setTintColor(theme->searchPopoverTintColor());
    theme->stylizeTableView(_resultsTable.get());
    theme->stylizeKeyboard(_searchField->searchField());
    Ref<UXColor> background = theme->popoverBackgroundColor();
    for (UXView* v : {_container.get(), view(), static_cast<UXView*>(_resultsTable.get())}) v->setBackgroundColor(background);
    _searchField->setBarTintColor(background);
    _footer->setBarTintColor(background);
    // The bar style follows the theme as well as the tint, so the contents of the bars stay
    // readable on a dark background.
    const UXBarStyle bars = theme->isNight() ? UXBarStyleBlack : UXBarStyleDefault;
    _searchField->setBarStyle(bars);
    _footer->setBarStyle(bars);
    // Set after stylizeKeyboard and the view's own tint, so the text field keeps this colour in
    // every theme.
    _searchField->searchField()->setTintColor(UXColor::colorWithRed_green_blue_alpha(0.078, 0.435, 0.882, 1));
    _headerDividerView->setDividerColor(theme->dividerColor());
    _footerDividerView->setDividerColor(theme->dividerColor());
}

void FLSearchViewController::impl_themeDidChange() {
    stylizeForTheme();
    // The reload makes the table ask for cells again, which then come from the other theme's reuse
    // pool with its colours.
    if (_resultsTable) _resultsTable->reloadData();
}

void FLSearchViewController::obRegister(OBRegistry& r) {
    using C = FLSearchViewController;
    // These names are the ones used at run time: viewDidLoad gives the buttons "searchGoogle:" and
    // "searchWikipedia:", and revealSearchResult_animated sends its selector by name. A renamed
    // selector has to change in both places, as the compiler does not compare the strings.
    r.def<C, FLViewController>("FLSearchViewController")
        .adopts("FLSearchControllerDelegate")
        .adopts("UXSearchBarDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXToolbarDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .exposed("searchController", &C::searchController)
        .property("searchString", &C::searchString, &C::setSearchString)
        .property("showPhysicalPages", &C::showPhysicalPages, &C::setShowPhysicalPages)
        .property("searchDelegate", &C::searchDelegate, &C::setSearchDelegate)
        // The field read by name (held weakly, so read through its getter).
        .exposed("_searchDelegate", &C::searchDelegate)
        .ivar("_searchDelegate", &C::_searchDelegate, "@\"<FLSearchViewControllerDelegate>\"")
        .property("paginationController", &C::paginationController, &C::setPaginationController)
        .exposed("paginationDataLoaded", &C::paginationDataLoaded)
        .exposed("revealSearchResult:", &C::revealSearchResult)
        .dispatched("revealSearchResult:animated:", &C::impl_revealSearchResult_animated)
        .exposed("searchGoogle:", &C::searchGoogle)
        .exposed("searchWikipedia:", &C::searchWikipedia)
        .exposed("cancelPressed:", &C::cancelPressed)
        .exposed("isModalSheet", &C::isModalSheet)
        .exposed("sizeChangesRequireBookRepagination", &C::sizeChangesRequireBookRepagination)
        .exposed("maxContentHeightWasReached", &C::maxContentHeightWasReached)
        .exposed("searchField", &C::searchField)
        .exposed("resultsTable", &C::resultsTable)
        .exposed("footer", &C::footer)
        .exposed("googleButton", &C::googleButton)
        .exposed("wikipediaButton", &C::wikipediaButton)
        .exposed("cancelButton", &C::cancelButton)
        .exposed("_topPadding", &C::_topPadding)
        .exposed("_updateFrames", &C::_updateFrames)
        .exposed("_updateContentSize:", &C::_updateContentSize)
        .exposed("_shouldShowSearchResultsView", &C::_shouldShowSearchResultsView)
        .exposed("_loadingCellForTableView:", &C::_loadingCellForTableView)
        .exposed("_updateLoadingCell:", &C::_updateLoadingCell)
        .exposed("_configureResultsCell:forRow:inTableView:", &C::_configureResultsCell_forRow_inTableView)
        .exposed("searchControllerResultsChanged:", &C::searchControllerResultsChanged)
        .exposed("searchControllerWillBeginSearching:", &C::searchControllerWillBeginSearching)
        .exposed("searchControllerDidFinishSearching:", &C::searchControllerDidFinishSearching)
        .exposed("searchControllerFinishedSearchingChapter:", &C::searchControllerFinishedSearchingChapter)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange);
}
