#include "platform/core/OBSharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(OBSharedLibrary, AMissingLibraryFailsEveryCallWithAnErrorNamingIt) {
    OBSharedLibrary library("libvyn-no-such-library.so.7");
    double (*function)(double) = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string failure;
        EXPECT_FALSE(library.load(&failure));
        EXPECT_NE(failure.find("libvyn-no-such-library.so.7"), std::string::npos) << failure;
        EXPECT_NE(failure.find("could not be loaded"), std::string::npos) << failure;
        failure.clear();
        EXPECT_FALSE(library.function("cos", function, &failure));
        EXPECT_NE(failure.find("libvyn-no-such-library.so.7"), std::string::npos) << failure;
        EXPECT_EQ(function, nullptr);
    }
    EXPECT_FALSE(library.load(nullptr));
}

TEST(OBSharedLibrary, FindsAFunctionOfALibraryOnFirstUseAndNamesOneItLacks) {
    OBSharedLibrary library("libm.so.6");
    std::vector<std::thread> threads;
    std::vector<double> answers(8, 0.0);
    // First use from many threads at once opens it once and every caller gets the function.
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] {
            double (*cosine)(double) = nullptr;
            if (library.function("cos", cosine, nullptr)) answers[i] = cosine(0.0);
        });
    for (auto& t : threads) t.join();
    for (double answer : answers) EXPECT_EQ(answer, 1.0);

    std::string failure;
    void (*missing)() = nullptr;
    EXPECT_FALSE(library.function("vyn_no_such_function", missing, &failure));
    EXPECT_EQ(failure, "the library libm.so.6 has no vyn_no_such_function");
    EXPECT_EQ(missing, nullptr);
}

// Named only for the tables below; nothing defines it.
extern "C" int vyn_no_such_function();

namespace {
#define VYN_HELD_FUNCTIONS(F, P) F(P, len) F(P, cmp)
OB_SHARED_FUNCTIONS(HeldTable, "libvyn-no-such-library.so.7", str, VYN_HELD_FUNCTIONS);
#define VYN_PARTLY_HELD_FUNCTIONS(F, P) F(P, strlen) F(P, vyn_no_such_function)
OB_SHARED_FUNCTIONS(PartlyHeldTable, "libvyn-no-such-library.so.7", , VYN_PARTLY_HELD_FUNCTIONS);
}  // namespace

TEST(OBSharedLibrary, ATableTheProgramHoldsWholeComesFromItAndOnePartlyHeldFromTheLibraryAlone) {
    // Every function already in the process: the library's file is never needed.
    HeldTable held = HeldTable::load();
    ASSERT_TRUE(held.available()) << held.failure;
    EXPECT_EQ(held.len("four"), 4u);
    EXPECT_EQ(held.cmp("a", "a"), 0);

    // One missing: the whole table is the library's, never a mix of two copies.
    PartlyHeldTable partly = PartlyHeldTable::load();
    EXPECT_FALSE(partly.available());
    EXPECT_NE(partly.failure.find("libvyn-no-such-library.so.7"), std::string::npos) << partly.failure;
    EXPECT_EQ(partly.strlen, nullptr);
    EXPECT_EQ(partly.vyn_no_such_function, nullptr);
}
