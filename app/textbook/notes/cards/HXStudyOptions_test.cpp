/*
 * Checks the options object without a screen: how a book's values are seeded, how observers are
 * told of changes, how highlight styles are shown and hidden, and how stored values of unexpected
 * kinds read. Each test starts from an emptied defaults suite, and where notifications matter it
 * hangs a log on the options with observe. The log records the order of the calls together with
 * the shuffle value at that moment, so a test can check sequence and timing.
 */
#include "HXStudyOptions.h"

#include "HXStudyOptionsObserver.h"

#include "app/textbook/model/HXBookUserDefaults.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the four callbacks into two lists that grow by one entry per call. A test may clear one
// list and leave the other, so after that their indexes no longer match.
class TOptionsLog : public OBObject, public HXStudyOptionsObserver {
public:
    std::vector<std::string> heard;
    // Used only for comparing addresses and never followed.
    HXStudyOptions* watched = nullptr;
    // What the options answered while each notification was told.
    std::vector<bool> shuffleSeen;
    void studyOptionsWillChangeShuffle(HXStudyOptions* o) override { note("will shuffle", o); }
    void studyOptionsDidChangeShuffle(HXStudyOptions* o) override { note("did shuffle", o); }
    void studyOptionsWillChangeFilterOptions(HXStudyOptions* o) override { note("will filter", o); }
    void studyOptionsDidChangeFilterOptions(HXStudyOptions* o) override { note("did filter", o); }
    // The sample is taken inside the callback, so a "will" call records the value before the
    // change and a "did" call the value after it. A call about another object gets its own text,
    // which makes a comparison of the list fail.
    void note(const char* what, HXStudyOptions* o) {
        heard.emplace_back(o == watched ? what : "someone else's");
        shuffleSeen.push_back(o->shuffle());
    }
};

class HXStudyOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TOptionsLog, OBObject>("TOptionsLog").adopts("HXStudyOptionsObserver");
            return true;
        }();
        (void)once;
        defaults = OBUserDefaults::makeWithSuiteName("HXStudyOptionsTest");
        // Leftovers from an earlier test would count as values a book already has and so block the
        // seeding these tests look at.
        for (const auto& key : defaults->persistentDomain().keys()) defaults->removeObjectForKey(key);
    }
    // The books share one suite, so a key set directly on defaults is application-wide, while a
    // book's own values sit together under its id.
    Ref<HXStudyOptions> optionsFor(const std::string& book) {
        return HXStudyOptions::makeWithUserDefaults(HXBookUserDefaults::makeWithBookID(book, defaults.get()).get());
    }
    // The watched object is set before the log is added, so the first call can already be told
    // apart. Keep the returned reference for as long as the log should listen.
    Ref<TOptionsLog> observe(HXStudyOptions* options) {
        Ref<TOptionsLog> log = adopt(new TOptionsLog());
        log->watched = options;
        options->addObserver(log.get());
        return log;
    }
    Ref<OBUserDefaults> defaults;
};

}  // namespace

// A first study: shuffling off, everything else on; an application-wide value seeds a new book only.
TEST_F(HXStudyOptionsTest, ABookStartsFromTheBuiltInAndApplicationWideValues) {
    // Made while the suite is empty, so book-1 takes the built-in values; the later check that it
    // stays unshuffled depends on this order.
    Ref<HXStudyOptions> plain = optionsFor("book-1");
    EXPECT_FALSE(plain->shuffle());
    EXPECT_TRUE(plain->showAnnotations());
    EXPECT_TRUE(plain->showVocabulary());
    for (int32_t style = 1; style <= 6; ++style) EXPECT_TRUE(plain->shouldShowAnnotationStyle(style)) << style;
    EXPECT_TRUE(plain->shouldShowAllAnnotationStyles());

    // Written after book-1 was seeded and before book-2 is, so only book-2 picks these up. The
    // pink key belongs to style 4.
    defaults->setBool(true, HXStudyOptions::kShuffleKey);
    defaults->setBool(false, "HXStudyOptionsShouldShowPinkHighlight");
    Ref<HXStudyOptions> seeded = optionsFor("book-2");
    EXPECT_TRUE(seeded->shuffle());
    EXPECT_FALSE(seeded->shouldShowAnnotationStyle(4));
    EXPECT_FALSE(optionsFor("book-1")->shuffle()) << "a book's own values are never overwritten";
    // book-2 took its own copy of true when it was seeded, so turning the application-wide value
    // back to false must not reach it.
    defaults->setBool(false, HXStudyOptions::kShuffleKey);
    EXPECT_TRUE(optionsFor("book-2")->shuffle()) << "later application-wide changes leave the book alone";

    OBAssertionCapture capture;
    EXPECT_FALSE(HXStudyOptions::makeWithUserDefaults(nullptr));
    EXPECT_TRUE(capture.contains("invalid nil value for 'userDefaults'"));
}

// Each change is told before and after, with the new value readable afterwards, even when nothing changes.
TEST_F(HXStudyOptionsTest, ObserversHearEveryChangeBeforeAndAfter) {
    Ref<HXStudyOptions> options = optionsFor("book-1");
    Ref<TOptionsLog> log = observe(options.get());
    options->setShuffle(true);
    // One change gives two samples, false before and true after, which shows that the value is
    // stored between the two calls.
    EXPECT_EQ(log->shuffleSeen, (std::vector<bool>{false, true}));
    log->heard.clear();
    // Setting true over true still gives a pair. With one pair for the vocabulary and a single
    // pair for showAll, however many options it turns on, the list comes to six entries.
    options->setShuffle(true);
    options->setShowVocabulary(false);
    options->showAll();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will shuffle", "did shuffle", "will filter", "did filter", "will filter", "did filter"}));
    EXPECT_TRUE(options->shuffle()) << "showing everything leaves shuffling alone";
    EXPECT_TRUE(options->showVocabulary());

    // An observer removed, or gone, hears nothing more; a missing one is reported.
    options->removeObserver(log.get());
    options->setShuffle(false);
    EXPECT_EQ(log->heard.size(), 6u);
    {
        // The only reference ends with this block, so the next change comes when the log is
        // already destroyed and must not be sent to it.
        Ref<TOptionsLog> brief = observe(options.get());
    }
    options->setShuffle(true);
    OBAssertionCapture capture;
    options->addObserver(nullptr);
    options->removeObserver(nullptr);
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("invalid nil value for 'observer'"));
}

// The usable style numbers run from 1 to 6. The values tried are the nearest on each side, 0 and
// 7, a negative one and one far outside.
TEST_F(HXStudyOptionsTest, StylesOutsideTheTableAnswerNoAndStoreNothing) {
    Ref<HXStudyOptions> options = optionsFor("book-1");
    Ref<TOptionsLog> log = observe(options.get());
    for (int32_t style : {0, 7, -1, 1000}) EXPECT_FALSE(options->shouldShowAnnotationStyle(style)) << style;
    // The book's whole stored value is compared, so a stray entry under any key would show up. The
    // notifications still come in pairs although nothing is stored.
    const OBValue before = defaults->objectForKey("book-1");
    options->showAnnotationStyle(7);
    options->hideAnnotationStyle(0);
    EXPECT_EQ(defaults->objectForKey("book-1"), before);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will filter", "did filter", "will filter", "did filter"}));

    struct Case {
        const char* step;
        std::vector<bool> shown;  // styles 1 to 6
        bool all;
    } cases[] = {
        {"hide green", {false, true, true, true, true, true}, false},
        {"show green", {true, true, true, true, true, true}, true},
        {"hide all", {false, false, false, false, false, false}, false},
        {"show all", {true, true, true, true, true, true}, true},
    };
    // The steps build on each other, each starting from the state the last one left, so their
    // order matters. Hiding green alone gives one false at index 0, which is style 1, and is
    // enough to make the answer for all styles false.
    for (const Case& c : cases) {
        const std::string step = c.step;
        if (step == "hide green") options->hideAnnotationStyle(1);
        else if (step == "show green") options->showAnnotationStyle(1);
        else if (step == "hide all") options->hideAllAnnotationStyles();
        else options->showAllAnnotationStyles();
        for (int32_t style = 1; style <= 6; ++style) EXPECT_EQ(options->shouldShowAnnotationStyle(style), c.shown[size_t(style - 1)]) << step << style;
        EXPECT_EQ(options->shouldShowAllAnnotationStyles(), c.all) << step;
    }
}

// Stored values are outside data: only numbers and strings read as YES.
TEST_F(HXStudyOptionsTest, StoredValuesOfOtherKindsReadAsNo) {
    Ref<HXBookUserDefaults> book = HXBookUserDefaults::makeWithBookID("book-1", defaults.get());
    // An array reads as no even though it holds a true, while the string "1" reads as yes. Both
    // are stored before the options are made, and seeding leaves values that a book already has.
    book->setObject_forKey(OBValue(OBArray{OBValue(true)}), std::string(HXStudyOptions::kShowVocabularyKey));
    book->setObject_forKey(OBValue("1"), std::string(HXStudyOptions::kShuffleKey));
    Ref<HXStudyOptions> options = HXStudyOptions::makeWithUserDefaults(book.get());
    EXPECT_FALSE(options->showVocabulary());
    EXPECT_TRUE(options->shuffle());
    // The names are indexed by style number, so index 1 is the green style that is hidden and
    // shown above.
    EXPECT_EQ(HXStudyOptions::styleNames()[1], "Green");
}
