#pragma once
// What a load answered before its body: the URL, the MIME type, the expected
// length (-1 when unknown) and the text encoding. HTTP loads answer the
// subclass OBHTTPURLResponse.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr int64_t OBURLResponseUnknownLength = -1;

class OBURLResponse : public OBObject {
public:
    static Ref<OBURLResponse> make(Ref<OBURL> url, std::optional<std::string> MIMEType, int64_t expectedContentLength,
                                   std::optional<std::string> textEncodingName);

    ~OBURLResponse() override;

    const Ref<OBURL>& URL() const noexcept { return _URL; }
    const std::optional<std::string>& MIMEType() const noexcept { return _MIMEType; }
    int64_t expectedContentLength() const noexcept { return _expectedContentLength; }
    const std::optional<std::string>& textEncodingName() const noexcept { return _textEncodingName; }
    // A file name for saving the body: the URL's last path component, else "Unknown".
    virtual std::string suggestedFilename() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    OBURLResponse(Ref<OBURL> url, std::optional<std::string> MIMEType, int64_t expectedContentLength,
                  std::optional<std::string> textEncodingName)
        : _URL(std::move(url)),
          _MIMEType(std::move(MIMEType)),
          _expectedContentLength(expectedContentLength),
          _textEncodingName(std::move(textEncodingName)) {}

    Ref<OBURL> _URL;
    std::optional<std::string> _MIMEType;
    int64_t _expectedContentLength;
    std::optional<std::string> _textEncodingName;
};
