#pragma once
// What the media-core and annotation categories do to the elements they
// prepare: set a label, traits, element and modal flags through the runtime
// (so another category's answer is kept), read an object by key, and post.
#include "platform/core/OBObject.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <cstdint>
#include <string>
#include <string_view>

void vxaxSetLabel(OBObject* element, const std::string& label);
void vxaxSetHint(OBObject* element, const std::string& hint);
void vxaxSetTraits(OBObject* element, uint64_t traits);
void vxaxSetIsElement(OBObject* element, bool isElement);
void vxaxSetViewIsModal(OBObject* element, bool modal);
// The object the key answers, none otherwise.
Ref<OBObject> vxaxObjectForKey(const OBObject* object, std::string_view key);
void vxaxPost(UXAccessibilityNotifications notification);
void vxaxPost(UXAccessibilityNotifications notification, OBObject* element);
void vxaxAnnounce(const std::string& text);
