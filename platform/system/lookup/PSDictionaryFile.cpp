/*
 * Finds dictionaries as pairs of index and data file, and answers look-ups from them. A
 * PSDictionaryFile keeps only paths: each look-up reads the whole index, gathers the places of the
 * term, then opens the data file once and reads those places from it. Plain data is read directly,
 * while compressed data goes through a chunk table so that only the chunks covering a place are
 * inflated. Files are taken as untrusted input, so sizes and offsets are checked before use and a
 * broken entry yields no definition.
 */
#include "PSDictionaryFile.h"

#include "platform/core/OBFileManager.h"
#include "platform/system/lookup/PSAssetQuery.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

OB_REGISTERS(PSDictionaryFile);

namespace {

// Opened without following a link and without waiting, so a pipe or a device named like a
// dictionary file is "not a file" rather than a read that never ends.
struct Descriptor {
    // Owned by this object and closed with it; negative when the open failed.
    int fd;
    explicit Descriptor(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {}
    ~Descriptor() { if (fd >= 0) ::close(fd); }
    // Asks the open descriptor and not the path, so the answer holds for the very file that readAt
    // reads.
    bool isRegularFile(uint64_t* size = nullptr) const {
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        if (size) *size = uint64_t(st.st_size);
        return true;
    }
    // All or nothing: pread may return fewer bytes than asked, so it is repeated, and reaching the
    // end of the file early counts as failure.
    bool readAt(void* into, size_t length, uint64_t offset) const {
        size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, length - done, off_t(offset + done));
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
};

// The index's base-64 numbers: most significant digit first, no padding.
std::optional<uint64_t> decodeNumber(std::string_view text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Ten digits of six bits make 60 bits, so the sum below cannot overflow. "BA" gives 1 * 64 + 0
    // = 64.
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        const size_t d = digits.find(c);
        if (d == std::string::npos) return std::nullopt;
        v = v * 64 + d;
    }
    return v;
}

// Works byte by byte, so the length never changes; definitionsForTerm relies on that when it
// compares lengths first. The unsigned char matters because tolower is undefined for negative
// values.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The offset of the first zero byte from `at`, within kMaximumHeaderText bytes; none past it or at the end.
constexpr size_t kMaximumHeaderText = 64 * 1024;

// The offset returned counts from the start of the file, not from `at`. With full reads the bound
// is reached after sixteen blocks of 4096.
std::optional<uint64_t> zeroAfter(const Descriptor& d, uint64_t at) {
    char block[4096];
    for (uint64_t read = 0; read < kMaximumHeaderText;) {
        const ssize_t n = ::pread(d.fd, block, sizeof block, off_t(at + read));
        if (n <= 0) return std::nullopt;
        if (const void* zero = std::memchr(block, 0, size_t(n))) return at + read + uint64_t(static_cast<const char*>(zero) - block);
        read += uint64_t(n);
    }
    return std::nullopt;
}

// The chunk table of a random-access gzip file: where the chunks start and how long each is.
struct ChunkTable {
    uint32_t chunkLength = 0;
    std::vector<uint16_t> sizes;
    uint64_t dataStart = 0;
};

std::optional<ChunkTable> readChunkTable(const Descriptor& d) {
    uint8_t header[12];
    // Checks the gzip signature, the deflate method and the flag for an extra field. Without that
    // flag bytes 10 and 11 would not be the extra field's length.
    if (!d.readAt(header, sizeof header, 0) || header[0] != 0x1f || header[1] != 0x8b || header[2] != 8 || !(header[3] & 4))
        return std::nullopt;
    const uint16_t extraLength = le16(header + 10);
    std::vector<uint8_t> extra(extraLength);
    if (!d.readAt(extra.data(), extra.size(), 12)) return std::nullopt;
    ChunkTable table;
    // The extra field is a run of subfields, each with two identifying bytes, a 16-bit length and
    // that many bytes. Subfields other than "RA" are stepped over, and one that runs past the end
    // refuses the file.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t length = le16(&extra[at + 2]);
        if (at + 4 + length > extra.size()) return std::nullopt;
        if (extra[at] == 'R' && extra[at + 1] == 'A' && length >= 6) {
            const uint8_t* p = &extra[at + 4];
            // The subfield's first two bytes, its version, are not looked at. Chunk length and
            // count follow, then one 16-bit compressed size per chunk, so two chunks need a length
            // of at least 6 + 2 * 2 = 10.
            table.chunkLength = le16(p + 2);
            const uint16_t count = le16(p + 4);
            // A chunk length of zero must stop here, because readCompressed divides by it.
            if (length < 6 + 2 * size_t(count) || table.chunkLength == 0) return std::nullopt;
            for (uint16_t i = 0; i < count; ++i) table.sizes.push_back(le16(p + 6 + 2 * i));
        }
        at += 4 + length;
    }
    // An ordinary gzip file has no such table and cannot be read at random, so it is refused.
    if (table.sizes.empty()) return std::nullopt;
    uint64_t at = 12 + extraLength;
    // The optional name and comment end with a zero byte each: read in blocks, each held to a bound.
    for (uint8_t flag : {uint8_t(8), uint8_t(16)}) {
        // The name (8) comes before the comment (16) in the header, so the order of the flags in
        // the loop matters.
        if (!(header[3] & flag)) continue;
        auto end = zeroAfter(d, at);
        if (!end) return std::nullopt;
        at = *end + 1;
    }
    // A header checksum takes two bytes; it is skipped, not verified.
    if (header[3] & 2) at += 2;
    table.dataStart = at;
    return table;
}

std::optional<std::string> inflateChunk(const std::vector<uint8_t>& compressed, size_t expected) {
    z_stream z{};
    // Negative window bits mean raw deflate data, without a header or trailer around the chunk.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    std::string out(expected, '\0');
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    // A chunk usually ends at a flush and not at a final block, so Z_OK is as good an ending as
    // Z_STREAM_END. Z_BUF_ERROR only says that no progress was possible. The output may be shorter
    // than expected, and the caller checks the length.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return std::nullopt;
    out.resize(produced);
    return out;
}

}  // namespace

Ref<PSDictionaryFile> PSDictionaryFile::makeWithFolder(const std::string& folder, const std::string& name) {
    const std::string base = folder + "/" + name;
    // Only the kind of file is checked, and each descriptor is closed again at once. Broken
    // contents show up at look-up, as missing definitions. When both data files exist the
    // compressed one is taken.
    if (Descriptor(base + ".index").isRegularFile()) {
        if (Descriptor(base + ".dict.dz").isRegularFile())
            return adopt(new PSDictionaryFile(name, base + ".index", base + ".dict.dz", true));
        if (Descriptor(base + ".dict").isRegularFile())
            return adopt(new PSDictionaryFile(name, base + ".index", base + ".dict", false));
    }
    return nullptr;
}

std::vector<Ref<PSDictionaryFile>> PSDictionaryFile::dictionariesInFolder(const std::string& folder) {
    std::vector<Ref<PSDictionaryFile>> out;
    for (const auto& entry : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(folder)) {
        // ".index" has six characters, so "a.index" gives the name "a" while a bare ".index" is
        // dropped.
        if (entry.size() <= 6 || !entry.ends_with(".index") || entry.front() == '.') continue;
        if (auto d = makeWithFolder(folder, entry.substr(0, entry.size() - 6))) out.push_back(d);
    }
    return out;
}

std::vector<Ref<PSDictionaryFile>> PSDictionaryFile::installedDictionaries() {
    std::vector<Ref<PSDictionaryFile>> all;
    auto query = PSAssetQuery::initWithType(std::string(PSAssetTypeDictionary));
    query->queryMetaDataSync();
    for (const auto& asset : query->installedResults())
        for (auto& d : dictionariesInFolder(asset->localPath())) all.push_back(d);
    return all;
}

namespace {

// The dictionary's data file, opened once for a look-up (and its chunk table read once).
class DictionaryData {
public:
    DictionaryData(const std::string& path, bool compressed) : _d(path) {
        // For compressed data a missing or broken chunk table leaves _open false, so it is never
        // read as plain text.
        _open = _d.isRegularFile(&_size) && (!compressed || (_table = readChunkTable(_d)));
    }

    std::optional<std::string> read(uint64_t offset, uint64_t length) const {
        if (!_open || length > PSDictionaryFile::kMaximumDefinitionBytes) return std::nullopt;
        return _table ? readCompressed(offset, length) : readPlain(offset, length);
    }

private:
    std::optional<std::string> readPlain(uint64_t offset, uint64_t length) const {
        // Subtracting after the first test avoids offset + length, which could wrap around.
        if (offset > _size || length > _size - offset) return std::nullopt;
        std::string out(size_t(length), '\0');
        if (!_d.readAt(out.data(), out.size(), offset)) return std::nullopt;
        return out;
    }

    std::optional<std::string> readCompressed(uint64_t offset, uint64_t length) const {
        const ChunkTable& table = *_table;
        const uint64_t first = offset / table.chunkLength;
        // With chunks of 16, offset 20 and length 30, first is 1 and last is 49 / 16 = 3. A length
        // of zero is treated as one here, so that the subtraction cannot go below the offset.
        const uint64_t last = (offset + std::max<uint64_t>(length, 1) - 1) / table.chunkLength;
        if (last >= table.sizes.size()) return std::nullopt;
        uint64_t at = table.dataStart;
        // The table holds sizes only, so the start of a chunk is the sum of the sizes before it.
        for (uint64_t i = 0; i < first; ++i) at += table.sizes[i];
        std::string text;
        for (uint64_t i = first; i <= last; ++i) {
            std::vector<uint8_t> compressed(table.sizes[i]);
            if (at + compressed.size() > _size || !_d.readAt(compressed.data(), compressed.size(), at)) return std::nullopt;
            auto chunk = inflateChunk(compressed, table.chunkLength);
            if (!chunk) return std::nullopt;
            text += *chunk;
            at += compressed.size();
        }
        // The joined text begins at the first chunk's start: in the example above at 16, so 4
        // bytes are skipped. The check uses the bytes really inflated, as the last chunk may be
        // short.
        const uint64_t skip = offset - first * table.chunkLength;
        if (skip > text.size() || length > text.size() - skip) return std::nullopt;
        return text.substr(size_t(skip), size_t(length));
    }

    Descriptor _d;
    uint64_t _size = 0;
    std::optional<ChunkTable> _table;
    bool _open = false;
};

}  // namespace

std::optional<std::string> PSDictionaryFile::readIndex() const {
    Descriptor d(_indexPath);
    uint64_t size = 0;
    if (!d.isRegularFile(&size) || size > kMaximumIndexBytes) return std::nullopt;
    std::string text(size_t(size), '\0');
    // Should the file shrink after its size was taken, the read fails and the index counts as
    // unreadable.
    if (!d.readAt(text.data(), text.size(), 0)) return std::nullopt;
    return text;
}

std::vector<std::string> PSDictionaryFile::definitionsForTerm(const std::string& term) const {
    std::vector<std::string> found;
    auto index = term.empty() ? std::nullopt : readIndex();
    if (!index) return found;
    const std::string wanted = lowered(term);
    const std::string_view text = *index;
    // Where the term's definitions are, each once: an index that names one place again and
    // again defines it once, and a term holds at most so many definitions and bytes.
    std::vector<std::pair<uint64_t, uint64_t>> places;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    uint64_t bytes = 0;
    for (size_t start = 0; start < text.size() && places.size() < kMaximumDefinitionsPerTerm;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // Comparing lengths first spares a lowered copy of most headwords that cannot match.
        if (tab2 == std::string_view::npos || tab1 != wanted.size() || lowered(std::string(line.substr(0, tab1))) != wanted) continue;
        auto offset = decodeNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
        auto length = decodeNumber(line.substr(tab2 + 1));
        // The insertion comes last, so only places that passed the other checks are remembered.
        if (!offset || !length || *length > kMaximumDefinitionBytes || !seen.insert({*offset, *length}).second) continue;
        // Ends the scan at the first place that would pass the bound; a smaller one further on is
        // not tried.
        if (bytes + *length > kMaximumTermBytes) break;
        bytes += *length;
        places.emplace_back(*offset, *length);
    }
    if (places.empty()) return found;
    const DictionaryData data(_dataPath, _compressed);
    // Keeps the order of the index. A place that cannot be read is left out and the others still
    // count.
    for (const auto& [offset, length] : places)
        if (auto definition = data.read(offset, length)) found.push_back(std::move(*definition));
    return found;
}

void PSDictionaryFile::obRegister(OBRegistry& r) {
    r.def<PSDictionaryFile, OBObject>("PSDictionaryFile");
}
