/*
 * Reads and writes the XML form of property lists. Reading lets libxml2 drive a Reader: each start
 * event pushes a frame, text gathers in the top frame, and each end event turns the frame into a
 * value or an error message that its parent adopts. Errors are held back until the document has
 * been parsed, so that a malformed document is reported before anything wrong with its contents.
 * Writing measures the expanded value first and then leaves the output to OBXMLPropertyListWriter.
 */
#include "platform/core/OBXMLPropertyList.h"
#include "platform/core/OBPropertyListSAX.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLibXML2.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBString.h"
#include "platform/core/OBXMLParser.h"
#include "platform/core/OBXMLPropertyListWriter.h"

#include <libxml/parserInternals.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

const OBLibXML2& libxml() { return OBLibXML2::shared(); }

// Throws; it does not return. Inside an element, valueOf catches the failure and keeps only its
// message, which read() later throws again with the default code.
[[noreturn]] void fail(std::string message, int64_t code = OBPropertyListReadCorruptError) {
    obPropertyListFail(std::move(message), code);
}

// ---------------------------------------------------------------------------
// Base64 and dates, in the forms the XML form uses.

// White space is skipped; anything else outside the alphabet is an error.
OBData fromBase64(const std::string& text) {
    // "AQ ID" with a line break after it is compacted to "AQID" and decodes to the bytes 1, 2, 3.
    std::string compact;
    compact.reserve(text.size());
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') compact.push_back(ch);
    std::optional<OBData> data = OBData::fromBase64EncodedString(compact);
    if (!data) fail("property list data is not Base64");
    return std::move(*data);
}

// "YYYY-MM-DDTHH:MM:SSZ", with optional fractional seconds; the day must exist.
OBDate parseIsoDate(const std::string& text) {
    int y, mo, d, h, mi;
    double s;
    // %n is not counted among the six conversions, and used stays 0 unless everything before it
    // matched. For "2024-05-01T10:20:30Z" used is 19 and the size 20, leaving room for the Z
    // alone; any longer tail fails the size check.
    int used = 0;
    if (std::sscanf(text.c_str(), "%5d-%2d-%2dT%2d:%2d:%lf%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        size_t(used) + 1 != text.size() || text.back() != 'Z')
        fail("property list date is not in the form YYYY-MM-DDTHH:MM:SSZ");
    // %2d also accepts "-1", which would turn into a huge number in the unsigned casts below, so
    // the lower bounds are tested first.
    if (mo < 1 || d < 1 || h < 0 || mi < 0) fail("property list date is out of range");
    std::optional<OBDate> date = obDateFromCivilTime({y, unsigned(mo), unsigned(d), unsigned(h), unsigned(mi), s});
    if (!date) fail("property list date " + text + " does not exist");
    return *date;
}

// A string that is empty or all white space gives an empty string; without that test b would be
// npos and substr would throw.
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Accepts surrounding white space, one sign, and decimal or 0x digits: "-0x10" gives -16. The
// result is signed unless the number only fits in 64 unsigned bits.
OBValue parseInteger(const std::string& raw) {
    std::string t = trimmed(raw);
    bool negative = !t.empty() && t[0] == '-';
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    int base = 10;
    // Needs a character after the 0, so a plain "0" stays decimal. A bare "0x" passes here and
    // then fails below for want of digits.
    if (t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // The digits are read as an unsigned magnitude, apart from the sign, so that both the top of
    // the unsigned range and the lowest signed value fit.
    uint64_t magnitude = 0;
    auto r = std::from_chars(t.data() + i, t.data() + t.size(), magnitude, base);
    // Covers three failures: no digits, as in "" or "-"; a magnitude beyond 64 bits; and
    // characters left over, as in "12a". A second sign fails too, since from_chars takes none for
    // an unsigned type.
    if (i == t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("property list integer \"" + t + "\" is not a number in range");
    // 9223372036854775807 is still stored signed; one more is stored unsigned.
    if (!negative) {
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return OBValue(magnitude);
        return OBValue(int64_t(magnitude));
    }
    // The negative range reaches one further than the positive one, so -9223372036854775808 is
    // accepted.
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) fail("property list integer \"" + t + "\" is out of range");
    // The subtraction is done unsigned, where it wraps: for 5 it gives 2^64 - 5, which converts to
    // -5. Negating a signed value instead would overflow for the lowest one.
    return OBValue(int64_t(0 - magnitude));
}

// from_chars ignores the locale, so the decimal point is a dot everywhere, but it refuses a
// leading plus, which is therefore stepped over. "1.5e3" gives 1500; "1e999" is out of range and
// fails.
OBValue parseReal(const std::string& raw) {
    std::string t = trimmed(raw);
    const char* b = t.data() + (!t.empty() && t[0] == '+');
    double d = 0;
    auto r = std::from_chars(b, t.data() + t.size(), d);
    if (b == t.data() + t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("property list real \"" + t + "\" is not a number");
    return OBValue(d);
}

// ---------------------------------------------------------------------------
// Reading, straight from libxml2's parser events (no tree is built).
//
// The answer is that of a walk over the finished document: a malformed document
// fails first; in an element, what its own children break (stray text, an entity
// reference, an element inside text) comes before its first failing child.

bool isBlank(const char* text, size_t length) {
    // An empty run counts as blank. Only XML's four white-space characters do, so a no-break space
    // is stray text.
    for (size_t i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
    return true;
}

// Serves one document: its state is not reset and read() moves the result out. Entries of _frames
// below _open are the open elements, root first; those above are spares kept for their buffers.
class Reader {
public:
    // text must be no longer than an int can count, which readDocument checks beforehand. With
    // utf8 set, the encoding is given to libxml2 instead of being left to the document.
    OBValue read(std::string_view text, bool utf8) {
        if (!libxml().available()) fail(libxml().failure);
        std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(libxml().NewParserCtxt());
        if (!ctxt) fail("out of memory");
        // Must come before the parse, since the callbacks find this reader through the context.
        attachTo(ctxt.get());
        // No DTD loading and no entity substitution: nothing outside the bytes is ever read.
        // The document holds only what the DTD declares.
        std::unique_ptr<xmlDoc, DocFree> doc(libxml().CtxtReadMemory(ctxt.get(), text.data(), int(text.size()), nullptr,
                                                                     utf8 ? "UTF-8" : nullptr, OBPropertyListXMLParseOptions));
        // Tested before _error, so a malformed document is reported as such even if a bad element
        // was met earlier. The message is copied while the context that owns it still exists.
        if (!doc) {
            const xmlError* e = libxml().CtxtGetLastError(ctxt.get());
            std::string message = e && e->message ? trimmed(e->message) : "not well-formed";
            fail("property list is not well-formed XML: " + message + (e ? " (line " + std::to_string(e->line) + ")" : ""));
        }
        if (!_sawRoot) fail("property list has no root element");
        if (_error) fail(std::move(*_error));
        return std::move(_result);
    }

private:
    // The order matters: holdsText() takes everything from String to Key as an element read from
    // its text, so a new kind of that sort belongs between them.
    enum class Kind : uint8_t { Plist, Dict, Array, String, Integer, Real, Date, Data, Key, True, False, Skipped };
    static bool holdsText(Kind k) { return k >= Kind::String && k <= Kind::Key; }
    static bool isBool(Kind k) { return k == Kind::True || k == Kind::False; }

    // One open element; the stack's entries are reused, and their buffers with them.
    struct Frame {
        Kind kind = Kind::Skipped;
        std::string name;
        int depth = 0;
        // Children closed so far, failing ones included. In a dictionary an even count means that
        // a key is due next.
        size_t children = 0;
        bool holdsElement = false;
        std::string text;
        OBArray items;
        OBDictionary entries;
        std::string key;
        // Waits here until the key's value closes, because the pair is judged as a whole.
        std::optional<std::string> keyError;
        std::optional<std::string> ownError;    // what its own children break, first in order
        std::optional<std::string> childError;  // its first failing child (or pair)
    };

    // A closed element as its parent takes it.
    struct Closed {
        // name and text refer into the child's frame. That frame is popped but still in _frames,
        // and stays untouched until the next element opens, so they hold while the parent adopts
        // it.
        Kind kind;
        const std::string& name;
        std::string& text;
        OBValue value;
        std::optional<std::string> error;
    };

    xmlParserCtxt* _context = nullptr;
    std::vector<Frame> _frames;
    size_t _open = 0;
    bool _sawRoot = false;
    OBValue _result;
    std::optional<std::string> _error;

    void attachTo(xmlParserCtxt* context) {
        _context = context;
        context->_private = this;
        obSetPropertyListSAXHandler(*context->sax, startElement, endElement, characters, reference);
    }

    // An entity's own content is parsed on a context of its own; the document holds only the reference.
    static Reader* of(void* ctx) {
        // A context that carries the same _private but is not the one attached gives null, and
        // every callback then ignores the event. Otherwise an entity's content would land on the
        // stack as if it stood in the document.
        auto* context = static_cast<xmlParserCtxt*>(ctx);
        auto* reader = static_cast<Reader*>(context->_private);
        return reader && reader->_context == context ? reader : nullptr;
    }

    static void noteOwn(Frame& frame, std::string message) {
        if (!frame.ownError) frame.ownError = std::move(message);
    }
    static void noteChild(Frame& frame, std::string message) {
        if (!frame.childError) frame.childError = std::move(message);
    }

    // How an element is read where it stands: a value, a dictionary's key, or not at all.
    Kind kindOf(const Frame* parent, const std::string& name, int depth, std::optional<std::string>& error) const {
        // In a dictionary the place decides first. An element in the wrong place is skipped
        // without an error here; adoptInDictionary reports it when it closes, in the order of the
        // pairs.
        if (parent && parent->kind == Kind::Dict) {
            const bool atKey = parent->children % 2 == 0;
            if (atKey || name == "key") return atKey && name == "key" ? Kind::Key : Kind::Skipped;
        }
        // The root is at depth 0 and a value directly in plist at 1. The element past the limit is
        // skipped, and what it holds is not read.
        if (depth > OBPropertyListMaximumDepth) {
            error = "property list nested too deeply";
            return Kind::Skipped;
        }
        static const std::pair<const char*, Kind> kNames[] = {
            {"string", Kind::String}, {"integer", Kind::Integer}, {"real", Kind::Real}, {"true", Kind::True},
            {"false", Kind::False},   {"date", Kind::Date},       {"data", Kind::Data}, {"array", Kind::Array},
            {"dict", Kind::Dict}};
        for (const auto& [n, k] : kNames)
            if (name == n) return k;
        // Also reached by a plist below the root and by a key outside a dictionary, as neither is
        // in the table.
        error = "property list holds an unknown element <" + name + ">";
        return Kind::Skipped;
    }

    void open(std::string name) {
        // Only good until the stack grows below, which may move the frames.
        Frame* parent = _open ? &_frames[_open - 1] : nullptr;
        Kind kind;
        int depth = 0;
        std::optional<std::string> error;
        if (!parent) {
            _sawRoot = true;
            // The root may be a bare value as well; plist is recognised only here.
            kind = name == "plist" ? Kind::Plist : kindOf(nullptr, name, 0, error);
        } else if (parent->kind == Kind::Skipped || holdsText(parent->kind) || isBool(parent->kind)) {
            // For an element read from its text, a child is an error of its own. A boolean merely
            // remembers it, so stray text in it is reported first, and a skipped parent ignores
            // it.
            if (holdsText(parent->kind)) noteOwn(*parent, "property list <" + parent->name + "> holds an element");
            parent->holdsElement = true;
            kind = Kind::Skipped;
        } else {
            depth = parent->depth + 1;
            kind = kindOf(parent, name, depth, error);
        }
        if (_open == _frames.size()) _frames.emplace_back();
        Frame& f = _frames[_open++];
        // The frame may hold a closed element's leftovers, so every field is reset; a field added
        // to Frame needs a line here too.
        f.kind = kind;
        f.name = std::move(name);
        f.depth = depth;
        f.children = 0;
        f.holdsElement = false;
        f.text.clear();
        f.items.clear();
        f.entries.clear();
        f.key.clear();
        f.keyError.reset();
        f.ownError = std::move(error);
        f.childError.reset();
    }

    // A string keeps its white space exactly, while the other kinds drop or skip it. Throws
    // OBPropertyListFailure when the text does not fit the kind.
    static OBValue textValue(Kind kind, std::string& text) {
        switch (kind) {
            case Kind::String: return OBValue(std::move(text));
            case Kind::Integer: return parseInteger(text);
            case Kind::Real: return parseReal(text);
            case Kind::Date: return OBValue(parseIsoDate(trimmed(text)));
            case Kind::Data: return OBValue(fromBase64(text));
            default: return OBValue();
        }
    }

    // The closed element's value, or what fails in it.
    std::pair<OBValue, std::optional<std::string>> valueOf(Frame& f) {
        if (f.ownError) return {OBValue(), std::move(f.ownError)};
        switch (f.kind) {
            case Kind::True:
            case Kind::False:
                if (f.holdsElement) return {OBValue(), "property list boolean holds an element"};
                return {OBValue(f.kind == Kind::True), std::nullopt};
            case Kind::Array:
                if (f.childError) return {OBValue(), std::move(f.childError)};
                return {OBValue(std::move(f.items)), std::nullopt};
            case Kind::Dict:
                // An odd count means the last key has no value. It is a fault of the dictionary
                // itself, so it goes before a failing child.
                if (f.children % 2) return {OBValue(), "property list <dict> has a key without a value"};
                if (f.childError) return {OBValue(), std::move(f.childError)};
                return {OBValue(std::move(f.entries)), std::nullopt};
            case Kind::Plist:
                if (f.children != 1) return {OBValue(), "property list <plist> must hold exactly one value"};
                if (f.childError) return {OBValue(), std::move(f.childError)};
                // One child and no childError mean that exactly one value was pushed, so front()
                // exists.
                return {std::move(f.items.front()), std::nullopt};
            case Kind::Skipped:
            case Kind::Key: return {OBValue(), std::nullopt};
            default:
                // The failure becomes a message here so that the parent can put it in order, and
                // so that no exception leaves through libxml2's callbacks.
                try {
                    return {textValue(f.kind, f.text), std::nullopt};
                } catch (const OBPropertyListFailure& failure) {
                    return {OBValue(), failure.message};
                }
        }
    }

    void close() {
        Frame& f = _frames[--_open];
        auto [value, error] = valueOf(f);
        if (!_open) {
            _result = std::move(value);
            _error = std::move(error);
            return;
        }
        adopt(_frames[_open - 1], Closed{f.kind, f.name, f.text, std::move(value), std::move(error)});
    }

    void adopt(Frame& parent, Closed&& child) {
        switch (parent.kind) {
            case Kind::Plist:
            case Kind::Array:
                // Failing children count too, so a plist with one bad value reports that value and
                // not a wrong number of values.
                ++parent.children;
                if (child.error) noteChild(parent, std::move(*child.error));
                else if (!parent.childError) parent.items.push_back(std::move(child.value));
                return;
            case Kind::Dict: adoptInDictionary(parent, std::move(child)); return;
            default: return;  // a skipped element's children are not read
        }
    }

    // Pairs are checked in order: the key's place, then the value's, then what each holds.
    static void adoptInDictionary(Frame& dict, Closed&& child) {
        // The count before the increment gives the place: 0 is a key, 1 its value, 2 the next key.
        if (dict.children++ % 2 == 0) {
            if (child.kind != Kind::Key) return noteChild(dict, "property list <dict> has <" + child.name + "> where a <key> belongs");
            dict.key = std::move(child.text);
            dict.keyError = std::move(child.error);
            return;
        }
        // Tested by name, since kindOf has already made a key in a value's place a skipped
        // element.
        if (child.name == "key") return noteChild(dict, "property list <dict> has a key without a value");
        if (child.error) return noteChild(dict, std::move(*child.error));
        if (dict.keyError) return noteChild(dict, std::move(*dict.keyError));
        // After a first failure nothing more is stored: the dictionary will answer with its error,
        // and key may be left from an earlier pair.
        if (!dict.childError) dict.entries.set(std::move(dict.key), std::move(child.value));
    }

    void addText(const char* data, size_t length) {
        if (!_open) return;
        Frame& f = _frames[_open - 1];
        // Text can come in several pieces, so it is appended and converted only when the element
        // closes. In containers and booleans, blank runs such as indentation are dropped and
        // anything else is an error.
        if (holdsText(f.kind)) {
            if (!f.ownError) f.text.append(data, length);
        } else if (f.kind != Kind::Skipped && !isBlank(data, length)) {
            noteOwn(f, "property list <" + f.name + "> holds stray text");
        }
    }

    static std::string nameOf(const xmlChar* localName, const xmlChar* prefix, const xmlChar* URI) {
        // A prefix bound to no namespace stays part of the name, as in libxml2's tree.
        std::string name = reinterpret_cast<const char*>(localName);
        // With x unbound, x:string keeps its prefix and is an unknown element; with x bound to any
        // URI, it is read as string.
        if (prefix && !URI) name = reinterpret_cast<const char*>(prefix) + (":" + name);
        return name;
    }

    static void startElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* URI, int, const xmlChar**,
                             int, int, const xmlChar**) {
        if (Reader* r = of(ctx)) r->open(nameOf(localName, prefix, URI));
    }
    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        if (Reader* r = of(ctx); r && r->_open) r->close();
    }
    static void characters(void* ctx, const xmlChar* data, int length) {
        if (Reader* r = of(ctx)) r->addText(reinterpret_cast<const char*>(data), size_t(length));
    }
    static void reference(void* ctx, const xmlChar*) {
        Reader* r = of(ctx);
        if (!r || !r->_open) return;
        Frame& f = r->_frames[r->_open - 1];
        // Entities are not substituted, so going on would silently lose the text that the
        // reference stands for.
        if (f.kind != Kind::Skipped) noteOwn(f, "property list uses an entity reference");
    }

    struct DocFree {
        void operator()(xmlDoc* d) const { libxml().FreeDoc(d); }
    };
    struct CtxtFree {
        void operator()(xmlParserCtxt* c) const { libxml().FreeParserCtxt(c); }
    };
};

OBValue readDocument(const OBData& data) {
    // UTF-16 and UTF-32 under their marks are read as the UTF-8 they stand for, whatever the
    // declaration names (libxml2 reads no UTF-32 of its own).
    OBMarkedText wide = obReadWideMarkedText(data.view());
    // A mark was found but the bytes after it could not be converted.
    if (wide.wide && !wide.utf8) fail("property list text is not valid in the encoding its byte-order mark names");
    std::string_view text = wide.wide ? std::string_view(*wide.utf8) : data.view();
    // Measured after the conversion, because this is the length that read() narrows to int.
    if (text.size() > size_t(std::numeric_limits<int>::max())) fail("property list is too large");
    return Reader().read(text, wide.wide);
}

}  // namespace

OBValue OBXMLPropertyList::read(const OBData& data, Ref<OBError>* outError) {
    return obPropertyListAttempt<OBValue>(outError, [&] { return readDocument(data); });
}

std::optional<OBData> OBXMLPropertyList::write(const OBValue& plist, Ref<OBError>* outError) {
    // The XML form writes a shared element out wherever it is reached.
    const uint64_t expanded = plist.expandedSize(OBValueMaximumExpandedSize);
    // Sharing can make a small value huge: ten nested arrays that each hold the next one twice
    // write the innermost element 1024 times. Hence the check before any output is built.
    if (expanded > OBValueMaximumExpandedSize) {
        obPropertyListReport({OBPropertyListWriteInvalidError,
                              "property list is too large for the XML form: it expands past " +
                                  std::to_string(OBValueMaximumExpandedSize) + " bytes"},
                             outError);
        return std::nullopt;
    }
    // About what the tags add to the values' own bytes.
    OBXMLPropertyListWriter writer(size_t(expanded + expanded / 2));
    writer.value(plist);
    return writer.finish(outError);
}
