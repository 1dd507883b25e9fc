/*
 * Exercises the configuration store, where values are registered under a key with a predicate and
 * then looked up for a context. A lookup takes the value of the best-scoring predicate that holds
 * and caches it until invalidate is called, so the tests use a new store for each case or
 * invalidate between lookups. TShelfConfiguration registers its values through nested adder
 * blocks, as a screen would; other tests add pairs directly or misuse the adders. The final part
 * searches a tree of view controllers for a configuration by protocol.
 */
#include "app/mediacore/configuration/VXConfiguration.h"

#include "app/mediacore/configuration/OBValue+VXConfigurationExtensions.h"
#include "app/mediacore/configuration/UXViewController+VXConfiguration.h"
#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationHosting.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "app/mediacore/configuration/VXConfigurationTesting.h"
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"

#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

namespace {

using P = VXConfigurationPredicate;
const UXUserInterfaceIdiom Phone = UXUserInterfaceIdiomPhone, Pad = UXUserInterfaceIdiomPad;

// A screen's layout values, registered the way the app's configurations do:
// one set-up per environment family, finer cases nested inside, fallbacks under
// the default predicate.
class TShelfConfiguration : public VXConfiguration {
public:
    static Ref<TShelfConfiguration> makeWithContext(OBObject* context) {
        // Registers the runtime class on the first call, before the first instance is made; the
        // initialiser of a static local runs once even with several threads.
        static bool once = [] {
            OBRegistry::shared().def<TShelfConfiguration, VXConfiguration>("TShelfConfiguration").factory({});
            return true;
        }();
        (void)once;
        Ref<TShelfConfiguration> c = adopt(new TShelfConfiguration());
        c->_context = context;
        // The order of the three set-ups decides nothing here: only ties go by the order of
        // adding, and no two registrations of a key below have equal scores.
        c->setUpDefaults();
        c->setUpPhone();
        c->setUpTablet();
        return c;
    }
    // Both accessors use the context given at creation. It is held weakly, so the caller has to
    // keep the environment alive; once it is gone, lock() gives null and the lookup runs without a
    // context.
    int64_t columns() { return integerForKey_context("columns", _context.lock().get()); }
    GFFloat coverWidth() { return floatForKey_context("coverWidth", _context.lock().get()); }

private:
    TShelfConfiguration() = default;
    void setUpDefaults() {
        addWithPredicate_adder(P::defaultPredicate().get(), [](VXConfigurationAdder* a) {
            a->addInteger_forKey(3, "columns");
            a->addFloat_forKey(100, "coverWidth");
        });
    }
    // A nested block's predicate is ANDed with those around it, and the scores add up. The class
    // alone scores 999,749,875 for 2 columns, with landscape 999,749,876 for 4, and with 3x
    // 999,749,877 for the cover width. The outer rule still holds in landscape; the extra point
    // lets the finer one win.
    void setUpPhone() {
        addWithPredicate_adder(P::largePhoneSizeClassPredicate().get(), [](VXConfigurationAdder* a) {
            a->addInteger_forKey(2, "columns");
            a->addWithPredicate_adder(P::landscapePredicate().get(), [](VXConfigurationAdder* l) {
                l->addInteger_forKey(4, "columns");
                l->addWithPredicate_adder(P::scale3xPredicate().get(), [](VXConfigurationAdder* s) { s->addFloat_forKey(90.5, "coverWidth"); });
            });
        });
    }
    // Compact width on the tablet class scores 999,213,569 against 999,213,568 for the class
    // alone, so a narrow window gets 2 columns instead of 5. The exact half, at 1,000,000,000,
    // stands above both.
    void setUpTablet() {
        addWithPredicate_adder(P::SlabetSizeClassPredicate().get(), [](VXConfigurationAdder* a) {
            a->addInteger_forKey(5, "columns");
            a->addWithPredicate_adder(P::compactWidthPredicate().get(), [](VXConfigurationAdder* c) { c->addInteger_forKey(2, "columns"); });
        });
        addWithPredicate_adder(P::megaPadPortraitOneHalfExactSizePredicate().get(),
                               [](VXConfigurationAdder* a) { a->addInteger_forKey(3, "columns"); });
    }
    Weak<OBObject> _context;
};

}  // namespace

// Each key answers the value of the best-scoring registration that holds: the
// smaller display class over the larger, a nested case over the one around it,
// an exact window size over any class, and the default when nothing else holds.
TEST(VXConfiguration, LookupsTakeTheBestScoringRegistrationThatHolds) {
    struct Case {
        GFSize size;
        UXUserInterfaceIdiom idiom;
        GFFloat scale;
        int64_t columns;
        GFFloat coverWidth;
    } cases[] = {
        {{375, 667}, Phone, 2, 2, 100},   // large phone, portrait
        {{667, 375}, Phone, 2, 4, 100},   // large phone, landscape
        {{812, 375}, Phone, 3, 4, 90.5},  // landscape at 3x: three levels deep
        {{320, 568}, Phone, 2, 2, 100},   // a smaller phone belongs to the larger class too
        {{768, 1024}, Pad, 2, 5, 100},
        {{1024, 768}, Pad, 2, 5, 100},
        {{375, 1024}, Pad, 2, 2, 100},    // a third of the largest tablet: the phone class is smaller still
        {{639, 1366}, Pad, 2, 2, 100},    // three fifths: compact width on the tablet class
        {{678, 1024}, Pad, 2, 3, 100},    // a half: the exact size wins
        {{679, 1024}, Pad, 2, 5, 100},    // just not a half
        {{1024, 1366}, Pad, 2, 3, 100},   // no class of its own: the default
    };
    // A new configuration for each row, because the store keeps its first answer for a key. At 678
    // x 1024 the default offers 3 (score 0), the tablet class 5 (999,213,568) and the exact half 3
    // (1,000,000,000), so 3 means that the exact size beat the class. At 679 the exact rule drops
    // out and 5 is left.
    for (const Case& c : cases) {
        Ref<TDisplayEnvironment> environment = TDisplayEnvironment::make(c.size, c.idiom, c.scale);
        Ref<TShelfConfiguration> configuration = TShelfConfiguration::makeWithContext(environment.get());
        EXPECT_EQ(configuration->columns(), c.columns) << environment->description();
        EXPECT_DOUBLE_EQ(configuration->coverWidth(), c.coverWidth) << environment->description();
    }
}

// Compact width and portrait both hold at 320 x 568 with score 1, so the earlier registration
// answers. Under "single" the exact half does not hold, which leaves the default, at score 0, as
// the lone match. Under "lowest" both pairs score -7: a search that started from a best score of 0
// would find nothing there.
TEST(VXConfiguration, TiesGoToTheFirstAddedAndASingleMatchIsTakenWhateverItsScore) {
    Ref<TDisplayEnvironment> phone = TDisplayEnvironment::make({320, 568});
    Ref<VXConfiguration> c = VXConfiguration::make();
    c->addValue_predicate_forKey(OBValue("first"), P::compactWidthPredicate().get(), "tie");
    c->addValue_predicate_forKey(OBValue("second"), P::portraitPredicate().get(), "tie");
    c->addValue_predicate_forKey(OBValue("fallback"), P::defaultPredicate().get(), "single");
    c->addValue_predicate_forKey(OBValue("tablet"), P::megaPadPortraitOneHalfExactSizePredicate().get(), "single");
    Ref<P> negative = P::truePredicate();
    negative->setScore(-7);
    c->addValue_predicate_forKey(OBValue("below zero"), negative.get(), "lowest");
    c->addValue_predicate_forKey(OBValue("also below"), negative.get(), "lowest");
    EXPECT_EQ(c->stringForKey_context("tie", phone.get()), "first");
    EXPECT_EQ(c->stringForKey_context("single", phone.get()), "fallback");
    EXPECT_EQ(c->stringForKey_context("lowest", phone.get()), "below zero");
}

TEST(VXConfiguration, ACachedValueIgnoresNewContextsUntilInvalidated) {
    Ref<TDisplayEnvironment> phone = TDisplayEnvironment::make({375, 667});
    Ref<TDisplayEnvironment> tablet = TDisplayEnvironment::make({768, 1024}, Pad);
    Ref<VXConfiguration> c = VXConfiguration::make();
    c->addValue_predicate_forKey(int64_t(1), P::largePhoneSizeClassPredicate().get(), "columns");
    c->addValue_predicate_forKey(int64_t(4), P::SlabetSizeClassPredicate().get(), "columns");
    int evaluated = 0;
    // Counts its evaluations and never holds, so it shows whether a lookup ran the predicates
    // without changing the answer.
    c->addValue_predicate_forKey(int64_t(9), P::predicateWithBlock([&](OBObject*) { return ++evaluated, false; }).get(),
                                 "columns");

    // At 375 x 667 both classes hold and the smaller wins with 1. The answer is cached by key, not
    // by context, so the tablet and even a null context get 1 as well. Code that changes the
    // environment has to call invalidate to see new values.
    EXPECT_EQ(c->integerForKey_context("columns", phone.get()), 1);
    EXPECT_EQ(c->integerForKey_context("columns", tablet.get()), 1);
    EXPECT_EQ(c->integerForKey_context("columns", nullptr), 1);
    EXPECT_EQ(evaluated, 1) << "a cached key evaluates nothing";

    // A pair added after the look-up takes part only after the next invalidate.
    c->addValue_predicate_forKey(int64_t(7), P::megaPadPortraitOneHalfExactSizePredicate().get(), "columns");
    Ref<TDisplayEnvironment> half = TDisplayEnvironment::make({678, 1024}, Pad);
    EXPECT_EQ(c->integerForKey_context("columns", half.get()), 1);
    // With the cache emptied, 768 x 1024 lies outside the large phone class and takes 4. That 4 is
    // cached in turn, so the half window needs another invalidate before its exact size can win
    // with 7.
    c->invalidate();
    EXPECT_EQ(c->integerForKey_context("columns", tablet.get()), 4);
    c->invalidate();
    EXPECT_EQ(c->integerForKey_context("columns", half.get()), 7);
}

TEST(VXConfiguration, AMatchingNullValueIsAnsweredButNotCached) {
    Ref<TDisplayEnvironment> phone = TDisplayEnvironment::make({375, 667});
    Ref<TDisplayEnvironment> tablet = TDisplayEnvironment::make({768, 1024}, Pad);
    Ref<VXConfiguration> c = VXConfiguration::make();
    // Both classes hold on the phone, and the null wins there on score. It counts as a real
    // answer: the lookup does not fall back to the tablet's value and logs nothing. The tablet
    // lookup follows without an invalidate and still finds its own value, so the null was not
    // cached.
    c->addValue_predicate_forKey(OBValue(), P::largePhoneSizeClassPredicate().get(), "badge");
    c->addValue_predicate_forKey(OBValue("tablet badge"), P::SlabetSizeClassPredicate().get(), "badge");
    OBLogCapture log;
    EXPECT_TRUE(c->valueForKey_context("badge", phone.get()).isNull());
    EXPECT_EQ(c->stringForKey_context("badge", tablet.get()), "tablet badge");
    EXPECT_TRUE(log.records().empty());
}

TEST(VXConfiguration, AKeyWithoutAMatchLogsEveryTimeAndReadsAsZero) {
    Ref<TDisplayEnvironment> tablet = TDisplayEnvironment::make({768, 1024}, Pad);
    Ref<VXConfiguration> c = VXConfiguration::make();
    // The phone class does not hold at 768 x 1024, so "inset" is registered but has no match,
    // while "missing" was never registered at all.
    c->addValue_predicate_forKey(2.5, P::phoneSizeClassPredicate().get(), "inset");
    OBLogCapture log;
    EXPECT_EQ(c->floatForKey_context("missing", tablet.get()), 0);
    EXPECT_EQ(c->floatForKey_context("missing", tablet.get()), 0);
    EXPECT_FALSE(c->boolForKey_context("inset", tablet.get()));
    EXPECT_EQ(c->integerForKey_context("inset", tablet.get()), 0);
    EXPECT_EQ(c->pointForKey_context("inset", tablet.get()), GFPointZero);
    EXPECT_EQ(c->sizeForKey_context("inset", tablet.get()), GFSizeZero);
    EXPECT_EQ(c->rectForKey_context("inset", tablet.get()), GFRectZero);
    EXPECT_EQ(c->edgeInsetsForKey_context("inset", tablet.get()), GFEdgeInsetsZero);
    EXPECT_EQ(c->stringForKey_context("inset", tablet.get()), "");
    auto records = log.records();
    // Two lookups of "missing" and seven of "inset" make nine records, so a repeated miss is
    // logged again. records[2] belongs to the first "inset" lookup and lists the registered pairs;
    // a key without pairs shows (null) in their place.
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[0].category, "VXCommonCore");
    EXPECT_NE(records[0].message.find("VXConfiguration.cpp:"), std::string::npos);
    EXPECT_NE(records[0].message.find("Failed to match for {missing} in {(null)} ctx {tablet 768x1024@2x}"),
              std::string::npos);
    EXPECT_NE(records[2].message.find("Failed to match for {inset} in {(\n    {Palmet Display Class Size -> 2.5}\n)} ctx {tablet"),
              std::string::npos)
        << records[2].message;
}

TEST(VXConfiguration, TypedValuesComeBackAsAdded) {
    const GFEdgeInsets insets{1, 2, 3, 4};
    Ref<VXConfiguration> c = VXConfiguration::make();
    Ref<OBObject> marker = UXTraitCollection::make();
    // The default predicate holds for a null context too, so the lookups below can pass none. The
    // block may capture locals by reference because it runs before addWithPredicate_adder returns.
    c->addWithPredicate_adder(P::defaultPredicate().get(), [&](VXConfigurationAdder* a) {
        a->addFloat_forKey(12.25, "float");
        a->addBool_forKey(true, "bool");
        a->addInteger_forKey(-42, "integer");
        a->addPoint_forKey({3, 4}, "point");
        a->addSize_forKey({5, 6}, "size");
        a->addRect_forKey({{7, 8}, {9, 10}}, "rect");
        a->addEdgeInsets_forKey(insets, "insets");
        a->addString_forKey("Shelf", "string");
        a->addObject_forKey(marker, "object");
    });
    EXPECT_EQ(c->floatForKey_context("float", nullptr), 12.25);
    EXPECT_EQ(c->valueForKey_context("float", nullptr).typeEncoding(), "d");
    EXPECT_TRUE(c->boolForKey_context("bool", nullptr));
    EXPECT_EQ(c->integerForKey_context("integer", nullptr), -42);
    EXPECT_EQ(c->pointForKey_context("point", nullptr), (GFPoint{3, 4}));
    EXPECT_EQ(c->sizeForKey_context("size", nullptr), (GFSize{5, 6}));
    EXPECT_EQ(c->rectForKey_context("rect", nullptr), (GFRect{{7, 8}, {9, 10}}));
    EXPECT_EQ(c->edgeInsetsForKey_context("insets", nullptr), insets);
    EXPECT_EQ(c->stringForKey_context("string", nullptr), "Shelf");
    EXPECT_EQ(c->valueForKey_context("object", nullptr).object(), marker);
    // A structure read as another kind reads as zero.
    EXPECT_EQ(c->sizeForKey_context("rect", nullptr), GFSizeZero);

    // A boxed structure carries its own encoding, here four doubles. A plain number read as insets
    // gives zero insets rather than misread bytes.
    OBValue boxed = valueWithUXEdgeInsets(insets);
    EXPECT_EQ(boxed.typeEncoding(), "{GFEdgeInsets=dddd}");
    EXPECT_EQ(uiEdgeInsetsValue(boxed), insets);
    EXPECT_EQ(uiEdgeInsetsValue(OBValue(3)), GFEdgeInsetsZero);
}

// Inside a block only that block's adder may add; the store, an outer adder and
// an adder whose block has returned raise.
TEST(VXConfiguration, OnlyTheAdderOfTheRunningBlockMayAdd) {
    const std::string storeReason = "VXConfiguration addWithPredicate can't be called within an adder block";
    const std::string adderReason = "For a given adder block, only the adder passed into that block can be used";
    Ref<P> any = P::defaultPredicate();
    struct Case {
        const char* what;
        std::function<void(VXConfiguration*)> misuse;
        std::string reason;
    } cases[] = {
        {"the store inside a block",
         [&](VXConfiguration* c) {
             c->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder*) { c->addWithPredicate_adder(any.get(), {}); });
         },
         storeReason},
        {"the outer adder inside a nested block",
         [&](VXConfiguration* c) {
             c->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder* outer) {
                 // The outer adder is barred while the nested block runs. Its values would
                 // otherwise land under the outer predicate alone, although the code adding them
                 // stands inside the nested block.
                 outer->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder*) { outer->addInteger_forKey(1, "k"); });
             });
         },
         adderReason},
        {"the outer adder opening a block inside a nested one",
         [&](VXConfiguration* c) {
             c->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder* outer) {
                 outer->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder*) { outer->addWithPredicate_adder(any.get(), {}); });
             });
         },
         adderReason},
        {"an adder kept after its block returned",
         [&](VXConfiguration* c) {
             Ref<VXConfigurationAdder> kept;
             // The Ref keeps the adder object alive after its block, so the late call reaches a
             // valid object and the adder's own check raises.
             c->addWithPredicate_adder(any.get(), [&](VXConfigurationAdder* a) { kept = a; });
             kept->addString_forKey("late", "k");
         },
         adderReason},
    };
    // Each case gets its own store, because a store in which a block raised stays locked, as the
    // end of this test shows.
    for (const Case& c : cases) {
        Ref<VXConfiguration> configuration = VXConfiguration::make();
        try {
            c.misuse(configuration.get());
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), "VXConfigurationWrongAdderCalledError") << c.what;
            EXPECT_EQ(e.reason(), c.reason) << c.what;
        }
    }

    // A block that raised leaves the store locked against further registration.
    Ref<VXConfiguration> locked = VXConfiguration::make();
    // The block's exception passes through unchanged and arrives as std::runtime_error. The lock
    // stays in place on the way out, so code that catches such an exception cannot go on
    // registering in the same store.
    EXPECT_THROW(locked->addWithPredicate_adder(any.get(), [](VXConfigurationAdder*) { throw std::runtime_error("broken"); }),
                 std::runtime_error);
    EXPECT_THROW(locked->addWithPredicate_adder(any.get(), {}), OBException);
}

TEST(VXConfiguration, ANestedRegistrationHoldsOnlyWhereEveryLevelHolds) {
    Ref<VXConfiguration> c = VXConfiguration::make();
    c->addWithPredicate_adder(P::portraitPredicate().get(), [](VXConfigurationAdder* a) {
        a->addWithPredicate_adder(P::phoneSizeClassPredicate().get(), [](VXConfigurationAdder* b) {
            b->addWithPredicate_adder(P::scale2xPredicate().get(), [](VXConfigurationAdder* d) { d->addInteger_forKey(3, "rows"); });
        });
    });
    // The AND whose first member is the AND of the two outer levels.
    EXPECT_NE(c->description().find("{((Portrait && Palmet Display Class Size) && 2x Scale) -> 3}"), std::string::npos)
        << c->description();
    // Its score is the sum of the three levels' scores: a rival with that score
    // loses the tie to the registration added first, one point more wins.
    Ref<P> rival = P::truePredicate();
    // 1 + 999,846,400 + 1 = 999,846,402, level with the nested rule. The rival holds everywhere,
    // so 3 means that all three levels held and won the tie, and 8 that at least one level failed.
    rival->setScore(1 + 999'846'400 + 1);
    c->addValue_predicate_forKey(int64_t(8), rival.get(), "rows");
    struct Case {
        GFSize size;
        GFFloat scale;
        bool holds;
    } cases[] = {{{320, 480}, 2, true}, {{320, 480}, 3, false}, {{480, 320}, 2, false}, {{375, 667}, 2, false}};
    // invalidate clears the previous row's answer. Of the failing rows, 320 x 480 at 3x misses the
    // scale, 480 x 320 the orientation and 375 x 667 the phone class. The temporary environment
    // lives to the end of the full expression, past the lookup.
    for (const Case& k : cases) {
        c->invalidate();
        EXPECT_EQ(c->integerForKey_context("rows", TDisplayEnvironment::make(k.size, Phone, k.scale).get()), k.holds ? 3 : 8)
            << k.size.width << "x" << k.size.height << "@" << k.scale;
    }
    // The registered pair refers to this same predicate object, so the new score of 999,846,403
    // counts without adding it again.
    rival->setScore(1 + 999'846'400 + 1 + 1);
    c->invalidate();
    EXPECT_EQ(c->integerForKey_context("rows", TDisplayEnvironment::make({320, 480}, Phone, 2).get()), 8);
}

TEST(VXConfiguration, DescriptionsShowTheKeyTable) {
    Ref<VXConfiguration> c = VXConfiguration::make();
    c->addValue_predicate_forKey(OBValue("wide"), P::regularWidthPredicate().get(), "style");
    const std::string d = c->description();
    // The address differs from run to run, so only the text in front of it is compared; rfind with
    // position 0 can match solely at the start.
    EXPECT_EQ(d.rfind("<VXConfiguration: 0x", 0), 0u) << d;
    EXPECT_NE(d.find("style = (\n        {Regular Width -> wide}\n    );"), std::string::npos) << d;
}

namespace {

// A screen's configuration that a child controller looks for by protocol.
class TGridConfiguration : public VXConfiguration {
public:
    static Ref<TGridConfiguration> make() {
        static bool once = [] {
            // The protocol is registered first, then the class that adopts it. The ancestor search
            // asks for this protocol by name, so without the adoption it would pass the
            // configuration over.
            OBRegistry::shared().protocol("TGridConfiguring");
            OBRegistry::shared().def<TGridConfiguration, VXConfiguration>("TGridConfiguration").factory({}).adopts("TGridConfiguring");
            return true;
        }();
        (void)once;
        return adopt(new TGridConfiguration());
    }

private:
    TGridConfiguration() = default;
};

class THostingController : public UXViewController, public VXConfigurationHosting {
public:
    // The test calls this before it makes a controller. Exposing configurations and adopting the
    // protocol declares the controller a host to the runtime, in addition to the C++ base class.
    static void registerClass() {
        static bool once = [] {
            OBRegistry::shared()
                .def<THostingController, UXViewController>("THostingController")
                .exposed("configurations", &THostingController::configurations)
                .adopts("VXConfigurationHosting");
            return true;
        }();
        (void)once;
    }
    std::vector<Ref<VXConfiguration>> configurations() const override { return _configurations; }
    std::vector<Ref<VXConfiguration>> _configurations;
};

}  // namespace

class VXConfigurationHostingTest : public UXToolkitTest {};

TEST_F(VXConfigurationHostingTest, ControllersFindTheNearestHostedConfigurationOfAProtocol) {
    THostingController::registerClass();
    Ref<TGridConfiguration> grid = TGridConfiguration::make();
    Ref<TGridConfiguration> nearer = TGridConfiguration::make();
    // The chain is root, middle, inner, leaf. Inner hosts only a plain configuration, middle is no
    // host, and the root lists a plain one before grid, so a search from the leaf has to pass over
    // each of these before it finds a match.
    Ref<THostingController> root = UXViewController::makeController<THostingController>();
    root->_configurations = {VXConfiguration::make(), grid};
    Ref<UXViewController> middle = UXViewController::make();
    Ref<THostingController> inner = UXViewController::makeController<THostingController>();
    inner->_configurations = {VXConfiguration::make()};
    Ref<UXViewController> leaf = UXViewController::make();
    root->addChildViewController(middle.get());
    middle->addChildViewController(inner.get());
    inner->addChildViewController(leaf.get());

    // The search goes upward and includes the controller it starts from, as the root finding its
    // own grid shows. When no ancestor has a match, the answer is null.
    EXPECT_EQ(vx_ancestorConfigurationConformingToProtocol(leaf.get(), "TGridConfiguring"), grid);
    EXPECT_EQ(vx_ancestorConfigurationConformingToProtocol(root.get(), "TGridConfiguring"), grid);
    EXPECT_FALSE(vx_ancestorConfigurationConformingToProtocol(leaf.get(), "TListConfiguring"));
    // Now two ancestors of the leaf host a match, and the closer one wins. The list is read at the
    // time of the search, so the addition takes effect at once.
    inner->_configurations.push_back(nearer);
    EXPECT_EQ(vx_ancestorConfigurationConformingToProtocol(leaf.get(), "TGridConfiguring"), nearer);
    EXPECT_FALSE(vx_ancestorConfigurationConformingToProtocol(UXViewController::make().get(), "TGridConfiguring"));
}
