#include "app/textbook/search/OBString+UnicharAdditions.h"

#include "platform/core/OBString.h"

std::u16string createQueryString(std::string_view s) {
    std::u16string key = obUTF16String(obLowercaseString(s));
    key.push_back(u'\0');
    return key;
}
