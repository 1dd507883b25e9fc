/*
 * Reduces HTML to plain text in a single left-to-right pass, without building a tree.
 * stripHTMLString takes a run of text and a tag by turns, and asks
 * replacementStringForTag_isStartTag what each non-empty tag adds to the output. With list
 * conversion on, the open lists and the item counter are kept as members, so both carry over from
 * one call to the next on the same stripper. extractPlainTextBody first cuts the input down with
 * htmlBody, then strips the result with a fresh stripper.
 */
#include "app/mediacore/text/VXHTMLStripper.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

OB_REGISTERS(VXHTMLStripper);

namespace {

// The result is a view into the caller's characters, so it must not outlive them. Line ends are
// kept: only the two blank characters go.
std::string_view trimSpacesAndTabs(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A scanner that skips white space and line ends before each token, as the body search reads.
struct BodyScanner {
    std::string_view s;
    size_t pos = 0;
    void skip() {
        while (pos < s.size() && (s[pos] == ' ' || (s[pos] >= '\t' && s[pos] <= '\r'))) ++pos;
    }
    bool atEnd() {
        skip();
        return pos >= s.size();
    }
    // Scans up to the target (or the end); answers whether anything was scanned.
    bool scanUpTo(std::string_view target, std::string_view* out = nullptr) {
        skip();
        size_t at = s.find(target, pos);
        if (at == std::string_view::npos) at = s.size();
        if (out) *out = s.substr(pos, at - pos);
        bool scanned = at > pos;
        pos = at;
        return scanned;
    }
    bool scan(std::string_view token) {
        skip();
        // pos never passes s.size(), which compare needs, as a start beyond the end would throw.
        // At the end itself the comparison just fails.
        if (s.compare(pos, token.size(), token) != 0) return false;
        pos += token.size();
        return true;
    }
};

}  // namespace

std::vector<std::string>& VXHTMLStripper::enclosingListTags() {
    if (!_enclosingListTags) {
        _enclosingListTags.emplace();
        _enclosingListTags->reserve(2);
    }
    return *_enclosingListTags;
}

std::string VXHTMLStripper::htmlBody(std::string_view html) {
    if (isWhitespace(html)) return std::string(html);
    BodyScanner scanner{html};
    std::string body;
    bool found = false;
    while (!scanner.atEnd()) {
        scanner.scanUpTo("<body>");
        if (!scanner.scan("<body>")) break;
        found = true;
        std::string_view text;
        // The end tag is looked for first, so an unclosed body adds nothing, yet found is already
        // set and the result is empty rather than the whole input. scanUpTo skips leading white
        // space, so a body holding " b" adds "b".
        if (html.find("</body>", scanner.pos) != std::string_view::npos && scanner.scanUpTo("</body>", &text)) body += text;
    }
    return found ? body : std::string(html);
}

std::optional<std::string> VXHTMLStripper::closeList(std::string_view tag) {
    if (!_convertListItems) return std::nullopt;
    auto& open = enclosingListTags();
    // Just the innermost list can be closed. With "ol" then "ul" open, an end tag for "ol" adds no
    // break and leaves both on the stack.
    if (open.empty() || open.back() != tag) return std::nullopt;
    open.pop_back();
    return std::string("\n");
}

std::optional<std::string> VXHTMLStripper::replacementStringForTag_isStartTag(std::string_view tag, bool isStartTag) {
    if (tag == "p" || tag == "br") return isStartTag ? std::optional<std::string>("\n") : std::nullopt;
    if (tag == "div") return std::string("\n");
    if (tag == "li") {
        if (!isStartTag) return std::nullopt;
        if (!_convertListItems) return std::string("\n");
        auto& open = enclosingListTags();
        // The count is raised before use, so a reset to 0 numbers the first item "1. ". A bulleted
        // list nested inside does not touch it, and the outer list goes on with the next number.
        if (!open.empty() && open.back() == "ol") return "\n" + obStringWithFormat("%lu. ", ++_orderedListItemCount);
        return std::string("\n\xE2\x80\xA2 ");
    }
    if (tag == "ul" || tag == "ol") {
        if (!isStartTag) return closeList(tag);
        if (_convertListItems) {
            if (tag == "ol") _orderedListItemCount = 0;
            enclosingListTags().emplace_back(tag);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string VXHTMLStripper::stripHTMLString(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    size_t pos = 0;
    while (pos < html.size()) {
        size_t lt = html.find('<', pos);
        if (lt == std::string_view::npos) lt = html.size();
        if (lt > pos) out += trimSpacesAndTabs(html.substr(pos, lt - pos));
        pos = lt;
        if (pos < html.size()) ++pos;  // the "<"
        size_t gt = html.find('>', pos);
        // With no closing bracket the rest of the input counts as the tag, and the loop then ends.
        if (gt == std::string_view::npos) gt = html.size();
        std::string_view tag = html.substr(pos, gt - pos);
        pos = gt;
        if (!tag.empty()) {
            bool start = true;
            std::string_view name;
            if (tag.front() == '/') {
                start = false;
                name = tag.substr(1);
            } else if (tag.back() == '/') {
                start = false;  // an empty-element tag reads as an end tag
                // Cutting at a space or a slash makes "br/" and "br /" both give "br".
                name = tag.substr(0, tag.find_first_of(" /"));
            } else {
                name = tag.substr(0, tag.find(' '));
            }
            std::optional<std::string> replacement = replacementStringForTag_isStartTag(trimSpacesAndTabs(name), start);
            if (replacement) {
                // A line break already ends the text: the replacement's own break is not doubled.
                std::string_view r = *replacement;
                // At most one break is dropped: after "a\n", the item text "\n1. " is added as "1.
                // ". While out is empty the leading break stays, and the final trim removes it.
                if (!out.empty() && out.back() == '\n' && !r.empty() && r.front() == '\n') r.remove_prefix(1);
                out += r;
            }
        }
        if (pos < html.size()) ++pos;  // the ">"
    }
    // Decoded after the text runs were trimmed, so an entity next to a tag still yields its space.
    // The trim below comes last and takes such spaces off both ends.
    out = obStringByReplacingOccurrencesOfString(out, "&nbsp;", " ");
    return obStringByTrimmingCharactersInSet(out, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

std::string VXHTMLStripper::extractPlainTextBody(std::string_view html) {
    Ref<VXHTMLStripper> stripper = make();
    stripper->setConvertListItems(true);
    // The string from htmlBody is a temporary that lives until this whole expression ends, long
    // enough for the view passed to stripHTMLString.
    return stripper->stripHTMLString(stripper->htmlBody(html));
}

void VXHTMLStripper::obRegister(OBRegistry& r) {
    r.def<VXHTMLStripper, OBObject>("VXHTMLStripper")
        .property("convertListItems", &VXHTMLStripper::convertListItems, &VXHTMLStripper::setConvertListItems)
        .property("orderedListItemCount", &VXHTMLStripper::orderedListItemCount, &VXHTMLStripper::setOrderedListItemCount)
        .exposed("stripHTMLString:", &VXHTMLStripper::stripHTMLString)
        .exposed("htmlBody:", &VXHTMLStripper::htmlBody)
        .classMethod("extractPlainTextBody:", &VXHTMLStripper::extractPlainTextBody);
}
