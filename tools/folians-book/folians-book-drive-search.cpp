/*
 * Carries out the drive steps that search the book, turn to a match, choose a font and look up a
 * word, and reports their outcome as JSON. Words are checked before a step runs, and the step then
 * works through the reader's own search screen and style manager, waiting with a time limit for
 * whatever finishes later. The search state is read back from the reader's search controller,
 * while the states of a font are kept in one record that lasts until the next font step. Look-up
 * is built from the hold and menu steps of the marks drive.
 */
#include "tools/folians-book/folians-book-drive-search.h"

#include "tools/folians-book/folians-book-drive-marks.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/folians-book/folians-book-search.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/FLFont.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLSearchViewController.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/system/lookup/PSAsset.h"
#include "platform/web/dom/DOMRange.h"

#include <filesystem>

namespace {

// How long one batch of the reader's search, or a font's download, may take.
constexpr double kSearchBound = 600, kDownloadBound = 120;

// The last font step: the font and every state it went through.
struct FontStep {
    std::string family;
    // Starts with the state found first; a state is added only when it differs from the one before
    // it.
    std::vector<int64_t> states;
    float progress = 0;
};
// One record for the whole process, made on first use and never destroyed, so a reference to it
// stays valid in callbacks and the lines of later steps can still report it.
FontStep& lastFontStep() {
    static auto* step = new FontStep;
    return *step;
}

// Null when the reader has no search view controller or one of another type, so callers test the
// result.
FLSearchViewController* searchScreen(FLFlowingBookViewController* reader) {
    return dynamic_cast<FLSearchViewController*>(reader->searchViewController());
}

// Not searching is also true before a search has begun, so the wait asks for a sign of a finished
// batch as well: either more results are to come or the whole search is completed.
bool waitForBatch(FLSearchController* search) {
    return foliansBookRunUntil(
        [search] { return !search->isSearching() && (search->hasPartialResults() || search->searchWasCompleted()); }, kSearchBound);
}

bool runSearch(FLFlowingBookViewController* reader, const std::string& query, std::string* problem) {
    reader->searchForString(query);
    FLSearchViewController* screen = searchScreen(reader);
    // The screen is fetched after searchForString, which is the call that brings it up, and the
    // words are then given to the screen itself.
    if (!screen) {
        *problem = "the reader has no search screen";
        return false;
    }
    // The screen starts its search once it is shown with the words.
    screen->setSearchString(query);
    if (!waitForBatch(screen->searchController())) {
        *problem = "the search did not finish in time";
        return false;
    }
    return true;
}

// Turns to match n, counted from 0. It needs an earlier search, because the matches are taken from
// the controller that search left behind.
bool showResult(FLFlowingBookViewController* reader, int64_t n, std::string* problem) {
    FLSearchViewController* screen = searchScreen(reader);
    FLSearchController* search = screen ? screen->searchController() : nullptr;
    if (!search || search->searchString().empty()) {
        *problem = "result needs a search first (the step search)";
        return false;
    }
    // As the screen's last row does: more batches until the match is there.
    while (int64_t(search->results().size()) <= n && search->hasPartialResults()) {
        // With 100 matches loaded and n = 100, one more batch is fetched because index 100 needs
        // 101 matches. The loop also ends when no partial results are left, so a number past the
        // end cannot keep it running.
        search->loadMore();
        if (!waitForBatch(search)) {
            *problem = "the search did not finish in time";
            return false;
        }
    }
    // Reached with all the matches loaded: for 130 matches, 129 is the last number taken and 130
    // is refused.
    if (n >= int64_t(search->results().size())) {
        *problem = "the search found " + std::to_string(search->results().size()) + " matches, from 0";
        return false;
    }
    // The reader's search screen may be closed by now; the reader shows it again, as a tap on a row does.
    screen->revealSearchResult_animated(search->results()[size_t(n)].get(), false);
    return true;
}

// Finds the font, downloads it if it has to be, and only then changes the reader's style. A font
// that does not become available leaves the style as it was, and the record still shows the states
// it went through.
bool chooseFont(FLFlowingBookViewController* reader, const std::string& family, const std::function<void()>& relayout,
                std::string* problem) {
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    Ref<FLFont> font = styles->fontWithDescription_completion(OBValue(OBDictionary{{"fontFamily", OBValue(family)}}), {});
    FontStep& step = lastFontStep();
    // The record is reset in place, so the states of an earlier font step never mix with this
    // one's.
    step = FontStep{family, {}, 0};
    // An unknown or failed state says nothing about whether the font can be had now, so it is
    // checked again before the first state is recorded.
    if (font->state() == FLFont::StateUnknown || font->state() == FLFont::StateFailed) font->checkStateSynchronously(true);
    step.states.push_back(font->state());
    // Watching starts before the download, so that the states in between are seen. The callback
    // may hold step by reference because the record outlives it, and it keeps its own reference to
    // the font.
    Ref<OBKeyValueObservation> watch = obObserve(font.get(), "state", 0, [&step, font](OBObject*, const OBDictionary&) {
        if (step.states.empty() || step.states.back() != font->state()) step.states.push_back(font->state());
    });
    if (font->state() == FLFont::StateWillDownload) {
        font->download();
        // The wait ends on any state other than downloading, so a failure ends it as well as a
        // success; the check of the state below tells them apart.
        foliansBookRunUntil([&] { return font->state() != FLFont::StateDownloading; }, kDownloadBound);
    }
    // The record is closed here: changes of state after this point are not added.
    watch->invalidate();
    step.progress = font->downloadProgress();
    if (font->state() != FLFont::StateAvailable) {
        *problem = "the font " + family + " is not available (state " + std::to_string(font->state()) + ")";
        return false;
    }
    // As the font chooser does: the reader's font for every book.
    if (DXBookInfo* book = reader->book()) book->setUseGlobalContentStyle(OBValue(true));
    // With the family already chosen there is nothing to set, so the change is announced directly
    // to have the style applied.
    if (styles->font() == family) styles->notifyStyleChanged();
    else styles->setFont(family);
    // A catalogue family outside the presets of the book's language: the current style in that family.
    if (styles->font() != family && styles->style()) {
        // A copy is altered and then set as a whole, so the current style object is not edited
        // behind the manager's back.
        Ref<ContentStyle> style = styles->style()->copy();
        style->setFontFamily(family);
        styles->setStyle(style.get());
    }
    // The pages must be laid out again before the step ends, or the state printed for it would
    // describe the old pages.
    relayout();
    return true;
}

// The text marked as the search's match on the pages shown.
OBValue markedMatch(FLFlowingBookViewController* reader) {
    // With two chapters on the screen both are asked, and the first one with a match wins. When
    // first and last are the same chapter, the second round merely repeats the first.
    for (FLContentViewController* content : {reader->firstContent(), reader->lastContent()}) {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
        FLLocation* location = chapter ? chapter->searchLocation() : nullptr;
        // A location can be turned into a range only in a document that has loaded, so other
        // chapters are passed over.
        if (!location || !chapter->isContentLoaded()) continue;
        Ref<DOMRange> range = chapter->rangeOfLocation(location);
        if (range) return OBValue(OBDictionary{{"ordinal", OBValue(chapter->ordinal())}, {"text", OBValue(range->toString())}});
    }
    return OBValue();
}

// Null until a search has been made, so a reader of the line can tell no search from a search
// without matches.
OBValue searchField(FLFlowingBookViewController* reader) {
    FLSearchViewController* screen = searchScreen(reader);
    FLSearchController* search = screen ? screen->searchController() : nullptr;
    if (!search || search->searchString().empty()) return OBValue();
    // The documents the book's index rules out for these words: the search never loads them.
    OBArray skipped;
    // The index is asked again for the words now in the search, which needs both the pagination
    // and a book; without them "skipped" stays empty.
    if (auto* pagination = dynamic_cast<FLPaginationController*>(reader->paginationController()); pagination && reader->book())
        for (int64_t ordinal : foliansBookViewOfIndex(reader->book()->databaseKey(), search->searchString(), pagination->paginationInfo()).skipped)
            skipped.push_back(OBValue(ordinal));
    OBArray results;
    // A match is written as the pair of its document's ordinal and the page offset within that
    // document, in the order of the controller.
    for (const Ref<FLSearchResult>& r : search->results())
        results.push_back(OBValue(OBArray{OBValue(r->ordinal()), OBValue(r->pageOffset())}));
    return OBValue(OBDictionary{{"query", OBValue(search->searchString())},
                                {"matches", OBValue(int64_t(search->results().size()))},
                                {"partial", OBValue(search->hasPartialResults())},
                                {"completed", OBValue(search->searchWasCompleted())},
                                {"results", OBValue(std::move(results))},
                                {"skipped", OBValue(std::move(skipped))},
                                {"marked", markedMatch(reader)}});
}

OBValue fontField() {
    const FontStep& step = lastFontStep();
    OBArray states;
    for (int64_t s : step.states) states.push_back(OBValue(s));
    // "family" is the font in use now, and "asked" is the one named by the last font step; they
    // differ when that step failed. "asked" is null before any font step.
    return OBValue(OBDictionary{{"family", OBValue(FLStyleManager::sharedInstance()->font())},
                                {"asked", step.family.empty() ? OBValue() : OBValue(step.family)},
                                {"states", OBValue(std::move(states))},
                                {"progress", OBValue(double(step.progress))}});
}

}  // namespace

// Each of these steps takes exactly one word, so the functions below read words[0] without a check
// of their own.
int foliansBookSearchStepArguments(const std::string& name) {
    return name == "search" || name == "result" || name == "font" || name == "lookup" ? 1 : -1;
}

void foliansBookCheckSearchStep(const std::string& name, const std::vector<std::string>& words) {
    // A look-up holds one point, so the same word serves as the start and the end of the hold, and
    // the marks drive judges whether it is a point.
    if (name == "lookup") return foliansBookCheckMarksStep("hold", {words[0], words[0]});
    if (name == "result") {
        try {
            size_t used = 0;
            // "12a" is refused because only two of its three characters are read, and "-1" because
            // it is below 0. A number too large for stoll throws and is refused the same way.
            if (std::stoll(words[0], &used) >= 0 && used == words[0].size()) return;
        } catch (const std::exception&) {
        }
        ToolArguments::fail("result takes a number from 0");
    }
    // Words of nothing but white space, or none at all, would leave nothing to search for and no
    // font to name.
    if (words[0].find_first_not_of(" \t\r\n") == std::string::npos) ToolArguments::fail(name + " takes words");
}

bool foliansBookRunSearchStep(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name,
                              const std::vector<std::string>& words, const std::function<void()>& relayout,
                              std::string* problem) {
    if (name == "search") return runSearch(reader, words[0], problem);
    // stoll is unguarded here, so the word must have passed foliansBookCheckSearchStep first.
    if (name == "result") return showResult(reader, std::stoll(words[0]), problem);
    if (name == "font") return chooseFont(reader, words[0], relayout, problem);
    // The word pressed is looked up, as the edit menu's Look Up does.
    return foliansBookRunMarksStep(reader, window, "hold", {words[0], words[0]}, problem) &&
           foliansBookRunMarksStep(reader, window, "menu", {"lookup"}, problem);
}

// Both fields are set after every step that calls this, with or without a search or font step
// before it.
void foliansBookAddSearchState(FLFlowingBookViewController* reader, OBDictionary& state) {
    state.set("search", searchField(reader));
    state.set("font", fontField());
}

// The contents of the folder, with its subfolders, go directly into the catalogue folder, and
// files already there are overwritten. The tool's font steps find these fonts only if this has run
// before them.
bool foliansBookInstallFontCatalog(const std::string& folder, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = PSAsset::catalogPath(PSAssetTypeFont);
    fs::create_directories(target, ec);
    // Copies, never links: the catalogue's checks see the files themselves.
    fs::copy(folder, target, fs::copy_options::recursive | fs::copy_options::skip_symlinks | fs::copy_options::overwrite_existing, ec);
    // On failure problem receives the system's message; on success it is left untouched.
    if (ec) *problem = "the font catalogue " + folder + " could not be copied: " + ec.message();
    return !ec;
}
