#pragma once
// The URL inside a URI value: "url(x)" gives x. Callers pass URI values only.

#include <string>
#include <string_view>

std::string stringWithURLFromCssUriValue(std::string_view uriValue);
