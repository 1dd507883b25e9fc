#pragma once
// folians-book drive: the book opened in the reader as "read" opens it, then steps run as a user would
// (touches, keys, the scrubber, the contents, themes, sizes and layouts), a JSON line of what the reader
// shows after each (see folians-book.cpp).
#include <string>
#include <vector>

// The words of the command line from "drive" on; answers the exit status.
int foliansBookDrive(const std::vector<std::string>& args);
