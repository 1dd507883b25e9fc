#pragma once
// The document view controller showing a root: the one of the book open in the plug-in.

#include "platform/core/OBObject.h"

class HXDocumentRoot;
class OBRegistry;

// "viewController": the open book's document view controller when it shows this root, else none
// (another root there is reported).
Ref<OBObject> viewController(HXDocumentRoot* root);

void hxRegisterRootVyn(OBRegistry& r);
