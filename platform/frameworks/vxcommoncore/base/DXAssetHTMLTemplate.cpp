/*
 * Fills HTML templates by copying the text between placeholders into a new string, and escapes
 * plain text for use in them.
 */
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

void DXReplaceTemplatePlaceholder(std::string& templateString, std::string_view placeholder, std::string_view html) {
    // An empty placeholder would match at every position without moving forward, and the loop
    // would never end.
    if (placeholder.empty()) return;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = templateString.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
        out.append(templateString, from, at - from);
        // Inserted HTML is not searched again, so a placeholder inside it stays.
        out.append(html);
    }
    out.append(templateString, from);
    templateString = std::move(out);
}

std::string DXEscapedHTMLString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}
