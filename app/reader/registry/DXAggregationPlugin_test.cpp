/*
 * Drives an aggregation of scripted plug-ins and checks how its helper picks among them: which
 * member's answer arrives, which error, on which thread and after how many asks. Aggregate builds
 * the members in a known order, and openViewController() turns the asynchronous search into a
 * plain result the tables can be compared with. The remaining tests cover metadata, covers, the
 * merge question and the arguments a delegate instance requires.
 */
#include "DXAggregationPlugin.h"

#include "DXAggregationhelper.h"
#include "DXPluginDelegateInstance.h"
#include "DXRegistryTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include <gtest/gtest.h>

using namespace registrytest;

namespace {

// members[i] is the i-th plug-in the aggregation asks, so the indexes in the tables below are also
// the search order. A count of 0 gives an aggregation with nobody to ask.
struct Aggregate {
    Ref<DXAggregationPlugin> aggregation = DXAggregationPlugin::makeWithFileExtension("epub");
    std::vector<Ref<TPlugin>> members;
    explicit Aggregate(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            members.push_back(TPlugin::make("member" + std::to_string(i), "type" + std::to_string(i), {"epub"}));
            aggregation->addPlugin(members.back().get());
        }
    }
    Ref<OBObject> helper() {
        return aggregation->helperForURL_withOptions(OBURL::fileURLWithPath("/books/a.epub").get(), {});
    }
    // Reaches the DXHelper interface of a helper held as a plain object. It is dereferenced
    // unchecked, so the helper must not be null.
    DXHelper& h(const Ref<OBObject>& helper) { return *DXHelper::of(helper.get()); }
};

struct Outcome {
    bool done = false;
    bool onMain = false;
    Ref<OBObject> viewController;
    Ref<OBError> error;
};

Outcome openViewController(Aggregate& a) {
    // Shared with the completion by value, so an answer that comes after the pump has given up
    // still writes to live memory.
    auto outcome = std::make_shared<Outcome>();
    // Held in a local so that the helper stays alive until the wait below is over.
    Ref<OBObject> helper = a.helper();
    a.h(helper).helperViewControllerWithOptions_completion({}, [outcome](Ref<OBObject> vc, Ref<OBError> error) {
        outcome->onMain = OBThread::isMainThread();
        outcome->viewController = vc;
        outcome->error = error;
        // Set last, so the wait ends when the other fields are filled in.
        outcome->done = true;
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome->done; }));
    return *outcome;
}

}  // namespace

// A decline is code 1005 in the engine's own error domain. In the first case members 0 and 1
// decline and member 2 supplies the view controller, so each is asked once and no error is left.
TEST(DXAggregationhelper, TheViewControllerSearchMovesOnOnlyPastADecline) {
    struct Case {
        std::vector<Answer> answers;
        int expectedMember;  // whose view controller arrives; -1 for none
        int64_t expectedCode;
        std::vector<int> asks;
    };
    const Answer vc{true, 0}, decline{false, 1005}, fail{false, 1003}, foreignDecline{false, 1005, "OtherDomain"},
        both{true, 1005};
    const Case cases[] = {
        {{decline, decline, vc}, 2, 0, {1, 1, 1}},              // the textbook after two declines
        {{fail, vc, vc}, -1, 1003, {1, 0, 0}},                  // another code stops at once
        {{foreignDecline, vc}, -1, 1005, {1, 0}},               // 1005 elsewhere is no decline
        {{decline, decline}, -1, 1005, {1, 1}},                 // the last decline arrives unchanged
        {{both, vc}, 0, 0, {1, 0}},                             // a view controller drops its error
    };
    for (const Case& c : cases) {
        Aggregate a(c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) a.members[i]->answer = c.answers[i];
        Outcome outcome = openViewController(a);
        EXPECT_TRUE(outcome.onMain);
        // Compares identity, so a view controller from the wrong member fails too; -1 expects none
        // at all.
        EXPECT_EQ(outcome.viewController.get(),
                  c.expectedMember < 0 ? nullptr : a.members[size_t(c.expectedMember)]->viewController.get());
        // A missing error reads as 0, which is how the tables write success.
        EXPECT_EQ(outcome.error ? outcome.error->code() : 0, c.expectedCode);
        // A count of 0 proves that the search ended before reaching that member.
        for (size_t i = 0; i < c.asks.size(); ++i) EXPECT_EQ(a.members[i]->viewControllerAsks.load(), c.asks[i]);
    }
}

TEST(DXAggregationhelper, AMemberThatGivesNoHelperIsPassedOverInTheViewControllerSearch) {
    struct Case {
        std::vector<bool> helperless;
        int expectedMember;  // -1: none
        int64_t expectedCode;
    };
    const Case cases[] = {
        {{true, false}, 1, 0},      // the next member answers
        {{false, true, false}, 2, 0},  // after a decline too
        {{true, true}, -1, 1006},   // nobody left
    };
    for (const Case& c : cases) {
        Aggregate a(c.helperless.size());
        for (size_t i = 0; i < c.helperless.size(); ++i) {
            a.members[i]->givesNoHelper = c.helperless[i];
            // All but the last member would decline and the last would succeed. For {false, true,
            // false}, member 0 declines, member 1 has no helper and is skipped, and member 2
            // answers. With both helperless nobody gets to decline, so the code is 1006 and not
            // 1005.
            a.members[i]->answer = i + 1 < c.helperless.size() ? Answer{false, 1005} : Answer{true, 0};
        }
        Outcome outcome = openViewController(a);
        EXPECT_TRUE(outcome.onMain);
        EXPECT_EQ(outcome.viewController.get(),
                  c.expectedMember < 0 ? nullptr : a.members[size_t(c.expectedMember)]->viewController.get());
        EXPECT_EQ(outcome.error ? outcome.error->code() : 0, c.expectedCode);
    }
}

TEST(DXAggregationhelper, NoMemberLeftIs1006OnTheMainQueue) {
    Aggregate empty(0);
    Outcome outcome = openViewController(empty);
    EXPECT_TRUE(outcome.onMain);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), "AssetEngineErrorDomain");
    EXPECT_EQ(outcome.error->code(), 1006);

    Aggregate two(2);
    Ref<OBObject> helper = two.helper();
    bool done = false;
    int64_t code = 0;
    // With two members the valid indexes are 0 and 1, so starting at 2 is already past the end.
    dynamic_cast<DXAggregationhelper*>(helper.get())
        ->viewControllerFromPluginIndex_withCompletion(2, [&](Ref<OBObject>, Ref<OBError> e) {
            code = e ? e->code() : 0;
            done = true;
        });
    // The outcome is known at once here, yet the completion must still come later, so callers can
    // rely on it not running inside their own call.
    EXPECT_FALSE(done);  // never at once
    EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_EQ(code, 1006);
}

TEST(DXAggregationhelper, AnswersComeFromTheFirstMemberThatHasOne) {
    Aggregate a(2);
    Ref<OBObject> cover = ::make<OBObject>();
    // Member 0 is left without a cover or title, so both answers have to come from passing over
    // it.
    a.members[1]->cover = cover;
    a.members[1]->metadata["DXHelperStringMetadataTitleKey"] = OBValue("Second");
    Ref<OBObject> helper = a.helper();
    EXPECT_EQ(a.h(helper).helperCoverImage().get(), cover.get());
    EXPECT_EQ(a.h(helper).helperMetadataForKey("DXHelperStringMetadataTitleKey").string(), "Second");
    // A key nobody has gives a null value.
    EXPECT_TRUE(a.h(helper).helperMetadataForKey("DXHelperDateLastOpenKey").isNull());

    // Setting reaches every member; reading takes the first.
    a.h(helper).setMetadata_forKey(OBValue("Set"), "DXHelperStringMetadataTitleKey");
    EXPECT_EQ(a.members[0]->metadata["DXHelperStringMetadataTitleKey"].string(), "Set");
    EXPECT_EQ(a.members[1]->metadata["DXHelperStringMetadataTitleKey"].string(), "Set");
    // A helper sees members added after it was made.
    Ref<TPlugin> late = TPlugin::make("late", "late", {"epub"});
    late->metadata["DXHelperDateLastOpenKey"] = OBValue("late");
    a.aggregation->addPlugin(late.get());
    // Neither earlier member has this key, so the search must run on to the newcomer at the end of
    // the list.
    EXPECT_EQ(a.h(helper).helperMetadataForKey("DXHelperDateLastOpenKey").string(), "late");
    // No member answers for annotations: none.
    EXPECT_EQ(a.h(helper).annotationProvider().get(), nullptr);
}

TEST(DXAggregationhelper, TheMergeQuestionStopsAtTheFirstNo) {
    // nullopt marks a member that does not answer the question; it is passed over and its count
    // stays 0. In {true, false, false} the second member's no settles it, so the third is not
    // asked.
    struct Case { std::vector<std::optional<bool>> answers; bool expected; std::vector<int> asks; };
    const Case cases[] = {
        {{std::nullopt, std::nullopt}, true, {0, 0}},  // nobody answers it: yes
        {{true, false, false}, false, {1, 1, 0}},
        {{std::nullopt, true}, true, {0, 1}},
    };
    for (const Case& c : cases) {
        Aggregate a(c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) a.members[i]->mergeAnswer = c.answers[i];
        Ref<OBObject> helper = a.helper();
        EXPECT_EQ(a.h(helper).acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
                      nullptr, "2", "1", nullptr),
                  c.expected);
        for (size_t i = 0; i < c.asks.size(); ++i) EXPECT_EQ(a.members[i]->mergeAsks.load(), c.asks[i]);
    }
}

TEST(DXPluginDelegateInstance, NeedsADelegateAndAURL) {
    // In place before the two calls, so that it collects the reports they make.
    OBAssertionCapture capture;
    Ref<TPlugin> plugin = TPlugin::make("p", "t", {"x"});
    EXPECT_FALSE(DXPluginDelegateInstance::makeWithDelegate_forURL(plugin, nullptr));
    // Here the URL is given, but the delegate is a bare object rather than a plug-in. Each call
    // returns nothing and adds one report naming what was wrong, hence two in all.
    EXPECT_FALSE(DXPluginDelegateInstance::makeWithDelegate_forURL(::make<OBObject>(), OBURL::fileURLWithPath("/a.x")));
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("url"));
    EXPECT_TRUE(capture.contains("delegate"));
}
