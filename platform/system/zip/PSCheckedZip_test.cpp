#include "platform/system/zip/PSCheckedZip.h"

#include <gtest/gtest.h>

TEST(PSCheckedZip, EveryEntryIsCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        PSZipEntryFacts entry;
        PSCheckedZipFault fault;
    };
    auto file = [](const char* name, uint64_t size = 10, uint64_t compressed = 10) {
        PSZipEntryFacts f;
        f.name = name;
        f.size = size;
        f.compressedSize = compressed;
        return f;
    };
    PSZipEntryFacts link = file("Payload/A.app/link");
    link.isSpecial = link.isSymbolicLink = true;
    const Case cases[] = {
        {"plain", file("Payload/A.app/Info.plist"), PSCheckedZipFaultNone},
        {"parent", file("Payload/../../escaped"), PSCheckedZipFaultUnsafeEntryName},
        {"backslash parent", file("a\\..\\..\\escaped"), PSCheckedZipFaultUnsafeEntryName},
        {"absolute", file("/etc/passwd"), PSCheckedZipFaultUnsafeEntryName},
        {"drive letter", file("C:evil"), PSCheckedZipFaultUnsafeEntryName},
        {"empty", file(""), PSCheckedZipFaultUnsafeEntryName},
        {"link", link, PSCheckedZipFaultSpecialEntry},
        {"bomb", file("zeros", uint64_t(64) << 20, 65536), PSCheckedZipFaultTooLarge},
        {"small and well compressed", file("zeros", uint64_t(1) << 20, 1), PSCheckedZipFaultNone},
        {"too large", file("huge", (uint64_t(1) << 30) + 1, uint64_t(1) << 30), PSCheckedZipFaultTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PSCheckedZip::checkArchive({file("Payload/"), c.entry}, PSZipLimits()).fault, c.fault);
    }
    PSZipLimits few;
    few.maxEntryCount = 1;
    EXPECT_EQ(PSCheckedZip::checkArchive({file("a"), file("b")}, few).fault, PSCheckedZipFaultTooLarge);
    few.maxEntryCount = 10;
    few.maxTotalSize = 15;
    EXPECT_EQ(PSCheckedZip::checkArchive({file("a"), file("b")}, few).fault, PSCheckedZipFaultTooLarge);
}
