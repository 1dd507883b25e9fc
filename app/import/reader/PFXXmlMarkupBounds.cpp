/*
 * Removes from an entry's bytes what lies past two bounds, element depth and attribute value
 * length, before the XML text reader is made. pastClosing walks one tag and reports its long
 * values; cutPastDepth decides whether those or the whole element go, and puts both kinds into one
 * ordered list of byte ranges. The text between the ranges becomes the new document, and
 * readerOfEntry logs each kind of cut and builds the reader.
 */
#include "app/import/reader/PFXXmlMarkupBounds.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <vector>

namespace {

// The index just past `end` from `from`, or the end of the text.
size_t pastMarker(std::string_view xml, size_t from, std::string_view end) {
    // A marker that is never closed yields the text's size, which ends the caller's scan.
    const size_t at = xml.find(end, from);
    return at == std::string_view::npos ? xml.size() : at + end.size();
}

using Ranges = std::vector<std::pair<size_t, size_t>>;  // [from, to) left out

// Past the '>' that closes markup from `from`, quoted values stepped over; a document type's internal
// subset (in brackets) is stepped over too. `empty` tells a tag closed by "/>"; the insides of quoted
// values of `longValue` bytes or more go to `longValues`.
size_t pastClosing(std::string_view xml, size_t from, bool brackets, bool* empty = nullptr, Ranges* longValues = nullptr,
                   size_t longValue = 0) {
    char quote = 0;
    size_t valueFrom = 0;
    int depth = 0;
    for (size_t i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            if (c != quote) continue;
            quote = 0;
            // The range leaves both quotes out, so the attribute stays, with an empty value. With
            // a limit of 4, a tag a with t="abcd" has its value at bytes 6 to 9, notes [6, 10) and
            // is left with t="". Raw bytes are counted, so a reference such as &amp; counts as 5.
            if (longValues && i - valueFrom >= longValue) longValues->emplace_back(valueFrom, i);
        } else if (c == '"' || c == '\'') {
            quote = c;
            valueFrom = i + 1;
        } else if (brackets && (c == '[' || c == ']')) {
            depth += c == '[' ? 1 : -1;
        } else if (c == '>' && depth <= 0) {
            if (empty) *empty = i > from && xml[i - 1] == '/';
            return i + 1;
        }
    }
    if (empty) *empty = false;
    return xml.size();
}

}  // namespace

std::optional<PFXXmlMarkupBounds::Cut> PFXXmlMarkupBounds::cutPastDepth(std::string_view xml, unsigned maximumDepth,
                                                                       size_t maximumValueBytes) {
    Ranges cuts;
    Ranges longValues;
    uint64_t elements = 0;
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
            if (cutting && depth == maximumDepth) {
                cuts.emplace_back(cutFrom, i);
                ++elements;
                cutting = false;
            }
        } else {
            const size_t start = i;
            bool empty = false;
            // The vector is reused from tag to tag; left uncleared, an earlier tag's ranges would
            // be added again.
            longValues.clear();
            i = pastClosing(xml, i + 1, false, &empty, &longValues, maximumValueBytes);
            // Long values matter only in a tag that stays. In a tag that is cut, their ranges
            // would lie inside the element's own range and break the join below.
            const bool kept = !cutting && depth < maximumDepth;
            if (kept) cuts.insert(cuts.end(), longValues.begin(), longValues.end());
            if (empty) {
                // True just when the depth has reached the maximum outside a cut; an empty element
                // inside an open cut goes with that cut and is not counted.
                if (!kept && !cutting) {
                    cuts.emplace_back(start, i);
                    ++elements;
                }
                continue;
            }
            if (!cutting && depth == maximumDepth) {
                cutting = true;
                cutFrom = start;
            }
            ++depth;
        }
    }
    // No end tag closed the cut, so it runs to the end of the text: a, b and c opened and never
    // closed, with a maximum of 2, keep only the start tags of a and b.
    if (cutting) {
        cuts.emplace_back(cutFrom, xml.size());
        ++elements;
    }
    if (cuts.empty()) return std::nullopt;
    Cut cut;
    cut.elements = elements;
    // Each range is either one cut element or one emptied value, so what is left after the
    // elements is the number of values.
    cut.values = cuts.size() - elements;
    cut.bytes.reserve(xml.size());
    size_t kept = 0;
    // The unsigned from - kept relies on the ranges being in ascending order and apart.
    for (const auto& [from, to] : cuts) {
        cut.bytes.append(xml.substr(kept, from - kept));
        kept = to;
    }
    cut.bytes.append(xml.substr(kept));
    return cut;
}

_xmlTextReader* PFXXmlMarkupBounds::readerOfEntry(const SFUDataRepresentation& data, std::string_view entry) {
    std::optional<OBData> bytes = data.bytes();
    if (!bytes) return nullptr;
    std::optional<Cut> cut = cutPastDepth(bytes->view());
    if (!cut) return SFUDataRepresentation::xmlReaderWithBytes(std::move(*bytes));
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    if (cut->elements)
        log->error("%s: %llu elements nested deeper than %u are skipped", std::string(entry),
                   static_cast<unsigned long long>(cut->elements), kMaximumDepth);
    if (cut->values)
        log->error("%s: %llu attribute values of %llu bytes or more are emptied", std::string(entry),
                   static_cast<unsigned long long>(cut->values), static_cast<unsigned long long>(kMaximumValueBytes));
    return SFUDataRepresentation::xmlReaderWithBytes(OBData::fromString(cut->bytes));
}
