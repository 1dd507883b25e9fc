#pragma once
// Text helpers of the template engine: reading a template file with its
// encoding detected, and the escaping forms of inserted values.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBURL;

// The text of the file at a file URL, as UTF-8: a UTF-8 or UTF-16 byte-order
// mark is honoured, text without one is UTF-8 when it is valid UTF-8 and
// Latin-1 otherwise.
std::optional<std::string> dxReadTemplateText(const Ref<OBURL>& url, Ref<OBError>* outError);

// For HTML text and quoted attribute values: & < > " '.
std::string dxEscapeForHTML(std::string_view text);
// For a CSS string or identifier: every ASCII character but letters, digits,
// "_" and "-" (and a leading digit) as a hexadecimal escape.
std::string dxEscapeForCSS(std::string_view text);
// For the inside of a JavaScript string literal, safe inside a script element.
std::string dxEscapeForJavaScript(std::string_view text);
