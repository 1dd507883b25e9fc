/*
 * Turns the two words of the resize step into a size, and fails the command line when there are
 * not exactly two or when one is no whole number in range.
 */
#include "tools/folians-book/folians-book-drive-resize.h"

#include "tools/support/ToolArguments.h"

namespace {

double sideOf(const std::string& word) {
    try {
        size_t used = 0;
        const long long n = std::stoll(word, &used);
        // Comparing used with the length refuses words such as "800x", which stoll would read as
        // 800.
        if (used == word.size() && n >= 100 && n <= 8192) return double(n);
    } catch (const std::exception&) {
    }
    ToolArguments::fail("\"" + word + "\" is not a number from 100 to 8192");
    return 0;
}

}  // namespace

GFSize foliansBookResizeStepSize(const std::vector<std::string>& words) {
    if (words.size() != 2) ToolArguments::fail("the step resize needs 2 words");
    return {GFFloat(sideOf(words[0])), GFFloat(sideOf(words[1]))};
}
