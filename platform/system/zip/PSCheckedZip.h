#pragma once
// Zip files that arrive from outside (books, application packages), read with
// libzip and trusted in nothing: the one place that decides which entries may
// be read or unpacked. Names that climb out of the destination or are
// absolute, links and other special files, and entries that expand far beyond
// their compressed size are refused, all before anything is written; reading
// stops at the size an entry declares. The zip reader of the book frameworks
// and the installer both stand on it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

// What an archive may hold. An entry may compress by any ratio up to
// `ratioFreeSize`; past it, its size may be at most `maxCompressionRatio`
// times its compressed size.
struct PSZipLimits {
    uint64_t maxEntryCount = 65535;
    uint64_t maxEntrySize = uint64_t(1) << 30;
    uint64_t maxTotalSize = uint64_t(4) << 30;
    uint64_t maxCompressionRatio = 100;
    uint64_t ratioFreeSize = uint64_t(1) << 20;
};

// One entry as the central directory describes it.
struct PSZipEntryFacts {
    std::string name;
    uint64_t index = 0;  // libzip's index
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    bool isDirectory = false;
    bool isSpecial = false;  // a link, device, pipe or socket
    bool isSymbolicLink = false;
};

// The faults, numbered as the book frameworks' zip errors are.
enum PSCheckedZipFault : int64_t {
    PSCheckedZipFaultNone = 0,
    PSCheckedZipFaultCannotOpen = 1,
    PSCheckedZipFaultUnsafeEntryName = 2,
    PSCheckedZipFaultSpecialEntry = 3,
    PSCheckedZipFaultTooLarge = 4,
    PSCheckedZipFaultCorrupt = 5,
    PSCheckedZipFaultDestination = 7,
};

class PSCheckedZip {
public:
    struct Failure {
        PSCheckedZipFault fault = PSCheckedZipFaultNone;
        std::string reason;
        explicit operator bool() const noexcept { return fault != PSCheckedZipFaultNone; }
    };
    using Sink = std::function<bool(const uint8_t*, size_t)>;

    // The zip file at the path, opened without waiting on it (a pipe would wait for a
    // writer): anything but a regular file is refused. Null with the reason.
    static zip* open(const std::string& path, std::string& reason);
    // Closes an archive that open answered, discarding it (nothing of it is written).
    static void close(zip* archive);
    // Every entry of the central directory, in the archive's order.
    static std::vector<PSZipEntryFacts> entries(zip* archive);

    // Whether an entry name stays inside the folder it is unpacked into.
    static bool isSafeEntryName(std::string_view name);
    // The components of an entry name, "." and empty ones dropped.
    static std::vector<std::string> components(std::string_view name);

    // The checks every read of one entry makes.
    static Failure checkEntry(const PSZipEntryFacts& entry, const PSZipLimits& limits);
    // The checks made of every entry before anything is unpacked: count, names, kinds, sizes.
    static Failure checkArchive(const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits);
    // Streams an entry's bytes to the sink (false from it stops the read), at most its declared size.
    static Failure readEntry(zip* archive, const PSZipEntryFacts& entry, const PSZipLimits& limits, const Sink& sink);
    // Unpacks the (checked) entries beneath the open folder, never through a link and never
    // over an earlier entry of the same name.
    static Failure extractEntries(zip* archive, const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits,
                                  int rootFd);
    // Checks the archive, then unpacks it into `destination`, which must not exist or be an
    // empty folder; on any failure what was written goes again.
    static Failure extractToPath(zip* archive, const std::vector<PSZipEntryFacts>& entries, const PSZipLimits& limits,
                                 const std::string& destination);
};
