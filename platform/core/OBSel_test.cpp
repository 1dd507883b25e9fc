/*
 * Interns names first from one thread while the table grows, then from several threads at once,
 * and checks that equal names give equal selectors. Selectors compare by address, so equality here
 * means one shared record.
 */
#include "platform/core/OBSel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OBSel, ANameInternsToOneSelectorWhileTheTableGrows) {
    // Far more names than a program starts with, so the table grows several times under them.
    constexpr int kNames = 100000;
    std::vector<OBSel> first;
    first.reserve(kNames);
    for (int i = 0; i < kNames; ++i) first.push_back(obSel("obSelTestName" + std::to_string(i) + ":with:"));
    // Steps of 997 pick 101 names spread over the whole run, so the sample holds names placed
    // before and after the growths.
    for (int i = 0; i < kNames; i += 997) {
        const std::string name = "obSelTestName" + std::to_string(i) + ":with:";
        EXPECT_EQ(obSel(name), first[size_t(i)]);
        EXPECT_EQ(first[size_t(i)].name(), name);
        EXPECT_EQ(first[size_t(i)].parameterCount(), 2u);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(obSel("obSelTestName1:with"), first[1]);  // a prefix is another name
    EXPECT_EQ(obSel(""), obSel(std::string()));
}

TEST(OBSel, ThreadsInterningTheSameNamesGetTheSameSelectors) {
    constexpr int kThreads = 4, kNames = 5000;
    std::vector<std::vector<OBSel>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // A thread appends to its own inner vector and the outer one is sized beforehand, so
            // no lock is needed.
            for (int i = 0; i < kNames; ++i) seen[size_t(t)].push_back(obSel("obSelShared" + std::to_string(i)));
        });
    for (auto& th : threads) th.join();
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[size_t(t)], seen[0]);
}

}  // namespace
