/*
 * Turns the text of an index path into numbers, one for each part between dots.
 */
#include "FoliansLibraryCarPath.h"

#include "platform/core/OBError.h"
#include "platform/media/OBPlayableContentManager.h"

#include <charconv>
#include <sstream>

bool foliansLibraryCarPath(const std::string& text, std::vector<uint64_t>* path) {
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '.');) {
        uint64_t index = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
        // A part must be digits to its end: "1..2" fails on its empty part, "1x" on the rest.
        // Indexes are appended, so the path should come in empty, and after a failure it may hold
        // the earlier ones.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || path->size() >= OBPlayableContentManager::MaximumDepth)
            return false;
        path->push_back(index);
    }
    // getline gives no empty part after a final dot, so "1." would pass the loop as "1" and is
    // refused here.
    return !text.empty() && text.back() != '.';
}
