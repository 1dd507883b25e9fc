/*
 * Tests the archive checks on made-up entry facts, and the opening of files against libzip's own
 * answer. The first test needs no archive, since checkArchive looks only at the facts and limits
 * it is given. The second writes small files to a temporary folder, opens each through
 * PSCheckedZip and again straight through libzip, and expects the same outcome and the same words.
 */
#include "platform/system/zip/PSCheckedZip.h"

#include "platform/system/zip/PSZipLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

TEST(PSCheckedZip, EveryEntryIsCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        PSZipEntryFacts entry;
        PSCheckedZipFault fault;
    };
    // By default size and compressed size are equal, a ratio of 1, so a case fails only for what
    // it changes.
    auto file = [](const char* name, uint64_t size = 10, uint64_t compressed = 10) {
        PSZipEntryFacts f;
        f.name = name;
        f.size = size;
        f.compressedSize = compressed;
        return f;
    };
    PSZipEntryFacts link = file("Payload/A.app/link");
    link.isSpecial = link.isSymbolicLink = true;
    // The two "zeros" cases lie on either side of the ratio rule: 64 MiB from 65536 bytes is 1024
    // times, while exactly 1 MiB is not above ratioFreeSize and passes though it comes from a
    // single byte. "huge" has a ratio of 1 and fails by one byte over the entry limit.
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
        // A harmless entry goes first, so the fault has to be found beyond the start of the list.
        EXPECT_EQ(PSCheckedZip::checkArchive({file("Payload/"), c.entry}, PSZipLimits()).fault, c.fault);
    }
    PSZipLimits few;
    few.maxEntryCount = 1;
    EXPECT_EQ(PSCheckedZip::checkArchive({file("a"), file("b")}, few).fault, PSCheckedZipFaultTooLarge);
    // The count limit is raised so that only the total can fail: 10 bytes pass, and the second
    // entry makes 20, over 15.
    few.maxEntryCount = 10;
    few.maxTotalSize = 15;
    EXPECT_EQ(PSCheckedZip::checkArchive({file("a"), file("b")}, few).fault, PSCheckedZipFaultTooLarge);
}

namespace {

// libzip's own answer for the file: null and its reason, or the archive.
std::string libzipsReason(const std::string& path) {
    const PSZipLibrary& libzip = PSZipLibrary::shared();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = 0;
    zip_t* z = libzip.fdopen(fd, 0, &error);
    // An opened archive owns the descriptor and discard closes it; after a failure it still
    // belongs to this function.
    if (z) {
        libzip.discard(z);
        return "opened";
    }
    ::close(fd);
    zip_error_t ze;
    libzip.error_init_with_code(&ze, error);
    std::string reason = libzip.error_strerror(&ze);
    libzip.error_fini(&ze);
    return reason;
}

}  // namespace

// A file that cannot be a zip is refused before libzip is asked, in libzip's own words; a file that may be one is
// left to libzip, which opens it or says why not.
TEST(PSCheckedZip, AFileOpensOrIsRefusedAsLibzipWouldHaveIt) {
    const std::string folder = ::testing::TempDir() + "/ps-checked-zip-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    // Four signature bytes and 18 zeros make the 22 bytes of an end record that lists no entries
    // and has no comment.
    std::string endRecord = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // Text, the PDF, "PK" and the far record are refused by the search of the file's tail; the
    // other four get as far as libzip.
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"text", std::string(200, 'x'), false},
        {"a PDF's start and end", "%PDF-1.5\n" + std::string(100000, ' ') + "\n%%EOF\n", false},
        {"shorter than an end record", "PK", false},
        {"empty", "", false},
        {"an empty archive", endRecord, true},
        {"an empty archive after other bytes", std::string(1000, 'x') + endRecord, true},
        {"an end record's signature in bad bytes", std::string("PK\x05\x06", 4) + "not a record", false},
        {"an end record far from the end", endRecord + std::string(70000, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/file";
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before it is opened. Each case overwrites the one before.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string reason;
        zip* z = PSCheckedZip::open(path, reason);
        EXPECT_EQ(z != nullptr, c.opens) << reason;
        EXPECT_EQ(z ? std::string("opened") : reason, libzipsReason(path));
        // z is null for the refused cases, which close accepts.
        PSCheckedZip::close(z);
    }
    std::filesystem::remove_all(folder);
}
