#pragma once
// The records of a downloads list (message 14) written straight into the reply's
// wire bytes as the rows come: {"0": id, "1": {client name: value}, "3": {diverted
// name: value}, "2": {external name: value}}, or the bare id when the client asked
// for no values. The bytes are those the same records built as dictionaries would
// encode to; a row's columns go to the reply without a value or dictionary made
// for each record, which on a list of thousands was most of the daemon's work. A long list
// may leave in parts, each an array of the records read since the one before.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <functional>
#include <string>
#include <vector>

class VSSQLiteStatement;
class VSWyreEncodedValue;

class DownloadListEncoder {
public:
    using ExternalValue = std::function<OBValue(const std::string& name, int64_t downloadID)>;

    // Values come in the order of `clientNames` then `divertedNames`; `hasValues` says whether the
    // query read any (a record is more than its id then); external names' values come from `external`.
    DownloadListEncoder(const std::vector<std::string>& clientNames, const std::vector<std::string>& divertedNames, bool hasValues,
                        std::vector<std::string> externalNames, ExternalValue external);

    // One record from a row whose values start at column 1.
    void addRow(int64_t downloadID, const VSSQLiteStatement* row);
    // One record from values read otherwise.
    void addValues(int64_t downloadID, const OBArray& values);
    // From now on, once the records not yet handed out take `length` bytes and `ready` says a part
    // may leave, they go to `part` as an array of their own, for the reply's front to leave while
    // the rest is read; while `ready` says no, they wait for a longer part.
    void handOutPartsOf(size_t length, std::function<bool()> ready, std::function<void(Ref<VSWyreEncodedValue>)> part);
    // The array of every record added (since the last part), for the reply.
    Ref<VSWyreEncodedValue> finish();

private:
    // A dictionary's keys as `set` leaves them: each name once, where it first came, with the
    // value of its last place among the values.
    struct Field {
        std::string name;
        size_t valueIndex;
    };
    static std::vector<Field> fieldsOf(const std::vector<std::string>& names, size_t firstIndex);
    void add(int64_t downloadID, const std::function<void(size_t index)>& writeValue, size_t valueCount);
    void write(int64_t downloadID, const std::function<void(size_t index)>& writeValue, size_t valueCount);
    void writeFields(const std::vector<Field>& fields, const std::function<void(size_t index)>& writeValue, size_t valueCount);

    std::vector<Field> _clientFields;
    std::vector<Field> _divertedFields;
    bool _hasValues;
    std::vector<Field> _externalFields;
    ExternalValue _external;
    VSWyreValueWriter _writer;
    size_t _mark;
    uint32_t _count = 0;
    size_t _partLength = 0;
    size_t _nextPartAt = 0;
    std::function<bool()> _ready;
    std::function<void(Ref<VSWyreEncodedValue>)> _part;
};
