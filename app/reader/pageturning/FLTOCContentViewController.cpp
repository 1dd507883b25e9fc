/*
 * Shows a book's chapters, bookmarks or notes in one table, the content type choosing the fetch,
 * the cell class and the row height. Fetched objects become entries, and the row number is the
 * index into entries() for measuring, drawing, picking and deleting alike. A change of entries
 * reloads the table, puts the selection back and then updates insets and the empty-list message.
 * While a sharing client is connected, the table stays in multiple-selection editing and each
 * entry's selected flag is the record of the choice. Deletions are marked on the annotations,
 * saved, and taken back if the save fails.
 */
#include "FLTOCContentViewController.h"

#include "DXAssetSharingConnectionClient.h"
#include "FLTOCBookmarksDescription.h"
#include "FLTOCImageCache.h"
#include "FLTOCPointAnnotationTableCell.h"
#include "FLTOCRangeAnnotationTableCell.h"
#include "UXLabel+FLTOCLabel.h"

#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>
#include <cmath>
#include <cctype>

OB_REGISTERS(FLTOCContentViewController);

namespace {
// Set on the failure label when it is made; the code here reaches that label through
// _failureLabel, not by this tag.
constexpr int64_t kFailureTag = 9998;

// Languages written from right to left, by their primary subtag.
bool isRightToLeftLanguage(std::string language) {
    // Keeps what stands before the first separator: "ar-EG" and "ar_EG" both give "ar". With no
    // separator the search gives npos and the whole string stays.
    language = language.substr(0, language.find_first_of("-_"));
    // tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
    // char.
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The whole subtag must match, so "arn" does not pass as "ar". An empty language matches none.
    for (std::string_view rtl : {"ar", "he", "iw", "fa", "ur", "yi", "ji", "ps", "dv", "ckb", "sd", "ug", "syr", "ku"})
        if (language == rtl) return true;
    return false;
}

// Numbers inside the strings compare by value, the rest without case.
OBComparisonResult compareStandard(const std::string& a, const std::string& b) {
    // Two cursors, since equal numbers may take up different lengths in the two strings. "page9"
    // sorts before "page10" here, where a plain comparison would put it after.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            // Find the end of the digit run in each string, so that the runs are compared whole.
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit((unsigned char)a[ei])) ++ei;
            while (ej < b.size() && std::isdigit((unsigned char)b[ej])) ++ej;
            // Leading zeros are dropped for the comparison but one digit is kept: "007" becomes
            // "7" and "000" becomes "0".
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            // Without leading zeros the longer run is the larger number. The digits are not
            // converted to an integer, so a run of any length compares without overflow.
            if (na.size() != nb.size()) return na.size() < nb.size() ? OBOrderedAscending : OBOrderedDescending;
            // With equal lengths, the order of the characters is the order of the numbers.
            if (const int c = na.compare(nb); c != 0) return c < 0 ? OBOrderedAscending : OBOrderedDescending;
            // Equal numbers: each cursor passes its own run, "007" moving one by three and "7" the
            // other by one.
            i = ei, j = ej;
            continue;
        }
        // Reached when at least one side is not a digit; a digit against a letter is then ordered
        // by character code.
        const int ca = std::tolower((unsigned char)a[i]), cb = std::tolower((unsigned char)b[j]);
        if (ca != cb) return ca < cb ? OBOrderedAscending : OBOrderedDescending;
        ++i, ++j;
    }
    // Both used up means equal, which also holds for strings that differ only in case or in
    // leading zeros, such as "A07" and "a7". Otherwise the string that ended first comes first.
    if (i == a.size() && j == b.size()) return OBOrderedSame;
    return i == a.size() ? OBOrderedAscending : OBOrderedDescending;
}

// The book-image scheme's form of a book address, under which a cell's title page may load the book's images.
Ref<OBURL> bookImageURL(const OBURL* url) {
    // The colon belongs to both constants, so a longer scheme that merely begins with the same
    // letters does not match.
    constexpr std::string_view book = "folians:", image = "foliansimg:";
    const std::string text = url ? url->absoluteString() : std::string();
    // The length is tested first because std::equal reads book.size() characters from text. Only
    // the address side is lowered, the constant being lower case already. A null address gives an
    // empty text and so returns null.
    if (text.size() < book.size() || !std::equal(book.begin(), book.end(), text.begin(), [](char a, char b) {
            return std::tolower((unsigned char)a) == b;
        }))
        return nullptr;
    return OBURL::URLWithString(std::string(image) + text.substr(book.size()));
}
}  // namespace

FLTOCContentViewController::~FLTOCContentViewController() {
    // The links back to this object are cut before it goes, since the table and the previewing
    // context may be held elsewhere for longer.
    if (_tocPreviewingContext) _tocPreviewingContext->invalidate();
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    // Within the destructor this call reaches this class's own version, which also clears the
    // delegate of the bookmarks fetch.
    destroyFetchedResultsController();
}

std::string FLTOCContentViewController::reuseIdentifier() const {
    // One identifier for each content type keeps the cell classes apart in the table's queue, so a
    // dequeued cell has the class its row expects.
    switch (tocContentType()) {
        case TypeBookmarks: return "bookmarkCell";
        case TypeNotes: return "noteCell";
        default: return "tocCell";
    }
}

int64_t FLTOCContentViewController::writingDirection() const {
    // Gives 1 for right to left and 0 for left to right, also when there is no book.
    DXBookInfo* book = this->book();
    if (!book) return 0;
    // A stated language decides alone: "he-IL" gives 1, and "en" gives 0 even if the pages
    // progress "rtl". The page progression counts only when the language is empty.
    if (const std::string language = book->bookLanguage(); !language.empty()) return isRightToLeftLanguage(language) ? 1 : 0;
    return book->pageProgressionDirection() == "rtl" ? 1 : 0;
}

double FLTOCContentViewController::impl_calculateFontSize() {
    // Zero stands for no preference; the superclass then works out the size.
    if (_preferredFontSize != 0) return _preferredFontSize;
    return obSendSuper<double>(this, obClassOf<FLTOCViewController>(), OB_SEL("calculateFontSize"));
}

// --- Fetching -------------------------------------------------------------------------------------------

OBFetchedResultsController* FLTOCContentViewController::bookmarksFetchedResultsController() {
    // Built on first use and kept. The content type and the book are read only while building, so
    // a new request for either needs destroyFetchedResultsController() first.
    if (_bookmarksFetchedResultsController) return _bookmarksFetchedResultsController.get();
    DXBookInfo* book = this->book();
    OBManagedObjectContext* context = book ? book->annotationsManagedObjectContext() : nullptr;
    // Null for the chapter list, which has a fetch of its own, and while the book has no context.
    // Nothing is stored then, so a later call tries again.
    if (!context || tocContentType() == TypeContents) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(tocContentType() == TypeBookmarks ? pageBookmarksPredicate(book->assetID())
                                                            : highlightsPredicate(book->assetID()));
    // Locations are compared with numbers by value, so a part 10 follows a part 9. Annotations at
    // the same location fall back to their creation date, oldest first.
    request->setSortDescriptors(
        {OBSortDescriptor::sortDescriptorWithKey_ascending_comparator(
             "annotationLocation", true,
             [](const OBValue& a, const OBValue& b) { return compareStandard(a.stringValue(), b.stringValue()); }),
         OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    // The same limit is checked again while the entries are built in annotationEntries().
    request->setFetchLimit(maxRows);
    _bookmarksFetchedResultsController =
        VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context, "", "");
    if (!_bookmarksFetchedResultsController) return nullptr;
    _bookmarksFetchedResultsController->setDelegate(this);
    // The result is not looked at here: annotationEntries() calls ensureFetched() on the same
    // controller and handles a failure there.
    ensureFetched(_bookmarksFetchedResultsController.get());
    return _bookmarksFetchedResultsController.get();
}

void FLTOCContentViewController::destroyFetchedResultsController() {
    FLTOCViewController::destroyFetchedResultsController();
    // The delegate is cleared first, so a controller that someone else still holds no longer
    // reports changes to this list.
    if (_bookmarksFetchedResultsController) _bookmarksFetchedResultsController->setDelegate(nullptr);
    // Takes the raw pointer, so it must run before the reference is dropped on the next line.
    forgetFetch(_bookmarksFetchedResultsController.get());
    _bookmarksFetchedResultsController = nullptr;
}

OBFetchedResultsController* FLTOCContentViewController::impl_fetchedResultsController() {
    // Lets the superclass work with one controller, whichever kind of list this is.
    if (tocContentType() == TypeContents) return tocFetchedResultsController();
    return bookmarksFetchedResultsController();
}

std::vector<FLTOCViewController::Entry> FLTOCContentViewController::annotationEntries(bool bookmarks) {
    std::vector<Entry> out;
    OBFetchedResultsController* fetch = bookmarksFetchedResultsController();
    // A failed fetch reads as an empty list.
    if (!ensureFetched(fetch)) return out;
    static const OBSel chapterTitleSel = obSel("tocViewController:chapterTitleForAnnotation:");
    // Held for the whole loop, since the reader is sent a message for each bookmark and must not
    // be released in between.
    Ref<OBObject> reader = heldDirectoryDelegate();
    for (const Ref<OBManagedObject>& object : fetch->fetchedObjects()) {
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(Ref<OBObject>(object));
        // An annotation marked as deleted can still be among the fetched objects, so the mark is
        // tested here. Skipping comes before the count below, so skipped ones take no place in the
        // limit.
        if (!annotation || annotation->isAnnotationDeleted()) continue;
        if (out.size() >= maxRows) break;
        Entry entry;
        entry.annotation = annotation;
        entry.location = ::location(annotation.get());
        entry.note = annotation->annotationNote();
        entry.text = annotation->annotationRepresentativeText();
        // The representative text is preferred; the selected text stands in when it is empty.
        if (entry.text.empty()) entry.text = annotation->annotationSelectedText();
        entry.date = annotation->annotationCreationDate();
        if (bookmarks) {
            // The reader is asked only if it answers the message. With no reader, no answer or an
            // empty title, the general bookmark title below is used.
            if (reader && answersChapterTitleForAnnotation())
                entry.title = obSendBoxed(reader.get(), chapterTitleSel, {OBValue(static_cast<OBObject*>(this)), OBValue(annotation)})
                                  .stringValue();
            if (entry.title.empty()) entry.title = localizedOr("Bookmark_NoTitle", "Bookmark");
        } else {
            // A note without words of its own goes by the highlighted text.
            entry.title = !entry.note.empty() ? entry.note : entry.text;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<FLTOCViewController::Entry> FLTOCContentViewController::readEntries() {
    // Chapters come from the superclass's reading; the flag then tells bookmarks from notes, which
    // differ only in their titles.
    if (tocContentType() == TypeContents) return contentsEntries();
    return annotationEntries(tocContentType() == TypeBookmarks);
}


std::string FLTOCContentViewController::rowText(const Entry& e, bool sharing) {
    // The mark stands in front only while sharing. A selected entry "Intro" on page 5 reads as a
    // check mark, a space, "Intro", two spaces and "5".
    std::string text = sharing ? (e.selected ? "\u2713 " : "    ") : "";
    text += e.title;
    if (const std::string page = pageText(e); !page.empty()) text += "  " + page;
    return text;
}

std::string FLTOCContentViewController::pageText(const Entry& e) {
    // A page title from the book, such as "xii", wins over the number.
    if (!e.pageTitle.empty()) return e.pageTitle;
    // Zero, negative numbers and NotFoundPage all mean no page, and the callers hide the label on
    // the empty result.
    if (e.pageNumber > 0 && e.pageNumber != NotFoundPage) return std::to_string(e.pageNumber);
    return {};
}

bool FLTOCContentViewController::willUseWebViewForCellWithChapter(const Entry& entry) {
    // An entry without a chapter gives an empty string and so false. A true result therefore
    // guarantees a chapter, which configureTOCCell() relies on when it reads entry.chapter. "A
    // <i>b</i>" gives true, "<span>x</span>" gives false.
    const std::string html = entry.chapter ? entry.chapter->htmlName() : std::string();
    // A tag opens whose name starts with neither "/" nor "s".
    for (size_t i = 0; i + 1 < html.size(); ++i)
        if (html[i] == '<' && html[i + 1] != '/' && html[i + 1] != 's') return true;
    // Plain text, closing tags and tags in "s" such as span or sup leave the title to the ordinary
    // label.
    return false;
}

double FLTOCContentViewController::topInset() const { return std::max<double>(centeringInsets().top, contentInsets().top); }

// --- Views ------------------------------------------------------------------------------------------------

void FLTOCContentViewController::impl_loadView() {
    // A starting size only: root and table both stretch with their parent from here on.
    Ref<UXView> root = UXView::make({{0, 0}, {400, 400}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _tableView = UXTableView::makeWithFrame_style({{0, 0}, {400, 400}}, UXTableViewStylePlain);
    _tableView->setBackgroundColor(UXColor::clearColor());
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _tableView->setSeparatorStyle(UXTableViewCellSeparatorStyleSingleLine);
    // The reader gives the insets: the window's safe area is not added to them.
    _tableView->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    // The footer hides the separators below the last row.
    _tableView->setTableFooterView(UXView::make({{0, 0}, {400, 0}}));
    // The offset must match the inset: with a top of 64 the offset starts at -64, which puts the
    // first row just below the bars rather than under them.
    const double top = centeringInsets().top;
    _tableView->setContentInset({top, 0, centeringInsets().bottom, 0});
    _tableView->setContentOffset({0, -top});
    root->addSubview(_tableView.get());
    setView(root.get());
    observeContentSizeCategory();
}

void FLTOCContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLTOCViewController>(), OB_SEL("viewDidLoad"));
    view()->setClipsToBounds(true);
    // Registered once. The table is the source view, so preview locations arrive in the table's
    // coordinates.
    if (_tableView && !_tocPreviewingContext)
        _tocPreviewingContext = registerForPreviewingWithDelegate_sourceView(this, _tableView.get());
    // The entries are read before the content is declared loaded.
    reloadEntries();
    setContentLoaded(true);
}

void FLTOCContentViewController::impl_reload() {
    // Registered for both "reload" and "paginationDidLoad", so page labels are read again when the
    // pagination is there. The image cache is shared, so emptying it reaches beyond this list.
    reloadEntries();
    FLTOCImageCache::sharedCache()->removeAllObjects();
}

void FLTOCContentViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLTOCViewController>(), OB_SEL("viewWillAppear:"), animated);
    updateView();
    reloadEntries();
    // The row picked on the last visit is released when the list comes back. In editing the
    // selected rows are the user's choice for sharing and stay.
    if (_tableView && !_tableView->isEditing())
        if (Ref<OBIndexPath> picked = _tableView->indexPathForSelectedRow()) _tableView->deselectRowAtIndexPath_animated(picked.get(), false);
}

void FLTOCContentViewController::impl_viewDidLayoutSubviews() {
    // Must come first: it sets the top inset that the next line copies to the scroll indicator.
    updateView();
    if (_tableView) _tableView->setScrollIndicatorInsets({_tableView->contentInset().top, 0, 0, 0});
}

void FLTOCContentViewController::entriesDidChange() {
    // Selected flags have a meaning only while sharing; outside it they are cleared, so that
    // showSelection() does not mark rows.
    if (!_sharing)
        for (Entry& entry : mutableEntries()) entry.selected = false;
    // Without a view the entries alone are kept; viewDidLoad and viewWillAppear read them again.
    if (!isViewLoaded() || !_tableView) return;
    // The rows are rebuilt first and the selection is laid over them afterwards. The update comes
    // last because it decides by the new entries whether to show the empty-list message.
    _tableView->reloadData();
    showSelection();
    updateView();
}

void FLTOCContentViewController::showSelection() {
    if (!_tableView) return;
    // Carries the flags from the entries to the table; readSelection() goes the other way. Each
    // row is set explicitly, so rows selected earlier are released too.
    for (size_t i = 0; i < entries().size(); ++i) {
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(int64_t(i), 0);
        // No scroll position is given, so marking many rows does not move the list.
        if (entries()[i].selected) _tableView->selectRowAtIndexPath_animated_scrollPosition(path.get(), false, UXTableViewScrollPositionNone);
        else _tableView->deselectRowAtIndexPath_animated(path.get(), false);
    }
}

void FLTOCContentViewController::readSelection() {
    if (!_tableView) return;
    // All flags are cleared and then set from the table, so a deselected row needs no handling of
    // its own.
    for (Entry& e : mutableEntries()) e.selected = false;
    // Rows outside the entries and entries without an annotation are passed over, so a selected
    // entry always has an annotation to share or delete.
    for (const Ref<OBIndexPath>& path : _tableView->indexPathsForSelectedRows())
        if (path->row() >= 0 && size_t(path->row()) < entries().size() && entries()[size_t(path->row())].annotation)
            mutableEntries()[size_t(path->row())].selected = true;
}

FLTOCBookmarksDescription* FLTOCContentViewController::emptyListView() {
    if (!isViewLoaded()) return nullptr;
    // Null when no message is showing, that is, whenever the list has rows or holds chapters.
    return dynamic_cast<FLTOCBookmarksDescription*>(view()->viewWithTag(emptyListTag));
}

void FLTOCContentViewController::impl_updateView() {
    // Runs at each layout, appearance and change of entries, so it has to give the same result
    // when repeated.
    if (!isViewLoaded() || !_tableView) return;
    UXView* root = view();
    // The table stands under the reader's bars: its first row below the larger top inset.
    GFEdgeInsets inset = _tableView->contentInset();
    const double top = topInset();
    if (inset.top != top) {
        // Taken before the inset changes. When the top grows from 20 to 64, a list resting at -20
        // moves to -64, while one scrolled to 300 stays where the user left it.
        const bool atTop = _tableView->contentOffset().y == -inset.top;
        inset.top = top;
        _tableView->setContentInset(inset);
        if (atTop) _tableView->setContentOffset({0, -top});
    }
    _tableView->setSeparatorInset(separatorInsets());
    if (VXTheme* theme = this->theme()) _tableView->setSeparatorColor(theme->tableViewSeparatorColor());
    // The zero-height footer is kept as wide as the table and in the theme's color.
    if (UXView* footer = _tableView->tableFooterView()) {
        footer->setFrame({footer->frame().origin, {_tableView->bounds().size.width, 0}});
        footer->setBackgroundColor(themeContentBackgroundColor());
    }
    // The message is taken down and the table shown again each time, which undoes an earlier empty
    // state and keeps messages from piling up.
    if (UXView* old = root->viewWithTag(emptyListTag)) old->removeFromSuperview();
    _tableView->setAlpha(1);
    if (tocContentType() == TypeContents || !entries().empty()) return;
    // An empty bookmark or note list says how to add one, in place of its rows.
    Ref<UXTraitCollection> traits = root->traitCollection();
    // Either direction being compact picks the small fonts: 17 for the title and 13 for the text,
    // against 27 and 17.
    const bool compactWidth = traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool compactHeight = traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool bookmarks = tocContentType() == TypeBookmarks;
    const GFEdgeInsets insets = contentInsets();
    const GFRect bounds = root->bounds();
    // The message fills what the reader's insets leave: a width of 320 with 16 on each side gives
    // 288. Sizes stop at zero when the insets are larger than the view.
    Ref<FLTOCBookmarksDescription> empty = FLTOCBookmarksDescription::make(
        {{insets.left, insets.top},
         {std::max<GFFloat>(0, bounds.size.width - insets.left - insets.right), std::max<GFFloat>(0, bounds.size.height - insets.top - insets.bottom)}});
    empty->setTag(emptyListTag);
    empty->setBackgroundColor(UXColor::clearColor());
    empty->titleLabel()->setFont(UXFont::systemFontOfSize(compactWidth || compactHeight ? 17 : 27));
    empty->descriptionLabel()->setFont(UXFont::systemFontOfSize(compactWidth || compactHeight ? 13 : 17));
    empty->titleLabel()->setText(bookmarks ? localizedOr("Bookmark_AddingBookmarksTitle", "No Bookmarks")
                                           : localizedOr("Bookmark_AddingHighlightTitle", "No Notes"));
    empty->descriptionLabel()->setText(bookmarks ? localizedOr("Bookmark_AddingBookmarksDescription", "")
                                                 : localizedOr("Bookmark_AddingHighlightDescription", ""));
    if (Ref<UXColor> color = pageNumberTextColor()) {
        empty->titleLabel()->setTextColor(color);
        empty->descriptionLabel()->setTextColor(color);
    }
    // Hidden by alpha rather than removed, so the table keeps its place, insets and delegate; the
    // next update starts by setting it back to 1.
    _tableView->setAlpha(0);
    root->addSubview(empty.get());
}

// --- Rows -----------------------------------------------------------------------------------------------

GFFloat FLTOCContentViewController::tableContentWidth() const {
    // Zero or negative while there is no table or it has no width yet, a case
    // heightForEntryAtIndex() tests for chapters. A table 320 wide with insets of 16 gives 288.
    return (_tableView ? _tableView->bounds().size.width : 0) - contentInsets().left - contentInsets().right;
}

Ref<UXFont> FLTOCContentViewController::fontFamilyFont(GFFloat size) const {
    // The list's family is the system font's.
    return UXFont::systemFontOfSize(size);
}

std::string FLTOCContentViewController::formattedDate(const Entry& entry) {
    // Made once and kept, since this runs for each row both when measuring and when drawing.
    if (!_dateFormatter) {
        _dateFormatter = OBDateFormatter::make();
        _dateFormatter->setDateStyle(OBDateFormatterFullStyle);
        _dateFormatter->setTimeStyle(OBDateFormatterNoStyle);
        // Days near today are written in words, so the same entry can read differently tomorrow.
        _dateFormatter->setDoesRelativeDateFormatting(true);
    }
    return _dateFormatter->stringFromDate(entry.date);
}

GFFloat FLTOCContentViewController::heightForEntryAtIndex(int64_t index) {
    // An index out of range, such as the -1 passed for a missing path, is measured as an empty
    // row.
    const Entry* entry = index >= 0 && size_t(index) < entries().size() ? &entries()[size_t(index)] : nullptr;
    GFFloat width = tableContentWidth();
    switch (tocContentType()) {
        case TypeBookmarks: return bookmarkRowHeight;
        case TypeNotes: {
            // In editing the note rows have 38 less to wrap in, for instance 250 instead of 288,
            // so they can grow taller. That is why sharing has the table measure them again.
            if (_tableView && _tableView->isEditing()) width -= 38;
            // These fonts, the page text and the date must be the ones configureCell_atIndexPath()
            // uses, or the measured height will not fit what is drawn.
            const GFFloat size = FLTOCRangeAnnotationTableCell::pageNumberAndHighlightedTextFontSize();
            Ref<UXFont> noteFont = DXAnnotationTheme::make()->noteTextFontInTable();
            return FLTOCRangeAnnotationTableCell::heightForAnnotation_pageTitle_note_date_width(
                entry ? entry->annotation.get() : nullptr, entry ? pageText(*entry) : "", entry ? entry->note : "",
                entry ? formattedDate(*entry) : "", width, fontFamilyFont(size).get(), noteFont.get(),
                fontFamilyFont(FLTOCRangeAnnotationTableCell::dateFontSize()).get(), writingDirection());
        }
        default: {
            // Before layout there is no width to wrap in, so the minimum stands in.
            if (width <= 0) return minimumContentsRowHeight;
            // Must run before the two font getters on the next line are used.
            establishChapterFonts();
            UXFont* font = entry && entry->indentation != 0 ? chapterSubLevelFont() : chapterTopLevelFont();
            Ref<UXFont> pageFont = pageLabelFont();
            // The page label is measured first because its width is taken into account when the
            // title wraps.
            const GFRect page = FLTOCRangeAnnotationTableCell::pageLabelFrameForString_font_bounds_writingDirection(
                entry ? pageText(*entry) : "", pageFont.get(), {{0, 0}, {width, minimumContentsRowHeight}}, writingDirection());
            const GFFloat height = FLTOCTableViewCell::cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font(
                width, page.size.width, entry ? std::string_view(entry->title) : std::string_view(), entry ? entry->indentation : 0, 16, font);
            // Rounded up so that a fraction does not cut into the last line: 57.2 becomes 58,
            // unless the minimum is larger.
            return std::max<GFFloat>(minimumContentsRowHeight, std::ceil(height));
        }
    }
}

GFFloat FLTOCContentViewController::tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    return heightForEntryAtIndex(path ? path->row() : -1);
}

Ref<UXTableViewCell> FLTOCContentViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    const int64_t row = path ? path->row() : -1;
    // Only chapter titles can be HTML, and the row is checked before the entry is read.
    const bool html = tocContentType() == TypeContents && row >= 0 && size_t(row) < entries().size() &&
                      willUseWebViewForCellWithChapter(entries()[size_t(row)]);
    // A title drawn as HTML keeps its cell: it is never taken from the queue.
    Ref<UXTableViewCell> cell = html ? nullptr : table->dequeueReusableCellWithIdentifier(reuseIdentifier());
    if (!cell) {
        switch (tocContentType()) {
            case TypeBookmarks: cell = FLTOCPointAnnotationTableCell::make(reuseIdentifier()); break;
            case TypeNotes: cell = FLTOCRangeAnnotationTableCell::make(reuseIdentifier()); break;
            // The HTML cell carries an identifier of its own, so the queue for reuseIdentifier()
            // does not hand it to a plain title later.
            default: cell = FLTOCTableViewCell::make(html ? "tocCell + webView" : reuseIdentifier()); break;
        }
    }
    // New and reused cells take the same path, so configuring must set each property that can
    // differ from row to row.
    configureCell_atIndexPath(cell.get(), path);
    return cell;
}

void FLTOCContentViewController::configureCell_atIndexPath(UXTableViewCell* tableCell, OBIndexPath* path) {
    auto* cell = dynamic_cast<FLTOCTableViewCell*>(tableCell);
    const int64_t row = path ? path->row() : -1;
    // A cell of another class or a row without an entry is left as it is.
    if (!cell || row < 0 || size_t(row) >= entries().size()) return;
    const Entry& entry = entries()[size_t(row)];
    cell->setTheme(theme());
    cell->setWritingDirection(writingDirection());
    switch (tocContentType()) {
        case TypeBookmarks: {
            // The shared part first: page label, date and insets. Then the title that sets
            // bookmarks apart from notes.
            configureAnnotationCell(cell, entry, GFFloat(calculateFontSize()));
            auto* bookmark = dynamic_cast<FLTOCAnnotationTableCell*>(cell);
            if (!bookmark) break;
            // Cutting in the middle keeps both the start and the end of a long title in view on
            // its single line.
            flSetText_font_lineBreakMode(bookmark->noteLabel(), entry.title,
                                         UXFont::systemFontOfSize(FLTOCAnnotationTableCell::titleFontSize()).get(),
                                         GFLineBreakMode::TruncatingMiddle);
            bookmark->noteLabel()->setNumberOfLines(1);
            break;
        }
        case TypeNotes: {
            const GFFloat size = FLTOCRangeAnnotationTableCell::pageNumberAndHighlightedTextFontSize();
            configureAnnotationCell(cell, entry, size);
            auto* note = dynamic_cast<FLTOCRangeAnnotationTableCell*>(cell);
            if (!note) break;
            // The font is the theme's note font, the same one the row height was measured with.
            flSetText_font_lineBreakMode(note->noteLabel(), entry.note, DXAnnotationTheme::make()->noteTextFontInTable().get(),
                                         GFLineBreakMode::TruncatingTail);
            // The label is given the annotation itself, not just its text, and is laid out again
            // because the cell may have shown another one.
            note->highlightedTextLabel()->setAnnotation(entry.annotation.get());
            note->highlightedTextLabel()->setFont(fontFamilyFont(size));
            note->highlightedTextLabel()->setNeedsLayout();
            break;
        }
        default: configureTOCCell(cell, entry); break;
    }
    cell->setNeedsLayout();
}

void FLTOCContentViewController::configureTOCCell(FLTOCTableViewCell* cell, const Entry& entry) {
    // Clears what a reused cell may still carry.
    cell->setHighlightImage(nullptr);
    cell->setContentInsets({0, contentInsets().left, 0, contentInsets().right});
    UXLabel* text = cell->textLabel();
    // Needed before the fonts below are asked for; the chosen one is then held for the rest of the
    // method.
    establishChapterFonts();
    Ref<UXFont> font(entry.indentation != 0 ? chapterSubLevelFont() : chapterTopLevelFont());
    // A single space keeps the label one line high when the title is empty.
    text->setText(entry.title.empty() ? " " : entry.title);
    text->setFont(font);
    text->setLineBreakMode(UXLineBreakByWordWrapping);
    // Zero lets the title take as many lines as it needs, in step with the height worked out for
    // the row.
    text->setNumberOfLines(0);
    text->setTextColor(textColor());
    // A chapter outside a sample is drawn at half opacity.
    text->setAlpha(entry.excludedFromSample ? 0.5 : 1);
    // Level and width must agree with the 16 per level used in heightForEntryAtIndex() and in the
    // separator below.
    cell->setIndentationLevel(entry.indentation);
    cell->setIndentationWidth(16);
    cell->setHighlightTextColor(selectedTextColor().get());
    // The separator begins under the indented title: level 2 with a left inset of 16 starts at 48.
    GFEdgeInsets separator{0, separatorInsets().left + GFFloat(entry.indentation) * 16, 0, separatorInsets().right};
    // For right-to-left books the indented side is the right one, so 48 and 16 change places.
    if (writingDirection() == 1) std::swap(separator.left, separator.right);
    cell->setSeparatorInset(separator);
    if (willUseWebViewForCellWithChapter(entry)) {
        DXBookInfo* book = this->book();
        const GFFloat width = tableContentWidth();
        const GFFloat span = FLTOCTableViewCell::maxSpanForTextWithIndentation_font_width(entry.indentation, font.get(), width);
        // The contents page is the base for relative links in the title. A missing page is passed
        // on as no value, and a book address of another scheme gives a null base.
        Ref<OBURL> base = book ? bookImageURL(book->urlForHref(book->tocPageHref().isString()
                                                                   ? std::optional<std::string>(book->tocPageHref().string())
                                                                   : std::nullopt).get())
                               : nullptr;
        // entry.chapter is not null here, since the test above is true only for a chapter with
        // HTML in its name.
        cell->displayHTMLWithContents_fontFamily_fontSize_maxSpan_baseURL(entry.chapter->htmlName(), font->fontName(),
                                                                          calculateFontSize(), span, base.get());
    }
    UXLabel* page = cell->pageLabel();
    // Chapters outside the sample show no page, even if one is known.
    const std::string label = entry.excludedFromSample ? std::string() : pageText(entry);
    // Set both ways, because a reused cell may come with its label hidden or shown.
    page->setHidden(label.empty());
    page->setText(label);
    page->setFont(pageLabelFont());
    page->setTextColor(pageNumberTextColor());
}

void FLTOCContentViewController::configureAnnotationCell(FLTOCTableViewCell* cell, const Entry& entry, GFFloat pageFontSize) {
    auto* annotationCell = dynamic_cast<FLTOCAnnotationTableCell*>(cell);
    // Bookmark and note cells share this part; a cell of another class is left alone.
    if (!annotationCell) return;
    cell->setHighlightImage(nullptr);
    UXLabel* page = cell->pageLabel();
    const std::string label = pageText(entry);
    page->setHidden(label.empty());
    flSetText_font_lineBreakMode(page, label, UXFont::systemFontOfSize(pageFontSize).get(), GFLineBreakMode::TruncatingTail);
    page->setTextColor(pageNumberTextColor());
    // The same text the row height was measured with, through the one shared formatter.
    const std::string date = formattedDate(entry);
    flSetText_font_lineBreakMode(annotationCell->dateLabel(), date,
                                 UXFont::systemFontOfSize(FLTOCAnnotationTableCell::dateFontSize()).get(), GFLineBreakMode::TruncatingTail);
    annotationCell->dateLabel()->setTextColor(pageNumberTextColor());
    const GFEdgeInsets insets{0, contentInsets().left, 0, contentInsets().right};
    // The separator takes the content's insets, so it lines up with the text.
    cell->setContentInsets(insets);
    cell->setSeparatorInset(insets);
}

void FLTOCContentViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath*) {
    // Done just before the row shows, so a cell made under an earlier theme takes the present
    // background.
    if (cell) cell->setBackgroundColor(themeContentBackgroundColor());
}

int64_t FLTOCContentViewController::entryIndexAtPoint(GFPoint point) const {
    if (!isViewLoaded() || !_tableView) return -1;
    // The point is in this view's coordinates and is converted first, since the table looks up
    // rows in its own, which move with scrolling.
    Ref<OBIndexPath> path = _tableView->indexPathForRowAtPoint(viewIfLoaded()->convertPoint_toView(point, _tableView.get()));
    // A negative row becomes a huge unsigned number and fails the range test as well, so the
    // result is -1 or a valid index.
    return path && size_t(path->row()) < entries().size() ? path->row() : -1;
}

GFRect FLTOCContentViewController::rowFrameAtIndex(int64_t index) const {
    if (!isViewLoaded() || !_tableView || index < 0 || size_t(index) >= entries().size()) return GFRectZero;
    Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(index, 0);
    // The counterpart of entryIndexAtPoint(): from the table's coordinates back to this view's. An
    // index without a row gives an empty rectangle.
    return _tableView->convertRect_toView(_tableView->rectForRowAtIndexPath(path.get()), viewIfLoaded());
}

Ref<UXViewController> FLTOCContentViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                             GFPoint location) {
    // No conversion here: the table is the source view, so the location is in its coordinates
    // already, as is the source rectangle below.
    Ref<OBIndexPath> path = _tableView ? _tableView->indexPathForRowAtPoint(location) : nullptr;
    // Null means that no preview opens, for a press beside the rows or on one without an entry.
    if (!path || path->row() < 0 || size_t(path->row()) >= entries().size()) return nullptr;
    if (context) context->setSourceRect(_tableView->rectForRowAtIndexPath(path.get()));
    return previewViewControllerForEntry(entries()[size_t(path->row())]);
}

void FLTOCContentViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    commitPreviewViewController(controller);
}

void FLTOCContentViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    // While sharing, a tap marks the row and does not navigate. The whole selection is read back
    // from the table and the client gets the new count.
    if (_sharing) {
        readSelection();
        notifyBookSharingClientSelectionChanged();
        return;
    }
    const int64_t row = path ? path->row() : -1;
    // Held: going there may take the list off the screen and its cells with it.
    Ref<FLTOCContentViewController> keep(this);
    Ref<UXTableViewCell> cell(table->cellForRowAtIndexPath(path));
    // The cell is null when the row is not on screen. Its style is put aside and switched off, so
    // that the row is not drawn as selected while the reader moves, and is put back afterwards.
    const UXTableViewCellSelectionStyle style = cell ? cell->selectionStyle() : UXTableViewCellSelectionStyleNone;
    if (cell) cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    selectEntryAtIndex(row);
    if (cell) cell->setSelectionStyle(style);
}

void FLTOCContentViewController::tableView_didDeselectRowAtIndexPath(UXTableView*, OBIndexPath*) {
    // Outside sharing no flags are kept, so releasing a row, as viewWillAppear does, has nothing
    // to record.
    if (!_sharing) return;
    readSelection();
    notifyBookSharingClientSelectionChanged();
}

UXTableViewCellEditingStyle FLTOCContentViewController::tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath*) {
    // Chapters belong to the book and cannot be deleted; bookmarks and notes can.
    return tocContentType() == TypeContents ? UXTableViewCellEditingStyleNone : UXTableViewCellEditingStyleDelete;
}

void FLTOCContentViewController::tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style,
                                                                                OBIndexPath* path) {
    // While sharing, rows are deleted only through deleteSelected(), which also tells the client.
    if (style == UXTableViewCellEditingStyleDelete && path && !_sharing) deleteEntryAtIndex(path->row());
}

void FLTOCContentViewController::tableView_willBeginEditingRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    // Brings the row into view with as little scrolling as possible.
    if (path) table->scrollToRowAtIndexPath_atScrollPosition_animated(path, UXTableViewScrollPositionNone, true);
}

void FLTOCContentViewController::tableView_didEndEditingRowAtIndexPath(UXTableView* table, OBIndexPath*) {
    // Ending one row's editing closes editing for the table, except while sharing, where multiple
    // selection depends on it.
    if (!_sharing) table->setEditing_animated(false, true);
}

// --- Deleting -----------------------------------------------------------------------------------------------

bool FLTOCContentViewController::deleteAnnotations(const std::vector<Ref<DXAnnotation>>& doomed) {
    DXBookInfo* book = this->book();
    DXAnnotationProvider* provider = book ? book->annotationProvider() : nullptr;
    // The empty case must leave here, since the context is taken from the first annotation below.
    if (!provider || doomed.empty()) return false;
    // The annotations are only marked at this point; the save below decides whether that lasts.
    for (const Ref<DXAnnotation>& a : doomed) provider->deleteAnnotation(a.get());
    Ref<OBError> error;
    // One context serves them all, since the annotations come from one fetch.
    OBManagedObjectContext* context = doomed.front()->managedObjectContext();
    if (provider->saveManagedObjectContext(context, &error)) {
        // A success takes down the message of an earlier failure. The rows are not reloaded in
        // this branch.
        _deletionFailure.clear();
        if (_failureLabel) _failureLabel->removeFromSuperview();
        return true;
    }
    // Nothing was stored: the rows stay, and the list says why.
    for (const Ref<DXAnnotation>& a : doomed) a->setAnnotationDeleted(false);
    showDeletionFailure(error.get());
    // The list fetches afresh: the rows it let go of when they were marked come back.
    destroyFetchedResultsController();
    // Has to follow the removal of the marks above, since annotationEntries() passes over
    // annotations still marked as deleted.
    reloadEntries();
    return false;
}

void FLTOCContentViewController::showDeletionFailure(const OBError* error) {
    const std::string reason = error ? error->localizedDescription() : std::string();
    directoryLog().error("the directory could not delete from the book's annotations: %@", reason);
    // Kept as text even when there is no view to show it in. A reason is added after a space, as
    // in "This could not be deleted. The disk is full."
    _deletionFailure = localizedOr("TOC_DeleteFailed", "This could not be deleted.");
    if (!reason.empty()) _deletionFailure += " " + reason;
    if (!isViewLoaded()) return;
    // Made on the first failure and reused, while text, colors and frame below are set each time.
    if (!_failureLabel) {
        _failureLabel = UXLabel::make();
        _failureLabel->setTag(kFailureTag);
        _failureLabel->setNumberOfLines(2);
        _failureLabel->setFont(UXFont::systemFontOfSize(13));
        _failureLabel->setTextAlignment(UXTextAlignmentCenter);
    }
    _failureLabel->setText(_deletionFailure);
    _failureLabel->setTextColor(textColor());
    _failureLabel->setBackgroundColor(themeContentBackgroundColor());
    const GFRect bounds = view()->bounds();
    // A strip 44 high along the lower edge with 16 free on each side: a view of 320 by 480 gives a
    // label at 16, 436, sized 288 by 44. The maxima keep small views from giving negative sizes.
    _failureLabel->setFrame({{16, std::max<GFFloat>(0, bounds.size.height - 44)}, {std::max<GFFloat>(0, bounds.size.width - 32), 44}});
    // Added each time, because a successful deletion takes the label out of the view.
    view()->addSubview(_failureLabel.get());
}

bool FLTOCContentViewController::deleteEntryAtIndex(int64_t index) {
    // Chapter entries have no annotation and are refused, as is an index out of range.
    if (index < 0 || index >= int64_t(entries().size()) || !entries()[size_t(index)].annotation) return false;
    return deleteAnnotations({entries()[size_t(index)].annotation});
}

// --- Sharing ------------------------------------------------------------------------------------------

int32_t FLTOCContentViewController::assetSharingConnectionTypeForClient(OBObject*) {
    // Only the note list can offer notes; chapters and bookmarks share the book alone.
    if (tocContentType() != TypeNotes) return DXAssetSharingConnectionTypeBook;
    // Entries not read yet would look like a book without notes, so they are read before the test.
    if (!entriesRead()) reloadEntries();
    return entries().empty() ? DXAssetSharingConnectionTypeBook : DXAssetSharingConnectionTypeBookAndNotes;
}

void FLTOCContentViewController::beginAssetSharingConnectionWithClient(OBObject* client) {
    // Held weakly, so the connection does not keep its client alive; each notification checks that
    // it still exists.
    _sharingClient = Weak<OBObject>(client);
    _sharing = true;
    for (Entry& e : mutableEntries()) e.selected = false;
    if (!_tableView) return;
    // Editing is closed first, which also ends a single row's swipe, so that it opens afresh with
    // multiple selection already allowed.
    _tableView->setEditing_animated(false, false);
    _tableView->setAllowsMultipleSelectionDuringEditing(true);
    _tableView->setEditing_animated(true, true);
    // The note rows are measured again at their editing width.
    _tableView->beginUpdates();
    _tableView->endUpdates();
}

void FLTOCContentViewController::endAssetSharingConnectionWithClient(OBObject*) {
    // Cleared before the table leaves editing, so the table callbacks below no longer treat the
    // rows as a sharing selection.
    _sharing = false;
    _sharingClient = nullptr;
    for (Entry& e : mutableEntries()) e.selected = false;
    if (!_tableView) return;
    _tableView->setEditing_animated(false, true);
    _tableView->setAllowsMultipleSelectionDuringEditing(false);
    // An empty update has the heights asked for again, now at the full width.
    _tableView->beginUpdates();
    _tableView->endUpdates();
}

void FLTOCContentViewController::assetSharingConnectionClient_performRequest(OBObject*, int32_t request) {
    // Requests other than these are ignored.
    switch (request) {
        case DXAssetSharingRequestSelectAll: selectAll(nullptr); break;
        case DXAssetSharingRequestSelectNone: selectNone(nullptr); break;
        case DXAssetSharingRequestDeleteSelected: deleteSelected(nullptr); break;
        default: break;
    }
}

int64_t FLTOCContentViewController::bookSharingRequestNumberOfSelectedAnnotations(OBObject*) {
    // Counted from the flags, which readSelection() and setAllSelected() keep in step with the
    // table.
    return std::count_if(entries().begin(), entries().end(), [](const Entry& e) { return e.selected; });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_selectedAnnotationAtIndex(OBObject*, int64_t index) {
    // The index counts selected entries only and goes down only on those. With rows 1 and 4
    // selected, index 0 gives row 1, index 1 gives row 4 and index 2 gives null.
    for (const Entry& e : entries())
        if (e.selected && index-- == 0) return e.annotation;
    return nullptr;
}

int64_t FLTOCContentViewController::bookSharingRequestNumberOfAnnotations(OBObject*) {
    return std::count_if(entries().begin(), entries().end(), [](const Entry& e) { return bool(e.annotation); });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_annotationAtIndex(OBObject*, int64_t index) {
    // The same walk over the entries that have an annotation, matching the count above.
    for (const Entry& e : entries())
        if (e.annotation && index-- == 0) return e.annotation;
    return nullptr;
}

void FLTOCContentViewController::setAllSelected(bool selected) {
    // Entries without an annotation stay unselected even for "all", which keeps the rule that each
    // selected entry has one. The table follows the flags, and the client is told last.
    for (Entry& e : mutableEntries()) e.selected = selected && e.annotation;
    showSelection();
    notifyBookSharingClientSelectionChanged();
}

void FLTOCContentViewController::selectAll(OBObject*) { setAllSelected(true); }

void FLTOCContentViewController::selectNone(OBObject*) { setAllSelected(false); }

void FLTOCContentViewController::deleteSelected(OBObject*) {
    // The references are gathered before anything is deleted, since deleting can replace the
    // entries being walked.
    std::vector<Ref<DXAnnotation>> doomed;
    for (const Entry& e : entries())
        if (e.selected && e.annotation) doomed.push_back(e.annotation);
    deleteAnnotations(doomed);
    // Read again whether or not the deletion was stored, so that the count and the connection type
    // sent next match what is left. Without the last note the type falls back to the book alone.
    reloadEntries();
    notifyBookSharingClientSelectionChanged();
    notifyConnectionTypeChanged();
}

void FLTOCContentViewController::notifyBookSharingClientSelectionChanged() {
    // The lock holds the client during the call. A client that is gone, or of another class, gives
    // null and is not called.
    Ref<OBObject> client = _sharingClient.lock();
    if (auto* c = dynamic_cast<DXAssetSharingConnectionClient*>(client.get()))
        c->assetSharingConnectionServer_didChangeSelectedAnnotationsCount(this, bookSharingRequestNumberOfSelectedAnnotations(client.get()));
}

void FLTOCContentViewController::notifyConnectionTypeChanged() {
    Ref<OBObject> client = _sharingClient.lock();
    // The type is worked out anew at each call, so it reflects the entries as they now stand.
    if (auto* c = dynamic_cast<DXAssetSharingConnectionClient*>(client.get()))
        c->assetSharingConnectionServer_didChangeConnectionType(this, assetSharingConnectionTypeForClient(client.get()));
}

void FLTOCContentViewController::obRegister(OBRegistry& r) {
    using C = FLTOCContentViewController;
    // The dispatched names lead to the impl_ methods, the exposed ones to methods called as they
    // are. The sharing adoption takes the definition up to the previewing entries, where its
    // parenthesis closes; the selection and deletion commands are chained onto what it returns.
    DXAdoptAssetSharingConnectionServer(r.def<C, FLTOCViewController>("FLTOCContentViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("scrollView", &C::impl_scrollView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("reload", &C::impl_reload)
        .dispatched("updateView", &C::impl_updateView)
        .dispatched("calculateFontSize", &C::impl_calculateFontSize)
        .dispatched("fetchedResultsController", &C::impl_fetchedResultsController)
        .dispatched("paginationDidLoad", &C::impl_reload)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .property("preferredFontSize", &C::preferredFontSize, &C::setPreferredFontSize)
        .exposed("writingDirection", &C::writingDirection)
        .exposed("reuseIdentifier", &C::reuseIdentifier)
        .exposed("bookmarksFetchedResultsController", &C::bookmarksFetchedResultsController)
        .exposed("tableView", &C::tableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:commitEditingStyle:forRowAtIndexPath:", &C::tableView_commitEditingStyle_forRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("tableView:didDeselectRowAtIndexPath:", &C::tableView_didDeselectRowAtIndexPath)
        .exposed("tableView:editingStyleForRowAtIndexPath:", &C::tableView_editingStyleForRowAtIndexPath)
        .exposed("tableView:willBeginEditingRowAtIndexPath:", &C::tableView_willBeginEditingRowAtIndexPath)
        .exposed("tableView:didEndEditingRowAtIndexPath:", &C::tableView_didEndEditingRowAtIndexPath)
        .exposed("configureCell:atIndexPath:", &C::configureCell_atIndexPath)
        .exposed("tocPreviewingContext", &C::tocPreviewingContext)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController))
        .exposed("selectAll:", &C::selectAll)
        .exposed("selectNone:", &C::selectNone)
        .exposed("deleteSelected:", &C::deleteSelected)
        .exposed("notifyBookSharingClientSelectionChanged", &C::notifyBookSharingClientSelectionChanged);
}
