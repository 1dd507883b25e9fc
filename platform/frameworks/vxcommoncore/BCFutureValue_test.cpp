/*
 * Checks the resolve-once rule from the reader's and the setter's side, then the wait for a list
 * of futures. Handlers run on the resolving thread, so results can be compared right after a set
 * or cancel, except where a worker queue resolves the last future and the test has to pump.
 */
#include "platform/frameworks/vxcommoncore/BCFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(BCMutableFutureValue, ResolvesOnceAndAnswersLateAndEarlyReaders) {
    auto future = BCMutableFutureValue::make();
    std::vector<std::string> heard;
    future->get([&](const OBValue& v, OBError* e) { heard.push_back("early " + v.string() + (e ? " error" : "")); });
    EXPECT_FALSE(future->isResolved());
    EXPECT_TRUE(future->value().isNull());
    EXPECT_TRUE(future->set_error(OBValue("cover"), nullptr));
    EXPECT_FALSE(future->set_error(OBValue("second"), nullptr));
    // Too late to count: the future already has its value, so isCancelled stays false below.
    future->cancel();
    future->get([&](const OBValue& v, OBError*) { heard.push_back("late " + v.string()); });
    EXPECT_EQ(heard, (std::vector<std::string>{"early cover", "late cover"}));
    EXPECT_EQ(future->value().string(), "cover");
    EXPECT_FALSE(future->isCancelled());
    EXPECT_FALSE(future->error());
}

TEST(BCMutableFutureValue, CancelResolvesWithTheCancelledErrorAndLaterSetsAreRefused) {
    auto future = BCMutableFutureValue::make();
    Ref<OBError> seen;
    // The handler gets a bare pointer, so a reference is taken to keep the error for the checks
    // that follow.
    future->get([&](const OBValue&, OBError* e) { seen = Ref<OBError>(e); });
    future->cancel();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->domain(), BCFutureErrorDomain);
    EXPECT_EQ(seen->code(), BCFutureErrorCancelled);
    EXPECT_TRUE(future->isCancelled());
    EXPECT_FALSE(future->set_error(OBValue(1), nullptr));
    EXPECT_TRUE(future->value().isNull());
}

TEST(BCFutureValue, FuturesNotifyFiresOnceAfterAllResolveWhateverTheThread) {
    std::vector<Ref<BCMutableFutureValue>> settable{BCMutableFutureValue::make(), BCMutableFutureValue::make(),
                                                    BCMutableFutureValue::make()};
    std::vector<Ref<BCFutureValue>> futures(settable.begin(), settable.end());
    // Atomic because the worker's thread increments it while the test's thread polls it.
    std::atomic<int> fired = 0;
    BCFutureValue::futures_notify(futures, [&] { ++fired; });
    settable[0]->set_error(OBValue(1), nullptr);
    // A cancelled future counts as resolved for the wait, yet with two of three done the block
    // must not have run.
    settable[1]->cancel();
    EXPECT_EQ(fired, 0);
    auto worker = obDispatchQueueCreate("BCFutureValue.test");
    // Resolved with a null value and no error, which still counts as an arrival.
    obDispatchAsync(worker.get(), [f = settable[2]] { f->set_error(OBValue(), nullptr); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fired == 1; }));
    settable[2]->set_error(OBValue(3), nullptr);
    EXPECT_EQ(fired, 1);

    int empty = 0;
    // With no futures the count starts at 1, and the call's own arrival runs the block before it
    // returns.
    BCFutureValue::futures_notify({}, [&] { ++empty; });
    EXPECT_EQ(empty, 1);
}
