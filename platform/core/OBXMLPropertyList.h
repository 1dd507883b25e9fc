#pragma once
// The XML form of property lists, behind OBPropertyListSerialization: a
// "plist" element holding one of dict (key, value pairs), array, string,
// integer, real, true, false, date ("2001-01-01T00:00:00Z", whole seconds) and
// data (Base64). Read from libxml2's parser events (no document tree), which
// never loads a DTD or an external entity here; written straight into the
// bytes (OBXMLPropertyListWriter), tab-indented as libxml2's text writer lays it out, under the DOCTYPE
// the platform's tools write.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string_view>

class OBError;

inline constexpr std::string_view OBPropertyListDTDPublicID = "-//Orivane//DTD PLIST 1.0//EN";
inline constexpr std::string_view OBPropertyListDTDSystemID = "http://www.orivane.com/DTDs/PropertyList-1.0.dtd";

struct OBXMLPropertyList {
    static OBValue read(const OBData& data, Ref<OBError>* outError);
    static std::optional<OBData> write(const OBValue& plist, Ref<OBError>* outError);
};
