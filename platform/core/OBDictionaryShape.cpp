#include "platform/core/OBDictionaryShape.h"

#include "platform/core/OBSameBytes.h"

namespace {

bool isPlain(std::string_view key) {
    for (char c : key)
        if (c == '"' || c == '\\' || uint8_t(c) < 0x20) return false;
    return true;
}

}  // namespace

OBValue& OBDictionaryShape::slotOffShape(OBDictionary& dictionary, std::string_view text, OBSharedStrings& strings) {
    size_t at = _next++;
    if (_onShape) _matched = at;
    _onShape = false;
    return dictionary.slot(strings.key(text));
}

void OBDictionaryShape::assignString(OBValue& out, std::string_view text, OBSharedStrings& strings) {
    if (!_onShape || _next == 0 || _next > _columns.size()) {
        strings.assignValue(out, text);
        return;
    }
    Column& column = _columns[_next - 1];
    // An entry whose strings keep differing is made without a look-up, but for one now and then.
    if (column.unshared >= UnsharedBeforeGivingUp && column.unshared++ % OfferEvery != 0) {
        out = strings.make(text);
        return;
    }
    // An entry that takes more values than the recent ones hold (an author) goes straight to the shared
    // strings, but for one now and then in case it has come to take turns between a few.
    bool checksRecent = column.unrepeated < UnrepeatedBeforeGivingUp || column.unrepeated % OfferEvery == 0;
    if (checksRecent) {
        for (const Recent& recent : column.recent) {
            if (!recent.value.isNull() && recent.text.size() == text.size() && obSameBytes(recent.text.data(), text.data(), text.size())) {
                out = recent.value;
                column.unshared = column.unrepeated = 0;
                return;
            }
        }
    }
    ++column.unrepeated;
    column.unshared = strings.assignValue(out, text) ? 0 : column.unshared + 1;
    if (checksRecent) remember(column, out);
}

void OBDictionaryShape::remember(Column& column, const OBValue& string) {
    Recent& replaced = column.recent[column.nextRecent];
    column.nextRecent = (column.nextRecent + 1) % RecentCount;
    replaced.value = string;
    replaced.text = replaced.value.string();
    replaced.plain = isPlain(replaced.text);
}

OBDictionaryShape* OBDictionaryShape::entryShape() {
    if (!_onShape || _next == 0 || _next > _columns.size()) return nullptr;
    std::unique_ptr<OBDictionaryShape>& child = _columns[_next - 1].child;
    if (!child) child = std::make_unique<OBDictionaryShape>();
    return child.get();
}

void OBDictionaryShape::end(const OBDictionary& dictionary) {
    if (_onShape) _matched = _next;
    if (_matched == _columns.size() && dictionary.size() == _matched) return;
    // The entries taken on the shape keep what they learnt; the rest come from this dictionary.
    _columns.resize(std::min(_matched, _columns.size()));
    for (auto entry = dictionary.begin() + _columns.size(); entry != dictionary.end(); ++entry)
    {
        Column& column = _columns.emplace_back();
        column.key = entry->first;
        column.text = column.key.view();
        column.plain = isPlain(column.text);
        if (column.plain) column.quoted = "\"" + column.key.str() + "\":";
        if (column.text.size() <= UINT32_MAX) {
            uint32_t length = uint32_t(column.text.size());
            const unsigned char prefix[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
            column.counted.assign(reinterpret_cast<const char*>(prefix), 4).append(column.text);
        }
        if (entry->second.isString()) remember(column, entry->second);
    }
    _count = _columns.size();
}
