#pragma once
// The frames both ends of the host link exchange. Each frame is a 4-byte
// big-endian length and a binary property list: a dictionary whose "TXKind"
// says what it is.
//
//   host → device   Connect {TXLinkVersion}             first frame of a session
//   device → host   Connected {TXLinkVersion}           or Refused {TXReason}
//   either way      Message {TXMessage: dictionary}     the agent's messages ("MessageName")
//   either way      Disconnect {TXReason?}              the sender ends the session
//   device → host   DriveRequest {TXRequestID, TXCall, arguments}
//   host → device   DriveReply {TXRequestID, TXStatus, TXErrorString?, results}
//   host → device   DeviceIO {TXOperation, …}          only while a drive request waits
//   device → host   DeviceIOReply {TXResult, TXErrno, TXData?, TXEnd?, TXStat?, …}
//
// An Open may carry work for the opened file, so a small file costs one exchange less:
// TXLength reads ahead (the reply's TXData, TXEnd, TXReadErrno, as a Read answers) and
// TXData writes ahead (the reply's TXWritten, TXWriteErrno). A device without them
// answers the open alone, and the host goes on as before. With TXData, TXEnd says the
// bytes are the whole file: the device that wrote them all closes it itself (TXClosed,
// or TXCloseErrno), and one that answers neither leaves the close to the host.
//
// ReadFiles {TXPaths, TXLength} opens many files of an upload in one exchange, each
// checked and read ahead as an Open with TXLength would be; its reply's TXFiles holds
// one answer per path, in order (TXResult, TXErrno, TXData, TXEnd, TXReadErrno, as an
// Open answers), and a file whose end was read the device closes itself (TXClosed, or
// TXCloseErrno when its close failed). A device without the kind answers the frame
// -1 ENOSYS, as for any operation it does not know, and the host serves the files one
// by one.
//
// WriteFiles {TXFiles, TXEnd} opens and writes many files of a download in one exchange:
// each entry of TXFiles (TXPath, TXFlags, TXMode, TXData) is checked, opened and written
// as an Open with TXData would be, and with TXEnd each file's bytes are all of it, so a
// file written whole is closed by the device (TXClosed, or TXCloseErrno). The reply's
// TXFiles holds one answer per file, in order (TXResult, TXErrno, TXWritten,
// TXWriteErrno, TXClosed, TXCloseErrno, as an Open answers). A device that answers no
// close leaves the closes to the host; one without the kind answers -1 ENOSYS, and the
// host serves the files one by one.
//   device → host   Progress {TXPercentage, TXSize}

#include <string_view>

namespace TXWire {

inline constexpr std::string_view Kind = "TXKind";
inline constexpr std::string_view KindConnect = "Connect";
inline constexpr std::string_view KindConnected = "Connected";
inline constexpr std::string_view KindRefused = "Refused";
inline constexpr std::string_view KindMessage = "Message";
inline constexpr std::string_view KindDisconnect = "Disconnect";
inline constexpr std::string_view KindDriveRequest = "DriveRequest";
inline constexpr std::string_view KindDriveReply = "DriveReply";
inline constexpr std::string_view KindDeviceIO = "DeviceIO";
inline constexpr std::string_view KindDeviceIOReply = "DeviceIOReply";
inline constexpr std::string_view KindProgress = "Progress";

inline constexpr std::string_view LinkVersion = "TXLinkVersion";
inline constexpr std::string_view Reason = "TXReason";
inline constexpr std::string_view Message = "TXMessage";

inline constexpr std::string_view RequestID = "TXRequestID";
inline constexpr std::string_view Call = "TXCall";
inline constexpr std::string_view Path = "TXPath";
inline constexpr std::string_view Destination = "TXDestination";
inline constexpr std::string_view PathMap = "TXPathMap";
inline constexpr std::string_view Paths = "TXPaths";
inline constexpr std::string_view Status = "TXStatus";
inline constexpr std::string_view ErrorString = "TXErrorString";
inline constexpr std::string_view Contents = "TXContents";
inline constexpr std::string_view Results = "TXResults";
inline constexpr std::string_view FreeBytes = "TXFreeBytes";
inline constexpr std::string_view Percentage = "TXPercentage";
inline constexpr std::string_view Size = "TXSize";

inline constexpr std::string_view CallCreateDirectory = "CreateDirectory";
inline constexpr std::string_view CallContentsOfDirectory = "ContentsOfDirectory";
inline constexpr std::string_view CallCopyItem = "CopyItem";
inline constexpr std::string_view CallUploadFile = "UploadFile";
inline constexpr std::string_view CallUploadFiles = "UploadFiles";
inline constexpr std::string_view CallDownloadFile = "DownloadFile";
inline constexpr std::string_view CallDownloadFiles = "DownloadFiles";
inline constexpr std::string_view CallMoveItem = "MoveItem";
inline constexpr std::string_view CallMoveItems = "MoveItems";
inline constexpr std::string_view CallRemoveItem = "RemoveItem";
inline constexpr std::string_view CallRemoveItems = "RemoveItems";
inline constexpr std::string_view CallGetFreeDiskSpace = "GetFreeDiskSpace";

inline constexpr std::string_view Operation = "TXOperation";
inline constexpr std::string_view OperationOpen = "Open";
inline constexpr std::string_view OperationClose = "Close";
inline constexpr std::string_view OperationStat = "Stat";
inline constexpr std::string_view OperationRead = "Read";
inline constexpr std::string_view OperationWrite = "Write";
inline constexpr std::string_view OperationReadFiles = "ReadFiles";
inline constexpr std::string_view OperationWriteFiles = "WriteFiles";
inline constexpr std::string_view Flags = "TXFlags";
inline constexpr std::string_view Mode = "TXMode";
inline constexpr std::string_view Descriptor = "TXDescriptor";
inline constexpr std::string_view Length = "TXLength";
inline constexpr std::string_view Data = "TXData";
inline constexpr std::string_view Result = "TXResult";
inline constexpr std::string_view Errno = "TXErrno";
inline constexpr std::string_view Stat = "TXStat";
inline constexpr std::string_view End = "TXEnd";
inline constexpr std::string_view ReadErrno = "TXReadErrno";
inline constexpr std::string_view Written = "TXWritten";
inline constexpr std::string_view WriteErrno = "TXWriteErrno";
inline constexpr std::string_view StatSize = "TXStatSize";
inline constexpr std::string_view StatMode = "TXStatMode";
inline constexpr std::string_view StatModificationDate = "TXStatModificationDate";
inline constexpr std::string_view Files = "TXFiles";
inline constexpr std::string_view Closed = "TXClosed";
inline constexpr std::string_view CloseErrno = "TXCloseErrno";

// The most a device I/O read moves in one reply.
inline constexpr size_t MaximumIOLength = 1 << 20;
// The most files one ReadFiles or WriteFiles names, so its reply stays far below the longest frame.
inline constexpr size_t MaximumBatchFiles = 32;
// The most one ReadFiles reply reads ahead in all: each file's first read is at most its share.
inline constexpr size_t MaximumBatchBytes = size_t(4) << 20;

}  // namespace TXWire
