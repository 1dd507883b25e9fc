/*
 * Helpers over a libxml2 text reader that the caller advances from node to node. The element tests
 * look at the current node and leave the reader where it is, while the attribute scan steps onto
 * the attributes and back to their element. What the scan stores as optional strings goes on to
 * the integer and id converters, so a missing attribute reaches them as an empty optional. The
 * version check joins a scan of the root with its own number parsing.
 */
#include "app/textbook/search/PFQWSearchXmlReading.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
const char* text(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
}  // namespace

bool pfqwIsElement(xmlTextReaderPtr reader, int depth, const char* name) {
    if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT || xmlTextReaderDepth(reader) != depth) return false;
    const xmlChar* local = xmlTextReaderConstLocalName(reader);
    return local && std::strcmp(text(local), name) == 0;
}

bool pfqwEndsElement(xmlTextReaderPtr reader, int depth) {
    if (xmlTextReaderDepth(reader) != depth) return false;
    const int type = xmlTextReaderNodeType(reader);
    // An element written as <r/> yields no end-tag node, so it has to count as its own end;
    // <r></r> ends at its end tag.
    return type == XML_READER_TYPE_END_ELEMENT || (type == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(reader) == 1);
}

void pfqwScanAttributes(xmlTextReaderPtr reader, std::initializer_list<PFQWWantedAttribute> wanted) {
    size_t left = wanted.size();
    for (const PFQWWantedAttribute& w : wanted) w.second->reset();
    // The count is tested first, so the reader takes no further step once every wanted value is
    // filled.
    while (left > 0 && xmlTextReaderMoveToNextAttribute(reader) == 1) {
        const xmlChar* local = xmlTextReaderConstLocalName(reader);
        if (!local) continue;
        for (const PFQWWantedAttribute& w : wanted) {
            // A filled entry is passed over, so of a:ri="1" and b:ri="2" the first one stands.
            if (w.second->has_value() || std::strcmp(text(local), w.first) != 0) continue;
            const xmlChar* value = xmlTextReaderConstValue(reader);
            *w.second = value ? std::string(text(value)) : std::string();
            --left;
            break;
        }
    }
    // On an attribute the node type and depth are no longer the element's, so the element tests
    // would fail without this step back.
    xmlTextReaderMoveToElement(reader);
}

int64_t pfqwIntegerValue(const std::optional<std::string>& s) {
    if (!s) return -1;
    char* end = nullptr;
    const long long value = std::strtoll(s->c_str(), &end, 10);
    // " -12x" gives -12 and "x" gives -1; a written "-1" looks the same as a missing value.
    return end == s->c_str() ? -1 : int64_t(value);
}

std::optional<std::string> pfqwASCIIString(std::optional<std::string> s) {
    if (!s) return std::nullopt;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and pass
    // the test.
    for (unsigned char c : *s)
        if (c >= 0x80) return std::nullopt;
    return s;
}

bool pfqwVersionIsAccepted(xmlTextReaderPtr reader) {
    std::optional<std::string> required, current;
    pfqwScanAttributes(reader, {{"requiredVersion", &required}, {"currentVersion", &current}});
    const auto number = [](const std::optional<std::string>& s) -> std::optional<double> {
        if (!s) return std::nullopt;
        char* end = nullptr;
        const double v = std::strtod(s->c_str(), &end);
        return end == s->c_str() ? std::nullopt : std::optional<double>(v);
    };
    double version = 0;
    // An unreadable "requiredVersion" falls through: "abc" with a "currentVersion" of "1.0" gives
    // 1.
    if (auto r = number(required)) version = *r;
    else if (auto c = number(current)) version = *c;
    // strtod also reads "nan", which compares false with 0 and so needs its own test.
    return !(version < 0) && !std::isnan(version);
}
