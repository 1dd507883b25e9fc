/*
 * Drives the controller over small EPUB books written to disk and checks batches, resuming, the
 * start delay, index filtering and cancelling; where certain real books are installed, it also
 * compares totals with a separate count. The fixture opens a book, attaches a screen that counts
 * messages and pumps pending work by hand. A search starts only after a scheduled call, so a test
 * has to pump past that start before it looks at results. The last test checks how a result's
 * context is cut, without a controller.
 */
#include "app/reader/search/FLSearchController.h"

#include "app/reader/search/FLEpubSearchLoadPageOperation.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string xhtml(const std::string& body, const std::string& lang = "en") {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + lang +
           "\"><head><title>t</title></head><body>" + body + "</body></html>\n";
}

// Numbered sentences, each holding the word once, a few to a paragraph.
std::string numbered(const std::string& prefix, int count, const std::string& word) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 0) body += "<p>";
        body += "Player " + prefix + std::to_string(i) + " is a " + word + " of the band. ";
        // The last sentence closes its paragraph even when the group of five is not full: 7
        // sentences open paragraphs at 0 and 5 and close them at 4 and 6.
        if (i % 5 == 4 || i == count - 1) body += "</p>";
    }
    return body;
}

// A book of the chapters given in spine order ("ch0.xhtml"…); a chapter whose body starts with "!" is
// not in the linear reading order.
std::map<std::string, std::string> bookOf(const std::vector<std::string>& chapters) {
    std::string manifest, spine;
    std::map<std::string, std::string> files;
    for (size_t i = 0; i < chapters.size(); ++i) {
        const std::string id = "c" + std::to_string(i), href = "ch" + std::to_string(i) + ".xhtml";
        // The mark becomes linear="no" on the itemref and is cut from the body, so it does not end
        // up in the chapter's text.
        const bool nonLinear = chapters[i].starts_with("!");
        manifest += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"" + (nonLinear ? " linear=\"no\"" : "") + "/>";
        files["OEBPS/" + href] = xhtml(nonLinear ? chapters[i].substr(1) : chapters[i]);
    }
    files["OEBPS/content.opf"] =
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">search-controller-test</dc:identifier>"
        "<dc:title>Search</dc:title><dc:language>en</dc:language></metadata><manifest>" + manifest +
        "</manifest><spine>" + spine + "</spine></package>\n";
    return files;
}

// Writes down what the controller tells its screen.
class TScreen : public OBObject, public FLSearchControllerDelegate {
public:
    int changed = 0, began = 0, finished = 0, chapters = 0;
    void searchControllerResultsChanged(FLSearchController*) override { ++changed; }
    void searchControllerWillBeginSearching(FLSearchController*) override { ++began; }
    void searchControllerDidFinishSearching(FLSearchController*) override { ++finished; }
    void searchControllerFinishedSearchingChapter(FLSearchController*) override { ++chapters; }
    static Ref<TScreen> make() {
        // Each test builds its own screen, but the class is to be registered once per process; the
        // local static runs the lambda on the first call only.
        static bool once = [] {
            OBRegistry::shared().def<TScreen, OBObject>("TSearchControllerScreen").adopts("FLSearchControllerDelegate");
            return true;
        }();
        (void)once;
        return adopt(new TScreen());
    }
};

class FLSearchControllerTest : public UXToolkitTest {
protected:
    void open(const std::vector<std::string>& chapters) {
        FLBookProtocolCache::sharedInstance()->setInfoSource(_db.source);
        Ref<OBError> error;
        _book = _db.open(bookdbtest::writeBook(_db.root.path() + "/books/book", bookOf(chapters)), &error);
        ASSERT_TRUE(_book) << (error ? error->description() : "");
        _controller = FLSearchController::make();
        _controller->setDelegate(_screen.get());
        _controller->setSearchBook(_book.get());
        // The reader's paged layout, so matches fall on pages.
        Ref<ContentStyle> style = ContentStyle::make();
        style->setFontFamily("");
        style->setFontSize(16);
        Ref<FLFlowingBookPlistConfiguration> layout = FLFlowingBookPlistConfiguration::make();
        layout->setLayout(1);
        layout->setStyle(style.get());
        layout->setFontSize(1);
        // The style reaches the controller only inside the configuration, so contentStyle() is
        // still null and a later setContentStyle with any style counts as a change.
        _controller->setConfiguration(layout.get());
    }
    void TearDown() override {
        // The controller goes first: with its last reference its destructor cancels the
        // operations, and the drain lets pending work run out before the index is removed under
        // the book's key.
        _controller = nullptr;
        OBTestPump::drain();
        if (_book) VXTextIndex::removeTextIndexWithName(_book->databaseKey());
        FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
        UXToolkitTest::TearDown();
    }
    // Types the query and waits out the start delay and the search.
    void search(const std::string& query) {
        _controller->setSearchString(query);
        // isSearching() is false during the delay as well, so waiting on it alone would return
        // before the search had started.
        OBTestPump::runFor(FLSearchController::kStartDelay);
        waitWhileSearching();
    }
    void waitWhileSearching() {
        // Returns on a pause at a full batch as well as on completion; the tests look at the flags
        // to tell which it was.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !_controller->isSearching(); }, 60));
        OBTestPump::drain();
    }
    // The text index holding each chapter's text, as pagination leaves it.
    void indexChapters(const std::vector<std::string>& texts) {
        Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(_book->databaseKey());
        ASSERT_TRUE(index);
        // Indexing synchronously puts the text in place before the search asks for it. The
        // position in the list serves as the ordinal, so it has to match the chapter's place in
        // the spine.
        for (size_t i = 0; i < texts.size(); ++i) index->indexTextUnit_withOrdinal_indexSynchronously(texts[i], i, true);
    }
    std::vector<int64_t> ordinals() const {
        std::vector<int64_t> out;
        for (const auto& r : _controller->results()) out.push_back(r->ordinal());
        return out;
    }
    std::set<std::string> texts() const {
        // A set drops repeats, so its size equals the number of results only if no text came
        // twice; numbered() makes each sentence different.
        std::set<std::string> out;
        for (const auto& r : _controller->results()) out.insert(r->text());
        return out;
    }

    bookdbtest::BookDatabase _db;
    Ref<DXBookInfo> _book;
    Ref<FLSearchController> _controller;
    Ref<TScreen> _screen = TScreen::make();
};

TEST_F(FLSearchControllerTest, BatchesOfAHundredResumeWithoutLosingOrRepeatingAndTheIndexSkipsWhatCannotMatch) {
    // The first chapter's 65 matches and 35 from the third fill the batch of 100, while the index
    // rules out the second. loadMore then has to skip those 35 and bring the last 30, for 130 in
    // all.
    open({numbered("a", 65, "xylophonist"), "<p>Nothing of the kind here.</p>", numbered("c", 65, "xylophonist")});
    indexChapters({"xylophonist", "nothing of the kind here", "xylophonist"});
    search("  xylophonist\n");
    EXPECT_EQ(_controller->searchString(), "xylophonist");
    ASSERT_EQ(_controller->results().size(), 100u);
    EXPECT_TRUE(_controller->hasPartialResults());
    EXPECT_FALSE(_controller->searchWasCompleted());
    EXPECT_EQ(_controller->startSearchIndex(), 35u) << "the third chapter stopped after 35 of its matches";
    std::vector<int64_t> expected(65, 0);
    expected.insert(expected.end(), 35, 2);
    EXPECT_EQ(ordinals(), expected);
    // Going on (the search bar's cancel does) past a full batch waits for loadMore: no match beyond it.
    _controller->continueSearch();
    waitWhileSearching();
    EXPECT_EQ(_controller->results().size(), 100u);

    _controller->loadMore();
    waitWhileSearching();
    ASSERT_EQ(_controller->results().size(), 130u);
    EXPECT_TRUE(_controller->searchWasCompleted());
    EXPECT_FALSE(_controller->hasPartialResults());
    expected.insert(expected.end(), 30, 2);
    EXPECT_EQ(ordinals(), expected);
    EXPECT_EQ(texts().size(), 130u) << "each match once";
    EXPECT_EQ(_controller->chaptersRemaining(), 1u) << "the second chapter was never loaded";
    int64_t lastOrdinal = -1, lastPage = 0;
    for (const auto& r : _controller->results()) {
        if (r->ordinal() != lastOrdinal) lastPage = 0;
        EXPECT_GE(r->pageOffset(), lastPage) << "page order inside a chapter";
        lastOrdinal = r->ordinal();
        lastPage = r->pageOffset();
        EXPECT_TRUE(dynamic_cast<FLEpubLocation*>(r->location()));
        const OBRange at = r->searchStringRange();
        // The range counts UTF-16 units and the text is UTF-8; cutting one by the other works here
        // because these sentences are ASCII.
        EXPECT_EQ(r->text().substr(at.location, at.length), "xylophonist") << r->text();
        EXPECT_TRUE(r->text().starts_with("Player ")) << "the sentence: " << r->text();
    }
    EXPECT_GT(_controller->results().back()->pageOffset(), 0) << "65 sentences fill more than one page";
}

TEST_F(FLSearchControllerTest, AQueryStartsASecondAfterItsLastEditAndOnlyWhenTheIndexTakesIt) {
    open({"<p>The band's xylophonist plays. 音楽が好きです。</p>", "<p>Drums.</p>"});
    // Two letters are no query; the same query with other blanks around it is no change.
    _controller->setSearchString(" ab ");
    // Two seconds is past the start delay, so a scheduled start would have shown up in began.
    OBTestPump::runFor(2);
    EXPECT_EQ(_screen->began, 0);
    _controller->setSearchString("xylophonist");
    OBTestPump::runFor(0.5);
    // Trimmed, this is the query already set, so the first timer keeps running and 0.5 + 0.6 = 1.1
    // seconds is past its end. Had the wait begun again, the start would be due at 1.5 and began
    // would still be 0.
    _controller->setSearchString(" xylophonist ");
    OBTestPump::runFor(0.6);
    EXPECT_EQ(_screen->began, 1) << "one start, a second after the last change";
    waitWhileSearching();
    EXPECT_EQ(_controller->results().size(), 1u);
    EXPECT_TRUE(_controller->searchWasCompleted());
    // A two-character Japanese word is a word.
    search("音楽");
    ASSERT_EQ(_controller->results().size(), 1u);
    EXPECT_EQ(_controller->results()[0]->ordinal(), 0);
    // The word takes 6 bytes in UTF-8 but has a length of 2 in this range.
    const OBRange at = _controller->results()[0]->searchStringRange();
    EXPECT_EQ(at.length, 2u) << "UTF-16 units";
}

TEST_F(FLSearchControllerTest, ABookTheIndexRulesOutWhollyCompletesAtOnceWithoutLoadingAnything) {
    open({"<p>One.</p>", "<p>Two.</p>"});
    // Both chapters are indexed so that the index can rule out the whole book; _startSearchNow
    // then ends the search before it tells the delegate of a beginning.
    indexChapters({"one", "two"});
    search("marimba");
    EXPECT_TRUE(_controller->searchWasCompleted());
    EXPECT_TRUE(_controller->results().empty());
    EXPECT_EQ(_screen->began, 0) << "no search ran";
}

TEST_F(FLSearchControllerTest, NonLinearDocumentsAreNeverSearchedAndAMissingDocumentGoesIntoTheIndex) {
    open({"<p>A xylophonist here.</p>", "!<p>A xylophonist in the notes.</p>", "<p>Another xylophonist.</p>"});
    // Chapter 1 holds the word but lies outside the linear order, so it is passed over. The test
    // indexes nothing beforehand, so the entries checked below come from the search itself.
    search("xylophonist");
    EXPECT_EQ(ordinals(), (std::vector<int64_t>{0, 2}));
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(_book->databaseKey());
    EXPECT_TRUE(index->containsTextUnitWithOrdinal(0));
    EXPECT_TRUE(index->containsTextUnitWithOrdinal(2));
    EXPECT_FALSE(index->isDirty()) << "saved at the end";
}

TEST_F(FLSearchControllerTest, CancelAMemoryWarningAndAStyleChangeStopOrRestartTheSearch) {
    open({numbered("a", 30, "xylophonist"), numbered("b", 30, "xylophonist")});
    search("xylophonist");
    ASSERT_EQ(_controller->results().size(), 60u);
    // A memory warning forgets the search.
    _controller->didReceiveMemoryWarning();
    EXPECT_TRUE(_controller->results().empty());
    EXPECT_FALSE(_controller->searchWasCompleted());
    // A new style searches again from the first document; a new layout does not.
    _controller->setContentStyle(ContentStyle::make().get());
    // Runs the start that setContentStyle scheduled without delay; otherwise the wait below could
    // find isSearching() still false and return at once.
    OBTestPump::drain();
    waitWhileSearching();
    EXPECT_EQ(_controller->results().size(), 60u);
    EXPECT_EQ(_controller->results().front()->ordinal(), 0);
    const int began = _screen->began;
    _controller->setConfiguration(nullptr);
    OBTestPump::runFor(2);
    EXPECT_EQ(_screen->began, began);
    // Cancelling while a document loads: the search stops, the pending operation reports a cancel.
    _controller->beginSearch();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return _controller->isSearching(); }, 30));
    _controller->cancelSearch();
    EXPECT_FALSE(_controller->isSearching());
    // cancelSearch does not set this flag itself; searchWasCancelled does. Nothing has been pumped
    // since, so the report has to arrive while the queue is being cancelled.
    EXPECT_TRUE(_controller->wasAborted());
    OBTestPump::drain();
    EXPECT_TRUE(_controller->results().empty()) << "a cancelled operation adds nothing";
}

// The controller's matches of real books, per document, against a plain count of each spine document's
// body text (ElementTree, case folded).
TEST_F(FLSearchControllerTest, RealBooksMatchAPlainCountOfEachDocumentsText) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> books = {
        {"/usr/share/doc/live-manual/epub/live-manual.en.epub", {"persistence", "kernel", "package"}},
        {"/usr/share/doc/live-manual/epub/live-manual.ja.epub", {"\xE3\x82\xA4\xE3\x83\xA1\xE3\x83\xBC\xE3\x82\xB8", "debian", "\xE8\xB5\xB7\xE5\x8B\x95"}},
    };
    for (const auto& [path, words] : books) {
        if (!std::filesystem::exists(path)) {
            std::printf("skipped %s: not installed\n", path.c_str());
            continue;
        }
        FLBookProtocolCache::sharedInstance()->setInfoSource(_db.source);
        Ref<OBError> error;
        _book = _db.open(path, &error);
        ASSERT_TRUE(_book) << (error ? error->description() : "");
        _controller = FLSearchController::make();
        _controller->setSearchBook(_book.get());
        for (const std::string& word : words) {
            _controller->setSearchString(word);
            // Withdraws the start that setSearchString put off by a second and schedules one
            // without delay.
            _controller->beginSearch();
            // Not searching is also the state before the start. Both outcome flags are cleared
            // when a search is cancelled or begun, so finding one set shows that this search has
            // stopped.
            auto idle = [&] { return !_controller->isSearching() && (_controller->hasPartialResults() || _controller->searchWasCompleted()); };
            ASSERT_TRUE(OBTestPump::runUntil(idle, 300));
            while (_controller->hasPartialResults()) {
                // Each call raises the limit by 100: a word with 250 matches takes two calls after
                // the first batch.
                _controller->loadMore();
                ASSERT_TRUE(OBTestPump::runUntil(idle, 300));
            }
            std::map<std::string, uint64_t> ours;
            for (const auto& r : _controller->results()) {
                Ref<FLDocument> document = _book->documentWithOrdinal(r->ordinal());
                // Only documents with a match get an entry. The maps are compared with their keys,
                // so an entry of 0 on the other side would fail the test.
                ++ours[document ? document->href() : "?"];
            }
            const std::string command = "/usr/bin/python3 '" VYN_SOURCE_DIR "/app/reader/search/testing/spine_word_counts.py' '" + path + "' '" + word + "'";
            std::string out;
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char buffer[4096];
                for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
                pclose(pipe);
            }
            const OBValue counts = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(out), 0, nullptr);
            // Empty or broken output from the script fails here and is printed, instead of passing
            // for a book without matches.
            ASSERT_TRUE(counts.isDictionary()) << out;
            std::map<std::string, uint64_t> theirs;
            for (const auto& [href, count] : counts.dictionary()) theirs[href] = count.unsignedLongLongValue();
            EXPECT_EQ(ours, theirs) << path << " " << word;
        }
        // TearDown removes the index of the last book opened only, so each book is cleaned up
        // here, with the controller released first.
        _controller = nullptr;
        OBTestPump::drain();
        VXTextIndex::removeTextIndexWithName(_book->databaseKey());
    }
}

TEST(FLSearchResult, ContextFoldsBlanksAndIsCutAroundTheMatchAtWholeCharacters) {
    struct Case {
        std::string text;
        // Byte offsets into the raw UTF-8 text, whereas expectedRange counts UTF-16 units of the
        // folded text. In the first case the match starts at byte 8 and, once the blanks are
        // folded, at 4.
        size_t start, length;
        std::string expectedText;
        OBRange expectedRange;
    };
    const std::vector<Case> cases = {
        {"  The\n  xylophonist   plays. ", 8, 11, "The xylophonist plays.", {4, 11}},
        {"xylophonist", 0, 11, "xylophonist", {0, 11}},
        {"音楽 が好き", 0, 6, "音楽 が好き", {0, 2}},
    };
    for (const Case& c : cases) {
        Ref<FLSearchResult> r = FLSearchResult::make();
        r->setText_matchStart_length(c.text, c.start, c.length);
        EXPECT_EQ(r->text(), c.expectedText);
        EXPECT_EQ(r->searchStringRange(), c.expectedRange) << c.expectedText;
    }
    // A long sentence keeps the match with the text around it, within the limit, whole characters only.
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "語";
    // A byte offset, as the call below expects: 400 characters of 3 bytes each put the match at
    // 1200.
    const size_t at = longText.size();
    longText += "xylophonist";
    for (int i = 0; i < 400; ++i) longText += "é";
    Ref<FLSearchResult> r = FLSearchResult::make();
    r->setText_matchStart_length(longText, at, 11);
    const OBRange range = r->searchStringRange();
    EXPECT_LE(obUTF16Length(r->text()), FLSearchResult::kContextLimit);
    const std::u16string units = obUTF16String(r->text());
    EXPECT_EQ(units.substr(range.location, range.length), u"xylophonist");
    EXPECT_GT(range.location, 0u);
}

}  // namespace
