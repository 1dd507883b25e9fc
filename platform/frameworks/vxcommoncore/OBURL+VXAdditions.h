#pragma once
// The common core's extended attributes on file URLs. Values are strings,
// stored as their UTF-8 bytes in the file's user attributes. A syncable
// attribute is stored under VXSkyvaultSyncableAttributeName(name), the name
// form the cloud layer carries with the file; a plain one under its own name.
// Where the URL is no file URL, the file is missing or its file system keeps no
// user attributes, reading answers nothing and writing and removing answer false.

#include <optional>
#include <string>
#include <string_view>

class OBURL;

inline constexpr std::string_view VXSkyvaultSyncableAttributePrefix = "com.orivane.skyvault.syncable.";

// "com.orivane.skyvault.syncable.<name>" (the file manager puts it in the "user." namespace).
std::string VXSkyvaultSyncableAttributeName(std::string_view name);

// "extendedAttributeNamed:skyvaultSyncable:"
std::optional<std::string> extendedAttributeNamed_skyvaultSyncable(const OBURL* url, std::string_view name, bool syncable);
// "setExtendedAttributeNamed:value:skyvaultSyncable:"
bool setExtendedAttributeNamed_value_skyvaultSyncable(const OBURL* url, std::string_view name, std::string_view value,
                                                      bool syncable);
// "removeExtendedAttributeNamed:skyvaultSyncable:"
bool removeExtendedAttributeNamed_skyvaultSyncable(const OBURL* url, std::string_view name, bool syncable);
