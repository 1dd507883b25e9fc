/*
 * Turns property-list bytes into annotation records along two paths. The quick path lets libxml2's
 * callbacks drive a small state machine, which writes each value straight into the last entry of
 * the result. At the first thing outside the expected form it stops and returns none, and
 * recordsFromData then parses the whole document and converts its array. None from the streamed
 * read therefore means "ask the other reader", not "bad data", and a change to the state machine
 * must keep both paths giving equal results.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotationXMLReader.h"

#include "platform/core/OBBinaryPropertyList.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSAX.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBString.h"
#include "platform/core/OBXMLParser.h"

#include <libxml/parser.h>

#include <charconv>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Tests for the four characters XML counts as white space. An empty run is blank too.
bool isBlank(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
    return true;
}

// Integers as the model writes them (decimal, no blanks); none for any other text.
std::optional<OBValue> decimalInteger(std::string_view t) {
    const bool negative = !t.empty() && t[0] == '-';
    // The sign is stepped over by hand because the digits are read as unsigned, which from_chars
    // does without accepting a minus.
    const size_t i = negative ? 1 : 0;
    uint64_t magnitude = 0;
    auto r = std::from_chars(t.data() + i, t.data() + t.size(), magnitude, 10);
    // Three refusals: no digits at all ("" or "-"), a number past 64 bits, and text left over, as
    // in "2a", where reading stops at the "a".
    if (i == t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    if (!negative) {
        // Values from 9223372036854775808 up do not fit the signed type and stay unsigned; smaller
        // ones become signed.
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return OBValue(magnitude);
        return OBValue(int64_t(magnitude));
    }
    // The negative side reaches one further than the positive, so -9223372036854775808 passes and
    // -9223372036854775809 does not. Subtracting from 0 in unsigned arithmetic avoids negating a
    // value that has no positive signed counterpart.
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return std::nullopt;
    return OBValue(int64_t(0 - magnitude));
}

// Reals as the model writes them (no blanks, no sign of plus); none for any other text.
std::optional<OBValue> plainReal(std::string_view t) {
    if (t.empty() || t[0] == '+') return std::nullopt;
    double d = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    // An out-of-range number such as 1e999 sets the error and "0.5x" leaves text over; both give
    // none. The words "nan" and "inf" are read as numbers by from_chars.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return OBValue(d);
}

// Base64 with its white space skipped, as the property-list reader takes it.
std::optional<OBValue> base64Data(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    // Indented data such as a line break, a tab and "AAH/" shrinks to "AAH/", which decodes to the
    // bytes 00 01 FF.
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') compact.push_back(ch);
    std::optional<OBData> data = OBData::fromBase64EncodedString(compact);
    if (!data) return std::nullopt;
    return OBValue(std::move(*data));
}

// Serves for one document only: the state is not set back at the end, and the records are moved
// out to the caller.
class StreamReader {
public:
    static constexpr size_t kRecordBytes = 1024;

    std::optional<DXAnnotationXMLReader::Records> read(std::string_view text) {
        obEnsureXMLInitialized();
        std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
        if (!ctxt) return std::nullopt;
        // Set before parsing starts, as the callbacks find the reader through the context and
        // ignore events while the two do not match.
        _context = ctxt.get();
        // About the bytes of a record the model writes with its texts set, so the list is seldom moved.
        _records.reserve(text.size() / kRecordBytes);
        ctxt->_private = this;
        // The property-list reader's own settings, so that the same documents are well-formed.
        obSetPropertyListSAXHandler(*ctxt->sax, startElement, endElement, characters, reference);
        std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(ctxt.get(), text.data(), int(text.size()), nullptr,
                                                               nullptr,
                                                               OBPropertyListXMLParseOptions));
        // A document can be well-formed and still not answer here, either because its form was
        // refused or because the list was never closed.
        if (!doc || _unsure || _state != State::Done) return std::nullopt;
        return std::move(_records);
    }

private:
    // A good document goes Root, Plist, Array, then for each record Dict with Key, AwaitValue and
    // Value in turn, back to Array, and at the end AfterArray and Done. An event that has no place
    // in the current state leads to giveUp.
    enum class State : uint8_t { Root, Plist, Array, AfterArray, Dict, Key, AwaitValue, Value, Done };
    enum class Value : uint8_t { String, Integer, Real, Data, True, False };

    xmlParserCtxt* _context = nullptr;
    State _state = State::Root;
    bool _unsure = false;
    Value _value = Value::String;
    size_t _field = 0;
    size_t _expected = 0;
    std::string _text;
    // The fields of the record being read, filled in place in the list's last entry.
    DXAnnotation::Record* _fields = nullptr;
    std::array<bool, kDXAnnotationFieldCount> _seen{};
    DXAnnotationXMLReader::Records _records;

    // Not the model's own form: stop, and let the whole read answer.
    void giveUp() {
        // The flag stays set once raised. It also makes later callbacks do nothing, should the
        // parser deliver more before it stops.
        if (_unsure) return;
        _unsure = true;
        xmlStopParser(_context);
    }

    void open(std::string_view name) {
        switch (_state) {
            case State::Root: return name == "plist" ? void(_state = State::Plist) : giveUp();
            case State::Plist: return name == "array" ? void(_state = State::Array) : giveUp();
            case State::Array:
                if (name != "dict") return giveUp();
                // Adding an entry may move the whole list, so the pointer is taken anew for each
                // record and must not be kept across this call.
                _fields = &_records.emplace_back(std::in_place).value();
                _seen.fill(false);
                _expected = 0;
                _state = State::Dict;
                return;
            case State::Dict:
                if (name != "key") return giveUp();
                _text.clear();
                _state = State::Key;
                return;
            case State::AwaitValue: return openValue(name);
            default: return giveUp();
        }
    }

    void openValue(std::string_view name) {
        static const std::pair<std::string_view, Value> kValues[] = {
            {"string", Value::String}, {"integer", Value::Integer}, {"real", Value::Real},
            {"data", Value::Data},     {"true", Value::True},       {"false", Value::False}};
        for (const auto& [n, v] : kValues)
            if (name == n) {
                _value = v;
                // Cleared on opening, so an element without content, such as an empty integer, is
                // judged on empty text and not on the key before it.
                _text.clear();
                _state = State::Value;
                return;
            }
        giveUp();
    }

    void close() {
        // No name is needed: the parser itself matches end tags to start tags, so the state tells
        // which element closes. A record closing while its key still waits for a value falls to
        // the default case.
        switch (_state) {
            case State::Plist: return giveUp();  // a plist without its array
            case State::Array: _state = State::AfterArray; return;
            case State::AfterArray: _state = State::Done; return;
            case State::Dict: return closeRecord();
            case State::Key: return closeKey();
            case State::Value: return closeValue();
            default: return giveUp();
        }
    }

    void closeKey() {
        // The model writes its keys in the fields' order: the one after the last is tried first.
        std::optional<size_t> field = _expected < kDXAnnotationFieldCount && _text == DXAnnotation::fieldKeyAtIndex(_expected)
                                          ? std::optional<size_t>(_expected)
                                          : DXAnnotation::fieldIndexForKey(_text);
        // A repeated key is refused here because writing it would silently replace the first
        // value.
        if (!field || _seen[*field]) return giveUp();
        _seen[*field] = true;
        _field = *field;
        // After the last field this equals the field count, and the bound checked above keeps that
        // index from being looked up.
        _expected = _field + 1;
        _state = State::AwaitValue;
    }

    void closeValue() {
        std::optional<OBValue> v;
        switch (_value) {
            // The moved-from text is not read again, since opening a key or a value clears it
            // first.
            case Value::String: v = OBValue(std::move(_text)); break;
            case Value::Integer: v = decimalInteger(_text); break;
            case Value::Real: v = plainReal(_text); break;
            case Value::Data: v = base64Data(_text); break;
            case Value::True: v = OBValue(true); break;
            case Value::False: v = OBValue(false); break;
        }
        if (!v) return giveUp();
        (*_fields)[_field] = std::move(*v);
        _state = State::Dict;
    }

    void closeRecord() {
        // A record the model refuses empties its entry but keeps its place, so entries still line
        // up with the elements of the list. The read goes on.
        if (!DXAnnotation::makeRecordInPlace(*_fields)) _records.back().reset();
        _state = State::Array;
    }

    void addText(const char* data, size_t length) {
        const bool holdsText = _state == State::Key || (_state == State::Value && _value != Value::True && _value != Value::False);
        // Text is appended because it can come in pieces: "a", a comment and "b" are two calls and
        // make "ab". Elsewhere only the blanks between elements are let through.
        if (holdsText) _text.append(data, length);
        else if (!isBlank(data, length)) giveUp();
    }

    // Callbacks of an entity's own content arrive on a context of their own: not the document's.
    static StreamReader* of(void* ctx) {
        auto* context = static_cast<xmlParserCtxt*>(ctx);
        auto* reader = static_cast<StreamReader*>(context->_private);
        return reader && reader->_context == context && !reader->_unsure ? reader : nullptr;
    }
    static void startElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int, int, const xmlChar**) {
        StreamReader* r = of(ctx);
        if (!r) return;
        if (prefix) return r->giveUp();
        r->open(reinterpret_cast<const char*>(localName));
    }
    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        if (StreamReader* r = of(ctx)) r->close();
    }
    static void characters(void* ctx, const xmlChar* data, int length) {
        if (StreamReader* r = of(ctx)) r->addText(reinterpret_cast<const char*>(data), size_t(length));
    }
    static void reference(void* ctx, const xmlChar*) {
        if (StreamReader* r = of(ctx)) r->giveUp();
    }

    struct DocFree {
        void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    };
    struct CtxtFree {
        void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
    };
};

}  // namespace

std::optional<DXAnnotationXMLReader::Records> DXAnnotationXMLReader::streamedRecordsFromData(const OBData& data) {
    // Only plain XML text: the binary form and text under a wide byte-order mark go the whole way.
    if (OBBinaryPropertyList::hasHeader(data) || obReadWideMarkedText(data.view()).wide ||
        data.size() > size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    // The size was bounded above because the parser takes its length as an int, to which the
    // reader casts it.
    return StreamReader().read(data.view());
}

std::optional<DXAnnotationXMLReader::Records> DXAnnotationXMLReader::recordsFromPropertyList(const OBValue& plist) {
    // Anything but an array gives none, while an empty array gives an empty list.
    if (!plist.isArray()) return std::nullopt;
    Records records;
    records.reserve(plist.array().size());
    for (const OBValue& record : plist.array()) records.push_back(DXAnnotation::recordWithDictionaryRepresentation(record));
    return records;
}

std::optional<DXAnnotationXMLReader::Records> DXAnnotationXMLReader::recordsFromData(const OBData& data) {
    // An empty list still counts as an answer, since the test is for a result and not for its
    // contents.
    if (std::optional<Records> streamed = streamedRecordsFromData(data)) return streamed;
    Ref<OBError> error;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &error);
    if (error) return std::nullopt;
    return recordsFromPropertyList(plist);
}
