/*
 * Checks the conversions of OBData against known values and round trips, and its file calls
 * against real files. The file tests share a fixture that gives each test its own temporary folder
 * and removes it afterwards, so they cannot disturb one another. Many tests loop over a table of
 * cases and print the failing row's text, path or options, so a new case is usually one more row.
 */
#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A C string passed here ends at its first zero byte, so binary samples go through literal(),
// which takes the array's length less the terminator.
OBData bytesOf(std::string_view s) { return OBData::fromString(s); }
// The bytes of a literal that may hold zeros.
template <size_t N>
OBData literal(const char (&s)[N]) { return OBData(s, N - 1); }
}  // namespace

TEST(OBData, Base64BothWaysAgainstKnownValues) {
    // RFC 4648's vectors.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(bytesOf(plain).base64EncodedString(), encoded);
        EXPECT_EQ(OBData::fromBase64EncodedString(encoded), bytesOf(plain)) << encoded;
    }
    // The bits split into 62, 63 and 60, which reaches the two symbols of the alphabet that are
    // neither letters nor digits.
    EXPECT_EQ(OBData(std::vector<uint8_t>{0xFB, 0xFF}).base64EncodedString(), "+/8=");
    EXPECT_EQ(OBData::fromBase64EncodedString("Zm9vYg"), bytesOf("foob"));  // padding left out

    // Line breaks only when asked for: 60 bytes make 80 characters.
    std::vector<uint8_t> sixty(60);
    for (size_t i = 0; i < sixty.size(); ++i) sixty[i] = uint8_t(i);
    const std::string one = OBData(sixty).base64EncodedString();
    EXPECT_EQ(one, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7");
    // No line ending is named, so the break is CR LF. The 80 characters split into 64 and 16, and
    // below into 76 and 4, with no break after the last line.
    EXPECT_EQ(OBData(sixty).base64EncodedString(OBData::Base64Encoding64CharacterLineLength), one.substr(0, 64) + "\r\n" + one.substr(64));
    EXPECT_EQ(OBData(sixty).base64EncodedString(OBData::Base64Encoding76CharacterLineLength | OBData::Base64EncodingEndLineWithLineFeed),
              one.substr(0, 76) + "\n" + one.substr(76));

    // CR and LF are outside the alphabet, so text with line breaks decodes only when unknown
    // characters may be skipped.
    EXPECT_EQ(OBData::fromBase64EncodedString("Zm9v\r\nYmFy"), std::nullopt);
    EXPECT_EQ(OBData::fromBase64EncodedString("Zm9v\r\nYmFy", OBData::Base64DecodingIgnoreUnknownCharacters), bytesOf("foobar"));
    // In turn: a lone digit, which is too short for a byte; a digit after the padding; three
    // padding characters; and a character outside the alphabet.
    for (const char* bad : {"Z", "Zm9=v", "Zm===", "Zm9v!"}) EXPECT_EQ(OBData::fromBase64EncodedString(bad), std::nullopt) << bad;
}

TEST(OBData, DigestsAgainstKnownValues) {
    struct Case {
        const char* text;
        const char* md5;
        const char* sha1;
        const char* sha256;
    };
    // The checks after the loop pick rows by index, 1 for "abc" and 2 for the long sentence, so
    // new rows belong at the end.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12", "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesOf(c.text).md5Digest().hexadecimalString(), c.md5);
        EXPECT_EQ(bytesOf(c.text).sha1Digest().hexadecimalString(), c.sha1);
        EXPECT_EQ(bytesOf(c.text).sha256Digest().hexadecimalString(), c.sha256);
    }
    // Fed in pieces, the digest is the same; finishing starts it over.
    OBDigest d(OBDigest::Algorithm::SHA256);
    // The first piece is 15 bytes, less than SHA-256's block of 64, so the digest has to carry a
    // partly filled block over to the next update.
    d.update("The quick brown ");
    d.update(bytesOf("fox jumps over the lazy dog"));
    EXPECT_EQ(d.finish().hexadecimalString(), cases[2].sha256);
    d.update("abc");
    EXPECT_EQ(d.finish().hexadecimalString(), cases[1].sha256);
    EXPECT_EQ(OBDigest::digestLength(OBDigest::Algorithm::SHA1), 20u);
}

TEST(OBData, HexadecimalBothWays) {
    EXPECT_EQ(OBData(std::vector<uint8_t>{0x00, 0xAB, 0x7F}).hexadecimalString(), "00ab7f");
    EXPECT_EQ(OBData::fromHexadecimalString("00Ab7f"), OBData(std::vector<uint8_t>{0x00, 0xAB, 0x7F}));
    // An odd count of digits fails before any is looked at, whereas "zz" below has an even count
    // and fails on its characters.
    EXPECT_EQ(OBData::fromHexadecimalString("abc"), std::nullopt);
    EXPECT_EQ(OBData::fromHexadecimalString("zz"), std::nullopt);
}

TEST(OBData, GzipAndZlibRoundTripsAndDamage) {
    // Streams made by another implementation.
    const OBData gzip = literal(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x90\x00\x80\x88\xf9\xe5\x11\x00\x00\x00");
    const OBData zlib = literal("\x78\x9c\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x90\x00\x3a\x2e\x06\x7d");
    // The same call takes both formats and tells them apart by their header.
    EXPECT_EQ(gzip.inflated(), bytesOf("hello hello hello"));
    EXPECT_EQ(zlib.inflated(), bytesOf("hello hello hello"));

    std::string big;
    // This makes 208890 bytes, more than three of the 65536-byte chunks that inflated() works in,
    // so output has to be joined over several rounds.
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
    const OBData plain = bytesOf(big);
    OBData packed = plain.gzipDeflated(9);
    ASSERT_GE(packed.length(), 2u);
    EXPECT_EQ(packed.bytes()[0], 0x1F);
    EXPECT_EQ(packed.bytes()[1], 0x8B);
    EXPECT_LT(packed.length(), plain.length() / 4);
    EXPECT_EQ(packed.inflated(), plain);
    EXPECT_EQ(plain.zlibDeflated().inflated(), plain);
    // Empty data still packs into a stream with a header and trailer. Inflating it produces no
    // bytes yet reaches the end of the stream, so inflated() must test for the end before it takes
    // an empty round as truncation.
    EXPECT_EQ(OBData().gzipDeflated().inflated(), OBData());

    OBData twoMembers = gzip;
    twoMembers.append(bytesOf("x").gzipDeflated());
    EXPECT_EQ(twoMembers.inflated(), bytesOf("hello hello hellox"));

    // A gzip trailer is 8 bytes, so cutting 10 also takes the end of the compressed data.
    EXPECT_EQ(packed.subdata(0, packed.length() - 10).inflated(), std::nullopt);  // truncated
    EXPECT_EQ(bytesOf("not compressed").inflated(), std::nullopt);
    EXPECT_EQ(packed.inflated(1000), std::nullopt);  // would pass the limit
    // A limit equal to the length is enough; only going past it fails.
    EXPECT_EQ(packed.inflated(plain.length()), plain);
}

TEST(OBData, RandomBytes) {
    auto a = OBData::randomDataWithLength(6), b = OBData::randomDataWithLength(6);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->length(), 6u);
    EXPECT_NE(*a, *b);  // a 2^-48 chance of a false failure
    // A length of zero answers empty data, not none.
    EXPECT_EQ(OBData::randomDataWithLength(0), OBData());
}

namespace fs = std::filesystem;

namespace {

class OBDataFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "obdata-XXXXXX").string();
        // mkdtemp replaces the X's within pattern itself, so afterwards the string holds the path
        // of the folder it made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Entries can be removed only from a folder the owner may write to and search, so those
        // rights are restored first.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(OBDataFiles, WritesAndReadsBackEveryWay) {
    // Zeros, 0xFF and a newline would come back changed if the bytes were handled as text anywhere
    // on the way.
    OBData bytes(std::vector<uint8_t>{0, 1, 2, 0xFF, '\n', 0});
    const struct {
        uint64_t options;
    } cases[] = {{0}, {OBDataWritingAtomic}, {OBDataWritingWithoutOverwriting},
                 {OBDataWritingAtomic | OBDataWritingWithoutOverwriting}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a new name because the options that forbid overwriting succeed only when
        // nothing is there yet.
        std::string p = path(("file" + std::to_string(n++)).c_str());
        Ref<OBError> error;
        ASSERT_TRUE(bytes.writeToFile_options_error(p, c.options, &error)) << c.options;
        EXPECT_FALSE(error);
        std::optional<OBData> back = OBData::dataWithContentsOfFile_options_error(p, OBDataReadingMappedIfSafe, &error);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, bytes);
    }
    // An empty file reads as empty data, not as a failure.
    ASSERT_TRUE(OBData().writeToFile_atomically(path("empty"), true));
    std::optional<OBData> empty = OBData::dataWithContentsOfFile(path("empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(OBDataFiles, AtomicWriteReplacesTheWholeFileKeepsItsModeAndLeavesNoTemporary) {
    std::string p = path("settings.plist");
    // The older text is longer than the new one, so a write that did not replace the whole file
    // would leave a tail behind.
    ASSERT_TRUE(OBData::fromString("an older and much longer text").writeToFile_atomically(p, false));
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over.
    ASSERT_EQ(chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(OBData::fromString("new").writeToFile_atomically(p, true));
    EXPECT_EQ(OBData::dataWithContentsOfFile(p)->toString(), "new");
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    size_t entries = 0;
    // The iterator also lists names that begin with a dot, so a temporary file left behind would
    // be counted.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(OBDataFiles, FailuresAnswerFileErrorsWithThePath) {
    fs::create_directory(dir / "locked");
    // Without write permission the temporary file cannot be created in this folder, which is what
    // the last row of the table relies on.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(OBData::fromString("x").writeToFile_atomically(path("existing"), false));
    bool root = geteuid() == 0;  // permissions do not stop root

    struct Case {
        const char* what;
        bool write;
        uint64_t options;
        std::string path;
        int64_t code;
    };
    // One cause can have two codes: a missing path is OBFileReadNoSuchFileError for a read and
    // OBFileNoSuchFileError for a write. Both ways of writing appear, since each meets the failure
    // at a different step: an atomic write that may not overwrite finds the existing file only at
    // link, the plain one at open.
    const Case cases[] = {
        {"missing file", false, 0, path("missing"), OBFileReadNoSuchFileError},
        {"folder", false, 0, dir.string(), OBFileReadUnknownError},
        {"missing folder", true, 0, path("nowhere/file"), OBFileNoSuchFileError},
        {"missing folder, atomic", true, OBDataWritingAtomic, path("nowhere/file"), OBFileNoSuchFileError},
        {"existing, no overwrite", true, OBDataWritingWithoutOverwriting, path("existing"), OBFileWriteFileExistsError},
        {"existing, atomic, no overwrite", true, OBDataWritingAtomic | OBDataWritingWithoutOverwriting,
         path("existing"), OBFileWriteFileExistsError},
        {"read-only folder", true, OBDataWritingAtomic, path("locked/file"), OBFileWriteNoPermissionError},
    };
    for (const Case& c : cases) {
        if (root && c.code == OBFileWriteNoPermissionError) continue;
        Ref<OBError> error;
        bool ok = c.write ? OBData::fromString("y").writeToFile_options_error(c.path, c.options, &error)
                          : OBData::dataWithContentsOfFile_options_error(c.path, 0, &error).has_value();
        EXPECT_FALSE(ok) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        EXPECT_EQ(error->userInfo()[OBFilePathErrorKey].string(), c.path) << c.what;
        ASSERT_TRUE(error->underlyingError()) << c.what;
        EXPECT_EQ(error->underlyingError()->domain(), OBPOSIXErrorDomain) << c.what;
    }
    // The refused writes carried "y", so "x" shows that neither of them touched the file.
    EXPECT_EQ(OBData::dataWithContentsOfFile(path("existing"))->toString(), "x");
}

// Only a regular file within the bound reads; nothing else holds the reader (a FIFO has no writer here).
TEST_F(OBDataFiles, BoundedReadsTakeOnlyRegularFilesWithinTheirLength) {
    ASSERT_TRUE(OBData::fromString("four").writeToFile_atomically(path("four"), false));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t maximum;
        int posix;  // 0: it reads
    };
    // The same 4-byte file passes with a maximum of 4 and fails with 3, which pins the bound as
    // inclusive. Reading /dev/zero would never reach an end, so it has to be refused by its kind.
    const Case cases[] = {{path("four"), 4, 0},         {path("four"), 3, EFBIG},   {dir.string(), 64, EISDIR},
                          {path("fifo"), 64, EINVAL},   {"/dev/zero", 64, EINVAL}, {path("missing"), 64, ENOENT}};
    for (const Case& c : cases) {
        Ref<OBError> error;
        std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(c.path, c.maximum, &error);
        ASSERT_EQ(data.has_value(), c.posix == 0) << c.path;
        if (data) {
            EXPECT_EQ(data->toString(), "four");
            continue;
        }
        ASSERT_TRUE(error && error->underlyingError()) << c.path;
        // The underlying error carries the errno itself, so each reason for refusing can be told
        // from the others.
        EXPECT_EQ(error->underlyingError()->code(), c.posix) << c.path;
    }
}

}  // namespace
