#pragma once
// The texts of the media-social bulletins, dialogs and sign-in prompt: the
// "MediaSocial" table of the store-services framework's bundle, each "%@"
// filled in turn; numbers written with the locale's grouping.

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MediaSocialStrings {
public:
    // None when the table or the key is missing.
    static std::optional<std::string> string(std::string_view key);
    static std::optional<std::string> format(std::string_view key, const std::vector<std::string>& arguments);
    static std::string number(int64_t value);
};
