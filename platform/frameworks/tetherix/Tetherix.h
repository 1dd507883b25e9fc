#pragma once
// Tetherix, the host link: the device's one connection with the desktop host.
// The device checks in with whoever started it (the pairing service, the
// service launcher) or listens on a loopback TCP port, waits for the host, and
// then exchanges message dictionaries with it. The device also reaches the
// host's disk (the drive) through synchronous requests; while one waits, the
// host reads and writes the device files the request names through the device
// I/O callbacks, served by a nested run of the connection's run loop.
//
// Every operation answers a status: 0 on success, else one of TXStatus, with
// an error text through the out-argument when one is given.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

struct stat;
class TXDeviceLinkConnection;
using TXDeviceLinkConnectionRef = TXDeviceLinkConnection*;

// --- Connection-info keys ----------------------------------------------------
inline constexpr std::string_view TXInfoStreamTypeKey = "TXInfoStreamTypeKey";
inline constexpr std::string_view TXInfoStreamTypeTCP = "TXInfoStreamTypeTCP";
// Listen on this TCP port of the loopback interface and take the first host.
inline constexpr std::string_view TXInfoPortKey = "TXInfoPortKey";
// A listening socket handed over by the service launcher (a connected one is used as it is).
inline constexpr std::string_view TXInfoSocketKey = "TXInfoSocketKey";
// The host's connected socket, as the pairing service hands it over at check-in.
inline constexpr std::string_view TXInfoPairgateSocketKey = "TXInfoPairgateSocketKey";

// The port a device listens on when nobody started it with a socket.
inline constexpr int TXDefaultDevicePort = 6599;
// The link version this library speaks; the first argument of connection creation.
inline constexpr int TXDeviceLinkVersion = 1;

// --- Drive keys ----------------------------------------------------------------
// Options: the address of a TXDeviceIOCallbacks record, as an integer number.
inline constexpr std::string_view TXDeviceIOCallbacksKey = "TXDeviceIOCallbacks";
// Options: true when the record's callbacks may open, read and write different files on several
// threads at once, so a transfer's opens are served side by side (the library's own always may).
inline constexpr std::string_view TXDeviceIOConcurrentOpensKey = "TXDeviceIOConcurrentOpens";
// Options: true (with TXDeviceIOConcurrentOpensKey) when the callbacks may also run while the caller's
// thread does other work, before it waits for the request's answer: the opens of a request sent ahead
// then start as their frames arrive, not once the caller waits for it (the library's own always may).
inline constexpr std::string_view TXDeviceIOOpensBesideCallerKey = "TXDeviceIOOpensBesideCaller";
// Per-item results: item path → { TXFileErrorCode: status, TXFileErrorString: text }.
inline constexpr std::string_view TXFileErrorCode = "TXFileErrorCode";
inline constexpr std::string_view TXFileErrorString = "TXFileErrorString";
// Directory contents: name → { TXFileType, TXFileSize, TXFileModificationDate }.
inline constexpr std::string_view TXFileType = "TXFileType";
inline constexpr std::string_view TXFileTypeDirectory = "TXFileTypeDirectory";
inline constexpr std::string_view TXFileTypeRegular = "TXFileTypeRegular";
inline constexpr std::string_view TXFileTypeSymbolicLink = "TXFileTypeSymbolicLink";
inline constexpr std::string_view TXFileTypeOther = "TXFileTypeOther";
inline constexpr std::string_view TXFileSize = "TXFileSize";
inline constexpr std::string_view TXFileModificationDate = "TXFileModificationDate";

// --- Statuses ----------------------------------------------------------------
enum TXStatus : int {
    TXStatusSuccess = 0,
    TXStatusError = -1,             // a failure with no better name
    TXStatusInvalidArgument = -2,
    TXStatusProtocolError = -3,     // the peer said something the link does not understand
    TXStatusNotConnected = -4,      // no connection, or it ended
    TXStatusBusy = -5,              // another drive request is still waiting
    TXStatusNotFound = -6,
    TXStatusExists = -7,
    TXStatusNotADirectory = -8,
    TXStatusIsADirectory = -9,
    TXStatusPermissionDenied = -10,
    TXStatusIOError = -11,
    TXStatusUnsupported = -12,
    TXStatusItemsFailed = -13,      // some items of a many-items request failed: see the results
    TXStatusCancelled = -14,
    TXStatusNoSpace = -15,
};

// The status that stands for an errno of a file operation on the host.
int TXStatusForErrno(int errnoValue);

// --- Callbacks -------------------------------------------------------------------
// The connection's three callbacks, called on the run loop the connection was made on.
struct TXDeviceLinkCallbacks {
    void (*acceptFailed)(TXDeviceLinkConnectionRef connection, const std::string& errorText);
    // A null reason: the host ended the session without giving one.
    void (*disconnect)(TXDeviceLinkConnectionRef connection, const std::string* reason);
    void (*processMessage)(TXDeviceLinkConnectionRef connection, const OBDictionary& message);
};

// How the host reaches device files during a transfer: the system-call
// convention (a descriptor, a count or 0; -1 with errno set). Paths are device
// paths. Without a record the library opens the files itself.
struct TXDeviceIOCallbacks {
    int (*open)(void* context, const char* path, int flags, mode_t mode);
    int (*close)(void* context, int fd);
    int (*stat)(void* context, int fd, struct stat* buffer);
    ssize_t (*read)(void* context, int fd, void* buffer, size_t length);
    ssize_t (*write)(void* context, int fd, const void* buffer, size_t length);
    void* context;
};

// --- Check-in and connection -----------------------------------------------------
// Checks in with the pairing service, which hands over the host's connection;
// fills TXInfoPairgateSocketKey. 0 on success.
int TXPairgateCheckin(OBDictionary* info);
// The listening socket the service launcher handed over, or 0 when there is none.
int TXGetListenerSocketFromProcmind(int timeoutSeconds);

int TXCreateDeviceLinkConnectionForDevice(int linkVersion, const TXDeviceLinkCallbacks* callbacks, void* context,
                                          TXDeviceLinkConnectionRef* outConnection, std::string* errorText);
// Blocks until the host has connected (over the socket or port the info names).
int TXWaitForConnection(TXDeviceLinkConnectionRef connection, const OBDictionary& info, std::string* errorText);
void* TXGetDeviceLinkConnectionContext(TXDeviceLinkConnectionRef connection);
// Sends one message dictionary to the host.
int TXProcessMessage(TXDeviceLinkConnectionRef connection, const OBDictionary& message, std::string* errorText);
int TXDisconnect(TXDeviceLinkConnectionRef connection, const std::string& reason, std::string* errorText);
int TXDeleteDeviceLinkConnection(TXDeviceLinkConnectionRef connection, std::string* errorText = nullptr);

// --- Drive requests ------------------------------------------------------------------
// Synchronous: they return when the host has answered, after it has moved any file
// contents through the device I/O callbacks. Drive paths are relative to the drive's root.
int TXCreateDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                      std::string* errorText);
int TXContentsOfDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                          OBDictionary* contents, std::string* errorText);
int TXCopyItem(TXDeviceLinkConnectionRef c, const std::string& source, const std::string& destination,
               const OBDictionary& options, std::string* errorText);
// Device path → drive path; the host may read the device path only.
int TXUploadFile(TXDeviceLinkConnectionRef c, const std::string& devicePath, const std::string& drivePath,
                 const OBDictionary& options, std::string* errorText);
int TXUploadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& devicePathsToDrivePaths,
                  const OBDictionary& options, OBDictionary* results, std::string* errorText);
// Drive path → device path; the host may create and write the device path only.
int TXDownloadFile(TXDeviceLinkConnectionRef c, const std::string& drivePath, const std::string& devicePath,
                   const OBDictionary& options, std::string* errorText);
int TXDownloadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& drivePathsToDevicePaths,
                    const OBDictionary& options, OBDictionary* results, std::string* errorText);
// The same sent ahead: the request goes now and the call returns, so the caller can prepare (and
// send) the next while the host moves this one; the host serves requests in the order they were
// sent. Its answer comes from TXFinishDownloadFiles, which every ticket needs once (the options'
// callbacks must live until then). At most TXMaximumRequestsAhead may be on their way (-5 after).
using TXDriveTicket = int64_t;
inline constexpr size_t TXMaximumRequestsAhead = 4;
int TXSendDownloadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& drivePathsToDevicePaths,
                        const OBDictionary& options, TXDriveTicket* ticket, std::string* errorText);
int TXFinishDownloadFiles(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* results,
                          std::string* errorText);
// Uploads sent ahead alike (answered by TXFinishUploadFiles); both kinds share the requests ahead.
int TXSendUploadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& devicePathsToDrivePaths,
                      const OBDictionary& options, TXDriveTicket* ticket, std::string* errorText);
int TXFinishUploadFiles(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* results,
                        std::string* errorText);
// A folder's listing sent ahead alike (answered by TXFinishContentsOfDirectory), sharing the requests ahead.
int TXSendContentsOfDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                              TXDriveTicket* ticket, std::string* errorText);
int TXFinishContentsOfDirectory(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* contents,
                                std::string* errorText);
int TXMoveItem(TXDeviceLinkConnectionRef c, const std::string& source, const std::string& destination,
               const OBDictionary& options, std::string* errorText);
int TXMoveItems(TXDeviceLinkConnectionRef c, const OBDictionary& sourcesToDestinations, const OBDictionary& options,
                OBDictionary* results, std::string* errorText);
int TXRemoveItem(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                 std::string* errorText);
int TXRemoveItems(TXDeviceLinkConnectionRef c, const OBArray& paths, const OBDictionary& options,
                  OBDictionary* results, std::string* errorText);
int TXGetFreeDiskSpace(TXDeviceLinkConnectionRef c, uint64_t* freeBytes, std::string* errorText);
// Tells the host how far the run has come; answers nothing.
void TXSetProgress(TXDeviceLinkConnectionRef c, double percentage, uint64_t size);
