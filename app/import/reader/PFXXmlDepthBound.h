#pragma once
// The reader's bound on element nesting. The parser gives up on a whole document
// nested past its own limit, so before it sees an entry the elements nested
// deeper than kMaximumDepth are cut out of the bytes (with their content): the
// rest of the document reads on. A plain scan of the markup (comments, CDATA,
// processing instructions, the document type and quoted attribute values are
// stepped over); nothing is copied for a document within the bound.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SFUDataRepresentation;
struct _xmlTextReader;

class PFXXmlDepthBound {
public:
    static constexpr unsigned kMaximumDepth = 250;

    struct Cut {
        std::string bytes;       // the document without the elements nested too deep
        uint64_t elements = 0;   // the outermost elements cut
    };
    // None when no element is nested past the depth.
    static std::optional<Cut> cutPastDepth(std::string_view xml, unsigned maximumDepth = kMaximumDepth);
    // A reader over the entry's bytes with the elements past the bound cut out
    // (one log line naming `entry`); null when the bytes cannot be read.
    static _xmlTextReader* readerOfEntry(const SFUDataRepresentation& data, std::string_view entry);
};
