/*
 * Checks which predicates hold in which display environment and how high they score. Most tests
 * are tables: a row gives a size, a TDisplayEnvironment is built from it and evaluateWithContext
 * is asked, so a new case is usually a new row. The first two tests draw on the factory table by
 * short name; the later ones also build size, compound and block predicates directly. The last two
 * cover misuse and compare exceptions, log records and assertion reports by their text, so
 * rewording a message breaks them.
 */
#include "app/mediacore/configuration/VXConfigurationPredicate.h"

#include "app/mediacore/configuration/VXBlockConfigurationPredicate.h"
#include "app/mediacore/configuration/VXCompoundConfigurationPredicate.h"
#include "app/mediacore/configuration/VXConfigurationTesting.h"
#include "app/mediacore/configuration/VXOrientationConfigurationPredicate.h"
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using P = VXConfigurationPredicate;
using Factory = Ref<VXConfigurationPredicate> (*)();

const UXUserInterfaceIdiom Phone = UXUserInterfaceIdiomPhone, Pad = UXUserInterfaceIdiomPad;

// Every factory without arguments, by the short name the tables use.
const std::vector<std::pair<std::string, Factory>>& factories() {
    // Built on the first call. The entries are factories rather than predicates, so a test gets
    // new objects and can change a score without touching another test.
    // EnvironmentsHoldTheirPredicates evaluates every entry, so a name added here must also go
    // into the rows where it holds.
    static const std::vector<std::pair<std::string, Factory>> list = {
        {"phone", &P::phoneSizeClassPredicate},
        {"tallPhone", &P::tallPhoneSizeClassPredicate},
        {"largePhone", &P::largePhoneSizeClassPredicate},
        {"megaPhone", &P::megaPhoneSizeClassPredicate},
        {"Slabet", &P::SlabetSizeClassPredicate},
        {"megaPad", &P::megaPadSizeClassPredicate},
        {"oneThird", &P::megaPadPortraitOneThirdExactSizePredicate},
        {"oneHalf", &P::megaPadPortraitOneHalfExactSizePredicate},
        {"twoThirds", &P::megaPadPortraitTwoThirdsExactSizePredicate},
        {"twoFifths", &P::megaPadPortraitTwoFifthsExactSizePredicate},
        {"threeFifths", &P::megaPadPortraitThreeFifthsExactSizePredicate},
        {"portrait", &P::portraitPredicate},
        {"landscape", &P::landscapePredicate},
        {"1x", &P::scale1xPredicate},
        {"2x", &P::scale2xPredicate},
        {"3x", &P::scale3xPredicate},
        {"compactWidth", &P::compactWidthPredicate},
        {"regularWidth", &P::regularWidthPredicate},
        {"compactHeight", &P::compactHeightPredicate},
        {"regularHeight", &P::regularHeightPredicate},
        {"Vyn", &P::VynPredicate},
        {"Halvex", &P::HalvexPredicate},
        {"TRUE", &P::truePredicate},
        {"FALSE", &P::falsePredicate},
        {"DEFAULT", &P::defaultPredicate},
    };
    return list;
}

// An unknown name is recorded as a failure but does not stop the test. The callers invoke the
// result at once, so a callable factory has to come back even then.
Factory factoryNamed(const std::string& name) {
    for (const auto& [n, f] : factories())
        if (n == name) return f;
    ADD_FAILURE() << "no factory " << name;
    return &P::falsePredicate;
}

// Splits at whitespace into a sorted set, so rows may list their names in any order and with extra
// blanks. A name written twice counts once.
std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

// Writes the names in the set's sorted order with single blanks between them. Comparing these
// strings instead of the sets makes a failure print both lists readably.
std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

}  // namespace

// A display class scores 1,000,000,000 minus its area, so the smaller class outranks the larger:
// 320 × 480 = 153,600 gives 999,846,400, and 768 × 1024 = 786,432 gives 999,213,568. Exact window
// sizes keep the full 1,000,000,000 and beat every class. The first two rows share an identifier,
// so only the score tells those predicates apart.
TEST(VXConfigurationPredicate, FactoriesGiveTheirScoresAndIdentifiers) {
    struct Case {
        const char* name;
        int64_t score;
        const char* identifier;
    } cases[] = {
        {"phone", 999'846'400, "Palmet Display Class Size"},
        {"tallPhone", 999'818'240, "Palmet Display Class Size"},
        {"largePhone", 999'749'875, "largePhone Display Class Size"},
        {"megaPhone", 999'695'296, "megaPhone Display Class Size"},
        {"Slabet", 999'213'568, "Slabet Display Class Size"},
        {"megaPad", 998'601'216, "megaPad Display Class Size"},
        {"oneThird", 1'000'000'000, "megaPad Portrait One Third Size"},
        {"oneHalf", 1'000'000'000, "megaPad Portrait One Half Size"},
        {"twoThirds", 1'000'000'000, "megaPad Portrait Two Thirds Size"},
        {"twoFifths", 1'000'000'000, "megaPad Portrait Two Fifths Size"},
        {"threeFifths", 1'000'000'000, "megaPad Portrait Three Fifths Size"},
        {"portrait", 1, "Portrait"},
        {"landscape", 1, "Landscape"},
        {"1x", 1, "1x Scale"},
        {"2x", 1, "2x Scale"},
        {"3x", 1, "3x Scale"},
        {"compactWidth", 1, "Compact Width"},
        {"regularWidth", 1, "Regular Width"},
        {"compactHeight", 1, "Compact Height"},
        {"regularHeight", 1, "Regular Height"},
        {"Vyn", 0, "Vyn"},
        {"Halvex", 0, "Halvex"},
        {"TRUE", 0, "TRUE"},
        {"FALSE", 0, "FALSE"},
        {"DEFAULT", 0, "DEFAULT"},
    };
    for (const Case& c : cases) {
        Ref<P> p = factoryNamed(c.name)();
        EXPECT_EQ(p->score(), c.score) << c.name;
        EXPECT_EQ(p->description(), c.identifier) << c.name;
        // p is still held while the second object is made, so the two cannot share an address.
        // Separate objects matter because setScore changes a predicate in place.
        EXPECT_NE(p, factoryNamed(c.name)()) << c.name << ": every call makes a new predicate";
    }
    EXPECT_EQ(P::predicateWithBlock([](OBObject*) { return true; })->description(), "block");
    EXPECT_EQ(P::predicateWithTraitCollection(UXTraitCollection::make().get())->description(), "traitCollection");
    EXPECT_EQ(VXSizeConfigurationPredicate::predicateForSize({10, 10})->description(), "(null)");
}

// Which predicates hold in each display environment: phones and tablets, both
// orientations, every scale, compact and regular size classes, the split-screen
// sizes of the largest tablet, and a square window.
TEST(VXConfigurationPredicate, EnvironmentsHoldTheirPredicates) {
    // For the rows whose shorter side is 320. One fitting side is enough, so 320 x 568 also
    // belongs to the 320 x 480 class although it is taller.
    const char* allDisplayClasses = "phone tallPhone largePhone megaPhone Slabet megaPad";
    // Appended to each row. Halvex and FALSE appear in no row, so the comparison fails if either
    // one ever holds.
    const char* always = " Vyn TRUE DEFAULT";
    struct Case {
        GFSize size;
        UXUserInterfaceIdiom idiom;
        GFFloat scale;
        std::string holding;
    } cases[] = {
        {{320, 480}, Phone, 1, std::string(allDisplayClasses) + " portrait 1x compactWidth regularHeight"},
        {{320, 568}, Phone, 2, std::string(allDisplayClasses) + " portrait 2x compactWidth regularHeight"},
        // Landscape: the short side fits the class's width.
        {{568, 320}, Phone, 2, std::string(allDisplayClasses) + " landscape 2x compactWidth compactHeight"},
        {{375, 667}, Phone, 2, "largePhone megaPhone Slabet megaPad portrait 2x compactWidth regularHeight"},
        {{375, 812}, Phone, 3, "largePhone megaPhone Slabet megaPad portrait 3x compactWidth regularHeight"},
        {{812, 375}, Phone, 3, "largePhone megaPhone Slabet megaPad landscape 3x regularWidth compactHeight"},
        {{736, 414}, Phone, 3, "megaPhone Slabet megaPad landscape 3x regularWidth compactHeight"},
        {{768, 1024}, Pad, 2, "Slabet megaPad portrait 2x regularWidth regularHeight"},
        {{1024, 768}, Pad, 2, "Slabet megaPad landscape 2x regularWidth regularHeight"},
        {{1024, 1366}, Pad, 2, "megaPad portrait 2x regularWidth regularHeight"},
        {{1366, 1024}, Pad, 2, "megaPad landscape 2x regularWidth regularHeight"},
        // The split-screen windows of the largest tablet.
        {{375, 1024}, Pad, 2, "largePhone megaPhone Slabet megaPad oneThird portrait 2x compactWidth regularHeight"},
        {{678, 1024}, Pad, 2, "Slabet megaPad oneHalf portrait 2x regularWidth regularHeight"},
        {{981, 1024}, Pad, 2, "Slabet megaPad twoThirds portrait 2x regularWidth regularHeight"},
        {{375, 1366}, Pad, 2, "largePhone megaPhone Slabet megaPad twoFifths portrait 2x compactWidth regularHeight"},
        {{639, 1366}, Pad, 2, "Slabet megaPad threeFifths portrait 2x compactWidth regularHeight"},
        // Square: neither orientation, and the portrait rule of the display classes.
        {{700, 700}, Pad, 2, "megaPhone Slabet megaPad 2x regularWidth regularHeight"},
    };
    // The full set is compared, so a predicate that holds unexpectedly fails the row just as a
    // missing one does. Take 812 x 375: the 375 x 667 class turned to landscape allows a height of
    // 375, so largePhone holds; the 320 x 568 class becomes 568 x 320, and neither side fits.
    for (Case& c : cases) {
        Ref<TDisplayEnvironment> environment = TDisplayEnvironment::make(c.size, c.idiom, c.scale);
        std::set<std::string> holding;
        for (const auto& [name, factory] : factories())
            if (factory()->evaluateWithContext(environment.get())) holding.insert(name);
        EXPECT_EQ(joined(holding), joined(words(c.holding + always))) << environment->description();
    }
}

// Sizes at the boundaries: each rule with a size that just holds and one that just fails.
TEST(VXConfigurationPredicate, SizesHoldUpToTheirBoundaries) {
    using S = VXSizeConfigurationPredicate;
    struct Case {
        const char* what;
        Ref<P> predicate;
        GFSize bounds;
        bool holds;
    } cases[] = {
        {"size", S::predicateForSize({400, 600}), {400, 600}, true},
        {"size", S::predicateForSize({400, 600}), {400.001, 600}, false},
        {"size", S::predicateForSize({400, 600}), {400, 600.001}, false},
        {"width only", S::predicateForWidth(400), {400, 5000}, true},
        {"width only", S::predicateForWidth(400), {400.5, 10}, false},
        {"height only", S::predicateForHeight(600), {5000, 600}, true},
        {"height only", S::predicateForHeight(600), {10, 600.5}, false},
        // Exact sizes match within a millionth of the size (678 × 0.000001 for the width).
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {678.0004, 1024}, true},
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {677.9996, 1024}, true},
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {678.0007, 1024}, false},
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {679, 1024}, false},
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {678, 1024.002}, false},
        {"exact", P::megaPadPortraitOneHalfExactSizePredicate(), {677, 1023}, false},
        // Display classes, portrait: one side fits the class's side.
        {"phone class", P::phoneSizeClassPredicate(), {320, 568}, true},
        {"phone class", P::phoneSizeClassPredicate(), {321, 480}, true},
        {"phone class", P::phoneSizeClassPredicate(), {321, 481}, false},
        {"phone class", P::phoneSizeClassPredicate(), {375, 667}, false},
        // Landscape: the sides are compared with the class turned.
        {"phone class", P::phoneSizeClassPredicate(), {568, 320}, true},
        {"phone class", P::phoneSizeClassPredicate(), {480, 321}, true},
        {"phone class", P::phoneSizeClassPredicate(), {481, 321}, false},
        {"tablet class", P::SlabetSizeClassPredicate(), {1024, 768}, true},
        {"tablet class", P::SlabetSizeClassPredicate(), {1025, 769}, false},
        {"tablet class", P::SlabetSizeClassPredicate(), {769, 1025}, false},
    };
    // The idiom and scale stay at their defaults, a phone at 2x, even for tablet sizes, because
    // these predicates go by the size alone. A plain size needs both sides to fit, a display class
    // just one: 321 x 480 passes the phone class on its height, and 321 x 481 fails on both. The
    // margin for the exact height is 1024 × 0.000001 = 0.001024, so 1024.002 is out.
    for (const Case& c : cases) {
        Ref<TDisplayEnvironment> environment = TDisplayEnvironment::make(c.bounds);
        EXPECT_EQ(c.predicate->evaluateWithContext(environment.get()), c.holds)
            << c.what << " with " << c.bounds.width << " x " << c.bounds.height;
    }
    EXPECT_EQ(S::predicateForWidth(400)->score(), 1);
    EXPECT_EQ(S::predicateForHeight(600)->score(), 1);
    EXPECT_EQ(S::predicateForSize({400, 600})->score(), 1'000'000'000 - 240'000);
    EXPECT_EQ(S::predicateForSize({0.5, 3})->score(), 999'999'998);  // truncated toward zero
    EXPECT_EQ(S::predicateForExactSize({4000, 4000})->score(), 1'000'000'000);
}

// An AND scores the sum of its members and an OR the highest of them, both leaving out scores
// below 1. Portrait (1) with the phone class (999,846,400) makes 999,846,401 and so outranks the
// bare class, which lets a narrower rule win over the one it refines. Without members both score
// 0, but the AND holds and the OR fails.
TEST(VXConfigurationPredicate, CompoundsCombineTruthAndScores) {
    using C = VXCompoundConfigurationPredicate;
    Ref<TDisplayEnvironment> phonePortrait = TDisplayEnvironment::make({320, 568});
    Ref<TDisplayEnvironment> phoneLandscape = TDisplayEnvironment::make({568, 320});
    Ref<TDisplayEnvironment> tablet = TDisplayEnvironment::make({768, 1024}, Pad);
    Ref<TDisplayEnvironment> megaPad = TDisplayEnvironment::make({1024, 1366}, Pad);
    Ref<P> negative = P::truePredicate();
    negative->setScore(-5);
    struct Case {
        const char* what;
        Ref<C> predicate;
        int64_t score;
        std::vector<bool> holds;  // phone portrait, phone landscape, tablet, largest tablet
    } cases[] = {
        {"AND of portrait and the phone class", C::andPredicateWithSubpredicates({P::portraitPredicate(), P::phoneSizeClassPredicate()}),
         999'846'401, {true, false, false, false}},
        {"AND with the default keeps the other's score", C::andPredicateWithSubpredicates({P::defaultPredicate(), P::SlabetSizeClassPredicate()}),
         999'213'568, {true, true, true, false}},
        {"AND ignores scores below 1", C::andPredicateWithSubpredicates({negative, P::landscapePredicate(), P::compactHeightPredicate()}),
         2, {false, true, false, false}},
        {"OR of the phone and tablet classes scores the higher", C::orPredicateWithSubpredicates({P::phoneSizeClassPredicate(), P::SlabetSizeClassPredicate()}),
         999'846'400, {true, true, true, false}},
        {"OR of scores below 1 scores 0", C::orPredicateWithSubpredicates({negative, P::falsePredicate()}), 0, {true, true, true, true}},
        {"AND of nothing holds", C::andPredicateWithSubpredicates({}), 0, {true, true, true, true}},
        {"OR of nothing fails", C::orPredicateWithSubpredicates({}), 0, {false, false, false, false}},
        {"another type never holds", C::makeWithType_subpredicates(2, {P::truePredicate()}), 0, {false, false, false, false}},
    };
    // The score is read without a context. The environments are visited in the order in which the
    // holds column is written, so the two orders must change together.
    for (const Case& c : cases) {
        EXPECT_EQ(c.predicate->score(), c.score) << c.what;
        std::vector<bool> holds;
        for (TDisplayEnvironment* e : {phonePortrait.get(), phoneLandscape.get(), tablet.get(), megaPad.get()})
            holds.push_back(c.predicate->evaluateWithContext(e));
        EXPECT_EQ(holds, c.holds) << c.what;
    }

    // The score is read anew: a member changed later counts.
    Ref<P> member = P::portraitPredicate();
    // Two separate portrait predicates: raising the first to 40 leaves the second at 1, which
    // gives 41. A sum stored when the compound was made would still be 2.
    Ref<C> both = C::andPredicateWithSubpredicates({member, P::portraitPredicate()});
    member->setScore(40);
    EXPECT_EQ(both->score(), 41);

    // Evaluation stops at the first member that decides.
    int asked = 0;
    // The comma expression counts the call, then answers true. The count stays 0 because FALSE
    // settles the AND and TRUE settles the OR before this second member is asked, so the order of
    // members decides which blocks run.
    Ref<P> counting = P::predicateWithBlock([&](OBObject*) { return ++asked, true; });
    EXPECT_FALSE(C::andPredicateWithSubpredicates({P::falsePredicate(), counting})->evaluateWithContext(tablet.get()));
    EXPECT_TRUE(C::orPredicateWithSubpredicates({P::truePredicate(), counting})->evaluateWithContext(tablet.get()));
    EXPECT_EQ(asked, 0);

    EXPECT_EQ(C::andPredicateWithSubpredicates({P::portraitPredicate(), P::phoneSizeClassPredicate()})->description(),
              "(Portrait && Palmet Display Class Size)");
    EXPECT_EQ(C::orPredicateWithSubpredicates({P::compactWidthPredicate(), C::andPredicateWithSubpredicates({})})->description(),
              "(Compact Width || ())");
}

TEST(VXConfigurationPredicate, MisuseRaisesOrNeverMatches) {
    // make() takes no size, so it raises instead of returning a predicate without limits.
    // ADD_FAILURE is reached only if nothing was raised; without it a make() that succeeded would
    // pass unnoticed.
    try {
        VXSizeConfigurationPredicate::make();
        ADD_FAILURE() << "a size predicate needs its size";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
        EXPECT_EQ(e.reason(),
                  "Please use the designated initializer -[VXSizeConfigurationPredicate initWithSize:hasWidth:hasHeight:exactSize:]");
    }
    // The runtime can also make instances by class name, and that route has to raise too.
    EXPECT_THROW(OBRegistry::shared().classNamed("VXSizeConfigurationPredicate")->makeInstance(), OBException);

    Ref<VXCompoundConfigurationPredicate> compound = VXCompoundConfigurationPredicate::andPredicateWithSubpredicates({});
    try {
        // Sent by selector, so the call goes through the runtime's dispatch. A compound works out
        // its score from its members, so a score set from outside is refused.
        obSend(compound, obSel("setScore:"), int64_t(5));
        ADD_FAILURE() << "a compound's score is computed";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
        EXPECT_EQ(e.reason(), "Can't set score on compound configurations");
    }

    // Capturing starts here so that the single record expected below comes from the abstract
    // predicate alone. The count is an ASSERT because the lines after it index the first record.
    // The message is matched in pieces, which leaves open what follows the file name and its
    // colon.
    OBLogCapture log;
    Ref<P> abstract = P::make();
    EXPECT_EQ(abstract->score(), 1);
    EXPECT_FALSE(abstract->evaluateWithContext(TDisplayEnvironment::make({320, 480}).get()));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].category, "VXCommonCore");
    EXPECT_NE(log.records()[0].message.find("VXConfigurationPredicate.cpp:"), std::string::npos);
    EXPECT_NE(log.records()[0].message.find("This is an abstract method"), std::string::npos);

    // A null block answers false without being called; calling an empty std::function would throw
    // std::bad_function_call.
    EXPECT_FALSE(VXBlockConfigurationPredicate::predicateWithBlock(nullptr)->evaluateWithContext(nullptr));
    OBObject* seen = nullptr;
    Ref<TDisplayEnvironment> environment = TDisplayEnvironment::make({320, 480});
    EXPECT_TRUE(P::predicateWithBlock([&](OBObject* context) { return seen = context, true; })
                    ->evaluateWithContext(environment.get()));
    EXPECT_EQ(seen, environment.get());
}

// A context of the wrong kind is reported and read for what it answers: a
// context without a frame environment has zero bounds, one without traits has none.
TEST(VXConfigurationPredicate, ContextsOfTheWrongKindAreReported) {
    Ref<UXTraitCollection> plain = UXTraitCollection::make();  // neither a frame nor a trait environment
    OBAssertionCapture capture;
    // Zero bounds can still match: 0 x 0 fits within 10 x 10, and within the phone class below.
    // Portrait fails because 0 x 0 is square, and compact width because there are no traits to
    // compare. A true answer from a size predicate therefore does not show that the context was
    // usable; the report does.
    EXPECT_TRUE(VXSizeConfigurationPredicate::predicateForSize({10, 10})->evaluateWithContext(plain.get()));
    EXPECT_FALSE(P::portraitPredicate()->evaluateWithContext(plain.get()));
    EXPECT_FALSE(P::compactWidthPredicate()->evaluateWithContext(plain.get()));
    EXPECT_TRUE(P::phoneSizeClassPredicate()->evaluateWithContext(nullptr));
    const std::string name = plain->description();
    auto reports = capture.reports();
    // One report per evaluation, in the order of the calls above. Size and orientation predicates
    // word theirs differently because frameEnvironmentSize takes the format from its caller. A
    // null context is reported as well, printed as (null).
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].method, "-[VXSizeConfigurationPredicate evaluateWithContext:]");
    EXPECT_EQ(reports[0].message, "{" + name + "} does not conform to {VXFrameEnvironment}");
    EXPECT_EQ(reports[1].method, "-[VXOrientationConfigurationPredicate evaluateWithContext:]");
    EXPECT_EQ(reports[1].message, name + " must conform to VXFrameEnvironment");
    EXPECT_EQ(reports[2].method, "-[VXTraitCollectionConfigurationPredicate evaluateWithContext:]");
    EXPECT_EQ(reports[2].message, "{" + name + "} does not conform to {UXTraitEnvironment}");
    EXPECT_EQ(reports[3].message, "{(null)} does not conform to {VXFrameEnvironment}");
}
