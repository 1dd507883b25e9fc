/*
 * Runs label sources lazily and bounds only the text it ends with.
 */
#include "app/accessibility/textbook/canvas/HXAXImageLabelChain.h"

#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

std::string HXAXImageLabelChain::label(const std::vector<Source>& sources) {
    std::string last;
    for (const Source& source : sources) {
        // Calling an empty std::function would throw, so unset sources are skipped.
        if (!source) continue;
        last = source();
        if (!last.empty()) break;
    }
    return rvaxTextBounded(std::move(last));
}
