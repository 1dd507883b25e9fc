/*
 * Supplies the creation, printed form and registered names of the plain response, and derives a
 * name for saving its body from the URL. Every use of the URL here allows for its being null.
 */
#include "platform/net/OBURLResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(OBURLResponse);

OBURLResponse::~OBURLResponse() = default;

Ref<OBURLResponse> OBURLResponse::make(Ref<OBURL> url, std::optional<std::string> MIMEType, int64_t expectedContentLength,
                                       std::optional<std::string> textEncodingName) {
    return adopt(new OBURLResponse(std::move(url), std::move(MIMEType), expectedContentLength, std::move(textEncodingName)));
}

std::string OBURLResponse::suggestedFilename() const {
    std::string name = _URL ? _URL->lastPathComponent() : std::string();
    // The condition covers both tests, so a missing URL, an empty last component and a bare "/"
    // all give "Unknown". A slash cannot serve as a file name.
    return name.empty() || name == "/" ? std::string("Unknown") : name;
}

std::string OBURLResponse::description() const {
    return OBObject::description() + " { URL: " + (_URL ? _URL->absoluteString() : std::string("(null)")) + " }";
}

void OBURLResponse::obRegister(OBRegistry& r) {
    r.def<OBURLResponse, OBObject>("OBURLResponse")
        .exposed("URL", &OBURLResponse::URL)
        .exposed("expectedContentLength", &OBURLResponse::expectedContentLength)
        .exposed("suggestedFilename", &OBURLResponse::suggestedFilename)
        .factory({});
}
