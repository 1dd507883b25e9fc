#pragma once
// The error an application is shown for an error of the store framework: a
// cancel becomes the in-app "cancelled" (2), any other store failure the in-app
// "unknown" (0); errors of other domains pass unchanged.

#include "platform/core/OBError.h"

Ref<OBError> VKClientErrorFromStoreError(const OBError* error);
