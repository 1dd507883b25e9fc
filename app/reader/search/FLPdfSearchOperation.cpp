/*
 * Searches one PDF page per _doSearch call and keeps its place in _currentPageIndex, which moves
 * on when a page has no further match. searchPage looks for the folded query in the page's folded
 * text and addMatch turns a hit into a result with its line and location. A step that stops at the
 * limit stays on its page and leaves the number of matches seen there as the start index, so a
 * later run that begins on that page can skip them. The document is opened on demand and let go
 * between steps, under _lock.
 */
#include "app/reader/search/FLPdfSearchOperation.h"

#include "app/reader/search/FLSearchResult.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "platform/core/OBRuntime.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(FLPdfSearchOperation);

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

const OBLog& searchLog() {
    static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Search");
    return *log;
}

}  // namespace

// The observer is added after the object is adopted, because it takes a weak reference to it.
Ref<FLPdfSearchOperation> FLPdfSearchOperation::make() {
    Ref<FLPdfSearchOperation> op = adopt(new FLPdfSearchOperation());
    op->observeMemoryWarnings();
    return op;
}

FLPdfSearchOperation::~FLPdfSearchOperation() {
    if (_memoryWarningObserver) OBNotificationCenter::defaultCenter()->removeObserver(_memoryWarningObserver.get());
}

// The block holds the operation weakly. A strong reference would keep it alive through its own
// observer, and the destructor that removes the observer would never run.
void FLPdfSearchOperation::observeMemoryWarnings() {
    Weak<FLPdfSearchOperation> weak(this);
    _memoryWarningObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLPdfSearchOperation> op = weak.lock()) op->didReceiveMemoryWarning(nullptr);
        });
}

bool FLPdfSearchOperation::hasSearchableCharacters(std::string_view query) {
    bool sawUnsearchable = false;
    for (size_t i = 0; i < query.size();) {
        if (query.substr(i).starts_with(kReplacementCharacter)) {
            sawUnsearchable = true;
            i += kReplacementCharacter.size();
        } else if (query[i] == '\0') {
            sawUnsearchable = true;
            ++i;
        } else if (query[i] == ' ') {
            ++i;
        } else {
            return true;
        }
    }
    // Reached when the query holds nothing but U+FFFD, NUL and spaces. Three spaces give true,
    // U+FFFD and a space give false, and an empty query gives true, so _doSearch tests for
    // emptiness itself.
    return !sawUnsearchable;
}

std::string FLPdfSearchOperation::searchableQuery(std::string_view query) {
    std::string out;
    for (size_t i = 0; i < query.size();) {
        if (query.substr(i).starts_with(kReplacementCharacter)) i += kReplacementCharacter.size();
        else if (query[i] == '\0') ++i;
        else out += query[i++];
    }
    return out;
}

// The caller gets its own reference, so a step keeps its document even if the member is cleared
// meanwhile. A failed open leaves the member null and the page count 0, and the next call tries
// again.
Ref<GFPDFViewDocument> FLPdfSearchOperation::pdfDocument() {
    std::lock_guard guard(_lock);
    if (!_document && bookURL()) {
        Ref<OBError> error;
        const std::string path = bookURL()->filePath().value_or("");
        Ref<GFPDFDocument> pdf = path.empty() ? nullptr : GFPDFDocument::makeWithPath(path, &error);
        if (pdf) _document = GFPDFViewDocument::makeWithDocument(pdf);
        else searchLog().error("The PDF of the book could not be opened for search: %@", error ? error->description() : path);
        _numberOfDocumentPages = _document ? _document->pageCount() : 0;
    }
    return _document;
}

void FLPdfSearchOperation::_clearDocumentIfNeeded() {
    std::lock_guard guard(_lock);
    if (!_dropDocument) return;
    _document = nullptr;
    _dropDocument = false;
}

// Sets the flag and nothing more, since a page may be under search on another thread; the document
// is dropped when that step reaches finishStep.
void FLPdfSearchOperation::didReceiveMemoryWarning(OBObject*) {
    std::lock_guard guard(_lock);
    _dropDocument = true;
}

bool FLPdfSearchOperation::finishStep(bool timedOut) {
    _clearDocumentIfNeeded();
    return timedOut;
}

bool FLPdfSearchOperation::_doSearch() {
    const double start = now();
    if (!hasSearchableCharacters(searchString())) {
        setIsDone(true);
        return false;
    }
    const std::string query = searchableQuery(searchString());
    Ref<GFPDFViewDocument> document = pdfDocument();
    // The usual end of a search: after the last of 3 pages the index is 3, and the next step stops
    // here.
    if (!document || query.empty() || _currentPageIndex >= _numberOfDocumentPages) {
        setIsDone(true);
        return finishStep(false);
    }
    Ref<GFPDFViewPage> page = document->pageAtIndex(_currentPageIndex);
    if (!page) {
        setIsDone(true);
        return finishStep(false);
    }
    // The search moves forward only, so the pages behind the current one are not needed again.
    document->purgePagesBeforeIndex(_currentPageIndex);
    const bool timedOut = searchPage(page.get(), query, start);
    setHavePartialResults(true);
    return finishStep(timedOut);
}

// The query and the page text are folded the same way, which makes the comparison ignore case.
// Offsets in the folded text are passed on as the page's own units, so the folding has to keep
// positions.
bool FLPdfSearchOperation::searchPage(GFPDFViewPage* page, const std::string& query, double start) {
    const std::u16string needle = GFPDFViewPage::foldedForSearch(obUTF16String(query));
    const std::u16string& haystack = page->foldedText();
    // A refused page is noted but does not end the step: the scan runs on whatever text there is
    // and the page is then passed as usual.
    if (const Ref<OBError>& refused = page->textError())
        _unreadablePages.push_back({page->index(), refused->localizedDescription()});
    uint64_t seen = 0;
    size_t from = 0;
    while (!isCancelled()) {
        if (isPastTime(start)) {
            cancel();
            return true;
        }
        // Tested before the next find, so a page whose last match fills the limit also stops here;
        // the next run skips all its matches and goes on.
        if (_foundResults >= resultLimit()) {
            setIsDone(true);
            setStartSearchFromIndex(seen);  // the matches of this page delivered so far
            return false;
        }
        // Folding could leave an empty needle, which would be found at the same place for ever; it
        // is treated as no match.
        const size_t at = needle.empty() ? std::u16string::npos : haystack.find(needle, from);
        if (at == std::u16string::npos) {
            ++_currentPageIndex;
            return false;
        }
        // Continuing behind the match keeps matches from overlapping: "aa" in "aaaa" is found at 0
        // and 2.
        from = at + needle.size();
        ++seen;
        ++_resultIndex;
        // _resultIndex counts matches over all pages of this run, while seen starts at 0 on each
        // call. With a start index of 100, matches 1 to 100 are passed over and 101 is the first
        // one added.
        if (startSearchFromIndex() == 0 || _resultIndex > startSearchFromIndex()) addMatch(page, OBRange{at, needle.size()}, query);
    }
    return false;
}

Ref<FLLocation> FLPdfSearchOperation::matchLocation(GFPDFViewPage* page, OBRange units) {
    // The PDF reader's location of the match itself (its class found by name: the reader links this
    // subsystem, not the other way round); a page location where the reader is absent.
    static const OBSel make = obSel("locationForSelection:offset:");
    if (OBClass* pdfLocation = obClassNamed("FLPdfLocation"); pdfLocation && obRespondsToSelector(pdfLocation, make)) {
        // Selected afresh from the units, because addMatch has already widened its own selection
        // to the whole line.
        Ref<GFPDFSelection> match = page->selectionForRange(units);
        Ref<FLLocation> location =
            obCast<FLLocation>(obSendBoxed(pdfLocation, make, {OBValue(match), OBValue(page->index())}).object());
        if (location) return location;
    }
    return FLPageLocation::makeWithOrdinal_andOffset(ordinal(), page->index());
}

void FLPdfSearchOperation::addMatch(GFPDFViewPage* page, OBRange units, const std::string& query) {
    Ref<GFPDFSelection> selection = page->selectionForRange(units);
    if (!selection) return;
    // Read before the selection is widened, which changes it in place. If the line does not
    // contain this text as it stands, the result is still delivered, with an empty range at 0.
    const std::string matched = selection->string();
    selection->extendSelectionToLineBoundaries();
    const std::string line = selection->string();
    const size_t first = line.find(matched);
    Ref<FLSearchResult> result = FLSearchResult::make();
    result->setSearchString(query);
    result->setOrdinal(ordinal());
    result->setText_matchStart_length(line, first == std::string::npos ? 0 : first, first == std::string::npos ? 0 : matched.size());
    result->setPageOffset(page->index());
    result->setLocation(matchLocation(page, units).get());
    addResult(std::move(result));
    // Counts delivered results alone; a match without a selection returned above and does not use
    // up the limit.
    ++_foundResults;
}

void FLPdfSearchOperation::obRegister(OBRegistry& r) {
    using C = FLPdfSearchOperation;
    // The factory goes through make(), so an operation created by name observes memory warnings
    // too.
    r.def<C, FLSearchOperation>("FLPdfSearchOperation")
        .factory([] { return Ref<OBObject>(FLPdfSearchOperation::make()); })
        .classMethod("hasSearchableCharacters:", &C::hasSearchableCharacters)
        .exposed("_doSearch", &C::_doSearch)
        .exposed("pdfDocument", &C::pdfDocument)
        .exposed("_clearDocumentIfNeeded", &C::_clearDocumentIfNeeded)
        .exposed("didReceiveMemoryWarning:", &C::didReceiveMemoryWarning)
        .exposed("remainingPages", &C::remainingPages)
        .exposed("numberOfDocumentPages", &C::numberOfDocumentPages)
        .property("currentPageIndex", &C::currentPageIndex, &C::setCurrentPageIndex)
        .exposed("foundResults", &C::foundResults);
}
