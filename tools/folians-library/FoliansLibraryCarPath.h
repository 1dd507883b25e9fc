#pragma once
// The car's index paths as folians-library and folians-library-car take them: "I.J…".

#include <cstdint>
#include <string>
#include <vector>

// An index path "I.J…" (at most the car's depth): false for words that are not one.
bool foliansLibraryCarPath(const std::string& text, std::vector<uint64_t>* path);
