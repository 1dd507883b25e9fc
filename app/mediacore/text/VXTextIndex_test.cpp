/*
 * Tests the index for its central promise, that a unit holding the query is never left out, under
 * several case rules, with synchronous and background indexing, and after archiving. Random units
 * come from seeded generators, and pieces cut from them serve as queries. Further tests race
 * closeIndex against new requests and follow the named registry through replacement, bad
 * parameters and a memory warning.
 */
#include "app/mediacore/text/VXTextIndex.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/VXFragmentTestText.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using Ids = std::set<std::string>;

// Parallel lists: ids[i] is the identifier of texts[i].
struct Units {
    std::vector<std::string> ids, texts;
};

Units sampleUnits(std::mt19937& rng, size_t count) {
    Units u;
    for (size_t i = 0; i < count; ++i) {
        // Identifiers are "0", "1" and so on, so "3" can be asked for by name later.
        u.ids.push_back(std::to_string(i));
        u.texts.push_back(vxtest::sampleText(rng, 30 + rng() % 150));
    }
    return u;
}

// The substrings a caller searches for are pieces of the unit as it was
// indexed: line ends read as spaces.
void expectEveryUnitFound(const VXTextIndex& index, const Units& u, std::mt19937& rng, const char* when) {
    for (size_t i = 0; i < u.texts.size(); ++i) {
        // Line ends must be turned to spaces as addUnit does, since the index changes just the
        // case of a query. A piece cut from the raw text could hold a line end that the stored
        // unit no longer has.
        std::string normalized = obStringByReplacingOccurrencesOfString(u.texts[i], "\r\n", "  ");
        for (const char* br : {"\n", "\r", "\xE2\x80\xA8", "\x0B"}) normalized = obStringByReplacingOccurrencesOfString(normalized, br, " ");
        for (int k = 0; k < 40; ++k) {
            std::string q = vxtest::randomSubstring(rng, normalized, 16);
            ASSERT_TRUE(index.candidateIdentifiersForStringQuery(q).count(u.ids[i]))
                << when << ", rule " << index.caseRule() << ": \"" << q << "\" missed unit " << u.ids[i];
            std::string upper = obUppercaseString(q);
            // Under rule 1 both units and queries are lower-cased, so the upper-cased piece must
            // find the unit too. The other rules give no such promise for text of mixed case.
            if (index.caseRule() == 1) {
                ASSERT_TRUE(index.candidateIdentifiersForStringQuery(upper).count(u.ids[i])) << when << ": \"" << upper << "\"";
            }
        }
    }
}

// Archives and unarchives the index with secure coding. The checks here are EXPECT because ASSERT
// needs a function that returns void. A failure gives a null result, which the caller must test
// before use.
Ref<VXTextIndex> roundTrip(VXTextIndex* index) {
    Ref<OBError> error;
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(Ref<VXTextIndex>(index)), true, &error);
    EXPECT_TRUE(data) << (error ? error->description() : "");
    if (!data) return nullptr;
    auto back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<VXTextIndex>(*data, &error);
    EXPECT_TRUE(back) << (error ? error->description() : "");
    return back;
}

}  // namespace

TEST(VXTextIndex, CaseRulesDecideTheQueriesTried) {
    using Q = std::vector<std::string>;
    EXPECT_EQ(VXTextIndex::queryStringsForCaseRule(0, "Night LIGHT"), Q{"Night LIGHT"});
    EXPECT_EQ(VXTextIndex::queryStringsForCaseRule(1, "Night LIGHT"), Q{"night light"});
    // Any rule other than 0 and 1 takes the same branch, so 7 stands for them all. The query is
    // already lower-case and therefore appears twice.
    EXPECT_EQ(VXTextIndex::queryStringsForCaseRule(7, "night"), (Q{"night", "NIGHT", "Night", "night"}));
    // Upper-casing turns "ß" into "SS", so a variant may be longer than the query.
    EXPECT_EQ(VXTextIndex::queryStringsForCaseRule(2, "grüße dich"), (Q{"grüße dich", "GRÜSSE DICH", "Grüße Dich", "grüße dich"}));

    auto index = VXTextIndex::makeWithCaseRule(1);
    index->indexTextUnit_withIdentifier_indexSynchronously("the end of the line\nWhere a word begins", "7", true);
    index->indexTextUnit_withIdentifier_indexSynchronously("nothing of interest", "8", true);
    // Matches across the line end in unit "7", which was stored as a space, and in spite of the
    // case.
    EXPECT_EQ(index->candidateIdentifiersForStringQuery("LINE WHERE"), Ids{"7"});
    EXPECT_EQ(index->candidateIdentifiersForStringQuery("interest"), Ids{"8"});
    EXPECT_EQ(index->candidateIdentifiersForStringQuery("zebra"), Ids{});
    auto mixed = VXTextIndex::makeWithCaseRule(3);
    mixed->indexTextUnit_withIdentifier_indexSynchronously("A Night Out", "1", true);
    mixed->indexTextUnit_withIdentifier_indexSynchronously("night shift", "2", true);
    // Unit "1" matches through the capitalised variant, and unit "2" through the lower-case one,
    // which is tried twice.
    EXPECT_EQ(mixed->candidateIdentifiersForStringQuery("night"), (Ids{"1", "2"}));  // each once
}

TEST(VXTextIndex, NeverMissesAUnitSyncAsyncClosedAndUnarchived) {
    for (int32_t rule : {0, 1, 2}) {
        // A fixed seed for each rule makes every run use the same texts and queries.
        std::mt19937 rng(100 + rule);
        Units u = sampleUnits(rng, 24);
        auto index = VXTextIndex::makeWithCaseRule(rule);
        for (size_t i = 0; i < u.texts.size(); ++i)
            index->indexTextUnit_withIdentifier_indexSynchronously(u.texts[i], u.ids[i], i % 2 == 0);
        // Odd-numbered units were sent to the background, so the count and the archive below are
        // complete only after this wait.
        index->closeIndex();
        EXPECT_EQ(index->textUnitCount(), u.texts.size());
        expectEveryUnitFound(*index, u, rng, "indexed");

        Ref<VXTextIndex> back = roundTrip(index.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->caseRule(), rule);
        EXPECT_EQ(back->allIdentifiers(), index->allIdentifiers());
        EXPECT_TRUE(back->containsTextUnitWithIdentifier("3"));
        expectEveryUnitFound(*back, u, rng, "unarchived");

        Units more = sampleUnits(rng, 4);
        // The prefix keeps the new identifiers apart from "0" to "23", so the count comes to 24 +
        // 4 = 28.
        for (auto& id : more.ids) id = "more" + id;
        for (size_t i = 0; i < more.texts.size(); ++i) back->indexTextUnit_withIdentifier(more.texts[i], more.ids[i]);
        back->closeIndex();
        EXPECT_EQ(back->textUnitCount(), u.texts.size() + 4);
        expectEveryUnitFound(*back, more, rng, "indexed after unarchiving");
    }
}

TEST(VXTextIndex, CloseWaitsForEveryRequestEvenOnesMadeWhileClosing) {
    auto empty = VXTextIndex::makeWithCaseRule(1);
    empty->closeIndex();  // nothing pending: returns at once
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->candidateIdentifiersForStringQuery("x"), Ids{});
    EXPECT_FALSE(empty->containsTextUnitWithIdentifier("0"));

    auto index = VXTextIndex::makeWithCaseRule(1);
    std::atomic<int> made{0};
    std::atomic<bool> stop{false};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    Ref<OBDispatchQueue> closer = obDispatchQueueCreate("VXTextIndexTest.closer");
    // Closes over and over while the makers add units, so groups are detached in the midst of new
    // requests.
    obDispatchAsync(closer.get(), [&] {
        while (!stop) index->closeIndex();
    });
    std::vector<Ref<OBDispatchQueue>> makers;
    for (int t = 0; t < 3; ++t) {
        makers.push_back(obDispatchQueueCreate("VXTextIndexTest.maker"));
        // t is copied because the loop variable changes and then goes. The other locals are
        // captured by reference, so the queues must be finished before the test returns.
        obDispatchAsync(makers.back().get(), [&, t] {
            for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
                index->indexTextUnit_withIdentifier("unit " + std::to_string(t) + "-" + std::to_string(i),
                                                    std::to_string(t) + "-" + std::to_string(i));
                ++made;
            }
        });
    }
    // An empty synchronous block comes back after the block queued before it has ended, so this
    // waits for each maker.
    for (auto& q : makers) obDispatchSync(q.get(), [] {});
    // Set after the makers are done, so closing overlaps their whole run. The closer is then
    // waited for in the same way.
    stop = true;
    obDispatchSync(closer.get(), [] {});
    // Picks up requests that came after the closer's last round. Each identifier joins maker and
    // round, such as "2-15", and is used once, so a lost request would show as a count below made.
    index->closeIndex();
    EXPECT_EQ(index->textUnitCount(), uint64_t(made.load()));
    EXPECT_GT(made.load(), 0);
    OBTestPump::drain();
}

TEST(VXTextIndex, RegistrySharesIndexesByNameUntilAMemoryWarning) {
    auto a = VXTextIndex::makeWithCaseRule(1), b = VXTextIndex::makeWithCaseRule(1);
    VXTextIndex::addTextIndex_withName(a.get(), "book-1");
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-1"), a);
    VXTextIndex::addTextIndex_withName(b.get(), "book-1");
    // The second index under the same name has replaced the first.
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-1"), b);
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-2"), nullptr);
    // Removing an unknown or empty name does nothing.
    VXTextIndex::removeTextIndexWithName("book-2");
    VXTextIndex::removeTextIndexWithName("");

    OBLogCapture log;
    VXTextIndex::addTextIndex_withName(nullptr, "book-3");
    VXTextIndex::addTextIndex_withName(a.get(), "");
    // A null index is logged as "(null)", and the call returns without storing an entry.
    EXPECT_TRUE(log.contains("Warning : Missing parameters in +[VXTextIndex addTextIndex:withName:] ((null), book-3)"));
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-3"), nullptr);

    VXTextIndex::addTextIndex_withName(a.get(), "book-2");
    // At this point "book-1" holds b and "book-2" holds a, and the warning must drop both.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-1"), nullptr);
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-2"), nullptr);
    a->indexTextUnit_withIdentifier_indexSynchronously("still works", "1", true);  // held by its client
    EXPECT_EQ(a->candidateIdentifiersForStringQuery("works"), Ids{"1"});
    // The registry takes new entries after a warning, and removal by name works on them.
    VXTextIndex::addTextIndex_withName(b.get(), "book-1");
    VXTextIndex::removeTextIndexWithName("book-1");
    EXPECT_EQ(VXTextIndex::textIndexWithName("book-1"), nullptr);
}
