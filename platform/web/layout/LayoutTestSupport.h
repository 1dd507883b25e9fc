#pragma once
// Documents for layout tests: one XHTML page with a sheet and a body.
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include <string>

inline Ref<DOMDocument> layoutTestPage(const std::string& style, const std::string& body, const std::string& head = "") {
    std::string text = "<html xmlns='http://www.w3.org/1999/xhtml'><head>" + head + "<style>" + style + "</style></head><body>" + body +
                       "</body></html>";
    return DOMDocumentBuilder::documentWithData(OBData::fromString(text), "application/xhtml+xml",
                                                OBURL::URLWithString("book://b/c.xhtml"), nullptr);
}

// 16 px text on 20 px lines: 8 px a unit under the test metrics, ascent 12, descent 4.
inline constexpr const char* kLayoutOneParagraph = "body { margin: 0; font-size: 16px; line-height: 20px }";
