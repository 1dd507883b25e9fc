#pragma once
// What the reader controls' categories share: a field read by key, the spoken
// words set on an object, and announcements.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

Ref<OBObject> flaxField(const OBObject* object, std::string_view name);
void flaxSetLabel(OBObject* object, const std::string& label);
// The field's object gets the text of the key as its label.
void flaxLabelField(const OBObject* owner, std::string_view field, std::string_view key);
void flaxAnnounce(const std::string& text);
// The platform's identifier ("accessibilityIdentifier"), empty when none.
std::string flaxPlatformIdentifier(OBObject* object);
// The object's traits with the given ones added (on) or taken away (off).
void flaxSetTraits(OBObject* object, uint64_t traits, bool on);
