/*
 * Scans an entry's bytes for tags, counts the open elements and drops those that start when the
 * depth is already at the maximum, before the XML text reader is made. cutPastDepth collects byte
 * ranges in one pass, then joins the gaps between them; readerOfEntry feeds it and passes on the
 * untouched bytes when there was nothing to cut. Tag names are not compared, so the depth rests on
 * the order of start and end tags alone.
 */
#include "app/import/reader/PFXXmlDepthBound.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <vector>

namespace {

// The index just past `end` from `from`, or the end of the text.
size_t pastMarker(std::string_view xml, size_t from, std::string_view end) {
    // With the end marker missing the result is the text's size, so the caller's next find fails
    // and the scan ends.
    const size_t at = xml.find(end, from);
    return at == std::string_view::npos ? xml.size() : at + end.size();
}

// Past the '>' that closes markup from `from`, quoted values stepped over; a document type's internal
// subset (in brackets) is stepped over too. `empty` tells a tag closed by "/>".
size_t pastClosing(std::string_view xml, size_t from, bool brackets, bool* empty = nullptr) {
    char quote = 0;
    int depth = 0;
    for (size_t i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (brackets && (c == '[' || c == ']')) {
            // Inside the brackets depth is 1, so the '>' of an ELEMENT declaration is passed over;
            // after the closing bracket it is 0 again and the next '>' ends the document type.
            depth += c == '[' ? 1 : -1;
        } else if (c == '>' && depth <= 0) {
            // For a tag ending in t="/" the byte before '>' is the quote, so it is not taken for
            // an empty element.
            if (empty) *empty = i > from && xml[i - 1] == '/';
            return i + 1;
        }
    }
    if (empty) *empty = false;
    return xml.size();
}

}  // namespace

std::optional<PFXXmlDepthBound::Cut> PFXXmlDepthBound::cutPastDepth(std::string_view xml, unsigned maximumDepth) {
    std::vector<std::pair<size_t, size_t>> cuts;  // [from, to) left out
    uint64_t depth = 0;
    size_t cutFrom = 0;
    bool cutting = false;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i = pastMarker(xml, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = pastMarker(xml, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = pastMarker(xml, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = pastClosing(xml, i + 2, true);
        } else if (rest.starts_with("</")) {
            i = pastClosing(xml, i + 2, false);
            if (depth > 0) --depth;
            // Example with a maximum of 2: in a, b, c nested and c holding "t", c starts at depth
            // 2 and opens the cut at byte 6; its end tag brings depth back to 2 and closes the cut
            // at byte 14.
            if (cutting && depth == maximumDepth) {
                cuts.emplace_back(cutFrom, i);
                cutting = false;
            }
        } else {
            const size_t start = i;
            bool empty = false;
            i = pastClosing(xml, i + 1, false, &empty);
            if (empty) {
                if (!cutting && depth >= maximumDepth) cuts.emplace_back(start, i);
                continue;
            }
            if (!cutting && depth == maximumDepth) {
                cutting = true;
                cutFrom = start;
            }
            ++depth;
        }
    }
    if (cutting) cuts.emplace_back(cutFrom, xml.size());
    if (cuts.empty()) return std::nullopt;
    Cut cut;
    cut.elements = cuts.size();
    cut.bytes.reserve(xml.size());
    size_t kept = 0;
    // The ranges are in text order and never overlap, as nothing inside an open cut is recorded;
    // the unsigned from - kept relies on that.
    for (const auto& [from, to] : cuts) {
        cut.bytes.append(xml.substr(kept, from - kept));
        kept = to;
    }
    cut.bytes.append(xml.substr(kept));
    return cut;
}

_xmlTextReader* PFXXmlDepthBound::readerOfEntry(const SFUDataRepresentation& data, std::string_view entry) {
    std::optional<OBData> bytes = data.bytes();
    if (!bytes) return nullptr;
    std::optional<Cut> cut = cutPastDepth(bytes->view());
    if (!cut) return SFUDataRepresentation::xmlReaderWithBytes(std::move(*bytes));
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    log->error("%s: %llu elements nested deeper than %u are skipped", std::string(entry),
               static_cast<unsigned long long>(cut->elements), kMaximumDepth);
    return SFUDataRepresentation::xmlReaderWithBytes(OBData::fromString(cut->bytes));
}
