#include "platform/core/OBXMLPropertyList.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBXMLParser.h"

#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(std::string message, int64_t code = OBPropertyListReadCorruptError) {
    obPropertyListFail(std::move(message), code);
}

// ---------------------------------------------------------------------------
// Base64 and dates, in the forms the XML form uses.

// White space is skipped; anything else outside the alphabet is an error.
OBData fromBase64(const std::string& text) {
    std::string compact;
    compact.reserve(text.size());
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') compact.push_back(ch);
    std::optional<OBData> data = OBData::fromBase64EncodedString(compact);
    if (!data) fail("property list data is not Base64");
    return std::move(*data);
}

// Whole seconds: the XML form has no fraction.
std::string isoDate(OBDate date) {
    std::optional<OBCivilTime> c = obCivilTime(date);
    if (!c) fail("property list date is out of range", OBPropertyListWriteInvalidError);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(c->year), c->month, c->day,
                  c->hour, c->minute, unsigned(c->second));
    return buf;
}

// "YYYY-MM-DDTHH:MM:SSZ", with optional fractional seconds; the day must exist.
OBDate parseIsoDate(const std::string& text) {
    int y, mo, d, h, mi;
    double s;
    int used = 0;
    if (std::sscanf(text.c_str(), "%5d-%2d-%2dT%2d:%2d:%lf%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        size_t(used) + 1 != text.size() || text.back() != 'Z')
        fail("property list date is not in the form YYYY-MM-DDTHH:MM:SSZ");
    if (mo < 1 || d < 1 || h < 0 || mi < 0) fail("property list date is out of range");
    std::optional<OBDate> date = obDateFromCivilTime({y, unsigned(mo), unsigned(d), unsigned(h), unsigned(mi), s});
    if (!date) fail("property list date " + text + " does not exist");
    return *date;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

OBValue parseInteger(const std::string& raw) {
    std::string t = trimmed(raw);
    bool negative = !t.empty() && t[0] == '-';
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    int base = 10;
    if (t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t magnitude = 0;
    auto r = std::from_chars(t.data() + i, t.data() + t.size(), magnitude, base);
    if (i == t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("property list integer \"" + t + "\" is not a number in range");
    if (!negative) {
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return OBValue(magnitude);
        return OBValue(int64_t(magnitude));
    }
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) fail("property list integer \"" + t + "\" is out of range");
    return OBValue(int64_t(0 - magnitude));
}

OBValue parseReal(const std::string& raw) {
    std::string t = trimmed(raw);
    const char* b = t.data() + (!t.empty() && t[0] == '+');
    double d = 0;
    auto r = std::from_chars(b, t.data() + t.size(), d);
    if (b == t.data() + t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("property list real \"" + t + "\" is not a number");
    return OBValue(d);
}

std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------------------
// Reading, from libxml2's tree.

const char* nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }
bool named(const xmlNode* node, const char* name) { return std::strcmp(nameOf(node), name) == 0; }

bool isBlank(const xmlChar* text) {
    for (const xmlChar* p = text; p && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

// The element children of a container; text between them must be blank.
std::vector<const xmlNode*> elementChildren(const xmlNode* node) {
    std::vector<const xmlNode*> out;
    for (const xmlNode* c = node->children; c; c = c->next) {
        switch (c->type) {
            case XML_ELEMENT_NODE: out.push_back(c); break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (!isBlank(c->content)) fail(std::string("property list <") + nameOf(node) + "> holds stray text");
                break;
            case XML_ENTITY_REF_NODE: fail("property list uses an entity reference");
            default: break;  // comments, processing instructions
        }
    }
    return out;
}

std::string textOf(const xmlNode* node) {
    std::string out;
    for (const xmlNode* c = node->children; c; c = c->next) {
        switch (c->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (c->content) out += reinterpret_cast<const char*>(c->content);
                break;
            case XML_ELEMENT_NODE: fail(std::string("property list <") + nameOf(node) + "> holds an element");
            case XML_ENTITY_REF_NODE: fail("property list uses an entity reference");
            default: break;
        }
    }
    return out;
}

OBValue readValue(const xmlNode* node, int depth) {
    if (depth > OBPropertyListMaximumDepth) fail("property list nested too deeply");
    if (named(node, "string")) return OBValue(textOf(node));
    if (named(node, "integer")) return parseInteger(textOf(node));
    if (named(node, "real")) return parseReal(textOf(node));
    if (named(node, "true") || named(node, "false")) {
        if (!elementChildren(node).empty()) fail("property list boolean holds an element");
        return OBValue(named(node, "true"));
    }
    if (named(node, "date")) return OBValue(parseIsoDate(trimmed(textOf(node))));
    if (named(node, "data")) return OBValue(fromBase64(textOf(node)));
    if (named(node, "array")) {
        OBArray items;
        for (const xmlNode* c : elementChildren(node)) items.push_back(readValue(c, depth + 1));
        return OBValue(std::move(items));
    }
    if (named(node, "dict")) {
        std::vector<const xmlNode*> children = elementChildren(node);
        if (children.size() % 2) fail("property list <dict> has a key without a value");
        OBDictionary entries;
        for (size_t i = 0; i < children.size(); i += 2) {
            if (!named(children[i], "key")) fail(std::string("property list <dict> has <") + nameOf(children[i]) + "> where a <key> belongs");
            if (named(children[i + 1], "key")) fail("property list <dict> has a key without a value");
            entries.set(textOf(children[i]), readValue(children[i + 1], depth + 1));
        }
        return OBValue(std::move(entries));
    }
    fail(std::string("property list holds an unknown element <") + nameOf(node) + ">");
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

OBValue readDocument(const OBData& data) {
    // UTF-16 and UTF-32 under their marks are read as the UTF-8 they stand for, whatever the
    // declaration names (libxml2 reads no UTF-32 of its own).
    OBMarkedText wide = obReadWideMarkedText(data.view());
    if (wide.wide && !wide.utf8) fail("property list text is not valid in the encoding its byte-order mark names");
    std::string_view text = wide.wide ? std::string_view(*wide.utf8) : data.view();
    if (text.size() > size_t(std::numeric_limits<int>::max())) fail("property list is too large");
    obEnsureXMLInitialized();
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) fail("out of memory");
    // No DTD loading and no entity substitution: nothing outside the bytes is ever read.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(ctxt.get(), text.data(), int(text.size()), nullptr,
                                                           wide.wide ? "UTF-8" : nullptr,
                                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        std::string message = e && e->message ? trimmed(e->message) : "not well-formed";
        fail("property list is not well-formed XML: " + message + (e ? " (line " + std::to_string(e->line) + ")" : ""));
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) fail("property list has no root element");
    if (!named(root, "plist")) return readValue(root, 0);
    std::vector<const xmlNode*> children = elementChildren(root);
    if (children.size() != 1) fail("property list <plist> must hold exactly one value");
    return readValue(children[0], 1);
}

// ---------------------------------------------------------------------------
// Writing, with libxml2's text writer.

struct WriterFree {
    void operator()(xmlTextWriter* w) const { xmlFreeTextWriter(w); }
};
struct BufferFree {
    void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Only characters XML 1.0 can carry: the binary form holds the others.
void checkText(const std::string& s) {
    const auto* p = reinterpret_cast<const xmlChar*>(s.data());
    size_t left = s.size();
    while (left > 0) {
        int len = int(std::min<size_t>(left, 4));
        int c = xmlGetUTF8Char(p, &len);
        if (c < 0) fail("property list string is not valid UTF-8", OBPropertyListWriteInvalidError);
        if (!xmlIsCharQ(c)) fail("property list string holds a character the XML form cannot carry", OBPropertyListWriteInvalidError);
        p += len;
        left -= size_t(len);
    }
}

class Writer {
public:
    // The prologue is written as the platform's tools lay it out; the text writer does the value.
    OBData write(const OBValue& plist) {
        // The XML form writes a shared element out wherever it is reached.
        if (plist.expandsPast(OBValueMaximumExpandedSize))
            fail("property list is too large for the XML form: it expands past " +
                     std::to_string(OBValueMaximumExpandedSize) + " bytes",
                 OBPropertyListWriteInvalidError);
        _buffer.reset(xmlBufferCreate());
        if (!_buffer) fail("out of memory", OBPropertyListWriteInvalidError);
        _w.reset(xmlNewTextWriterMemory(_buffer.get(), 0));
        if (!_w) fail("out of memory", OBPropertyListWriteInvalidError);
        check(xmlTextWriterSetIndent(_w.get(), 1));
        check(xmlTextWriterSetIndentString(_w.get(), X("\t")));
        value(plist, 0);
        _w.reset();  // flushes into the buffer
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"";
        out.append(OBPropertyListDTDPublicID).append("\" \"").append(OBPropertyListDTDSystemID);
        out.append("\">\n<plist version=\"1.0\">\n");
        out.append(reinterpret_cast<const char*>(xmlBufferContent(_buffer.get())), size_t(xmlBufferLength(_buffer.get())));
        while (!out.empty() && out.back() == '\n') out.pop_back();
        out.append("\n</plist>\n");
        return OBData(out.data(), out.size());
    }

private:
    // The writer flushes into the buffer when freed, so it goes first.
    std::unique_ptr<xmlBuffer, BufferFree> _buffer;
    std::unique_ptr<xmlTextWriter, WriterFree> _w;

    static void check(int rc) {
        if (rc < 0) fail("property list could not be written", OBPropertyListWriteInvalidError);
    }

    // libxml2 reads no text longer than its limit, so none is written.
    void element(const char* name, const std::string& text) {
        if (text.size() > XML_MAX_TEXT_LENGTH)
            fail(std::string("property list <") + name + "> is too long for the XML form", OBPropertyListWriteInvalidError);
        check(xmlTextWriterWriteElement(_w.get(), X(name), X(text.c_str())));
    }

    // libxml2 reads elements 256 deep at most: the plist element and 255 levels of values.
    static constexpr int kMaximumDepth = 254;

    void value(const OBValue& v, int depth) {
        if (depth > kMaximumDepth) fail("property list nested too deeply for the XML form", OBPropertyListWriteInvalidError);
        switch (v.kind()) {
            case OBValue::Kind::Bool:
                check(xmlTextWriterStartElement(_w.get(), X(v.boolValue() ? "true" : "false")));
                check(xmlTextWriterEndElement(_w.get()));
                return;
            case OBValue::Kind::Integer:
                element("integer", v.isUnsigned() ? std::to_string(v.unsignedLongLongValue()) : std::to_string(v.longLongValue()));
                return;
            case OBValue::Kind::Real: element("real", formatReal(v.doubleValue())); return;
            case OBValue::Kind::String:
                checkText(v.string());
                element("string", v.string());
                return;
            case OBValue::Kind::Date: element("date", isoDate(v.date())); return;
            case OBValue::Kind::Data: element("data", v.data().base64EncodedString()); return;
            case OBValue::Kind::Array:
                check(xmlTextWriterStartElement(_w.get(), X("array")));
                for (const OBValue& e : v.array()) value(e, depth + 1);
                check(xmlTextWriterEndElement(_w.get()));
                return;
            case OBValue::Kind::Dictionary:
                check(xmlTextWriterStartElement(_w.get(), X("dict")));
                for (const auto& [k, e] : v.dictionary()) {
                    checkText(k);
                    element("key", k);
                    value(e, depth + 1);
                }
                check(xmlTextWriterEndElement(_w.get()));
                return;
            case OBValue::Kind::Object:
                if (v.objectAs<OBPropertyListUID>()) fail("property list UIDs need the binary form", OBPropertyListWriteInvalidError);
                fail("property list holds an object of class " + obClassNameOf(v.object().get()), OBPropertyListWriteInvalidError);
            default: fail(std::string("property list holds a value of kind ") + v.kindName(), OBPropertyListWriteInvalidError);
        }
    }
};

}  // namespace

OBValue OBXMLPropertyList::read(const OBData& data, Ref<OBError>* outError) {
    return obPropertyListAttempt<OBValue>(outError, [&] { return readDocument(data); });
}

std::optional<OBData> OBXMLPropertyList::write(const OBValue& plist, Ref<OBError>* outError) {
    return obPropertyListAttempt<std::optional<OBData>>(outError, [&] { return std::optional<OBData>(Writer().write(plist)); });
}
