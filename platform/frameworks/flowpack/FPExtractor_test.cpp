/*
 * Drives the extractor with real zip archives and checks the folder it leaves behind. The fixture
 * has Python write an archive from a list of entries, feeds its bytes in pieces through blocking
 * wrappers around the asynchronous calls, and compares the result with the tree Python unpacks
 * from the same file. Further tests stop a stream midway and make a second extractor on the same
 * destination, which must pick up from the record the first one left. The rest feed damaged
 * records, wrong digests, hostile entries and a refused write, and check the error code or offset
 * that comes back. Running them needs python3 on the path and a writable /tmp.
 */
#include "platform/frameworks/flowpack/FPExtractor.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes zips the way the everyday tool does, so the tree it unpacks is the reference.
const char* kZipWriter = R"(import sys, zipfile, json
spec = json.load(open(sys.argv[2]))
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for e in spec:
        info = zipfile.ZipInfo(e['name'])
        info.compress_type = zipfile.ZIP_DEFLATED if e.get('deflate', True) else zipfile.ZIP_STORED
        info.external_attr = e.get('mode', 0o100644) << 16
        data = bytes.fromhex(e['hex']) * e.get('repeat', 1)
        z.writestr(info, data)
)";

// One archive member as the Python writer takes it. The data is text repeated `repeat` times, so a
// few bytes here can describe megabytes there. `mode` holds the full Unix mode, file type bits
// included, which is how a member can claim to be a link or a pipe.
struct Entry {
    std::string name;
    std::string text;
    int repeat = 1;
    bool deflate = true;
    unsigned mode = 0100644;
};

// Escapes just quotes and backslashes, so a"b becomes "a\"b". Names with control characters would
// give invalid JSON; file contents avoid the matter by travelling as hex.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

// Each test gets its own scratch folder, holding the writer, the spec, the archive, Python's
// reference tree and the destination side by side.
class FPExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
        // literal.
        char pattern[] = "/tmp/fpextractor.XXXXXX";
        _dir = ::mkdtemp(pattern);
        std::ofstream(_dir / "writer.py") << kZipWriter;
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Overwrites archive.zip on each call and returns its bytes. pythonTree() reads that same
    // file, so it answers for the latest archive made.
    std::string makeZip(const std::vector<Entry>& entries) {
        std::ostringstream spec;
        spec << "[";
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            // The mode goes out in decimal because JSON has no octal: 0100644 is written as 33188.
            // The repeat is left for Python to apply, which keeps the spec small even for a member
            // of several megabytes.
            spec << (i ? "," : "") << "{\"name\":" << jsonString(e.name) << ",\"hex\":\"" << OBData(e.text.data(), e.text.size()).hexadecimalString() << "\""
                 << ",\"repeat\":" << e.repeat << ",\"deflate\":" << (e.deflate ? "true" : "false")
                 << ",\"mode\":" << e.mode << "}";
        }
        spec << "]";
        // The temporary stream closes at the end of this statement, so the spec is fully on disk
        // before the command reads it.
        std::ofstream(_dir / "spec.json") << spec.str();
        std::string zip = (_dir / "archive.zip").string();
        std::string command = "python3 " + (_dir / "writer.py").string() + " " + zip + " " + (_dir / "spec.json").string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(zip, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every file below the folder (the extractor's record left out) with its bytes.
    static std::map<std::string, std::string> tree(const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string name = fs::relative(e.path(), root).string();
            // A prefix match at position 0, so any path that starts with the record's name is left
            // out as well. It comes before the file is opened.
            if (name.rfind(std::string(FPExtractorStateFileName), 0) == 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            // Folders get a marker in place of bytes, so a missing or extra empty folder also
            // makes two trees differ.
            files[name] = e.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    // Call after makeZip(). A test that calls this in a loop removes the reference folder between
    // rounds, so files of one archive cannot linger in the next comparison.
    std::map<std::string, std::string> pythonTree() {
        fs::path out = _dir / "reference";
        std::string command = "python3 -m zipfile -e " + (_dir / "archive.zip").string() + " " + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return tree(out);
    }

    // Turns one asynchronous call into a blocking one: `start` hands the block to the extractor
    // and the future waits for its error, null meaning success. Blocking also keeps the locals
    // captured by reference alive until the result is delivered. A block that never ran would hang
    // the test here.
    static Ref<OBError> wait(const std::function<void(FPExtractor::Completion)>& start) {
        std::promise<Ref<OBError>> done;
        auto caller = std::this_thread::get_id();
        start([&](Ref<OBError> error) {
            EXPECT_NE(std::this_thread::get_id(), caller);  // never on the supplying thread
            done.set_value(error);
        });
        return done.get_future().get();
    }

    // Supplies bytes [from, to) in pieces; the first error stops.
    static Ref<OBError> supply(FPExtractor* x, const std::string& bytes, size_t from, size_t to, size_t piece) {
        // The last piece is cut to what remains: 10 bytes in pieces of 4 go as 4, 4 and 2. `piece`
        // must be above zero, and from == to supplies nothing and reports success.
        for (size_t at = from; at < to; at += piece) {
            OBData data(bytes.data() + at, std::min(piece, to - at));
            if (auto error = wait([&](auto done) { x->supplyBytes_withCompletionBlock(data, done); })) return error;
        }
        return nullptr;
    }
    static Ref<OBError> finish(FPExtractor* x) {
        return wait([&](auto done) { x->finishStreamWithCompletionBlock(done); });
    }
    static Ref<OBError> suspend(FPExtractor* x) {
        return wait([&](auto done) { x->suspendStreamWithCompletionBlock(done); });
    }

    // Builds the hashing options for an archive: one hex digest per chunk, in order, the last over
    // whatever is left. 2500 bytes with a chunk of 1000 give three digests, the third over 500
    // bytes. `chunk` must not be zero.
    static OBDictionary md5Options(const std::string& bytes, size_t chunk, bool sha1 = false) {
        OBArray hashes;
        auto algorithm = sha1 ? OBDigest::Algorithm::SHA1 : OBDigest::Algorithm::MD5;
        for (size_t at = 0; at < bytes.size(); at += chunk)
            hashes.emplace_back(
                OBDigest::digest(algorithm, bytes.data() + at, std::min(chunk, bytes.size() - at)).hexadecimalString());
        OBDictionary options;
        options.set(std::string(FPExtractorOptionsHashType),
                    std::string(sha1 ? FPExtractorHashTypeSHA1 : FPExtractorHashTypeMD5));
        options.set(std::string(FPExtractorOptionsHashesArray), OBValue(std::move(hashes)));
        options.set(std::string(FPExtractorOptionsHashedChunkSize), int64_t(chunk));
        return options;
    }

    // The order matters to the tests. Small deflated members come first, then cover.bin, stored as
    // 12000 plain bytes so that a cut or a bad chunk can fall inside it, then one member that must
    // not appear if the stream stops there.
    static std::vector<Entry> book() {
        return {{"META-INF/", ""},
                {"META-INF/container.xml", "<container/>\n", 40},
                {"OEBPS/empty.txt", ""},
                {"OEBPS/chapter1.xhtml", "<p>It was a dark and stormy night.</p>\n", 900},
                {"OEBPS/cover.bin", "\x01\x02\x03\xff", 3000, false},
                {"OEBPS/deep/er/notes.txt", "notes ", 500}};
    }

    // Not created by SetUp: the extractor has to make it, unless a test needs something in place
    // first. It sits one level below _dir, so a name climbing out with ".." would land where a
    // test can look.
    fs::path dest() const { return _dir / "out"; }
    fs::path _dir;
};

TEST_F(FPExtractorTest, PiecesOfAnySizeGiveTheReferenceTree) {
    for (size_t piece : {size_t(1), size_t(7), size_t(65536)}) {
        SCOPED_TRACE(piece);
        bool sha1 = piece == 7;  // one of the runs checks SHA-1 digests
        std::string zip = makeZip(book());
        fs::remove_all(dest());
        // A value the call must overwrite, so an untouched offset cannot pass for 0.
        uint64_t offset = 99;
        auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), md5Options(zip, 1000, sha1), &offset);
        ASSERT_TRUE(x);
        EXPECT_EQ(offset, 0u);
        EXPECT_FALSE(supply(x.get(), zip, 0, zip.size(), piece));
        EXPECT_FALSE(finish(x.get()));
        EXPECT_EQ(tree(dest()), pythonTree());
        fs::remove_all(_dir / "reference");
    }
}

TEST_F(FPExtractorTest, ResumesAtTheFirstUnfinishedEntryAfterASuspend) {
    // A chunk of 0 stands for no hashing, where the resume offset is the exact start of an entry.
    struct Case { size_t chunk; };
    for (Case c : {Case{0}, Case{4096}}) {
        SCOPED_TRACE(c.chunk);
        std::string zip = makeZip(book());
        // The first match of the name is in the local header, as the central directory comes last.
        // The data follows the 15-byte name, so the cut falls about half way through the 12000
        // stored bytes.
        size_t cut = zip.find("OEBPS/cover.bin") + 6000;  // inside the stored entry's data
        fs::remove_all(dest());
        OBDictionary options = c.chunk ? md5Options(zip, c.chunk) : OBDictionary();
        uint64_t offset = 0;
        auto first = FPExtractor::makeWithPath_options_resumptionOffset(dest(), options, &offset);
        EXPECT_FALSE(supply(first.get(), zip, 0, cut, 1500));
        EXPECT_FALSE(suspend(first.get()));
        // Lets go of the first extractor before a second one opens the same destination.
        first = nullptr;

        auto second = FPExtractor::makeWithPath_options_resumptionOffset(dest(), options, &offset);
        // Searches backwards from the name for the local header signature, which gives the offset
        // where the entry begins.
        size_t header = zip.rfind("PK\x03\x04", zip.find("OEBPS/cover.bin"));
        // Integer division rounds down to a chunk boundary, since a digest can only be checked
        // over a whole chunk: a header at 5000 with chunks of 4096 would resume at 4096.
        EXPECT_EQ(offset, c.chunk ? header / c.chunk * c.chunk : header);
        EXPECT_FALSE(fs::exists(dest() / "OEBPS/cover.bin"));  // the half-written entry is gone
        EXPECT_TRUE(fs::exists(dest() / "OEBPS/chapter1.xhtml"));
        EXPECT_FALSE(supply(second.get(), zip, offset, zip.size(), 4000));
        EXPECT_FALSE(finish(second.get()));
        EXPECT_EQ(tree(dest()), pythonTree());
        fs::remove_all(_dir / "reference");
    }
}

// The record is outside data: a damaged one is no record (offset 0), never an offset past the archive.
TEST_F(FPExtractorTest, ARecordThatIsNotSoundIsNoRecord) {
    const std::string zip = makeZip(book());
    const OBDictionary hashed = md5Options(zip, 1000);
    // The length the digest list spans, with the last chunk counted as full, so it can exceed the
    // archive's size. In the cases below an offset equal to it is accepted and one past it is not.
    const uint64_t covered = hashed[FPExtractorOptionsHashesArray].array().size() * 1000;
    struct Case {
        std::string record;
        bool hashing;
        uint64_t offset;
    };
    // The first two cases are sound records: 1500 is kept as it is without hashing and rounded
    // down to 1000 with it. Among the bad ones, 18446744073709551611 is 2^64 - 5, the value -5
    // would wrap to, and the number after it does not fit in 64 bits at all.
    const Case cases[] = {
        {"entry 1500\nOEBPS/cover.bin", false, 1500},
        {"entry 1500\nOEBPS/cover.bin", true, 1000},
        {"entry -5\nOEBPS/cover.bin", false, 0},
        {"entry +5\nOEBPS/cover.bin", false, 0},
        {"entry 18446744073709551611\nOEBPS/cover.bin", false, 0},
        {"entry 99999999999999999999\nOEBPS/cover.bin", false, 0},
        {"entry 5x\nOEBPS/cover.bin", false, 0},
        {"entry \nOEBPS/cover.bin", false, 0},
        {"entry " + std::to_string(covered + 1) + "\nOEBPS/cover.bin", true, 0},
        {"ended " + std::to_string(covered) + "\n", true, covered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        fs::remove_all(dest());
        fs::create_directories(dest());
        std::ofstream(dest() / std::string(FPExtractorStateFileName)) << c.record;
        uint64_t offset = 77;
        auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), c.hashing ? hashed : OBDictionary(), &offset);
        ASSERT_TRUE(x);
        EXPECT_EQ(offset, c.offset);
    }
}

// A FIFO in the record's place: the constructor must not wait for a writer that never comes.
TEST_F(FPExtractorTest, AFifoInTheRecordsPlaceDoesNotHoldTheConstructor) {
    fs::create_directories(dest());
    const std::string fifo = (dest() / std::string(FPExtractorStateFileName)).string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<uint64_t> made;
    // Made on a second thread so that this one can time the wait. 99 reports a null extractor,
    // which the check for 0 then rejects.
    std::thread maker([&] {
        uint64_t offset = 77;
        auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
        made.set_value(x ? offset : 99);
    });
    std::future<uint64_t> offset = made.get_future();
    // Records the failure without returning, because leaving with the thread still joinable would
    // end the process. Opening the write end releases a reader stuck in open, and O_NONBLOCK keeps
    // this open from blocking in its turn.
    if (offset.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the constructor waits on the FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go, so the test ends
    }
    maker.join();
    EXPECT_EQ(offset.get(), 0u);
    uint64_t again = 77;
    auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &again);
    const std::string zip = makeZip(book());
    EXPECT_FALSE(supply(x.get(), zip, 0, zip.size(), 4000));
    EXPECT_FALSE(finish(x.get()));  // the FIFO gave way to a record of its own
    EXPECT_EQ(tree(dest()), pythonTree());
}

TEST_F(FPExtractorTest, ABadDigestStopsAtTheLastGoodChunk) {
    std::string zip = makeZip(book());
    const size_t chunk = 2048;
    OBDictionary options = md5Options(zip, chunk);
    OBArray hashes = options[FPExtractorOptionsHashesArray].array();
    // Index 3 covers bytes 6144 to 8191. The replacement has the 32 digits of an MD5 digest, so it
    // fails on its value and not on its length.
    hashes[3] = OBValue(std::string(32, '0'));
    options.set(std::string(FPExtractorOptionsHashesArray), OBValue(hashes));
    uint64_t offset = 0;
    auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), options, &offset);
    Ref<OBError> error = supply(x.get(), zip, 0, zip.size(), 1000);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), FPExtractorErrorDomain);
    EXPECT_EQ(error->code(), FPExtractorErrorHashMismatch);
    EXPECT_EQ(finish(x.get())->code(), FPExtractorErrorHashMismatch);  // sticky
    x = nullptr;

    // The stored entry spans the failed chunk: it never reaches its full length.
    auto files = tree(dest());
    // Bytes from 6144 on were never handed to the unpacker, and headers and earlier entries take
    // up part of what came before.
    EXPECT_LT(files["OEBPS/cover.bin"].size(), 3 * chunk);
    EXPECT_EQ(files.count("OEBPS/deep/er/notes.txt"), 0u);
    // The resume point may not lie past the failed chunk, and has to be on a chunk boundary so
    // that checking can start again there.
    auto again = FPExtractor::makeWithPath_options_resumptionOffset(dest(), options, &offset);
    EXPECT_LE(offset, 3 * chunk);
    EXPECT_EQ(offset % chunk, 0u);
}

TEST_F(FPExtractorTest, FinishingEarlyOrAgainIsReported) {
    std::string zip = makeZip(book());
    uint64_t offset = 0;
    auto cut = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    // Half of the archive ends inside cover.bin, its largest member by far. Supplying it succeeds,
    // as missing bytes only become an error once the stream is finished.
    EXPECT_FALSE(supply(cut.get(), zip, 0, zip.size() / 2, 512));
    EXPECT_EQ(finish(cut.get())->code(), FPExtractorErrorTruncated);
    cut = nullptr;

    auto rest = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    EXPECT_FALSE(supply(rest.get(), zip, offset, zip.size(), 512));
    EXPECT_FALSE(finish(rest.get()));
    rest = nullptr;

    // A third extractor finds the record of an archive that has ended. It takes the remaining
    // bytes without complaint, and finishing is what reports the earlier end.
    auto after = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    EXPECT_GT(offset, 0u);
    EXPECT_FALSE(supply(after.get(), zip, offset, zip.size(), 512));
    Ref<OBError> ended = finish(after.get());
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code(), FPExtractorErrorAlreadyEnded);
    EXPECT_EQ(tree(dest()), pythonTree());
}

TEST_F(FPExtractorTest, HostileArchivesAreRefused) {
    struct Case {
        const char* what;
        Entry entry;
        int64_t code;
    };
    // Both climbing names resolve to evil.txt beside the destination. The last case expands to 4
    // MiB of zeros from a few kilobytes of deflated data, close to deflate's limit of about 1000
    // to 1.
    const Case cases[] = {
        {"climbs out", {"../evil.txt", "x"}, FPExtractorErrorUnsafeEntry},
        {"climbs out inside", {"a/../../evil.txt", "x"}, FPExtractorErrorUnsafeEntry},
        {"absolute", {"/tmp/evil.txt", "x"}, FPExtractorErrorUnsafeEntry},
        {"own record", {".FPExtractorState", "ended 0\n"}, FPExtractorErrorUnsafeEntry},
        {"bomb", {"zeros", std::string(1024, '\0'), 4096}, FPExtractorErrorTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string zip = makeZip({{"ok.txt", "fine"}, c.entry});
        fs::remove_all(dest());
        uint64_t offset = 0;
        auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
        // The result is dropped on purpose: the error may come up during any piece, and finishing
        // returns the stream's first error again.
        supply(x.get(), zip, 0, zip.size(), 4096);
        Ref<OBError> error = finish(x.get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(fs::exists(_dir / "evil.txt"));
    }
}

// A streamed entry's kind and mode are only in the central directory, which
// comes after every entry: whatever an entry claims to be, it is made as a
// plain file of mode 0644, never a link, a pipe or a program that runs as
// another user.
TEST_F(FPExtractorTest, EntriesAreMadeAsPlainFilesWhateverTheyClaim) {
    // The modes claim a symbolic link, a FIFO and a setuid program, in that order. The link's data
    // is its target path, which should end up as the file's plain text.
    std::string zip = makeZip({{"link", "/etc/passwd", 1, true, 0120777},
                               {"fifo", "", 1, true, 0010644},
                               {"run", "#!/bin/sh\n", 1, true, 0104755}});
    uint64_t offset = 0;
    auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    EXPECT_FALSE(supply(x.get(), zip, 0, zip.size(), 4096));
    EXPECT_FALSE(finish(x.get()));
    for (const char* name : {"link", "fifo", "run"}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the entry itself; status would follow a link and describe its
        // target.
        auto status = fs::symlink_status(dest() / name);
        EXPECT_EQ(status.type(), fs::file_type::regular);
        EXPECT_EQ(status.permissions(), fs::perms(0644));
    }
}

TEST_F(FPExtractorTest, ALinkInTheDestinationIsNotFollowed) {
    std::string zip = makeZip({{"a/inside.txt", "x"}});
    fs::create_directories(dest());
    fs::create_directories(_dir / "elsewhere");
    // The folder the entry needs already exists as a link to one outside the destination, so
    // following it would put inside.txt in `elsewhere`.
    fs::create_directory_symlink(_dir / "elsewhere", dest() / "a");
    uint64_t offset = 0;
    auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    supply(x.get(), zip, 0, zip.size(), 4096);
    Ref<OBError> error = finish(x.get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FPExtractorErrorDestination);
    EXPECT_TRUE(fs::is_empty(_dir / "elsewhere"));
}

// A write the file system refuses (here past the process's file size limit, as a full disk would) fails the
// stream with the destination's code and the POSIX error underneath, so a caller can tell it from a bad archive.
TEST_F(FPExtractorTest, AWriteTheFileSystemRefusesCarriesItsPOSIXErrorUnderneath) {
    // 16 bytes times 16384 is 256 KiB unpacked, four times the limit set below, while the archive
    // itself stays far under it.
    std::string zip = makeZip({{"big.bin", "0123456789abcdef", 16384}});
    uint64_t offset = 0;
    auto x = FPExtractor::makeWithPath_options_resumptionOffset(dest(), {}, &offset);
    struct rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto restore = [&] { ::setrlimit(RLIMIT_FSIZE, &before); };
    // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with
    // EFBIG instead.
    auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered, so it can be raised again afterwards without privileges. It
    // applies to the whole process, the extractor's thread included.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Ref<OBError> error = supply(x.get(), zip, 0, zip.size(), 4096);
    if (!error) error = finish(x.get());
    // Put back before the assertions, since a failed ASSERT returns at once and would leave later
    // tests under the small limit.
    restore();
    std::signal(SIGXFSZ, signal);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FPExtractorErrorDestination);
    auto* cause = dynamic_cast<OBError*>(error->userInfo()[OBUnderlyingErrorKey].object().get());
    ASSERT_TRUE(cause) << error->description();
    EXPECT_EQ(cause->domain(), OBPOSIXErrorDomain);
    EXPECT_EQ(cause->code(), EFBIG);
}

}  // namespace
