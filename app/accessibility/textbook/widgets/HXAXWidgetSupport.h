#pragma once
// What the widget categories share to read their targets: the localised words and counts, a rep's layout and
// unsigned keys, a text storage's words, and an owner's optional answers about one of its buttons.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

// The textbook table's text for the key; "" for no key.
std::string hxaxWidgetText(std::string_view key);
// The format's text with two counts, localised (a position saturates rather than wraps).
std::string hxaxWidgetCountText(std::string_view formatKey, uint64_t first, uint64_t second);
// The rep's layout (its category's), or none.
Ref<OBObject> hxaxWidgetLayoutOf(OBObject* rep);
uint64_t hxaxWidgetUnsignedOfLayout(OBObject* rep, std::string_view key);
// A text storage's words, bounded as book text is; "" without one.
std::string hxaxWidgetStorageText(OBObject* storage);
// The object's string for the key, validated and bounded as book text.
std::string hxaxWidgetSpokenStringForKey(OBObject* object, std::string_view key);
// The owner's answer when it responds to the selector with one argument; the fallback otherwise.
std::string hxaxWidgetAskString(OBObject* owner, std::string_view selector, OBObject* argument);
bool hxaxWidgetAskBool(OBObject* owner, std::string_view selector, OBObject* argument);
// A rep's `hxaxTag` or `hxaxIndex` when it is a button control's (the button category's answer), else none.
uint64_t hxaxWidgetButtonTag(OBObject* button);
uint64_t hxaxWidgetButtonIndex(OBObject* button);
