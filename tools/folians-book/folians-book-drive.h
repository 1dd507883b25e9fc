#pragma once
// folians-book drive: the book opened in the reader as "read" opens it, then steps run as a user would
// (touches, keys, the scrubber, the contents, themes, sizes and layouts), a JSON line of what the reader
// shows after each (see folians-book.cpp).
#include <cstddef>
#include <string>
#include <vector>

// The words of the command line from "drive" on; answers the exit status.
int foliansBookDrive(const std::vector<std::string>& args);

// The usage error of a step given fewer words than it takes: "the step png needs 1 word".
inline std::string foliansBookStepNeedsWords(const std::string& step, size_t words) {
    return "the step " + step + " needs " + std::to_string(words) + (words == 1 ? " word" : " words");
}
