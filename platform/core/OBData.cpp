/*
 * Reads and writes whole files and turns bytes into Base64, hexadecimal, digests and compressed
 * streams and back. The two reads open and check a descriptor, then hand it to readAll, which
 * closes it on every path. Writes go straight to the destination or, when atomic, through a
 * temporary file that is published under the final name last. File failures travel as errno until
 * fileError makes an OBError of them, so errno must be taken before another call can change it.
 * The conversions leave their input alone and build a new value.
 */
#include "platform/core/OBData.h"

#include "platform/core/OBCryptoLibrary.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// --- Files ---------------------------------------------------------------------

namespace {

std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The writers return this result as their own failure answer; the path is the caller's, not the
// temporary's, so the error names the file that was asked for.
bool fileError(Ref<OBError>* outError, int err, const std::string& path, bool writing) {
    return obSetError(outError, OBError::fileError(err, path, writing));
}

// write may take only part of the buffer, so the loop goes on from where it stopped and repeats a
// call that a signal interrupted. On false, errno still holds the cause.
bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Closes the descriptor and keeps the first error in errno.
bool closeKeepingError(int fd, bool ok) {
    // close can change errno, so the error of an earlier failed write is put back. When the write
    // went well, close's own error stays in errno and makes the result false.
    int saved = errno;
    bool closed = ::close(fd) == 0;
    if (!ok) errno = saved;
    return ok && closed;
}

// For "/a/b.txt" this gives "/a/.b.txt.", 16 hexadecimal digits and ".tmp". It must be the same
// folder because rename and link do not work across file systems. The generator is per thread, so
// it needs no lock.
std::string temporaryPathBeside(const std::string& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
    return folder + "." + fileName(path) + suffix + ".tmp";
}

// O_EXCL refuses a name that exists already, and only then is another name tried, up to 64 times;
// any other error ends the search at once. On success tmp names the file that was made and the
// caller must remove or rename it.
int openTemporaryBeside(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        tmp = temporaryPathBeside(path);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Reads to the end and closes; past `maximumLength` (a file that grew) it is EFBIG.
std::optional<OBData> readAll(int fd, size_t expected, size_t maximumLength, const std::string& path, Ref<OBError>* outError) {
    std::vector<uint8_t> bytes;
    // The expected size only saves reallocations; what is read decides the length, so a file that
    // shrank or grew since it was measured does no harm here.
    bytes.reserve(std::min(expected, maximumLength));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        // The bound is checked before the chunk is appended, so bytes never holds more than
        // maximumLength: with a maximum of 3, a first read of 4 bytes gives EFBIG.
        int err = n < 0 ? errno : bytes.size() + size_t(n) > maximumLength ? EFBIG : 0;
        if (err) {
            ::close(fd);
            fileError(outError, err, path, false);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return OBData(std::move(bytes));
}

// The order is what makes the write atomic: fill the temporary, flush it, close it, and only then
// give it the final name. A failure before that last step leaves the destination as it was.
bool writeAtomically(const OBData& data, const std::string& path, bool withoutOverwriting, Ref<OBError>* outError) {
    std::string tmp;
    int fd = openTemporaryBeside(path, tmp);
    if (fd < 0) return fileError(outError, errno, path, true);
    // A replaced file keeps its permissions.
    struct stat st {};
    // Without a regular file at the destination, the temporary keeps the mode it was made with,
    // 0666 less the umask.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    // fsync comes before the rename, as otherwise a system crash could leave the final name on
    // contents that never reached the disk.
    bool ok = writeAll(fd, data.bytes(), data.length()) && ::fsync(fd) == 0;
    ok = closeKeepingError(fd, ok);
    if (ok) {
        if (withoutOverwriting) {
            // link fails when the destination exists, which rename would replace.
            ok = ::link(tmp.c_str(), path.c_str()) == 0;
        } else {
            ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        }
    }
    // Taken now because unlink may overwrite errno.
    int err = errno;
    // A successful link leaves the file with two names, so the temporary one goes even then. After
    // a successful rename it no longer exists.
    if (!ok || withoutOverwriting) ::unlink(tmp.c_str());
    return ok || fileError(outError, err, path, true);
}

}  // namespace

std::optional<OBData> OBData::dataWithContentsOfFile(std::string_view path) {
    return dataWithContentsOfFile_options_error(path, 0, nullptr);
}

// The options change nothing, as the bytes are read into memory whichever way is asked for.
std::optional<OBData> OBData::dataWithContentsOfFile_options_error(std::string_view path, uint64_t,
                                                                   Ref<OBError>* outError) {
    std::string p(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fileError(outError, errno, p, false);
        return std::nullopt;
    }
    struct stat st {};
    // A folder can be opened for reading, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fileError(outError, EISDIR, p, false);
        return std::nullopt;
    }
    // Only a regular file's st_size tells how much there is to read; for a pipe or device the
    // buffer starts unreserved and grows.
    return readAll(fd, S_ISREG(st.st_mode) ? size_t(st.st_size) : 0, SIZE_MAX, p, outError);
}

std::optional<OBData> OBData::dataWithContentsOfRegularFile(std::string_view path, size_t maximumLength,
                                                            Ref<OBError>* outError) {
    std::string p(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fileError(outError, errno, p, false);
        return std::nullopt;
    }
    struct stat st {};
    // The first match wins, so the order counts: a folder is not a regular file either and must be
    // tested before EINVAL, and the size is compared only once the file is known to be regular. A
    // file of 4 bytes with a maximum of 3 gives EFBIG, with a maximum of 4 it passes.
    int refused = ::fstat(fd, &st) != 0  ? errno
                  : S_ISDIR(st.st_mode)  ? EISDIR
                  : !S_ISREG(st.st_mode) ? EINVAL
                  : uint64_t(st.st_size) > maximumLength ? EFBIG
                                                          : 0;
    if (refused) {
        ::close(fd);
        fileError(outError, refused, p, false);
        return std::nullopt;
    }
    return readAll(fd, size_t(st.st_size), maximumLength, p, outError);
}

bool OBData::writeToFile_atomically(std::string_view path, bool atomically) const {
    return writeToFile_options_error(path, atomically ? OBDataWritingAtomic : 0, nullptr);
}

bool OBData::writeToFile_options_error(std::string_view path, uint64_t options, Ref<OBError>* outError) const {
    std::string p(path);
    bool withoutOverwriting = options & OBDataWritingWithoutOverwriting;
    if (options & OBDataWritingAtomic) return writeAtomically(*this, p, withoutOverwriting, outError);
    // This writes in place, so an existing file is emptied at once and readers can see a part.
    // With O_EXCL the open fails on an existing file before anything is truncated.
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (withoutOverwriting ? O_EXCL : 0);
    int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) return fileError(outError, errno, p, true);
    bool ok = closeKeepingError(fd, writeAll(fd, bytes(), length()));
    return ok || fileError(outError, errno, p, true);
}

// --- Encodings, digests, compression and random bytes -------------------------

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The window bits choose the wrapper: 15 gives a zlib stream, 15 + 16 a gzip one. deflateBound
// covers the worst case for the input, so a single call with Z_FINISH can write the whole stream,
// and the buffer is then cut to what was written. If zlib cannot be set up, as for a level out of
// range, the answer is empty data.
OBData deflate(const OBData& input, int level, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return OBData();
    std::vector<uint8_t> out(deflateBound(&z, uLong(input.length())) + 32);
    z.next_in = const_cast<Bytef*>(input.bytes());
    z.avail_in = uInt(input.length());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return OBData(std::move(out));
}

}  // namespace

std::string OBData::base64EncodedString(uint64_t options) const {
    // When both line lengths are set, 64 wins.
    size_t lineLength = (options & Base64Encoding64CharacterLineLength) ? 64
                        : (options & Base64Encoding76CharacterLineLength) ? 76
                                                                          : 0;
    bool cr = options & Base64EncodingEndLineWithCarriageReturn, lf = options & Base64EncodingEndLineWithLineFeed;
    std::string eol = cr == lf ? "\r\n" : cr ? "\r" : "\n";
    std::string out;
    out.reserve((length() + 2) / 3 * 4 + (lineLength ? length() / 40 * eol.size() : 0));
    size_t column = 0;
    // The break goes in before the character that would not fit, so text never ends in one: 48
    // bytes at 64 characters a line make one full line and no break.
    auto put = [&](char c) {
        if (lineLength && column == lineLength) {
            out += eol;
            column = 0;
        }
        out += c;
        ++column;
    };
    const uint8_t* p = bytes();
    size_t n = length();
    for (size_t i = 0; i < n; i += 3) {
        // Three bytes fill 24 bits, cut into four groups of 6. "fo" is 0x666F00 with the missing
        // byte as zero, giving 25, 38 and 60, that is "Zm8", and "=" stands for the fourth group.
        uint32_t v = uint32_t(p[i]) << 16;
        if (i + 1 < n) v |= uint32_t(p[i + 1]) << 8;
        if (i + 2 < n) v |= p[i + 2];
        put(kBase64[(v >> 18) & 63]);
        put(kBase64[(v >> 12) & 63]);
        put(i + 1 < n ? kBase64[(v >> 6) & 63] : '=');
        put(i + 2 < n ? kBase64[v & 63] : '=');
    }
    return out;
}

std::optional<OBData> OBData::fromBase64EncodedString(std::string_view text, uint64_t options) {
    bool skipUnknown = options & Base64DecodingIgnoreUnknownCharacters;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0, digits = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(c);
        if (v < 0) {
            if (skipUnknown) continue;
            return std::nullopt;
        }
        if (padding) return std::nullopt;  // digits after the padding
        ++digits;
        // Old bits run off the top of acc, which is harmless: at most 6 bits are still pending
        // when a digit arrives, and just the low ones are used.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // A last group of one digit carries 6 bits, too few for a byte. Padding may be missing, but if
    // present it must complete the group: "Zg" and "Zg==" pass, "Zg=" does not.
    if (digits % 4 == 1 || padding > 2 || (padding && (digits + padding) % 4 != 0)) return std::nullopt;
    return OBData(std::move(out));
}

std::string OBData::hexadecimalString() const {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length() * 2);
    for (size_t i = 0; i < length(); ++i) {
        out += hex[bytes()[i] >> 4];
        out += hex[bytes()[i] & 15];
    }
    return out;
}

std::optional<OBData> OBData::fromHexadecimalString(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For example "aB" gives 10 * 16 + 11 = 171.
        out[i] = uint8_t(hi * 16 + lo);
    }
    return OBData(std::move(out));
}

OBData OBData::md5Digest() const { return OBDigest::digest(OBDigest::Algorithm::MD5, bytes(), length()); }
OBData OBData::sha1Digest() const { return OBDigest::digest(OBDigest::Algorithm::SHA1, bytes(), length()); }
OBData OBData::sha256Digest() const { return OBDigest::digest(OBDigest::Algorithm::SHA256, bytes(), length()); }

OBData OBData::gzipDeflated(int level) const { return deflate(*this, level, 15 + 16); }
OBData OBData::zlibDeflated(int level) const { return deflate(*this, level, 15); }

std::optional<OBData> OBData::inflated(size_t maxLength) const {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;  // gzip or zlib, by the header
    std::vector<uint8_t> out;
    uint8_t chunk[64 * 1024];
    z.next_in = const_cast<Bytef*>(bytes());
    z.avail_in = uInt(length());
    bool ok = false;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        int rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible, so it is not treated as damage
        // here; the check for an empty round below ends the loop.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;  // damaged
        size_t produced = sizeof chunk - z.avail_out;
        // out never exceeds maxLength, so the subtraction cannot wrap, while a sum could with the
        // default of SIZE_MAX. Output of exactly maxLength bytes is accepted.
        if (produced > maxLength - out.size()) break;
        out.insert(out.end(), chunk, chunk + produced);
        // inflateReset keeps the input position, so the next round reads on into the following
        // member and its output joins the same buffer.
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the stream is ignored.
            if (z.avail_in >= 2 && z.next_in[0] == 0x1F && z.next_in[1] == 0x8B && inflateReset(&z) == Z_OK) continue;
            ok = true;
            break;
        }
        if (produced == 0) break;  // no progress: the input ended before the stream did
    }
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    return OBData(std::move(out));
}

std::optional<OBData> OBData::randomDataWithLength(size_t length) {
    std::vector<uint8_t> out(length);
    if (length == 0) return OBData();
    const OBCryptoLibrary& crypto = OBCryptoLibrary::shared();
    // RAND_bytes takes its length as an int, so a longer request goes to the kernel below.
    if (length <= size_t(INT_MAX) && crypto.available() && crypto.RAND_bytes(out.data(), int(length)) == 1)
        return OBData(std::move(out));
    // The library's generator could not be seeded; ask the kernel directly.
    size_t filled = 0;
    // getrandom may be interrupted or deliver less than asked, so the loop fills the rest.
    while (filled < length) {
        ssize_t n = getrandom(out.data() + filled, length - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        filled += size_t(n);
    }
    return OBData(std::move(out));
}
