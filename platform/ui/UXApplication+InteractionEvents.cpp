/*
 * Keeps one process-wide depth of begin calls; an end without a begin changes nothing.
 */
#include "platform/ui/UXApplication+InteractionEvents.h"

#include <cstdint>

namespace {
int64_t ignoring = 0;
}  // namespace

void beginIgnoringInteractionEvents() { ++ignoring; }

void endIgnoringInteractionEvents() {
    if (ignoring > 0) --ignoring;
}

bool isIgnoringInteractionEvents() { return ignoring > 0; }
