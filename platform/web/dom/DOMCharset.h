#pragma once
// The character encoding of an HTML page's bytes and their decoding to UTF-8 (gumbo reads only
// UTF-8): a byte order mark, else the encoding the transport names, else what the page declares
// in its first 1,024 bytes (a meta charset, a meta content type, an XML declaration), else UTF-8.
// Labels are those of the web's encoding standard (ISO-8859-1 and US-ASCII are read as
// Windows-1252, as pages mean them); decoding is ICU's.
#include "platform/core/OBObject.h"
#include <optional>
#include <string>
#include <string_view>


class DOMCharset {
public:
    // The encoding's canonical name ("UTF-8", "windows-1252", "UTF-16LE", …); none for a label no
    // decoder knows.
    static std::optional<std::string> canonicalName(std::string_view label);
    // The page's encoding by the order above.
    static std::string sniffHTML(std::string_view bytes, std::string_view transportEncoding);
    // The bytes in UTF-8 (a byte order mark dropped, malformed sequences as U+FFFD); none when the
    // encoding is unknown.
    static std::optional<std::string> decodeToUTF8(std::string_view bytes, const std::string& encoding);


private:
    DOMCharset() = delete;
};
