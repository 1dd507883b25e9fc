// A notes render job's semaphore and the misuses it reports: a second start, a wait on a cancelled job or off
// the main thread, and a wait against a deadline on the manual clock.
#include "HXNotesViewAnnotationRenderJob.h"

#include "HXNotesViewRenderedAnnotation.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A job with no content node and a limit of 3 lines; these tests signal it by hand and draw
// nothing.
Ref<HXNotesViewAnnotationRenderJob> job() {
    HXCachedAnnotation::Fields f;
    f.annotationUuid = "J";
    return HXNotesViewAnnotationRenderJob::makeWithAnnotation_contentNode_maxLines(HXCachedAnnotation::makeWithFields(f), nullptr, 3);
}

}  // namespace

TEST(HXNotesViewAnnotationRenderJob, WaitsForItsFinishUntilTheDeadline) {
    OBManualClockScope clock{1000};
    // The manual clock does not move by itself, so this deadline is already due and a wait against
    // it returns without blocking.
    const OBDispatchTime now = obDispatchTime(OBDispatchTimeNow, 0);
    Ref<HXNotesViewAnnotationRenderJob> j = job();
    EXPECT_FALSE(j->waitUntilFinishedWithTimeoutTime(now)) << "not started: false at once";
    j->willStart();
    EXPECT_FALSE(j->waitUntilFinishedWithTimeoutTime(now)) << "the deadline passed before it finished";
    // The signal may come before or after the wait begins; the semaphore keeps it, so either order
    // passes.
    std::thread worker([&] { j->didFinish(); });
    EXPECT_TRUE(j->waitUntilFinishedWithTimeoutTime(OBDispatchTimeForever));
    worker.join();
    EXPECT_TRUE(j->waitUntilFinishedWithTimeoutTime(now)) << "finished stays finished";
    EXPECT_EQ(j->maxLines(), 3u);
}

TEST(HXNotesViewAnnotationRenderJob, MisusesAreReported) {
    OBManualClockScope clock{1000};
    struct Case {
        const char* report;
        std::function<void(HXNotesViewAnnotationRenderJob*)> misuse;
    };
    const Case cases[] = {
        {"Unexpected 2nd call to willStart!", [](HXNotesViewAnnotationRenderJob* j) { j->willStart(); }},
        {"shouldn't wait on a cancelled job",
         [](HXNotesViewAnnotationRenderJob* j) {
             j->cancel();
             // The job has started, yet the cancelled check comes before the semaphore is looked
             // at, so the answer is false at once.
             EXPECT_FALSE(j->waitUntilFinishedWithTimeoutTime(OBDispatchTimeNow));
         }},
        {"This operation must only be performed on the main thread.",
         [](HXNotesViewAnnotationRenderJob* j) {
             // The thread check does not stop the wait. Without this signal beforehand the other
             // thread would wait forever and join would hang.
             j->didFinish();
             std::thread off([j] { j->waitUntilFinishedWithTimeoutTime(OBDispatchTimeForever); });
             off.join();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Ref<HXNotesViewAnnotationRenderJob> j = job();
        j->willStart();
        // Capturing begins after the proper first willStart, so what it holds comes from the
        // misuse alone.
        OBAssertionCapture reports;
        c.misuse(j.get());
        EXPECT_TRUE(reports.contains(c.report));
    }
    Ref<HXNotesViewAnnotationRenderJob> cancelled = job();
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_FALSE(cancelled->storageForAnnotationLocation(std::string("epubcfi(/6/2)"))) << "a cancelled job asks nobody";
}
