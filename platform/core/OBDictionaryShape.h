#pragma once
// A decoder's memory of the last dictionary it read at one depth: its keys in order and the last few
// strings of each entry. The records of a list mostly share their keys and many of their strings (a
// kind, a phase, a client), so the next record takes each key from the one before without looking
// for it among its own, and a string equal to a recent one of its entry without a look-up.
// An entry whose strings keep differing (a title, a URL) soon stops being offered to the shared
// strings, and is offered again now and then in case it has begun to repeat.

#include "platform/core/OBSameBytes.h"
#include "platform/core/OBSharedStrings.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBDictionaryShape {
public:
    // A dictionary begins at this shape's depth.
    void begin() noexcept {
        _next = _matched = 0;
        _onShape = true;
    }
    // The key the shape has next while the dictionary follows it, quoted and followed by its colon as JSON
    // text writes it, if it is one that JSON writes byte for byte as it is (no quote, backslash or control
    // character); else null. A reader that finds it next in its text passes it to slotForNextKey()
    // without decoding it.
    const std::string* nextQuotedKey() const noexcept {
        return _onShape && _next < _count && _columns[_next].plain ? &_columns[_next].quoted : nullptr;
    }
    // The same for a binary form: the key the shape has next, after its length as four little-endian bytes.
    const std::string* nextCountedKey() const noexcept { return _onShape && _next < _count ? &_columns[_next].counted : nullptr; }
    // The entry for the key nextQuotedKey() or nextCountedKey() answered, once the reader has found it next.
    OBValue& slotForNextKey(OBDictionary& dictionary) { return dictionary.slotForAbsentKey(_columns[_next++].key); }
    // The entry of `dictionary` (the one begun, empty then) for the key `text`, appended for a new key.
    OBValue& slot(OBDictionary& dictionary, std::string_view text, OBSharedStrings& strings) {
        // The key of the dictionary before at this place, its text shared rather than made again. The
        // entries so far are the shape's first ones, which differ from this one: it is not there yet.
        if (_onShape && _next < _count) {
            const Column& column = _columns[_next];
            if (column.text.size() == text.size() && obSameBytes(column.text.data(), text.data(), text.size())) {
                ++_next;
                return dictionary.slotForAbsentKey(column.key);
            }
        }
        return slotOffShape(dictionary, text, strings);
    }
    // Sets `out`, the entry slot() answered last, to the string `text`.
    void assignString(OBValue& out, std::string_view text, OBSharedStrings& strings);
    // For the entry slot() answered last, while it compares its strings with its recent ones: the recent
    // string that `text` (`available` bytes of JSON after a string's opening quote) holds up to its closing
    // quote, if it is one JSON writes byte for byte as it is; its length in `length`. The reader takes it
    // without scanning the text, as assignString() would have taken it.
    const OBValue* recentPlainString(const char* text, size_t available, size_t& length) noexcept {
        if (!_onShape || _next == 0 || _next > _columns.size()) return nullptr;
        Column& column = _columns[_next - 1];
        if (column.unshared >= UnsharedBeforeGivingUp || column.unrepeated >= UnrepeatedBeforeGivingUp) return nullptr;
        for (const Recent& recent : column.recent) {
            size_t n = recent.text.size();
            if (recent.plain && n < available && text[n] == '"' && obSameBytes(recent.text.data(), text, n)) {
                column.unshared = column.unrepeated = 0;
                length = n;
                return &recent.value;
            }
        }
        return nullptr;
    }
    // The shape for a dictionary that is the value of the entry slot() answered last, while the dictionary
    // follows this shape; else null. Each entry keeps its own, so records whose entries hold dictionaries
    // of different keys do not take turns at one shape of their depth.
    OBDictionaryShape* entryShape();
    // The dictionary is complete: where its keys differ from the shape's, they become the shape.
    void end(const OBDictionary& dictionary);

private:
    // One of the last distinct strings of an entry (an entry that takes turns between a few values).
    struct Recent {
        OBValue value;          // null while unused
        std::string_view text;  // its bytes
        bool plain = false;     // used, and without a quote, backslash or control character
    };
    static constexpr size_t RecentCount = 4;
    // Strings in a row the shared strings did not hold before an entry stops offering its strings to them,
    // and how often such an entry offers one all the same.
    static constexpr uint32_t UnsharedBeforeGivingUp = 8;
    static constexpr uint32_t OfferEvery = 16;
    // Strings in a row that none of an entry's recent strings matched before it stops comparing them.
    static constexpr uint32_t UnrepeatedBeforeGivingUp = 16;
    struct Column {
        OBDictionaryKey key;
        std::string_view text;  // the key's, at hand
        bool plain = false;     // the key has no quote, backslash or control character
        std::string quoted;     // a plain key in quotes, then a colon
        std::string counted;    // the key's length (four bytes, little-endian), then the key
        Recent recent[RecentCount];
        uint32_t nextRecent = 0;  // the one a new string replaces
        uint32_t unshared = 0;  // strings in a row the shared strings did not hold
        uint32_t unrepeated = 0;  // strings in a row none of the recent ones matched
        std::unique_ptr<OBDictionaryShape> child;  // the shape of a dictionary held in this entry
    };
    std::vector<Column> _columns;
    size_t _count = 0;     // of the columns, at hand
    size_t _next = 0;      // the entry slot() answers next
    size_t _matched = 0;   // the entries taken on the shape, once it has left it
    bool _onShape = true;  // the dictionary's keys so far are the shape's first ones, in order

    OBValue& slotOffShape(OBDictionary& dictionary, std::string_view text, OBSharedStrings& strings);
    static void remember(Column& column, const OBValue& string);
};
