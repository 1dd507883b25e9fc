#pragma once
// The content load of an EPUB book's document ("loadEpubContentNode"): one flow
// body read by the EPUB-variant reader, with the four anchor tables. Installed
// into the importer's reading step as this library registers.

#include "app/textbook/model/HXModelContentLoadOperation.h"

class OBRegistry;

// NO, reported, when the package does not open, the document has no stream, the read fails or the
// operation was cancelled.
bool hx_loadEpubContentNode(HXModelContentLoadOperation* operation, HXContentLoadResult& result);

void hx_registerEpubContentLoad(OBRegistry& registry);
