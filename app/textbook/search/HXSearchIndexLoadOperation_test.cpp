/*
 * Runs real load operations over small packages written by each test, then inspects the index they
 * leave in the document root. The load helper queues an operation, waits for it and returns
 * whether the delegate heard of a failure along with the assertion messages raised; describe
 * flattens the terms under a prefix into strings that can be compared. The index belongs to the
 * test's package, so it outlives the operation that filled it. A failed load may still leave terms
 * and CFIs behind, so failure and contents are checked separately.
 */
#include "app/textbook/search/HXSearchIndexLoadOperation.h"

#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <gtest/gtest.h>

namespace {

// Counts failure calls and ignores which operation made them.
class TIndexDelegate : public OBObject, public HXSearchIndexLoadOperationDelegate {
public:
    void searchIndexLoadOperationFailed(HXSearchIndexLoadOperation*) override { ++failures; }
    // Atomic because the call arrives on the queue's thread while the test reads the count on its
    // own.
    std::atomic<int> failures{0};
};

// Mixes entries that must survive with ones that must not. Under photon the first and last
// occurrences are complete, while the second has rank 0, the third no ri and the fourth no oi. A
// form without sr, a term without s and a light term given twice follow. The rank " +12xyz" shows
// how numbers are read: the leading space and plus are accepted and reading stops at the first
// letter, giving 12.
const char* const kTerms =
    "<ts>"
    "<t s=\"photon\">"
    "<i sr=\"photon\"><o rk=\"10\" ri=\"p1\" oi=\"1\" pn=\"3\" dpn=\"iv\"/><o rk=\"0\" ri=\"p1\" oi=\"1\"/>"
    "<o rk=\"10\" oi=\"1\" pn=\"3\"/><o rk=\"10\" ri=\"p2\" pn=\"3\"/><o rk=\"70000\" ri=\"p2\" oi=\"2\"/></i>"
    "<i><o rk=\"10\" ri=\"p9\" oi=\"1\"/></i>"
    "<i sr=\"photons\"><o rk=\" +12xyz\" ri=\"p2\" oi=\"1\" pn=\"5\" dpn=\"iv\"/></i>"
    "</t>"
    "<t><i sr=\"orphan\"><o rk=\"10\" ri=\"p8\" oi=\"1\"/></i></t>"
    "<t s=\"light\"><i sr=\"light\"><o rk=\"10\" ri=\"p1\" oi=\"1\"/></i></t>"
    "<t s=\"light\"><i sr=\"lights\"><o rk=\"10\" ri=\"p3\" oi=\"1\"/></i></t>"
    "</ts>";
// Gives p2 two CFIs to show which one stands, leaves ri off one reference and fi off p3, and puts
// p1's id on an element of another name, whose CFI must not replace the real one.
const char* const kReferences =
    "<rs><r ri=\"p1\" fi=\"/6/4!/4/2\"/><r ri=\"p2\" fi=\"/6/4!/4/6\"/><r ri=\"p2\" fi=\"/6/4!/4/8\"/>"
    "<r ri=\"unused\" fi=\"/6/9\"/><r fi=\"/6/10\"/><r ri=\"p3\"/><other ri=\"p1\" fi=\"/x\"/></rs>";

// Outcome of one load: whether the delegate was told of a failure, and the assertion messages in
// the order they were raised.
struct Load {
    bool failed;
    std::vector<std::string> reports;
};

// Holds the delegate in a local reference throughout, because the operation keeps it weakly and
// would otherwise have no one to tell.
Load load(HXSearchTestPackage& package) {
    Ref<TIndexDelegate> delegate = adopt(new TIndexDelegate());
    Ref<HXSearchIndexLoadOperation> op = HXSearchIndexLoadOperation::makeWithDelegate_documentRoot(delegate.get(), package.root.get());
    // In place before the operation is queued, so that no report from the read is missed.
    OBAssertionCapture capture;
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    // The failure count and the reports are complete only after this wait; reading them earlier
    // would race with the load.
    op->waitUntilFinished();
    Load result{delegate->failures > 0, {}};
    for (const OBAssertionReport& r : capture.reports()) result.reports.push_back(r.message);
    return result;
}

// Gives one "stem:form" string for each word form, in the index's own order. The prefix also
// reaches longer stems, and an empty result means that no form was found.
std::vector<std::string> describe(HXSearchIndex* index, const char* prefix) {
    std::vector<std::string> out;
    index->terms().enumerateWordsForPrefix(prefix, [&](const std::unique_ptr<HXModelSearchIndexTerm>& t) {
        for (const auto& f : t->inflections()) out.push_back(t->stem() + ":" + f->description(*index));
    });
    return out;
}

}  // namespace

TEST(HXSearchIndexLoadOperation, ReadsTermsFormsOccurrencesAndTheCFIsOfUsedReferences) {
    HXSearchTestPackage package;
    ASSERT_NE(package.index(), nullptr);
    package.writeIndex(std::string(kTerms) + kReferences);
    const Load result = load(package);
    EXPECT_FALSE(result.failed);
    // Both faults are reported without failing the load. The reference named unused is dropped as
    // well, but raises no report.
    EXPECT_EQ(result.reports, (std::vector<std::string>{"No ri for CFI='/6/10'", "No CFI for ri='p3'"}));
    // The rank of 70000 comes back as 4464, which is 70000 less 65536, and the rank " +12xyz" as
    // 12.
    HXSearchIndex* index = package.index();
    // Occurrences without a rank, instance or reference are left out; a missing page is the largest index; ranks and
    // instances keep 16 bits; a form without text is skipped with its occurrences.
    EXPECT_EQ(describe(index, "photon"), (std::vector<std::string>{
                                             "photon:photon[2]{rid=p1,rk=10,idx=1,pgi=3,dp=iv},{rid=p2,rk=4464,idx=2,pgi=4294967295,dp=}",
                                             "photon:photons[1]{rid=p2,rk=12,idx=1,pgi=5,dp=iv}"}));
    // A stem read twice: the second term replaces the first.
    EXPECT_EQ(describe(index, "light"), (std::vector<std::string>{"light:lights[1]{rid=p3,rk=10,idx=1,pgi=4294967295,dp=}"}));
    EXPECT_TRUE(describe(index, "orphan").empty());
    // The later CFI of a reference stands; references no occurrence used, or without a CFI, have none.
    EXPECT_EQ(index->cfiForReference(index->sharedString("p1")), "/6/4!/4/2");
    EXPECT_EQ(index->cfiForReference(index->sharedString("p2")), "/6/4!/4/8");
    EXPECT_EQ(index->cfiForReference(index->sharedString("p3")), "");
    EXPECT_EQ(index->cfiForReference(index->sharedString("unused")), "");
    EXPECT_FALSE(index->loaded()) << "the caller marks it loaded";
    // The loaded index answers a query.
    const auto results = index->resultsForQuery("photo", index->occurrenceMapForQuery("photo"), {}, false);
    // One result for each kept occurrence under the prefix: photon in p1, photon in p2 and photons
    // in p2.
    EXPECT_EQ(results.size(), 3u);
}

// An index's values are outside data: a CFI that does not read as one is no CFI, a page past any book's is no
// page and an overlong page label no label; the occurrences themselves stay.
TEST(HXSearchIndexLoadOperation, IndexValuesPastWhatABookHoldsAreDropped) {
    HXSearchTestPackage package;
    // Far past the length that is kept; the 256-character label on p3 below is still accepted.
    const std::string label(100000, 'x');
    package.writeIndex("<ts><t s=\"photon\"><i sr=\"photon\">"
                       "<o rk=\"10\" ri=\"p1\" oi=\"1\" pn=\"4294967296\" dpn=\"" + label + "\"/>"
                       "<o rk=\"10\" ri=\"p2\" oi=\"1\" pn=\"4294967299\" dpn=\"iv\"/>"
                       "<o rk=\"10\" ri=\"p3\" oi=\"1\" pn=\"199999\" dpn=\"" + std::string(256, 'y') + "\"/>"
                       "<o rk=\"10\" ri=\"p4\" oi=\"1\" pn=\"5\" dpn=\"6\"/><o rk=\"10\" ri=\"p5\" oi=\"1\" pn=\"5\" dpn=\"6\"/></i></t></ts>"
                       "<rs><r ri=\"p1\" fi=\"../../../etc/passwd\"/><r ri=\"p2\" fi=\"/6/../../x\"/>"
                       "<r ri=\"p3\" fi=\"/6/4!/4/2[id]:3\"/><r ri=\"p4\" fi=\"book.folians#epubcfi(/6/2[p1]!/4/4:0)\"/>"
                       "<r ri=\"p5\" fi=\"a/b#epubcfi(/6/2)\"/></rs>");
    OBLogCapture log;
    EXPECT_FALSE(load(package).failed);
    HXSearchIndex* index = package.index();
    // Cut to 32 bits, 4294967296 would turn into page 0 and 4294967299 into page 3; both must read
    // as no page instead. Page and label are judged apart, so p2 loses its page and keeps the
    // label iv.
    EXPECT_EQ(describe(index, "photon"),
              (std::vector<std::string>{"photon:photon[5]{rid=p1,rk=10,idx=1,pgi=4294967295,dp=},"
                                        "{rid=p2,rk=10,idx=1,pgi=4294967295,dp=iv},{rid=p3,rk=10,idx=1,pgi=199999,dp=" +
                                        std::string(256, 'y') + "},{rid=p4,rk=10,idx=1,pgi=5,dp=6},{rid=p5,rk=10,idx=1,pgi=5,dp=6}"}));
    EXPECT_EQ(index->cfiForReference(index->sharedString("p1")), "");
    EXPECT_EQ(index->cfiForReference(index->sharedString("p2")), "");
    EXPECT_EQ(index->cfiForReference(index->sharedString("p3")), "/6/4!/4/2[id]:3");
    EXPECT_EQ(index->cfiForReference(index->sharedString("p4")), "book.folians#epubcfi(/6/2[p1]!/4/4:0)") << "after the file's name";
    EXPECT_EQ(index->cfiForReference(index->sharedString("p5")), "") << "a file name is a name, not a path";
    // The refused CFI is written to the log, although the load itself succeeds.
    EXPECT_TRUE(log.contains("../../../etc/passwd"));
}

TEST(HXSearchIndexLoadOperation, VersionsRootsAndSectionOrder) {
    // The last two flags tell what the index holds afterwards, whatever the outcome. With another
    // root the load fails yet both sections are read; with references first it succeeds without
    // CFIs, as no occurrence has used a reference by then.
    struct Case {
        const char* name;
        std::string root, version, body;
        bool fails;
        bool hasTerms, hasCFIs;
    } cases[] = {
        {"accepted", "index", "requiredVersion=\"99\"", std::string(kTerms) + kReferences, false, true, true},
        {"required wins", "index", "currentVersion=\"-3\" requiredVersion=\"2\"", std::string(kTerms) + kReferences, false, true, true},
        {"negative", "index", "currentVersion=\"1\" requiredVersion=\"-1\"", std::string(kTerms) + kReferences, true, false, false},
        {"not a number", "index", "requiredVersion=\"nan\"", std::string(kTerms) + kReferences, true, false, false},
        {"no version", "index", "", std::string(kTerms) + kReferences, false, true, true},
        {"another root", "search", "", std::string(kTerms) + kReferences, true, true, true},
        {"references first", "index", "", std::string(kReferences) + kTerms, false, true, false},
        {"no references", "index", "", kTerms, true, true, false},
        {"empty sections", "index", "", "<ts/><rs/>", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh package for each case, so that terms from an earlier one cannot satisfy the
        // checks.
        HXSearchTestPackage package;
        package.writeIndex(c.body, c.root, c.version);
        EXPECT_EQ(load(package).failed, c.fails);
        HXSearchIndex* index = package.index();
        EXPECT_EQ(!index->terms().empty(), c.hasTerms);
        EXPECT_EQ(!index->cfiForReference(index->sharedString("p1")).empty(), c.hasCFIs);
    }
}

TEST(HXSearchIndexLoadOperation, AMissingPackageEntryOrDocumentFailsAndACancelledLoadStops) {
    HXSearchTestPackage missingEntry;  // no index document written
    Load result = load(missingEntry);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reports, (std::vector<std::string>{"invalid nil value for 'searchState.streamAPI'"}));

    HXSearchTestPackage noPackage;
    // Must precede load, which makes the operation and so copies the path.
    noPackage.root->setZipPackage(noPackage.folder->path() + "/absent.folians");
    result = load(noPackage);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reports, (std::vector<std::string>{"Failed to load valid archive"}));

    HXSearchTestPackage broken;
    // The document ends inside a tag, after a complete terms section.
    broken.writeIndex(std::string(kTerms) + "<rs><r ri=\"p1\"");
    EXPECT_TRUE(load(broken).failed);

    // An entry climbing out of the package reads nothing.
    HXSearchTestPackage outside;
    // The content matches the empty sections that load without failure above, so only the entry's
    // path can make this fail.
    outside.write("../index.xml", "<index><ts/><rs/></index>");
    outside.root->properties()->setSearchIndexEntry("../index.xml");
    EXPECT_TRUE(load(outside).failed);

    HXSearchTestPackage cancelled;
    cancelled.writeIndex(std::string(kTerms) + kReferences);
    Ref<TIndexDelegate> delegate = adopt(new TIndexDelegate());
    Ref<HXSearchIndexLoadOperation> op = HXSearchIndexLoadOperation::makeWithDelegate_documentRoot(delegate.get(), cancelled.root.get());
    // Cancelled before it starts and then run directly on this thread, so the result does not
    // depend on timing.
    op->cancel();
    EXPECT_TRUE(op->operationShouldCancelLoad());
    op->main();
    // A cancelled load counts as a failure and is reported exactly once.
    EXPECT_EQ(delegate->failures, 1);
    EXPECT_TRUE(cancelled.index()->terms().empty());
}
