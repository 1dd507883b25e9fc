/*
 * Unpacks a zip stream into a folder while its bytes are still arriving, and can resume after a
 * cut. Supplying, finishing and suspending just queue commands; one worker thread takes them in
 * order, and libarchive's requests for input pull the next one. When digests are set, bytes are
 * held until their chunk has been checked. Before an entry is made, its offset and name go into a
 * record in the destination, from which a later extractor works out where the caller must resume.
 * Completions and delegate calls run on the worker thread.
 */
#include "platform/frameworks/flowpack/FPExtractor.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/system/PSArchiveCopier.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

OB_REGISTERS(FPExtractor);
OB_REGISTERS_FN(obRegisterFPExtractorDelegate);

namespace {

Ref<OBError> extractorError(int64_t code, const std::string& description, int posixError = 0) {
    OBDictionary info{{std::string(OBLocalizedDescriptionKey), description}};
    // What the file system said, so a caller can tell a full disk from a bad archive.
    if (posixError) info.set(std::string(OBUnderlyingErrorKey), OBValue(OBError::posix(posixError)));
    return OBError::make(std::string(FPExtractorErrorDomain), code, std::move(info));
}

std::string lowercased(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// What the record in the destination says: the first entry not wholly
// extracted (its offset in the archive and its name), or that all are.
struct StateRecord {
    uint64_t offset = 0;
    std::string entry;
    bool ended = false;
};

// The record is outside data like the archive: only a regular file (opened without blocking, so a FIFO
// never holds the constructor) whose offset is a plain decimal number within the archive.
std::optional<StateRecord> readRecord(int root, uint64_t largestOffset) {
    int fd = ::openat(root, std::string(FPExtractorStateFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::string text(4096 + 16, '\0');
    ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, text.data(), text.size()) : -1;
    ::close(fd);
    if (n <= 0) return std::nullopt;
    text.resize(size_t(n));
    const size_t space = text.find(' '), newline = std::min(text.find('\n'), text.size());
    if (space == std::string::npos || space > newline) return std::nullopt;
    const std::string word = text.substr(0, space);
    StateRecord record;
    const char* first = text.data() + space + 1;
    const char* last = text.data() + newline;
    // from_chars takes no sign or leading space and reports overflow; requiring it to stop exactly
    // at the end of the line also refuses trailing text.
    auto [stop, failed] = std::from_chars(first, last, record.offset);
    if ((word != "ended" && word != "entry") || first == last || failed != std::errc() || stop != last ||
        record.offset > largestOffset)
        return std::nullopt;
    record.ended = word == "ended";
    if (!record.ended && newline < text.size()) {
        const size_t end = text.find('\n', newline + 1);
        record.entry = text.substr(newline + 1, end == std::string::npos ? std::string::npos : end - newline - 1);
    }
    return record;
}

// Replaced whole (written beside, then renamed), so a cut leaves the old or the new one.
bool writeRecord(int root, const StateRecord& record) {
    std::string text = (record.ended ? "ended " : "entry ") + std::to_string(record.offset) + "\n" + record.entry;
    std::string name(FPExtractorStateFileName), temporary = name + ".new";
    // O_TRUNC reuses a temporary file that an earlier cut left behind. The record itself changes
    // in the rename below, which is skipped after a short write.
    int fd = ::openat(root, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok && ::renameat(root, temporary.c_str(), root, name.c_str()) == 0;
}

// The folder holding the last component of `name` inside `root`, walked
// without following a link; the caller closes it.
int splitInRoot(int root, std::string_view name, std::string* last) {
    int base = -1;
    return RKSplitPathInFolder(root, name, &base, last) ? base : -1;
}

// Makes every folder of `name` (all its components) inside `root`, each
// level reached without following a link.
bool makeFolders(int root, std::string_view name) {
    // Grows the prefix one component at a time: "a/b/c" is handled as "a", "a/b", "a/b/c". An
    // empty name makes nothing and succeeds, which is what a file at the top level needs.
    for (size_t end = 0; end != std::string_view::npos;) {
        end = name.find('/', end + 1);
        std::string_view prefix = name.substr(0, end);
        if (prefix.empty() || prefix.back() == '/') continue;
        std::string last;
        int base = splitInRoot(root, prefix, &last);
        if (base < 0) return false;
        bool ok = last.empty() || last == "." || ::mkdirat(base, last.c_str(), 0755) == 0 || errno == EEXIST;
        struct stat st;
        // An existing name passes mkdirat with EEXIST, so this look, which does not follow links,
        // is what makes sure it is a real folder and not a file or a link.
        ok = ok && (last.empty() || last == "." ||
                    (::fstatat(base, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)));
        ::close(base);
        if (!ok) return false;
    }
    return true;
}

// "a/b/" and "a/b" both give "a"; a name with no folder gives an empty string.
std::string parentOf(std::string_view name) {
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

}  // namespace

// --- The extraction thread ---------------------------------------------------------

struct FPExtractor::Impl {
    // Commands run in the order they were posted. Supply brings bytes, Finish says no more will
    // come, Suspend ends extraction but leaves the thread answering, and Stop ends the thread.
    enum class Kind { Supply, Finish, Suspend, Stop };
    struct Command {
        Kind kind;
        OBData bytes;
        Completion completion;
    };

    std::string path;
    int root = -1;
    OBWeakDelegate<FPExtractorDelegate> delegate;
    std::mutex delegateLock;

    // Digests: none when `chunkSize` is 0.
    std::optional<OBDigest::Algorithm> algorithm;
    std::vector<std::string> hashes;
    uint64_t chunkSize = 0;
    uint64_t chunkIndex = 0;
    std::vector<uint8_t> chunk;  // the current chunk, held until its digest is checked

    uint64_t streamStart = 0;  // archive offset of the first byte handed to the reader
    uint64_t skip = 0;         // checked bytes before `streamStart` (the chunk began earlier)
    uint64_t handedOn = 0;     // bytes handed to the reader
    // libarchive goes on reading the buffer it was given until it asks again, so those bytes stay
    // in `giving` while newly checked ones gather in `released`.
    std::vector<uint8_t> released, giving;
    bool inputEnded = false;
    // Three different ends: inputEnded means Finish was received, alreadyEnded means the record
    // from an earlier run said so, and ended means this run read the archive to its end.
    bool alreadyEnded = false;
    bool ended = false;
    bool suspended = false;
    Ref<OBError> error;
    Completion pendingSupply, closing;
    // Stop also serves as the starting value, meaning that no close was requested during
    // extraction; run() tells a real Stop apart by `suspended`.
    Kind closingKind = Kind::Stop;

    SFUZipLimits limits;
    uint64_t entries = 0, totalWritten = 0;

    // No resumption lies past this: the bytes the digests cover, or else what the limits let through
    // (stored bytes, twice over for data that does not compress, and every entry's largest headers).
    uint64_t largestArchive() const {
        // The division guards the product: when chunkSize times the number of digests would
        // overflow, the bound becomes the largest uint64_t instead of wrapping to a small one.
        if (chunkSize) return hashes.size() > UINT64_MAX / chunkSize ? UINT64_MAX : chunkSize * hashes.size();
        return 2 * limits.maxTotalSize + limits.maxEntryCount * 2 * (46 + 3 * 65535);
    }

    // Guards the command queue and selfDeleting. The extraction state above has no lock because,
    // once started, the worker alone uses it; the delegate has a lock of its own.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Command> commands;
    std::thread worker;
    bool selfDeleting = false;

    ~Impl() {
        if (root >= 0) ::close(root);
    }

    void post(Command command) {
        {
            std::lock_guard<std::mutex> hold(lock);
            commands.push_back(std::move(command));
        }
        wake.notify_one();
    }

    Command next() {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate covers spurious wake-ups and commands posted before the wait began.
        wake.wait(hold, [&] { return !commands.empty(); });
        Command command = std::move(commands.front());
        commands.pop_front();
        return command;
    }

    template <class F>
    void tellDelegate(OBSel selector, F send) {
        // The lock is held through the call, so setDelegate() returns only when a running delegate
        // call is over. A delegate method must therefore not call setDelegate() or delegate()
        // itself.
        std::lock_guard<std::mutex> hold(delegateLock);
        if (!delegate.respondsToSelector(selector)) return;
        if (auto d = delegate.lock()) send(d.view);
    }

    bool fail(int64_t code, const std::string& description, int posixError = 0) {
        // The first error stays, so later failures that follow from it cannot hide the cause.
        // Returning false lets callers write `return fail(...)`.
        if (!error) error = extractorError(code, description, posixError);
        return false;
    }
    // The file system refused: its errno goes underneath, and into the description when `says`.
    bool failInDestination(const std::string& what, int posixError, bool says = true) {
        return fail(FPExtractorErrorDestination, says ? what + ": " + std::strerror(posixError) : what, posixError);
    }

    // --- Checking chunks as they arrive ---

    void release(const uint8_t* bytes, size_t n) {
        size_t dropped = size_t(std::min<uint64_t>(skip, n));
        skip -= dropped;
        released.insert(released.end(), bytes + dropped, bytes + n);
    }

    bool checkChunk() {
        OBDigest digest(*algorithm);
        digest.update(chunk.data(), chunk.size());
        std::string text = digest.finish().hexadecimalString();
        // Must come before the comparison, which would otherwise index past the list when more
        // chunks arrive than there are digests.
        if (chunkIndex >= hashes.size())
            return fail(FPExtractorErrorHashMismatch, "Chunk " + std::to_string(chunkIndex) + " is past the digest list");
        if (text != hashes[chunkIndex])
            return fail(FPExtractorErrorHashMismatch, "Chunk " + std::to_string(chunkIndex) + " has the digest " + text +
                                                          ", not " + hashes[chunkIndex]);
        ++chunkIndex;
        release(chunk.data(), chunk.size());
        chunk.clear();
        // Progress counts checked chunks, not extracted entries: 3 of 4 chunks give 0.75. Without
        // digests this method is not reached and no progress is reported.
        double progress = double(chunkIndex) / double(std::max<size_t>(hashes.size(), 1));
        static const OBSel sel = obSel("setExtractionProgress:");
        tellDelegate(sel, [&](FPExtractorDelegate* d) { d->setExtractionProgress(std::min(progress, 1.0)); });
        return true;
    }

    // Takes supplied bytes; only checked ones are released to the reader.
    bool take(const OBData& bytes) {
        if (chunkSize == 0) {
            release(bytes.bytes(), bytes.size());
            return true;
        }
        const uint8_t* p = bytes.bytes();
        size_t left = bytes.size();
        while (left > 0) {
            // Supplies need not match chunk borders. With chunks of 1000 and 400 bytes held, a
            // supply of 1700 adds 600 and checks, adds 1000 and checks, then holds the last 100
            // for the next supply.
            size_t n = size_t(std::min<uint64_t>(chunkSize - chunk.size(), left));
            chunk.insert(chunk.end(), p, p + n);
            p += n;
            left -= n;
            if (chunk.size() == chunkSize && !checkChunk()) return false;
        }
        return true;
    }

    // The last, shorter chunk is checked when the stream finishes.
    bool takeEnd() { return chunk.empty() || checkChunk(); }

    // --- The reader's input ---

    static la_ssize_t readCallback(struct archive*, void* self, const void** buffer) {
        return static_cast<Impl*>(self)->input(buffer);
    }

    // Called on the worker whenever libarchive needs more. It returns a byte count, 0 at the end
    // of the stream, or -1 to stop; the reason for a -1 is in `error` or `suspended`, where
    // readerFailed() looks for it.
    la_ssize_t input(const void** buffer) {
        for (;;) {
            // A supply is answered once its bytes have been taken and any full chunks checked,
            // before the reader gets them. Success therefore does not mean that the entries in
            // them are on disk.
            if (pendingSupply) std::exchange(pendingSupply, nullptr)(nullptr);
            if (!released.empty()) {
                giving.swap(released);
                released.clear();
                handedOn += giving.size();
                *buffer = giving.data();
                return la_ssize_t(giving.size());
            }
            if (inputEnded) return 0;
            Command command = next();
            switch (command.kind) {
            case Kind::Supply:
                if (!take(command.bytes)) {
                    command.completion(error);
                    return -1;
                }
                pendingSupply = std::move(command.completion);
                break;
            case Kind::Finish:
                // The stream is not ended for the reader yet: takeEnd() may release the last,
                // shorter chunk, which the next turn of the loop hands over before 0 is returned.
                inputEnded = true;
                closing = std::move(command.completion);
                closingKind = Kind::Finish;
                if (!takeEnd()) return -1;
                break;
            case Kind::Suspend:
            case Kind::Stop:
                // The flag makes the -1 below read as a deliberate stop and not as a damaged
                // archive.
                suspended = true;
                closing = std::move(command.completion);
                closingKind = command.kind;
                return -1;
            }
        }
    }

    // --- Entries ---

    bool checkEntry(struct archive_entry* entry, std::string& name) {
        const char* raw = archive_entry_pathname(entry);
        name = raw ? raw : "";
        if (!SFUZipArchive::isSafeEntryName(name) || name.find('\\') != std::string::npos)
            return fail(FPExtractorErrorUnsafeEntry, "The entry name \"" + name + "\" leaves the destination");
        // Compares the beginning of the name, not the whole, so the temporary record with its
        // ".new" ending is protected as well.
        if (name.substr(0, FPExtractorStateFileName.size()) == FPExtractorStateFileName)
            return fail(FPExtractorErrorUnsafeEntry, "The entry name \"" + name + "\" is the extractor's own");
        if (!PSArchiveCopier::isPlainEntry(entry))
            return fail(FPExtractorErrorUnsafeEntry, "The entry \"" + name + "\" is a link, a special file or setuid");
        if (++entries > limits.maxEntryCount) return fail(FPExtractorErrorTooLarge, "The archive has too many entries");
        return true;
    }

    bool checkSize(uint64_t entrySize, struct archive* a, const std::string& name) {
        // Filter -1 is libarchive's count of raw input bytes consumed. At least 1 is used, as the
        // count divides below.
        uint64_t read = uint64_t(std::max<la_int64_t>(archive_filter_bytes(a, -1), 1));
        if (entrySize > limits.maxEntrySize || totalWritten > limits.maxTotalSize)
            return fail(FPExtractorErrorTooLarge, "The entry \"" + name + "\" makes the archive too large");
        // Small output is exempt from the ratio. Past that, the division is whole: with a limit of
        // 100 and 1000 bytes read, 99,999 written gives 99 and passes, while 100,000 gives 100 and
        // fails.
        if (totalWritten > limits.ratioFreeSize && totalWritten / read >= limits.maxCompressionRatio)
            return fail(FPExtractorErrorTooLarge, "The archive expands too far past its compressed size");
        return true;
    }

    bool writeFile(struct archive* a, const std::string& name) {
        std::string last;
        if (!makeFolders(root, parentOf(name))) return failInDestination("Cannot make the folder of \"" + name + "\"", errno);
        int base = splitInRoot(root, name, &last);
        // O_EXCL refuses a name that already exists, so a repeated entry cannot overwrite an
        // earlier one. This is also why a resumed extractor first removes the file that was cut
        // off.
        int fd = base < 0 ? -1
                          : ::openat(base, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (base >= 0) ::close(base);
        if (fd < 0) return failInDestination("Cannot make \"" + name + "\"", errno);
        std::vector<char> buffer(64 * 1024);
        uint64_t size = 0;
        bool ok = true;
        for (;;) {
            la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
            if (n < 0) {
                ok = readerFailed(a);
                break;
            }
            if (n == 0) break;
            size += uint64_t(n);
            totalWritten += uint64_t(n);
            // Checked as the data comes out and before it is written, so the limits rest on real
            // sizes and not on those the headers claim.
            if (!checkSize(size, a, name)) {
                ok = false;
                break;
            }
            if (ssize_t written = ::write(fd, buffer.data(), size_t(n)); written != n) {
                // A short write is the file system out of room.
                ok = failInDestination("Cannot write \"" + name + "\"", written < 0 ? errno : ENOSPC, false);
                break;
            }
        }
        ::close(fd);
        return ok;
    }

    bool readerFailed(struct archive* a) {
        // Must come first: after a suspension or a failed digest the reader also reports an error,
        // but just as a result of the -1 it was given.
        if (suspended || error) return false;  // a suspension is no failure of the archive
        if (inputEnded) return fail(FPExtractorErrorTruncated, "The stream ended inside the archive");
        const char* text = archive_error_string(a);
        return fail(FPExtractorErrorCorrupt, std::string("The archive cannot be read: ") + (text ? text : "unknown"));
    }

    bool extractEntry(struct archive* a, struct archive_entry* entry) {
        std::string name;
        if (!checkEntry(entry, name)) return false;
        // Written before anything is made for the entry, so a cut at a later point resumes at this
        // header and knows which file to remove. The reader counts from where its own input began;
        // adding streamStart makes the offset one in the whole archive.
        if (!writeRecord(root, {streamStart + uint64_t(archive_read_header_position(a)), name, false}))
            return failInDestination("Cannot write the extraction record", errno, false);
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (makeFolders(root, name)) return true;
            return failInDestination("Cannot make \"" + name + "\"", errno);
        }
        return writeFile(a, name);
    }

    void extract() {
        struct archive* a = archive_read_new();
        // The streaming zip reader works forward without seeking, which lets it start at the first
        // entry or, when resuming, at the header of a later one.
        archive_read_support_format_zip_streamable(a);
        bool ok = archive_read_open(a, this, nullptr, &Impl::readCallback, nullptr) == ARCHIVE_OK || readerFailed(a);
        while (ok) {
            struct archive_entry* entry = nullptr;
            int status = archive_read_next_header(a, &entry);
            if (status == ARCHIVE_EOF) {
                ended = true;
                break;
            }
            // A warning still yields a usable entry, so it is extracted like a good one.
            ok = (status == ARCHIVE_OK || status == ARCHIVE_WARN) ? extractEntry(a, entry) : readerFailed(a);
        }
        archive_read_free(a);
        if (!ended) return;
        uint64_t at = streamStart + handedOn;
        // Rounded down to a chunk border so that a later run can check whole chunks from there.
        // With chunks of 1000, a start at 2300 and 1150 bytes handed on, the end is 3450 and the
        // record says 3000.
        writeRecord(root, {chunkSize ? at / chunkSize * chunkSize : at, "", true});
        static const OBSel sel = obSel("extractionCompleteAtArchivePath:");
        tellDelegate(sel, [&](FPExtractorDelegate* d) { d->extractionCompleteAtArchivePath(path); });
    }

    // After the archive: bytes are still checked, then let go.
    Ref<OBError> answer(Kind kind) {
        if (error) return error;
        if (kind == Kind::Suspend) return nullptr;
        if (alreadyEnded) return extractorError(FPExtractorErrorAlreadyEnded, "The archive had already ended");
        if (ended) return nullptr;
        return extractorError(FPExtractorErrorTruncated, "The stream ended inside the archive");
    }

    void settle(Kind kind, const Completion& completion) {
        // Covers a Finish that arrives after extraction has stopped, when input() was not there to
        // check the last chunk. For one that input() already took, inputEnded is set and the check
        // is not repeated.
        if (kind == Kind::Finish && !inputEnded) {
            inputEnded = true;
            takeEnd();
        }
        if (kind == Kind::Suspend && !error && !ended && !alreadyEnded) {
            suspended = true;
        }
        if (completion) completion(answer(kind));
    }

    // Extraction is the first phase; the loop after it keeps answering commands until Stop, so a
    // caller still gets completions after the archive ended, failed or was suspended.
    void run() {
        if (!alreadyEnded) extract();
        if (pendingSupply) std::exchange(pendingSupply, nullptr)(error);
        if (closingKind == Kind::Stop && suspended) return;
        if (closingKind != Kind::Stop) settle(closingKind, std::exchange(closing, nullptr));
        for (;;) {
            Command command = next();
            if (command.kind == Kind::Stop) return;
            if (command.kind == Kind::Supply) {
                if (suspended && !error) fail(FPExtractorErrorSuspended, "The stream was suspended");
                // Bytes after the end of the archive still count towards the digests, so a bad
                // trailing chunk is reported. What take() releases is cleared, as no reader is
                // left to use it.
                if (!error && !inputEnded) take(command.bytes);
                released.clear();
                if (command.completion) command.completion(error);
            } else {
                settle(command.kind, command.completion);
            }
        }
    }
};

// --- FPExtractor --------------------------------------------------------------------

Ref<FPExtractor> FPExtractor::makeWithPath_options_resumptionOffset(const std::string& path, const OBDictionary& options,
                                                                    uint64_t* outOffset) {
    if (path.empty()) return nullptr;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(path, true, nullptr, nullptr)) return nullptr;
    // The descriptor anchors later file work, so the record and the entries stay in this folder
    // even if its path is renamed. The last path component must not be a link.
    int root = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) return nullptr;
    Ref<FPExtractor> extractor = adopt(new FPExtractor());
    extractor->_path = path;
    auto* impl = extractor->_impl = new Impl();
    impl->path = path;
    impl->root = root;

    const OBValue& type = options[FPExtractorOptionsHashType];
    if (type.isString() && type.string() == FPExtractorHashTypeMD5) impl->algorithm = OBDigest::Algorithm::MD5;
    if (type.isString() && type.string() == FPExtractorHashTypeSHA1) impl->algorithm = OBDigest::Algorithm::SHA1;
    const OBValue& hashes = options[FPExtractorOptionsHashesArray];
    int64_t chunkSize = options[FPExtractorOptionsHashedChunkSize].longLongValue();
    // The type, the digest list and the chunk size are needed together; if one is missing or
    // unusable, chunkSize stays 0 and bytes are passed on without digests.
    if (impl->algorithm && hashes.isArray() && !hashes.array().empty() && chunkSize > 0) {
        impl->chunkSize = uint64_t(chunkSize);
        for (const auto& h : hashes.array()) impl->hashes.push_back(lowercased(h.string()));
    }

    // Read after the digests are set, because largestArchive() uses them to bound the offset.
    if (auto record = readRecord(root, impl->largestArchive())) {
        uint64_t n = impl->chunkSize;
        // A digest needs its chunk from the start. With chunks of 1000 and a record at 2500, the
        // caller is told to resume at 2000, checking starts with chunk 2, and the first 500
        // checked bytes are skipped.
        uint64_t aligned = n ? record->offset / n * n : record->offset;
        impl->alreadyEnded = record->ended;
        impl->streamStart = record->offset;
        impl->skip = record->offset - aligned;
        impl->chunkIndex = n ? aligned / n : 0;
        if (!record->ended && !record->entry.empty()) {
            // The entry was cut off inside its data: it is made again from its start.
            std::string last;
            // The name comes from the record, so it is resolved without following links. Removing
            // the partial file makes room for writeFile(), which refuses an existing one.
            int base = splitInRoot(root, record->entry, &last);
            if (base >= 0) {
                ::unlinkat(base, last.c_str(), 0);
                ::close(base);
            }
        }
        if (outOffset) *outOffset = aligned;
    } else if (outOffset) {
        *outOffset = 0;
    }
    // Started last, since the worker reads the fields set above without a lock. It captures the
    // state and not the extractor, so the thread does not keep the extractor alive.
    impl->worker = std::thread([impl] {
        pthread_setname_np(pthread_self(), "ob.flowpack");
        impl->run();
        bool last;
        {
            std::lock_guard<std::mutex> hold(impl->lock);
            last = impl->selfDeleting;
        }
        // Reached after run() has returned, so no completion is still using the state. In the
        // ordinary case the destructor deletes it after the join.
        if (last) delete impl;
    });
    return extractor;
}

FPExtractor::~FPExtractor() {
    if (!_impl) return;
    // Stop queues behind earlier commands, so supplies and closes already posted are handled and
    // answered before the thread ends.
    _impl->post({Impl::Kind::Stop, {}, nullptr});
    // A thread cannot join itself. Being on the worker also means that Stop cannot be taken before
    // selfDeleting is set, because the worker is still inside this destructor.
    if (std::this_thread::get_id() == _impl->worker.get_id()) {
        // Let go from one of its own completions: the thread frees its state as it leaves.
        std::lock_guard<std::mutex> hold(_impl->lock);
        _impl->selfDeleting = true;
        _impl->worker.detach();
        return;
    }
    _impl->worker.join();
    delete _impl;
}

// Returns at once; the completion comes later on the worker thread. Waiting there for another
// completion would block the thread that has to deliver it.
void FPExtractor::supplyBytes_withCompletionBlock(OBData bytes, Completion completion) {
    _impl->post({Impl::Kind::Supply, std::move(bytes), std::move(completion)});
}

void FPExtractor::finishStreamWithCompletionBlock(Completion completion) {
    _impl->post({Impl::Kind::Finish, {}, std::move(completion)});
}

// Without an earlier error this is answered with none. The record stays at the last entry begun,
// so a new extractor for the same folder can go on; bytes supplied to this one afterwards are
// refused.
void FPExtractor::suspendStreamWithCompletionBlock(Completion completion) {
    _impl->post({Impl::Kind::Suspend, {}, std::move(completion)});
}

void FPExtractor::setDelegate(OBObject* delegate) {
    std::lock_guard<std::mutex> hold(_impl->delegateLock);
    _impl->delegate.set(delegate);
}

Ref<OBObject> FPExtractor::delegate() const {
    std::lock_guard<std::mutex> hold(_impl->delegateLock);
    return _impl->delegate.object();
}

void obRegisterFPExtractorDelegate(OBRegistry& r) {
    // All methods are optional, which is why tellDelegate() asks for the selector before it calls.
    r.protocol("FPExtractorDelegate")
        .optional<void(double)>("setExtractionProgress:")
        .optional<void(const std::string&)>("extractionCompleteAtArchivePath:")
        .optional<void()>("extractionEnteredPassThroughMode");
}

void FPExtractor::obRegister(OBRegistry& r) {
    r.def<FPExtractor, OBObject>("FPExtractor")
        .factory(nullptr)
        .exposed("supplyBytes:withCompletionBlock:", &FPExtractor::supplyBytes_withCompletionBlock)
        .exposed("finishStreamWithCompletionBlock:", &FPExtractor::finishStreamWithCompletionBlock)
        .exposed("suspendStreamWithCompletionBlock:", &FPExtractor::suspendStreamWithCompletionBlock)
        .exposed("setDelegate:", &FPExtractor::setDelegate)
        .exposed("delegate", &FPExtractor::delegate);
}
