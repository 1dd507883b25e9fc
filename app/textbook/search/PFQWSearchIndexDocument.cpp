/*
 * Hands the state to the XML reader inside a named timed read and returns the resulting success
 * flag.
 */
#include "app/textbook/search/PFQWSearchIndexDocument.h"

#include "app/textbook/search/PFQWSearchIndexXmlDocument.h"
#include "app/textbook/search/PFQWSearchTimedRead.h"

bool PFQWSearchIndexDocument::processSearchIndexWithState(PFQWSearchIndexState* state) {
    return pfqwTimedRead("RarozAro:SearchIndexLoad", [&] { return PFQWSearchIndexXmlDocument::readWithState(state); });
}
