#pragma once
// The pieces both search documents' readers share: elements by local name (any prefix) and depth, attributes
// scanned until the wanted ones are seen, integers as the documents write them, and the version rule of a root.

#include <libxml/xmlreader.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

// The current node is an element of that local name at that depth.
bool pfqwIsElement(xmlTextReaderPtr reader, int depth, const char* name);
// The current node ends the element of that depth (its end tag, or the element itself when it is empty).
bool pfqwEndsElement(xmlTextReaderPtr reader, int depth);

using PFQWWantedAttribute = std::pair<const char*, std::optional<std::string>*>;
// Fills each wanted attribute of the current element (by local name), stopping once all are seen.
void pfqwScanAttributes(xmlTextReaderPtr reader, std::initializer_list<PFQWWantedAttribute> wanted);

// A signed decimal (leading blanks and a sign allowed, trailing text ignored); -1 when missing or not a number.
int64_t pfqwIntegerValue(const std::optional<std::string>& text);
// An ASCII id, or none for a missing or non-ASCII one.
std::optional<std::string> pfqwASCIIString(std::optional<std::string> text);

// The root's version: "requiredVersion" when it reads, else "currentVersion", else 0. False for a version that is
// negative or not a number: the load is to stop.
bool pfqwVersionIsAccepted(xmlTextReaderPtr reader);
