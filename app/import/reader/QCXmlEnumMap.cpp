/*
 * Turns attribute text into integers through a hash map, and integers back into text by walking
 * the description table. The three node readers share one core, readFromNode_ns_name_value(), and
 * differ just in how they treat an absent attribute. Keys and returned strings point into the
 * table, which must outlive the map.
 */
#include "app/import/reader/QCXmlEnumMap.h"

#include "app/import/reader/OBString+QCXmlString.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(QCXmlEnumMap);

QCXmlEnumMap::QCXmlEnumMap(const QCXmlEnumDescription* descriptions) : _descriptions(descriptions), _nameToValue(10) {
    // emplace() keeps the first entry when a name occurs twice. A null table gives an empty map.
    for (const QCXmlEnumDescription* d = descriptions; d && d->name; ++d) _nameToValue.emplace(d->name, d->value);
}

Ref<QCXmlEnumMap> QCXmlEnumMap::makeWithDescriptions(const QCXmlEnumDescription* descriptions) {
    return adopt(new QCXmlEnumMap(descriptions));
}

uint32_t QCXmlEnumMap::hashName(std::string_view name) {
    const uint32_t n = uint32_t(name.size());
    uint32_t h = n;
    auto fold = [&](std::string_view bytes) {
        for (unsigned char b : bytes) h = h * 257u + b;
    };
    if (n <= 16) {
        fold(name);
    } else {
        fold(name.substr(0, 8));
        // A 28-character name is hashed from characters 0-7 and 20-27; names that differ only
        // between these collide, and the map's key comparison tells them apart.
        fold(name.substr(n - 8));
    }
    return h + (h << (n % 32));
}

std::optional<int> QCXmlEnumMap::valueForName(std::string_view name) const {
    auto found = _nameToValue.find(name);
    if (found == _nameToValue.end()) return std::nullopt;
    return found->second;
}

const char* QCXmlEnumMap::stringForValue(int value) const {
    for (const QCXmlEnumDescription* d = _descriptions; d && d->name; ++d)
        if (d->value == value) return d->name;
    return nullptr;
}

bool QCXmlEnumMap::readFromNode_ns_name_value(xmlNodePtr node, const char* ns, const char* name, int* value) const {
    std::optional<std::string> text = qc_stringFromXmlNode(node, ns, name);
    if (!text) return false;
    std::optional<int> mapped = valueForName(*text);
    // An unknown value raises before the output is written, so the caller's variable keeps its
    // content.
    if (!mapped) OBException::raise(QCXmlExceptionName, "Attribute \"%s\" has bad value: %s", name, text->c_str());
    if (value) *value = *mapped;
    return true;
}

int QCXmlEnumMap::readFromNode_ns_name(xmlNodePtr node, const char* ns, const char* name) const {
    int value = 0;
    if (!readFromNode_ns_name_value(node, ns, name, &value))
        OBException::raise(QCXmlExceptionName, "Couldn't find attribute: %s", name);
    return value;
}

int QCXmlEnumMap::readFromNode_ns_name_def(xmlNodePtr node, const char* ns, const char* name, int fallback) const {
    // The fallback covers absence alone; a present but unknown value still raises.
    int value = fallback;
    return readFromNode_ns_name_value(node, ns, name, &value) ? value : fallback;
}

void QCXmlEnumMap::obRegister(OBRegistry& r) { r.def<QCXmlEnumMap, OBObject>("QCXmlEnumMap").factory(nullptr); }
