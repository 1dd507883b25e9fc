#pragma once
// Writes the XML form of a property list as its values come, typed, with no
// value tree: the bytes OBXMLPropertyList writes for the same values (the same
// declaration and DOCTYPE, tab indents, escapes, number, date and Base64 forms,
// "<array/>" and "<dict/>" for empty containers). A caller that holds its
// records as typed fields writes them straight through it.
//
// The first value the form cannot carry (a string that is not UTF-8 or holds a
// control character, a text past libxml2's limit, a date out of range, nesting
// past 254 levels) or a misplaced call (a key outside a dictionary, a value
// where a key belongs, a second top value) stops the writer; later calls are
// passed over and finish() answers that error.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;

class OBXMLPropertyListWriter {
public:
    // Starts the document; `expectedBytes` sizes the buffer so the text is seldom moved as it grows.
    explicit OBXMLPropertyListWriter(size_t expectedBytes = 0);

    void beginArray();
    void endArray();
    void beginDictionary();
    void endDictionary();
    // A dictionary's next key; its value follows.
    void key(std::string_view key);

    void string(std::string_view text);
    void integer(int64_t v);
    void unsignedInteger(uint64_t v);
    void real(double v);
    void boolean(bool v);
    // Whole seconds: the form has no fraction.
    void date(OBDate date);
    void data(const OBData& bytes);
    // A whole value, containers and all.
    void value(const OBValue& v);

    bool failed() const noexcept { return _failure.has_value(); }
    // The document once exactly one top value was written and every container closed; else none with
    // *outError (OBPropertyListWriteInvalidError). The writer is spent after it.
    std::optional<OBData> finish(Ref<OBError>* outError);

private:
    enum class Open : uint8_t { Array, DictionaryAtKey, DictionaryAtValue };

    // The bytes so far are the first _size of _out, which grows ahead of them.
    std::vector<uint8_t> _out;
    size_t _size = 0;
    std::vector<Open> _open;
    // A container's start tag still waits for its ">" (or "/>" if nothing comes before its end).
    bool _startPending = false;
    bool _wroteTop = false;
    struct Failure {
        int64_t code;
        std::string message;
    };
    std::optional<Failure> _failure;

    template <class F>
    void attempt(F&& body);
    uint8_t* room(size_t length) {
        if (_out.size() - _size < length) grow(length);
        uint8_t* at = _out.data() + _size;
        _size += length;
        return at;
    }
    void grow(size_t length);
    void put(std::string_view text) {
        if (!text.empty()) std::memcpy(room(text.size()), text.data(), text.size());
    }
    void putText(std::string_view text);
    void indent() {
        if (!_open.empty()) std::memset(room(_open.size()), '\t', _open.size());
    }
    // Where the next value goes: checks its place and depth, closes a waiting start tag, indents.
    void placeValue();
    void placeKey();
    void closePendingStart();
    // An element holding text, by its start tag ("<string>") and end tag ("</string>\n").
    void element(std::string_view start, std::string_view end, std::string_view text, bool escaped);
    // A value that is such an element.
    void leaf(std::string_view start, std::string_view end, std::string_view text, bool escaped);
    void begin(std::string_view name, Open kind);
    void end(std::string_view name, bool dictionary);
    void valueInside(const OBValue& v);
};
