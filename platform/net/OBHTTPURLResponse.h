#pragma once
// The answer of an HTTP server: status, header fields and, from them, the MIME
// type, text encoding and expected length. A status of 400 or above is not a
// failure of the load: the caller judges it.

#include "platform/core/OBValue.h"
#include "platform/net/OBHTTPHeaderFields.h"
#include "platform/net/OBURLResponse.h"

#include <string_view>

class OBHTTPURLResponse : public OBURLResponse {
public:
    // The MIME type and encoding come from "Content-Type", the expected length
    // from "Content-Length" (unknown when the body is content-encoded, since the
    // body handed on is the decoded one).
    static Ref<OBHTTPURLResponse> initWithURL_statusCode_HTTPVersion_headerFields(Ref<OBURL> url, int64_t statusCode,
                                                                                 std::string HTTPVersion,
                                                                                 const OBHTTPHeaderFields& headerFields);
    static Ref<OBHTTPURLResponse> initWithURL_statusCode_HTTPVersion_headerFields(Ref<OBURL> url, int64_t statusCode,
                                                                                 std::string HTTPVersion,
                                                                                 const OBDictionary& headerFields);

    int64_t statusCode() const noexcept { return _statusCode; }
    // "HTTP/1.1"
    const std::string& HTTPVersion() const noexcept { return _HTTPVersion; }
    // One entry per field name, values of repeated fields joined with ", ".
    OBDictionary allHeaderFields() const { return _headers.dictionary(); }
    // Names compared without regard to case.
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return _headers.value(field); }
    const OBHTTPHeaderFields& headerFields() const noexcept { return _headers; }
    // The filename of "Content-Disposition" when there is one.
    std::string suggestedFilename() const override;

    // "no error", "not found", "forbidden"… for a status code.
    static std::string localizedStringForStatusCode(int64_t statusCode);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    OBHTTPURLResponse(Ref<OBURL> url, int64_t statusCode, std::string version, OBHTTPHeaderFields headers);

    int64_t _statusCode;
    std::string _HTTPVersion;
    OBHTTPHeaderFields _headers;
};
