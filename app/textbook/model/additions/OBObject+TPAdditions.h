#pragma once
// Sending one selector for each index of a set, in increasing order.

#include "platform/core/OBSel.h"

class OBIndexSet;
class OBObject;

// "performSelector:withIndexesFromSet:": the selector takes one unsigned integer.
void performSelector_withIndexesFromSet(OBObject* receiver, OBSel selector, const OBIndexSet* indexes);
