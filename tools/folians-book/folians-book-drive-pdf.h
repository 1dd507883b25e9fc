#pragma once
// folians-book drive on a PDF: the book opened as "read" opens it, then steps run as a user would (keys,
// the scrubber, taps, a drag that selects, a search, the highlight of the selection), a JSON line of what
// the reader shows after each.
#include <string>
#include <vector>

// The words of the command line from "drive" on; answers the exit status.
int foliansBookDrivePdf(const std::vector<std::string>& args);
