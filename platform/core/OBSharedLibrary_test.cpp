#include "platform/core/OBSharedLibrary.h"

#include <gtest/gtest.h>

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
