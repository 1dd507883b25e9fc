#include "app/import/reader/QCBundle.h"

#include "app/import/reader/QCCommonMessages.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Concurrent first calls from import threads, then later ones: one bundle, the one holding the lookup class.
TEST(QCBundle, IsTheLookupClassBundleFoundOnce) {
    std::vector<OBBundle*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = QCBundle(); });
    for (std::thread& t : threads) t.join();
    OBBundle* first = QCBundle();
    ASSERT_NE(first, nullptr);
    for (OBBundle* bundle : seen) EXPECT_EQ(bundle, first);
    EXPECT_EQ(QCBundle(), first);
    EXPECT_EQ(first, OBBundle::bundleForClass(OBRegistry::shared().classNamed("QCBundleLookupClass")));
    EXPECT_NE(first->bundlePath().find("app_import_reader"), std::string::npos) << first->bundlePath();
}

// The import messages come from its "QCCompatibility" table.
TEST(QCBundle, HoldsTheImportMessages) {
    const std::string key = "The file format is invalid.";
    EXPECT_EQ(QCCommonMessages::localizedMessage(key.c_str()), QCBundle()->localizedStringForKey(key, {}, "QCCompatibility"));
    EXPECT_TRUE(QCBundle()->localizedStringIfPresent(key, "QCCompatibility").has_value());
}
