/*
 * Unwraps a URI value by position: four characters in front, one behind.
 */
#include "app/import/css/OBString+CSSAdditions.h"

std::string stringWithURLFromCssUriValue(std::string_view uriValue) {
    // Below five characters the unsigned size() - 5 would wrap around.
    if (uriValue.size() < 5) return {};
    return std::string(uriValue.substr(4, uriValue.size() - 5));
}
