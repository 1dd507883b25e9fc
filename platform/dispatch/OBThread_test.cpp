#include "platform/dispatch/OBThread.h"

#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Counts its instances, so a test sees when the dictionary let go of one.
struct Held : OBObject {
    static inline std::atomic<int> alive{0};
    Held() { ++alive; }
    ~Held() override { --alive; }
};
}  // namespace

TEST(OBThread, ThreadDictionaryIsEachThreadsOwnAndGoesWithTheThread) {
    OBThread::currentThread()->threadDictionary().set("key", OBValue("main"));
    std::atomic<bool> done{false};
    std::string seenThere;
    Ref<OBThread> thread = OBThread::make([&] {
        OBDictionary& mine = OBThread::currentThread()->threadDictionary();
        seenThere = mine["key"].stringValue();
        mine.set("held", OBValue(Ref<OBObject>(adopt(new Held()))));
        done = true;
    });
    thread->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load() && thread->isFinished(); }));
    EXPECT_EQ(seenThere, "");
    EXPECT_EQ(OBThread::currentThread()->threadDictionary()["key"].stringValue(), "main");
    EXPECT_EQ(Held::alive.load(), 0);  // released when the thread ended, while its object lives on
    OBThread::currentThread()->threadDictionary() = {};
}
