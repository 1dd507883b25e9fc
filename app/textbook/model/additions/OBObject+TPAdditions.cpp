/*
 * Turns an index set into a run of messages to one receiver; without a receiver or a set nothing
 * is sent.
 */
#include "OBObject+TPAdditions.h"

#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRuntime.h"

void performSelector_withIndexesFromSet(OBObject* receiver, OBSel selector, const OBIndexSet* indexes) {
    if (!receiver || !indexes) return;
    indexes->enumerateIndexesUsingBlock([&](uint64_t index, bool*) { obSend<void>(receiver, selector, index); });
}
