/*
 * Hands the state to the reference-text reader inside its own named timed read and returns the
 * resulting success flag.
 */
#include "app/textbook/search/PFQWSearchRefTextDocument.h"

#include "app/textbook/search/PFQWSearchRefTextXmlDocument.h"
#include "app/textbook/search/PFQWSearchTimedRead.h"

bool PFQWSearchRefTextDocument::processSearchRefTextWithState(PFQWSearchRefTextState* state) {
    return pfqwTimedRead("RarozAro:SearchRefTextLoad", [&] { return PFQWSearchRefTextXmlDocument::readWithState(state); });
}
