/*
 * Builds each record of a downloads list directly in the writer, inside an array whose count is
 * filled in at the end. Both ways of adding a record pass a function that writes the value at an
 * index, so the layout is decided in one place. After each record the length is checked, and a
 * part may be closed and handed out before a fresh array is begun. Finishing takes the writer's
 * bytes, so it is the last call on an encoder.
 */
#include "vendord/downloads/controller/DownloadListEncoder.h"

#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"

#include <algorithm>

DownloadListEncoder::DownloadListEncoder(const std::vector<std::string>& clientNames, const std::vector<std::string>& divertedNames,
                                         bool hasValues, std::vector<std::string> externalNames, ExternalValue external)
    : _clientFields(fieldsOf(clientNames, 0)),
      _divertedFields(fieldsOf(divertedNames, clientNames.size())),
      _hasValues(hasValues),
      _externalFields(fieldsOf(externalNames, 0)),
      _external(std::move(external)),
      _mark(_writer.beginCountedArray()) {}

std::vector<DownloadListEncoder::Field> DownloadListEncoder::fieldsOf(const std::vector<std::string>& names, size_t firstIndex) {
    std::vector<Field> fields;
    for (size_t i = 0; i < names.size(); ++i) {
        auto same = std::find_if(fields.begin(), fields.end(), [&](const Field& field) { return field.name == names[i]; });
        // For Title, Kind, Title, Item from index 0 this leaves Title at 2, Kind at 1 and Item at
        // 3.
        if (same != fields.end()) same->valueIndex = firstIndex + i;
        else fields.push_back({names[i], firstIndex + i});
    }
    return fields;
}

void DownloadListEncoder::addRow(int64_t downloadID, const VSSQLiteStatement* row) {
    // Column 0 is not one of the values. The maximum keeps a row without columns from turning -1
    // into a huge size.
    size_t columns = size_t(std::max(row->columnCount() - 1, 0));
    add(downloadID, [&](size_t index) { row->writeColumn_toWyre(int(index + 1), _writer); }, columns);
}

void DownloadListEncoder::addValues(int64_t downloadID, const OBArray& values) {
    add(downloadID, [&](size_t index) { _writer.writeValue(VSWyreCreateWyreObject(values[index])); }, values.size());
}

void DownloadListEncoder::writeFields(const std::vector<Field>& fields, const std::function<void(size_t index)>& writeValue,
                                      size_t valueCount) {
    // The size goes out before the entries, so each field must write exactly one pair; that is why
    // a field beyond the values read gets a null instead of being left out.
    _writer.beginDictionary(uint32_t(fields.size()));
    for (const auto& field : fields) {
        _writer.writeKey(field.name);
        if (field.valueIndex < valueCount) writeValue(field.valueIndex);
        else _writer.writeNull();
    }
}

void DownloadListEncoder::handOutPartsOf(size_t length, std::function<bool()> ready, std::function<void(Ref<VSWyreEncodedValue>)> part) {
    // At least 1, so a length of 0 means a part after each record that may leave.
    _partLength = _nextPartAt = std::max<size_t>(length, 1);
    _ready = std::move(ready);
    _part = std::move(part);
}

void DownloadListEncoder::add(int64_t downloadID, const std::function<void(size_t index)>& writeValue, size_t valueCount) {
    write(downloadID, writeValue, valueCount);
    // Checked between records, so a part never cuts one in two, and _ready is asked only once the
    // length is reached.
    if (!_part || _writer.length() < _nextPartAt) return;
    // Not asked again for another quarter part.
    if (!_ready()) {
        // With parts of 400 bytes, a refusal at 410 puts the next question at 510 or more.
        _nextPartAt = _writer.length() + _partLength / 4;
        return;
    }
    // Must come before the resets below, because finish closes the array with the current mark and
    // count.
    _part(finish());
    _writer = VSWyreValueWriter();
    _count = 0;
    _mark = _writer.beginCountedArray();
    // Back to the full length, even if a refusal had raised it.
    _nextPartAt = _partLength;
}

void DownloadListEncoder::write(int64_t downloadID, const std::function<void(size_t index)>& writeValue, size_t valueCount) {
    ++_count;
    if (!_hasValues && _externalFields.empty()) return _writer.writeInteger(downloadID);
    // Must equal the number of keys written below: id, client values, diverted and external values
    // together make 4.
    _writer.beginDictionary(uint32_t(1 + (_hasValues ? 1 : 0) + (_divertedFields.empty() ? 0 : 1) + (_externalFields.empty() ? 0 : 1)));
    _writer.writeKey("0");
    _writer.writeInteger(downloadID);
    if (_hasValues) {
        _writer.writeKey("1");
        writeFields(_clientFields, writeValue, valueCount);
    }
    if (!_divertedFields.empty()) {
        _writer.writeKey("3");
        writeFields(_divertedFields, writeValue, valueCount);
    }
    if (!_externalFields.empty()) {
        _writer.writeKey("2");
        _writer.beginDictionary(uint32_t(_externalFields.size()));
        for (const auto& field : _externalFields) {
            _writer.writeKey(field.name);
            // Asked once per record for each distinct external name, as repeated names were merged
            // in the constructor.
            _writer.writeValue(VSWyreCreateWyreObject(_external(field.name, downloadID)));
        }
    }
}

Ref<VSWyreEncodedValue> DownloadListEncoder::finish() {
    // The number of records is known only now, so it is put in at the mark kept from the array's
    // start.
    _writer.endCounted(_mark, _count);
    return VSWyreEncodedValue::makeWithBytes(_writer.takeBytes());
}
