#pragma once
// Unpacks a zip or cpio archive (or copies a plain file) into a folder,
// telling its client about every file. Archives come from outside: names that
// leave the destination, links, special files, setuid bits and archives past
// the size limits are refused, and each level is opened without following a
// link.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct archive;
struct archive_entry;

inline constexpr std::string_view PSArchiveCopierExtractPKZip = "extractPKZip";
inline constexpr std::string_view PSArchiveCopierExtractCPIO = "extractCPIO";

// Answers to a conflict: an item of the entry's name already in the destination.
enum PSArchiveCopierConflictAnswer : int64_t {
    PSArchiveCopierReplaceItem = 0,  // remove it and unpack the entry
    PSArchiveCopierKeepItem = 1,     // keep it and skip the entry
};
// Answers to a file error (an entry that cannot be written).
enum PSArchiveCopierFileErrorAnswer : int64_t {
    PSArchiveCopierSkipFile = 1,  // go on without the file
    PSArchiveCopierFailCopy = 2,  // the copy fails (also any other answer)
};

// Answers of the entry filter: which entries of an archive are unpacked.
enum PSArchiveCopierEntryAnswer : int64_t {
    PSArchiveCopierCopyEntry = 0,
    PSArchiveCopierSkipEntry = 1,
};

// What an archive may hold.
struct PSArchiveCopierLimits {
    uint64_t maxEntryCount = 65535;
    uint64_t maxEntrySize = uint64_t(1) << 30;
    uint64_t maxTotalSize = uint64_t(4) << 30;
    uint64_t maxCompressionRatio = 100;  // past `ratioFreeSize` unpacked bytes
    uint64_t ratioFreeSize = uint64_t(1) << 20;
};

class PSArchiveCopier : public OBObject {
public:
    // The copier's callbacks, each optional; paths are the destination's.
    struct Callbacks {
        std::function<void(const char* path, int64_t size)> fileStarted;
        std::function<void(const char* path, int64_t bytesSoFar)> fileUpdated;
        std::function<void(const char* path, int64_t size, int status)> fileFinished;
        std::function<void(const char* text)> fatalError;
        std::function<void(const char* text, int code)> fatalFileError;
        std::function<int(const char* text)> fileConflictError;           // unanswered: replace
        std::function<int(const char* text, int code)> fileError;         // unanswered: fail
        // Asked with each archive entry's name before anything of it is written; unanswered: copy.
        // A skipped entry is still refused when it is a link, a special file or a name that leaves.
        std::function<int(const char* name)> entryFilter;
    };

    static Ref<PSArchiveCopier> make();

    // The bytes a copy of the source writes: the sum of its files' sizes.
    // False when the source cannot be read with those options.
    static bool countArchiveAtPath_options_total(const std::string& source, const OBDictionary& options,
                                                 int64_t* outTotal);

    void setCallbacks(Callbacks callbacks) { _callbacks = std::move(callbacks); }
    void setLimits(const PSArchiveCopierLimits& limits) { _limits = limits; }

    // Copies the source into the destination folder (made when missing): with
    // "extractPKZip" or "extractCPIO" its entries, otherwise the file itself
    // under its own name. 0 on success, otherwise an error number.
    int copyFromPath_toPath_options(const std::string& source, const std::string& destination,
                                    const OBDictionary& options);

    // Whether an entry is a plain file or folder without setuid or setgid bits.
    static bool isPlainEntry(archive_entry* entry);
    // Opens (O_PATH) the folder holding `name`'s last component inside `root`,
    // making missing folders, never leaving `root` or following a link; the
    // caller closes it. -1 with errno.
    static int openParentBeneath(int root, std::string_view name, std::string* outLast);

    static void obRegister(OBRegistry&);

private:
    PSArchiveCopier() = default;
    struct Run;

    Callbacks _callbacks;
    PSArchiveCopierLimits _limits;
};
