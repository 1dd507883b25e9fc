#pragma once
// folians-book drive on a fixed-layout EPUB: the book opened as "read" opens it, in the picture-book
// reader, then steps run as a user would (keys, the scrubber), a JSON line of what the reader shows
// after each: "pages" (first shown, count), "spread" and "pageFrames" as read prints them, and "zoom".
#include <string>
#include <vector>

// The words of the command line from "drive" on; answers the exit status.
int foliansBookDrivePictureBook(const std::vector<std::string>& args);
