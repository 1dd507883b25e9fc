/*
 * Checks that the filter never leaves out a document holding a query, that it names the expected
 * ones from a small fixed set, and that it survives archiving while damaged data is refused. The
 * helper fill indexes random texts and keeps them, so expectNoMisses can cut queries from them
 * that are known to occur. One generator with a constant seed runs on from the texts into the
 * queries, so a failure can be repeated. For damaged archives, TForgedFilter writes chosen values
 * under its own class name and readForged has them decoded as a real filter.
 */
#include "platform/frameworks/vxcommoncore/VXLibraryFragmentFilter.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/vxcommoncore/VXFragmentTestText.h"

#include <gtest/gtest.h>

namespace {

using Spec = VXLibraryFragmentFilterSpecification;

// The lists run in parallel: texts[d] is what was indexed under ids[d].
struct Corpus {
    std::vector<std::string> ids, texts;
};

Corpus fill(VXLibraryFragmentFilter& filter, std::mt19937& rng, size_t documents) {
    Corpus c;
    for (size_t d = 0; d < documents; ++d) {
        c.ids.push_back("doc" + std::to_string(d));
        // The length asked for runs from 40 to 239: a remainder of 0 gives 40, one of 199 gives
        // 239.
        c.texts.push_back(vxtest::sampleText(rng, 40 + rng() % 200));
        filter.addDocument_withIdentifier(c.texts.back(), c.ids.back());
    }
    return c;
}

// Every random substring of every document, as written, in upper or lower case
// and decomposed, names its document.
void expectNoMisses(const VXLibraryFragmentFilter& filter, const Corpus& c, std::mt19937& rng, const std::string& what) {
    // Sixty substrings in five forms make 300 queries a document, so 3600 for a corpus of 12.
    for (size_t d = 0; d < c.texts.size(); ++d) {
        for (int k = 0; k < 60; ++k) {
            std::string sub = vxtest::randomSubstring(rng, c.texts[d], 14);
            for (const std::string& q : {sub, obUppercaseString(sub), obLowercaseString(sub),
                                         obDecomposedStringWithCanonicalMapping(sub),
                                         obPrecomposedStringWithCanonicalMapping(sub)}) {
                auto found = filter.candidateIdentifiersForQuery(q);
                // On a miss ASSERT_TRUE leaves this helper only, so the calling test goes on, for
                // example with its next specification. Extra documents in the result are not an
                // error here, since the filter may name some that do not match.
                ASSERT_TRUE(found.count(c.ids[d])) << what << ": \"" << q << "\" missed " << c.ids[d];
            }
        }
    }
}

}  // namespace

TEST(VXLibraryFragmentFilter, NeverMissesADocumentHoldingTheQuery) {
    // Coverages of 0.3 and 0.01 look up fewer fragments, which may add wrong candidates but must
    // not lose a right one. {1.0, 1, 1} leaves single characters only.
    const Spec specs[] = {{1.0, 1, 4}, {0.3, 1, 4}, {1.0, 2, 3}, {1.0, 1, 1}, {0.01, 3, 8}};
    for (const Spec& spec : specs) {
        // Seeded anew for each specification, so they are all tried on the same documents.
        std::mt19937 rng(42);
        auto filter = VXLibraryFragmentFilter::makeWithFilterSpecification(spec);
        Corpus c = fill(*filter, rng, 12);
        expectNoMisses(*filter, c, rng,
                       "spec " + std::to_string(spec.minimumFragmentLength) + "-" + std::to_string(spec.maximumFragmentLength));
    }
}

TEST(VXLibraryFragmentFilter, NamesOnlyLikelyDocumentsAndEveryOneForQueriesTooShortToLookUp) {
    auto filter = VXLibraryFragmentFilter::makeWithFilterSpecification({1.0, 2, 4});
    filter->addDocument_withIdentifier("The quick brown fox", "1");
    filter->addDocument_withIdentifier("jumps over\nthe lazy dog", "2");
    filter->addDocument_withIdentifier("Ein Straßenfest in Kraków", "3");
    using Set = std::set<std::string>;
    // With fragments of 2 to 4 characters, "x" and "" are too short to look up and name all three
    // documents. The words of "fox jumps" come from two documents, but none holds a fragment such
    // as "ox j", so the intersection is empty.
    struct Case {
        const char* query;
        Set expected;
    } cases[] = {
        {"quick brown", {"1"}},  {"over the", {"2"}},  {"OVER\nTHE", {"2"}},     {"THE", {"1", "2"}},
        {"krakow", {"3"}},       {"STRASSE", {"3"}},      {"zebra crossing", {}}, {"x", {"1", "2", "3"}},
        {"", {"1", "2", "3"}},   {"fox jumps", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(filter->candidateIdentifiersForQuery(c.query), c.expected) << c.query;
    EXPECT_EQ(filter->documentCount(), 3u);
    EXPECT_EQ(filter->allIdentifiers(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(filter->containsDocumentWithIdentifier("2"));
    EXPECT_FALSE(filter->containsDocumentWithIdentifier("4"));

    // More text under an identifier adds to its document.
    filter->addDocument_withIdentifier("zebra crossing", "1");
    // Finding both the new and the old word under "1" shows that the second call did not replace
    // the first text.
    EXPECT_EQ(filter->candidateIdentifiersForQuery("zebra"), Set{"1"});
    EXPECT_EQ(filter->candidateIdentifiersForQuery("quick"), Set{"1"});
    EXPECT_EQ(filter->documentCount(), 3u);
}

TEST(VXLibraryFragmentFilter, ArchiveRoundTripAnswersAsBeforeAndADamagedOneIsRefused) {
    std::mt19937 rng(7);
    // The coverage differs from the default of 1.0, so the comparison below shows that it was read
    // back from the archive.
    auto filter = VXLibraryFragmentFilter::makeWithFilterSpecification({0.5, 1, 4});
    Corpus c = fill(*filter, rng, 8);
    Ref<OBError> error;
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(filter), true, &error);
    ASSERT_TRUE(data) << (error ? error->description() : "");
    auto back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<VXLibraryFragmentFilter>(*data, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->allIdentifiers(), filter->allIdentifiers());
    EXPECT_EQ(back->filterSpecification().queryFragmentCoverage, 0.5);
    expectNoMisses(*back, c, rng, "unarchived");
    // Compared with the original filter and not with fixed sets, because wrong candidates, if
    // there are some, must be the same too.
    for (const char* q : {"chapter", "zzzz", "日本", "ab"})
        EXPECT_EQ(back->candidateIdentifiersForQuery(q), filter->candidateIdentifiersForQuery(q)) << q;

}

namespace {

// Writes a filter's keys with whatever values a test gives, to forge damaged archives.
class TForgedFilter : public OBObject, public OBSecureCoding {
public:
    std::vector<std::string> ids;
    std::vector<uint8_t> fragments;
    void encodeWithCoder(OBCoder* coder) override {
        coder->encodeInt64_forKey(1, "version");
        coder->encodeInt64_forKey(1, "minimumFragmentLength");
        coder->encodeInt64_forKey(4, "maximumFragmentLength");
        OBArray a;
        for (auto& id : ids) a.push_back(OBValue(id));
        coder->encodeObject_forKey(OBValue(a), "identifiers");
        coder->encodeBytes_length_forKey(fragments.data(), fragments.size(), "fragments");
    }
    // Not the decoder under test: readForged maps the archived class name to the real filter.
    bool initWithCoder(OBCoder*) override { return false; }
    static bool supportsSecureCoding() { return true; }
};

Ref<VXLibraryFragmentFilter> readForged(std::vector<std::string> ids, std::vector<uint8_t> fragments) {
    // A static initializer runs once however often readForged is called, so the class is
    // registered a single time, before the first archive is made.
    static bool once = [] {
        OBRegistry::shared()
            .def<TForgedFilter, OBObject>("TForgedFilter")
            .adopts("OBSecureCoding")
            .exposed("encodeWithCoder:", &TForgedFilter::encodeWithCoder)
            .exposed("initWithCoder:", &TForgedFilter::initWithCoder)
            .classMethod("supportsSecureCoding", &TForgedFilter::supportsSecureCoding);
        return true;
    }();
    (void)once;
    auto forged = make<TForgedFilter>();
    forged->ids = std::move(ids);
    forged->fragments = std::move(fragments);
    OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(forged));
    Ref<OBError> error;
    auto reader = OBKeyedUnarchiver::makeForReadingFromData_error(data, &error);
    if (!reader) return nullptr;
    // Without this mapping the name would lead to TForgedFilter, whose initWithCoder returns
    // false, and every case would look refused.
    reader->setClass_forClassName(obClassOf<VXLibraryFragmentFilter>(), "TForgedFilter");
    return reader->decodeObjectOfClass_forKey<VXLibraryFragmentFilter>(OBKeyedArchiveRootObjectKey);
}

}  // namespace

TEST(VXLibraryFragmentFilter, DamagedArchivesAreRefused) {
    // One key (8 bytes) with one document: number `doc`.
    auto table = [](uint8_t doc) { return std::vector<uint8_t>{1, 1, 2, 3, 4, 5, 6, 7, 8, 1, doc}; };
    // The control: an undamaged archive must load, or the refusals below would prove nothing.
    // Document numbers start at 0, so with one identifier 0 is valid and 1 is past the end.
    ASSERT_TRUE(readForged({"a"}, table(0)));
    EXPECT_FALSE(readForged({"a"}, table(1)));                  // a document number past the identifiers
    EXPECT_FALSE(readForged({"a", "a"}, table(0)));             // a repeated identifier
    EXPECT_FALSE(readForged({"a"}, {1, 1, 2, 3}));              // cut short
    EXPECT_FALSE(readForged({"a"}, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));  // more documents than identifiers
    auto back = readForged({"a"}, table(0));
    EXPECT_EQ(back->allIdentifiers(), std::vector<std::string>{"a"});
}
