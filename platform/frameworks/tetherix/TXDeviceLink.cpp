// The connection operations of Tetherix.h, over TXDeviceLinkConnection.
#include "platform/frameworks/tetherix/Tetherix.h"

#include "platform/frameworks/tetherix/TXDeviceLinkConnection.h"

#include <cerrno>

namespace {

int notConnected(std::string* errorText) {
    if (errorText) *errorText = "No connection";
    return TXStatusNotConnected;
}

}  // namespace

// Several errno values share one status, so the mapping cannot be reversed. ELOOP, which checkOpen
// returns for a link, becomes TXStatusPermissionDenied, and values not listed, EBADF for example,
// end as TXStatusIOError.
int TXStatusForErrno(int errnoValue) {
    switch (errnoValue) {
        case 0: return TXStatusSuccess;
        case ENOENT: return TXStatusNotFound;
        case EEXIST: case ENOTEMPTY: return TXStatusExists;
        case ENOTDIR: return TXStatusNotADirectory;
        case EISDIR: return TXStatusIsADirectory;
        case EACCES: case EPERM: case EROFS: case ELOOP: return TXStatusPermissionDenied;
        case ENOSPC: case EDQUOT: return TXStatusNoSpace;
        case EINVAL: case ENAMETOOLONG: return TXStatusInvalidArgument;
        case ENOTCONN: case EPIPE: case ECONNRESET: return TXStatusNotConnected;
        case ENOSYS: case ENOTSUP: return TXStatusUnsupported;
        case ECANCELED: return TXStatusCancelled;
        default: return TXStatusIOError;
    }
}

// On success the caller owns one reference, let go by leak(), and has to give it back through
// TXDeleteDeviceLinkConnection. On failure *outConnection is left untouched, so its old value says
// nothing about the result.
int TXCreateDeviceLinkConnectionForDevice(int linkVersion, const TXDeviceLinkCallbacks* callbacks, void* context,
                                          TXDeviceLinkConnectionRef* outConnection, std::string* errorText) {
    if (linkVersion != TXDeviceLinkVersion) {
        if (errorText) *errorText = "Unsupported link version " + std::to_string(linkVersion);
        return TXStatusInvalidArgument;
    }
    if (!callbacks || !callbacks->acceptFailed || !callbacks->disconnect || !callbacks->processMessage ||
        !outConnection) {
        if (errorText) *errorText = "A connection needs its three callbacks";
        return TXStatusInvalidArgument;
    }
    *outConnection = TXDeviceLinkConnection::make(*callbacks, context).leak();
    return TXStatusSuccess;
}

int TXWaitForConnection(TXDeviceLinkConnectionRef connection, const OBDictionary& info, std::string* errorText) {
    return connection ? connection->waitForConnection(info, errorText) : notConnected(errorText);
}

// A null result can mean either no connection or a connection made with a null context.
void* TXGetDeviceLinkConnectionContext(TXDeviceLinkConnectionRef connection) {
    return connection ? connection->context() : nullptr;
}

int TXProcessMessage(TXDeviceLinkConnectionRef connection, const OBDictionary& message, std::string* errorText) {
    return connection ? connection->sendMessage(message, errorText) : notConnected(errorText);
}

int TXDisconnect(TXDeviceLinkConnectionRef connection, const std::string& reason, std::string* errorText) {
    return connection ? connection->disconnect(reason, errorText) : notConnected(errorText);
}

// Deleting a null connection reports TXStatusNotConnected, not success. After a successful call
// the caller must not use the pointer again.
int TXDeleteDeviceLinkConnection(TXDeviceLinkConnectionRef connection, std::string* errorText) {
    if (!connection) return notConnected(errorText);
    // Closing comes first, while the caller's reference still keeps the object alive; obRelease
    // may destroy it.
    connection->close();
    connection->obRelease();
    return TXStatusSuccess;
}
