#pragma once
// The importer's read of a glossary entry's body: the entry's document in the glossary's package, read into
// a fresh body (four storages under a stylesheet of the entry's own) through the glossary document reader.
// Registered on HXModelGlossaryEntryFlushable by name, where the flushable asks for it.

#include "platform/core/OBObject.h"

#include <string>

class HXModelGlossaryEntryFlushable;
class OBError;
class OBRegistry;
class RVSStyle;

// "p_populateParagraphStyle:": every paragraph value the style lacks, and the book's language ("en" without one).
void hx_p_populateParagraphStyle(HXModelGlossaryEntryFlushable* flushable, RVSStyle* style);
// "p_populate": the body's stylesheet and empty storages. Sent through the runtime: a category may add to it.
void hx_p_populate(HXModelGlossaryEntryFlushable* flushable);
// "orivanePubURL": the glossary's package; "" when not known.
std::string hx_orivanePubURL(const HXModelGlossaryEntryFlushable* flushable);
// "orivanePubEntry": the entry's document inside the package; "" when not known.
std::string hx_orivanePubEntry(const HXModelGlossaryEntryFlushable* flushable);
// "readFromOrivanePubWithDelegate:error:": the delegate and the error are not used.
bool hx_readFromOrivanePubWithDelegate_error(HXModelGlossaryEntryFlushable* flushable, OBObject* delegate,
                                             Ref<OBError>* error);
// "hasCachedVersion": the package and the entry path are known and the package holds the entry.
bool hx_hasCachedVersion(const HXModelGlossaryEntryFlushable* flushable);

// Registers the six on HXModelGlossaryEntryFlushable, by name.
void hx_registerGlossaryEntryOrivanePubReading(OBRegistry& registry);
