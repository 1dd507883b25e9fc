/*
 * Turns a numeric code of the URL loading domain into an error object. The description comes from
 * a fixed table, and the failing URL and the transport's own words are added only when the caller
 * has them. Codes are not checked against the enum: an unlisted one keeps its number and gets the
 * general text.
 */
#include "platform/net/OBURLError.h"

#include "platform/core/OBURL.h"

// Each text is a string literal, so the returned view stays valid for the life of the program.
// Some codes share a text, so callers have to test the number and not the words.
std::string_view obURLErrorDescription(int64_t code) {
    switch (code) {
    case OBURLErrorCancelled: return "cancelled";
    case OBURLErrorBackgroundSessionWasDisconnected: return "The connection to the background transfer service was lost.";
    case OBURLErrorBadURL: return "unsupported URL";
    case OBURLErrorTimedOut: return "The request timed out.";
    case OBURLErrorUnsupportedURL: return "unsupported URL";
    case OBURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
    case OBURLErrorCannotConnectToHost: return "Could not connect to the server.";
    case OBURLErrorNetworkConnectionLost: return "The network connection was lost.";
    case OBURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
    case OBURLErrorNotConnectedToInternet: return "The Internet connection appears to be offline.";
    case OBURLErrorRedirectToNonExistentLocation: return "redirected to nowhere";
    case OBURLErrorBadServerResponse: return "The server returned an invalid response.";
    // Raw and content decoding failures, -1015 and -1016, read the same to a user but stay apart
    // by code.
    case OBURLErrorCannotDecodeRawData:
    case OBURLErrorCannotDecodeContentData: return "cannot decode raw data";
    case OBURLErrorCannotParseResponse: return "cannot parse response";
    case OBURLErrorRequestBodyStreamExhausted: return "The request body stream could not be read.";
    case OBURLErrorFileDoesNotExist: return "The requested URL was not found on this server.";
    case OBURLErrorFileIsDirectory: return "file is directory";
    case OBURLErrorNoPermissionsToReadFile: return "The file couldn't be opened because you don't have permission to view it.";
    case OBURLErrorDataLengthExceedsMaximum: return "resource exceeds maximum size";
    case OBURLErrorSecureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case OBURLErrorServerCertificateHasBadDate: return "The certificate for this server has expired.";
    case OBURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
    case OBURLErrorServerCertificateHasUnknownRoot: return "The certificate for this server was signed by an unknown certifying authority.";
    case OBURLErrorServerCertificateNotYetValid: return "The certificate for this server is not yet valid.";
    case OBURLErrorCannotCreateFile: return "cannot create file";
    case OBURLErrorCannotOpenFile: return "cannot open file";
    case OBURLErrorCannotWriteToFile: return "cannot write file";
    // Catches OBURLErrorUnknown, declared codes without a case of their own such as -1006 or
    // -1205, and numbers outside the enum.
    default: return "An unknown error occurred.";
    }
}

// The description is present in every error made here, the other keys depend on the arguments.
// With code -1001 and nothing else, the info holds one entry, "The request timed out."
Ref<OBError> obURLError(int64_t code, const OBURL* failingURL, std::string_view detail) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), OBValue(obURLErrorDescription(code)));
    if (failingURL) {
        // The dictionary takes a pointer that is not const, hence the cast; this function itself
        // changes nothing in the URL. The text form goes in beside it for callers that only want
        // to print or log it.
        info.set(std::string(OBURLErrorFailingURLErrorKey), OBValue(const_cast<OBURL*>(failingURL)));
        info.set(std::string(OBURLErrorFailingURLStringErrorKey), OBValue(failingURL->absoluteString()));
    }
    if (!detail.empty()) info.set(std::string(OBDebugDescriptionErrorKey), OBValue(detail));
    return OBError::make(std::string(OBURLErrorDomain), code, std::move(info));
}
