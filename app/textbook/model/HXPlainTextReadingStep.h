#pragma once
// A reading step for plain text entries, for the probe tools, benchmarks and
// tests that stand in for the importer: the entry's text (line feeds break
// paragraphs) becomes a flow body only, in one font, its storage named
// "body". The pagination then makes the paginated body, as for a reflowable
// book.

#include "app/textbook/model/HXModelContentLoadOperation.h"

#include <string>

// The step for setReadingStep: an entry that cannot be read fails the load.
HXModelContentLoadOperation::ReadingStep HXPlainTextReadingStep(std::string fontFamily, double fontSize);
