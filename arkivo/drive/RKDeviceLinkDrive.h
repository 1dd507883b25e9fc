#pragma once
// The drive on the desktop host, over the session's host-link connection: each
// primitive is one request to the host, whose statuses become errors of
// "RKErrorDomain". While a transfer waits, the host reaches the device's files
// through the request's file-handle factory (the "FileHandleFactory" option),
// so every byte passes through the handles it makes. The drive also carries a
// run's progress to the host.

#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKProgressDelegate.h"
#include "platform/frameworks/tetherix/Tetherix.h"

class RKDeviceLinkDriveContext;

// The options of one host-link request, with the device I/O context they point at
// kept alive for the request.
struct RKDeviceLinkOptions {
    OBDictionary dictionary;
    Ref<RKDeviceLinkDriveContext> context;
};

class RKDeviceLinkDrive : public RKDrive, public RKProgressDelegate {
public:
    // The drive does not own the connection.
    static Ref<RKDeviceLinkDrive> deviceLinkDriveWithConnection(TXDeviceLinkConnectionRef connection);
    TXDeviceLinkConnectionRef connection() const noexcept { return _connection; }

    bool createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                             Ref<OBError>* error) override;
    // Up to the link's requests ahead are on their way at once.
    std::vector<Listing> contentsOfDirectoriesAtPaths_options(const std::vector<std::string>& paths,
                                                              const OBDictionary& options) override;
    std::optional<OBDictionary> contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                        const OBDictionary& options,
                                                                        Ref<OBError>* error) override;
    bool copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                             const OBDictionary& options, Ref<OBError>* error) override;
    bool uploadFileAtPath_toPath_options_error(const std::string& devicePath, const std::string& drivePath,
                                               const OBDictionary& options, Ref<OBError>* error) override;
    bool uploadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    // Sent on the link at once; the host serves it after the requests sent before it.
    Ref<RKDriveTransfer> startUploadFilesAtPaths_options(const OBDictionary& paths,
                                                         const OBDictionary& options) override;
    bool downloadFileAtPath_toPath_options_error(const std::string& drivePath, const std::string& devicePath,
                                                 const OBDictionary& options, Ref<OBError>* error) override;
    bool downloadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                    OBDictionary* results, Ref<OBError>* error) override;
    // Sent on the link at once; the host serves it after the requests sent before it.
    Ref<RKDriveTransfer> startDownloadFilesAtPaths_options(const OBDictionary& paths,
                                                           const OBDictionary& options) override;
    bool moveItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                             const OBDictionary& options, Ref<OBError>* error) override;
    bool moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                OBDictionary* results, Ref<OBError>* error) override;
    bool removeItemAtPath_options_error(const std::string& path, const OBDictionary& options,
                                        Ref<OBError>* error) override;
    bool removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                  OBDictionary* results, Ref<OBError>* error) override;
    bool freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) override;

    void progressUpdatedWithPercentage_size(double percentage, uint64_t size) override;

    // The host's status as a code of "RKErrorDomain" (0 for success).
    static int64_t mapStatus(int status);
    // Success for status 0; otherwise false with the error the status means.
    static bool mapStatus_errorString_path_error(int status, const std::string& errorString, const std::string& path,
                                                 Ref<OBError>* error);
    // Only what the host link understands: the device I/O record for "FileHandleFactory".
    static RKDeviceLinkOptions mapOptions(const OBDictionary& options);
    // Item path → { "TXFileErrorCode", "TXFileErrorString" } becomes item path → error.
    static OBDictionary mapResults(const OBDictionary& results);
    static std::string mapFileType(const OBValue& type);
    static OBDictionary mapAttributes(const OBDictionary& attributes);

    static void obRegister(OBRegistry&);

private:
    explicit RKDeviceLinkDrive(TXDeviceLinkConnectionRef connection) : _connection(connection) {}

    TXDeviceLinkConnectionRef _connection;
};
