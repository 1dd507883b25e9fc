#pragma once
// The framework's settings for a host session: the host-link protocol versions
// it speaks and the default options of a drive engine run.

#include "platform/core/OBValue.h"

// In the order they are tried in the "Hello" negotiation.
const OBArray& RKSupportedProtocolVersions();
// Overlaid key by key by the host's options.
const OBDictionary& RKDefaultOptions();
