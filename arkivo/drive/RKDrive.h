#pragma once
// The drive: the host's disk as the agent sees it, paths relative to its root.
// A few primitive operations (subclasses provide them; the base reports them as
// unrecognised) and the operations built on them: single items through the
// many-items primitives, data and property lists through temporary device
// files, tree walks and usage sums.
//
// Per-item results map an item's path to its error (an OBError held in the value).
// Options are a dictionary; "FileHandleFactory" holds the factory through which
// device files are opened, "MemoryMapped" changes how data is read back.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class RKDriveTransfer;

inline constexpr std::string_view RKDriveOptionFileHandleFactory = "FileHandleFactory";
inline constexpr std::string_view RKDriveOptionMemoryMapped = "MemoryMapped";
// True when the file-handle factory may hand out, read and write handles of different files on
// several threads at once: the drive may then move a transfer's files side by side.
inline constexpr std::string_view RKDriveOptionConcurrentFileHandles = "ConcurrentFileHandles";
// True (with RKDriveOptionConcurrentFileHandles) when the factory may also do so while the caller's
// thread goes on with other work, between sending a transfer ahead and taking its answer: the drive
// may then start the transfer's files as they arrive.
inline constexpr std::string_view RKDriveOptionFileHandlesBesideCaller = "FileHandlesBesideCaller";

class RKDrive : public OBObject {
public:
    // Answers false to end the walk (with code 1 "Enumeration canceled").
    using FoundItem = std::function<bool(const std::string& name, const OBDictionary& attributes)>;

    virtual bool createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                     Ref<OBError>* error);
    // Name → attributes (file type, size, modification date).
    virtual std::optional<OBDictionary> contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                                const OBDictionary& options,
                                                                                Ref<OBError>* error);
    // Several folders' contents, each as contentsOfDirectoryAtPath gives it (none, with its error, for a
    // folder that cannot be listed), in the paths' order; a drive that can sends them ahead of their answers.
    struct Listing {
        std::optional<OBDictionary> contents;
        Ref<OBError> error;
    };
    virtual std::vector<Listing> contentsOfDirectoriesAtPaths_options(const std::vector<std::string>& paths,
                                                                      const OBDictionary& options);
    Ref<OBError> enumerateContentsOfDirectoryAtPath_options_foundItem(const std::string& path,
                                                                      const OBDictionary& options,
                                                                      const FoundItem& foundItem);
    // Adds the regular files below the folder to the counters (which the caller sets first).
    bool usageOfDirectoryAtPath_count_size_options_error(const std::string& path, uint64_t* count, uint64_t* size,
                                                         const OBDictionary& options, Ref<OBError>* error);
    virtual bool copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                     const OBDictionary& options, Ref<OBError>* error);
    virtual bool uploadFileAtPath_toPath_options_error(const std::string& devicePath, const std::string& drivePath,
                                                       const OBDictionary& options, Ref<OBError>* error);
    // Device path → drive path.
    virtual bool uploadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                          OBDictionary* results, Ref<OBError>* error);
    // The same sent ahead: the drive may start on it while the caller prepares the next (a drive
    // that cannot uploads it now). Transfers are carried out in the order they were started.
    virtual Ref<RKDriveTransfer> startUploadFilesAtPaths_options(const OBDictionary& paths,
                                                                 const OBDictionary& options);
    virtual bool downloadFileAtPath_toPath_options_error(const std::string& drivePath, const std::string& devicePath,
                                                         const OBDictionary& options, Ref<OBError>* error);
    // Drive path → device path.
    virtual bool downloadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                            OBDictionary* results, Ref<OBError>* error);
    // The same sent ahead: the drive may start on it while the caller prepares the next (a drive
    // that cannot downloads it now). Downloads are carried out in the order they were started.
    virtual Ref<RKDriveTransfer> startDownloadFilesAtPaths_options(const OBDictionary& paths,
                                                                   const OBDictionary& options);
    bool uploadData_toPath_options_error(const OBData& data, const std::string& path, const OBDictionary& options,
                                         Ref<OBError>* error);
    std::optional<OBData> dataAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                   Ref<OBError>* error);
    bool uploadPropertyList_toPath_options_error(const OBValue& plist, const std::string& path,
                                                 const OBDictionary& options, Ref<OBError>* error);
    // Null with the error when the file cannot be read or parsed.
    OBValue propertyListAtPath_options_error(const std::string& path, const OBDictionary& options, Ref<OBError>* error);
    virtual bool moveItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                     const OBDictionary& options, Ref<OBError>* error);
    // Drive path → new drive path.
    virtual bool moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                        OBDictionary* results, Ref<OBError>* error);
    virtual bool removeItemAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                Ref<OBError>* error);
    virtual bool removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                          OBDictionary* results, Ref<OBError>* error);
    virtual bool freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error);

    // A single item's outcome from a many-items request: a failure of code 2 becomes
    // the item's own error.
    static bool singleFromMultiErrorWithReturnValue_results_error(bool value, const OBDictionary& results,
                                                                  Ref<OBError>* error);

    static void obRegister(OBRegistry&);

protected:
    RKDrive() = default;
    [[noreturn]] void unrecognized(const char* selector) const;

private:
    Ref<OBError> _enumerate(const std::string& path, const OBDictionary& options, const FoundItem& foundItem, int depth);
    bool _usage(const std::string& path, uint64_t* count, uint64_t* size, const OBDictionary& options,
                Ref<OBError>* error, int depth);
};
