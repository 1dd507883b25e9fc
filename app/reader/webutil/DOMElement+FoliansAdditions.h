#pragma once
// An element's true size and editing of its class attribute, which the reader
// uses to mark book elements without disturbing the book's own classes.
#include <cstdint>
#include <string>

class DOMElement;

// The largest of the client, offset and scroll heights (widths).
int64_t trueHeight(const DOMElement* element);
int64_t trueWidth(const DOMElement* element);
// Adds the name unless the class text has it; the old text is kept as written.
void appendClass(DOMElement* element, const std::string& name);
// Removes the first occurrence of the name; the rest is joined by single spaces.
void removeClass(DOMElement* element, const std::string& name);
