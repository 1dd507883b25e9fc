#pragma once
// Reads annotation records from the XML property list the model writes (an
// array of record dictionaries) as libxml2's parser events come, filling each
// record's fields in place: no dictionary, key or value tree per record. A
// document in any other form (the binary form, other encodings, entities,
// unknown or repeated keys, values this model never writes) is read whole by
// the property-list reader instead, so both paths take and refuse the same.

#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <optional>
#include <vector>

class DXAnnotationXMLReader {
public:
    // One entry per element of the list: its record, or none where the model does not take it.
    using Records = std::vector<std::optional<DXAnnotation::Record>>;

    // The records of a property list holding an array; none when the data is no property list or
    // holds no array.
    static std::optional<Records> recordsFromData(const OBData& data);
    // The records of a property list already read.
    static std::optional<Records> recordsFromPropertyList(const OBValue& plist);
    // The streamed read alone: none when it cannot answer, and then the whole read answers.
    static std::optional<Records> streamedRecordsFromData(const OBData& data);
};
