#pragma once
// Opens a show's bundle in its format: a "header.json" makes a newer-format
// document, else "swx.json" or the first other JSON file a legacy one. A file
// that is missing, too large, not valid JSON or not an object gives a show of
// the chosen format without slides. Main thread only.

#include "platform/core/OBObject.h"

class OBBundle;
class OBRegistry;

class SWXDocumentFactory : public OBObject {
public:
    // "createDocumentWithSWXBundle:": a SWXZinjoDocument or a SWXDocument, marked with its format.
    static Ref<OBObject> createDocumentWithSWXBundle(OBBundle* bundle);

    static void obRegister(OBRegistry&);

private:
    SWXDocumentFactory() = default;
};
