/*
 * Edits text that is stored as UTF-8 while callers count in UTF-16 units. Every edit here ends in
 * replaceData_length_data, so the range check, the conversion to byte offsets and the notice to
 * the document happen in one place.
 */
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMException.h"

OB_REGISTERS(DOMCharacterData);

uint64_t DOMCharacterData::length() const { return obUTF16Length(_data); }

void DOMCharacterData::setData(const std::string& data) { replaceData_length_data(0, length(), data); }

std::string DOMCharacterData::substringData_length(uint64_t offset, uint64_t count) const {
    const uint64_t total = length();
    if (offset > total) DOMRaise(DOM_INDEX_SIZE_ERR);
    // Compared by subtraction because offset + count could wrap: with 5 units, offset 3 and a huge
    // count, the end is 5.
    const uint64_t end = count > total - offset ? total : offset + count;
    const size_t from = obUTF8Offset(_data, offset);
    return _data.substr(from, obUTF8Offset(_data, end) - from);
}

void DOMCharacterData::appendData(const std::string& data) { replaceData_length_data(length(), 0, data); }

void DOMCharacterData::insertData_data(uint64_t offset, const std::string& data) { replaceData_length_data(offset, 0, data); }

void DOMCharacterData::deleteData_length(uint64_t offset, uint64_t count) { replaceData_length_data(offset, count, {}); }

void DOMCharacterData::replaceData_length_data(uint64_t offset, uint64_t count, const std::string& data) {
    const uint64_t total = length();
    if (offset > total) DOMRaise(DOM_INDEX_SIZE_ERR);
    const uint64_t removed = count > total - offset ? total - offset : count;
    const size_t from = obUTF8Offset(_data, offset);
    // Both byte offsets have to be found before the replace, while the old text is still there.
    const size_t to = obUTF8Offset(_data, offset + removed);
    _data.replace(from, to - from, data);
    // Sent after the edit and in UTF-16 units, with the clipped count rather than the one asked
    // for.
    if (DOMDocument* doc = ownerDocument()) doc->notifyCharacterDataReplaced(this, offset, removed, obUTF16Length(data));
}

void DOMCharacterData::obRegister(OBRegistry& r) {
    r.def<DOMCharacterData, DOMNode>("DOMCharacterData").exposed("length", &DOMCharacterData::length);
}
