/*
 * Tests the clamping of text size steps in the shared application settings, and the per-book
 * settings dictionaries: separation, null arguments, threads and a second process. Each test takes
 * its own named suite from freshDefaults, so values left by one cannot change another. The book
 * tests make several objects over one store to show that state lives in the store and not in the
 * object.
 */
#include "HXBookUserDefaults.h"

#include "app/textbook/model/HXApplicationSettings.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {
// A suite can keep values from an earlier run, so the keys found in it are removed before the test
// starts.
Ref<OBUserDefaults> freshDefaults(const char* name) {
    auto d = OBUserDefaults::makeWithSuiteName(name);
    for (const auto& key : d->persistentDomain().keys()) d->removeObjectForKey(key);
    return d;
}
}  // namespace

TEST(HXApplicationSettings, StepsAreClampedIntoTheScaleTable) {
    auto d = freshDefaults("HXApplicationSettingsTest");
    auto* s = HXApplicationSettings::sharedSettings();
    // The settings object is shared by the process, so the test lends it a private store and sets
    // null again at its end.
    s->setUserDefaults(d.get());
    EXPECT_EQ(s->flowSizeScale(), 3);
    EXPECT_EQ(s->flowFontScale(), 1.0);
    int posted = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXFlowFontScaleChangedNotification, nullptr, nullptr, [&](OBNotification*) { ++posted; });
    struct Case { int64_t stored, step; double scale; };
    // Steps run from 0 to 11: 42 comes back as 11, while -5 and INT64_MIN come back as 0. The rows
    // 0 and -5 follow each other and both give step 0, which is the unchanged step that the count
    // of 6 below includes.
    const Case cases[] = {{42, 11, 3.4}, {0, 0, 0.67}, {-5, 0, 0.67}, {7, 7, 1.39}, {INT64_MIN, 0, 0.67}, {7, 7, 1.39}};
    for (const auto& c : cases) {
        s->setFlowSizeScale(c.stored);
        EXPECT_EQ(s->flowSizeScale(), c.step);
        EXPECT_EQ(s->flowFontScale(), c.scale);
    }
    EXPECT_EQ(posted, 6);  // unchanged steps post too
    // A font size beyond the table gives its last scale, the same 3.4 as step 11.
    EXPECT_EQ(HXApplicationSettings::flowFontScaleForFontSize(99), 3.4);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    s->setUserDefaults(nullptr);
}

TEST(HXBookUserDefaults, BooksKeepTheirOwnDictionaries) {
    auto d = freshDefaults("HXBookUserDefaultsTest");
    auto a = HXBookUserDefaults::makeWithBookID(std::string("book-a"), d.get());
    auto b = HXBookUserDefaults::makeWithBookID(std::string("book-b"), d.get());
    a->setObject_forKey(OBValue("serif"), std::string("font"));
    EXPECT_EQ(b->objectForKey(std::string("font")), OBValue());
    // Book a already holds "serif" for font, so "sans" is dropped and just night is added.
    a->registerDefaults(OBDictionary{{"font", OBValue("sans")}, {"night", OBValue(true)}});
    // A second object for the same identifier, so the values it reads must have come through the
    // store.
    auto again = HXBookUserDefaults::makeWithBookID(std::string("book-a"), d.get());
    EXPECT_EQ(again->objectForKey(std::string("font")), OBValue("serif"));
    EXPECT_TRUE(again->boolForKey(std::string("night")));
    // A stored date is neither a number nor a string, so boolForKey answers false although a value
    // is present.
    a->setObject_forKey(OBValue(OBDate::withTimeIntervalSince1970(1000)), std::string("when"));
    EXPECT_FALSE(a->boolForKey(std::string("when")));
    a->setObject_forKey(OBValue("YES"), std::string("flag"));
    EXPECT_TRUE(a->boolForKey(std::string("flag")));
    a->removeObjectForKey(std::string("font"));
    EXPECT_EQ(a->objectForKey(std::string("font")), OBValue());
    // Reads the store directly: the book's identifier is the top-level key and the settings sit
    // inside its dictionary.
    EXPECT_TRUE(d->objectForKey("book-a").isDictionary());
}

TEST(HXBookUserDefaults, NilArgumentsAreReportedAndStoreNothing) {
    OBAssertionCapture capture;
    auto d = freshDefaults("HXBookUserDefaultsNilTest");
    EXPECT_EQ(HXBookUserDefaults::makeWithBookID(std::nullopt, d.get()), nullptr);
    auto a = HXBookUserDefaults::makeWithBookID(std::string("book"), d.get());
    a->setObject_forKey(OBValue(), std::string("k"));
    a->setObject_forKey(OBValue(1), std::nullopt);
    EXPECT_EQ(a->objectForKey(std::nullopt), OBValue());
    a->removeObjectForKey(std::nullopt);
    // One report for each rejected call: the missing identifier, the null value, and the missing
    // key in set, read and remove.
    EXPECT_EQ(capture.reports().size(), 5u);
    EXPECT_TRUE(capture.contains("invalid nil value for 'bookID'"));
    EXPECT_TRUE(capture.contains("invalid nil value for 'value'"));
    EXPECT_TRUE(capture.contains("invalid nil value for 'defaultName'"));
    // Rejected writes return before modify, so not even an empty dictionary is stored for the
    // book.
    EXPECT_TRUE(d->objectForKey("book").isNull());
}

TEST(HXBookUserDefaults, ConcurrentWritersOfOneBookLoseNothing) {
    auto d = freshDefaults("HXBookUserDefaultsThreads");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            // Each thread makes its own object, so the writers can only be kept apart by the lock
            // table shared across the process.
            auto book = HXBookUserDefaults::makeWithBookID(std::string("shared"), d.get());
            for (int i = 0; i < 50; ++i) book->setObject_forKey(OBValue(i), "k" + std::to_string(t) + "-" + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    // 4 threads times 50 distinct keys gives 200 entries. Without the lock, two writers could read
    // the same dictionary and the later write-back would drop the other's key.
    EXPECT_EQ(d->objectForKey("shared").dictionary().size(), 200u);
}

TEST(HXBookUserDefaults, WrittenSettingsAreReadByASecondProcess) {
    auto d = freshDefaults("HXBookUserDefaultsShared");
    auto book = HXBookUserDefaults::makeWithBookID(std::string("isbn-1"), d.get());
    book->setObject_forKey(OBValue(int64_t(17)), std::string("lastPage"));
    // The child reads the domain from disk, so the value has to be written out before the fork.
    ASSERT_TRUE(d->synchronize());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh reader of the domain as it stands on disk.
        auto onDisk = OBUserDefaults::sharedResourcesDomain("HXBookUserDefaultsShared");
        auto reader = onDisk ? HXBookUserDefaults::makeWithBookID(std::string("isbn-1"), onDisk.get()) : nullptr;
        // The child reports through its exit code, since a failed expectation there would not
        // reach the parent's results. _exit also skips the exit handlers and buffered output
        // copied from the parent.
        _exit(reader && reader->objectForKey(std::string("lastPage")).longLongValue() == 17 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so a child ended by a signal fails
    // here first.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
