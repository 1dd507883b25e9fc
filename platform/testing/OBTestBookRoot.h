#pragma once
// A device root's books folder of many small books, as imports leave it: each an unpacked EPUB of one
// page under its own name, with the untethered books plist listing them all. For tests and benchmarks
// of the library at scale.

#include <string>

class OBTestBookRoot {
public:
    // Writes `count` books ("Book 0" …) into the root's books folder, `prefix` naming their files and ids.
    static void write(const std::string& root, int count, const std::string& prefix = "scale-book-");
};
