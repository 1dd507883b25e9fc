#pragma once
// Asks the platform to drop the next accessibility notification of a number
// that it would post for the object ("_flaxIgnoreNextNotification:").
#include "platform/core/OBObject.h"

#include <cstdint>

void _flaxIgnoreNextNotification(OBObject* object, uint32_t notification);
