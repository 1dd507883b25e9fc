#pragma once
// Attribute values to integers, from a table of (value, name) descriptions ending
// at the first entry without a name. Names are borrowed from the table. A value
// the map does not know raises "QCXmlException".

#include "platform/core/OBObject.h"

#include <libxml/tree.h>

#include <optional>
#include <string_view>
#include <unordered_map>

class OBRegistry;

struct QCXmlEnumDescription {
    int value;
    const char* name;
};

inline constexpr std::string_view QCXmlExceptionName = "QCXmlException";

class QCXmlEnumMap : public OBObject {
public:
    // "initWithDescriptions:"
    static Ref<QCXmlEnumMap> makeWithDescriptions(const QCXmlEnumDescription* descriptions);

    // "readFromNode:ns:name:value:": false when the attribute is absent.
    bool readFromNode_ns_name_value(xmlNodePtr node, const char* ns, const char* name, int* value) const;
    // "readFromNode:ns:name:": raises when the attribute is absent.
    int readFromNode_ns_name(xmlNodePtr node, const char* ns, const char* name) const;
    int readFromNode_ns_name_def(xmlNodePtr node, const char* ns, const char* name, int fallback) const;
    std::optional<int> valueForName(std::string_view name) const;
    // "stringForValue:": the first name of the value, or none.
    const char* stringForValue(int value) const;

    // The names' hash: the length, then every byte (or the first and last 8 of a long name).
    static uint32_t hashName(std::string_view name);

    static void obRegister(OBRegistry&);

private:
    explicit QCXmlEnumMap(const QCXmlEnumDescription* descriptions);
    struct Hash {
        size_t operator()(std::string_view name) const { return hashName(name); }
    };
    const QCXmlEnumDescription* _descriptions;
    std::unordered_map<std::string_view, int, Hash> _nameToValue;
};
