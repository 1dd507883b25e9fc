#pragma once
// The reader's bounds on markup. The parser gives up on a whole document nested
// past its own depth limit or holding an attribute value past its own length
// limit, so before it sees an entry the elements nested deeper than kMaximumDepth
// are cut out of the bytes (with their content) and attribute values of
// kMaximumValueBytes or more are emptied: the rest of the document reads on. A
// plain scan of the markup (comments, CDATA, processing instructions, the
// document type and quoted attribute values are stepped over); nothing is copied
// for a document within the bounds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SFUDataRepresentation;
struct _xmlTextReader;

class PFXXmlMarkupBounds {
public:
    static constexpr unsigned kMaximumDepth = 250;
    // The parser's own limit on one attribute value (a longer one fails the document).
    static constexpr size_t kMaximumValueBytes = 10'000'000;

    struct Cut {
        std::string bytes;       // the document without the elements nested too deep
        uint64_t elements = 0;   // the outermost elements cut
        uint64_t values = 0;     // the attribute values emptied
    };
    // None when no element is nested past the depth and no value is too long.
    static std::optional<Cut> cutPastDepth(std::string_view xml, unsigned maximumDepth = kMaximumDepth,
                                           size_t maximumValueBytes = kMaximumValueBytes);
    // A reader over the entry's bytes with what is past the bounds cut out
    // (one log line naming `entry`); null when the bytes cannot be read.
    static _xmlTextReader* readerOfEntry(const SFUDataRepresentation& data, std::string_view entry);
};
