#pragma once
// What the reader asks of any node: its stored path, its writing mode, the alt
// text of an image in it, the link around it.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include <optional>
#include <string>

class DOMNode;
class OBURL;

inline constexpr std::string_view FLNodePathTagNameKey = "tagName";
inline constexpr std::string_view FLNodePathIdKey = "id";
inline constexpr std::string_view FLNodePathClassNameKey = "className";
inline constexpr std::string_view FLNodePathIndexKey = "index";

// "locationPath": one dictionary per node from the body's child down to the node,
// outermost first ("tagName", "id", "className", "index" counted from 1 over all
// node kinds). Empty for no node.
OBArray locationPath(const DOMNode* node);
// The first non-blank "alt" on the element or the elements inside it, trimmed; else
// the trimmed "alt" of the last element looked at. None for a node that is not an element.
std::optional<std::string> getAltTextForNodeOrChildren(const DOMNode* node);
// The href of the nearest anchor above the node (not the node itself), or none.
Ref<OBURL> ancestorLinkURL(const DOMNode* node);
// The computed writing mode of the node's element, "horizontal-tb" when it has none;
// none without an element.
std::optional<std::string> flWritingMode(const DOMNode* node);
bool isVertical(const DOMNode* node);
