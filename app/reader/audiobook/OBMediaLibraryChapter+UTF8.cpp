#include "OBMediaLibraryChapter+UTF8.h"

#include "platform/core/OBString.h"

#include <iconv.h>

#include <algorithm>

namespace {

// The title in code page 10000, none when a character has no place there.
std::optional<std::string> toMacRoman(const std::string& title) {
    iconv_t cd = iconv_open("MACINTOSH", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(title.size(), '\0');  // one byte per character at most
    char* in = const_cast<char*>(title.data());
    size_t inLeft = title.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || inLeft) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> DXUTF8Title(const OBMediaLibraryStore::Chapter& chapter) {
    // Plain ASCII is the same in both: most titles need no conversion at all.
    if (std::all_of(chapter.title.begin(), chapter.title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return chapter.title;
    std::optional<std::string> bytes = toMacRoman(chapter.title);
    if (!bytes) return chapter.title;
    if (!obIsValidUTF8(*bytes)) return std::nullopt;
    return bytes;
}
