#pragma once
// An image of this module's resources as a PNG data URL, for documents that carry their images inline.

#include <string>
#include <string_view>

// "base64ImageNamed:": "data:image/png;base64,…"; empty when there is no such image.
std::string base64ImageNamed(std::string_view name);
