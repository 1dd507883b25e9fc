/*
 * Turns cloud URLs and file names into map keys, names for unzipped copies and names for books
 * moved in, and checks that a URL is a direct entry of its folder. FLUbiquityURLKey underlies the
 * direct-entry check and the copy name, since it strips the closing slash that would leave a path
 * without a last component. The functions keep no state, apart from one compiled expression in
 * FLUbiquityCleanedFileName.
 */
#include "FLUbiquityFileNames.h"

#include "FLLibraryDataSourceUbiquityVyn.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRegularExpression.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

// A null URL gives an empty key. "/books/a/" and "/books/a" share the key "/books/a", while the
// root "/" keeps its slash.
std::string FLUbiquityURLKey(const OBURL* url) {
    if (!url) return {};
    if (std::optional<std::string> path = url->filePath()) {
        while (path->size() > 1 && path->back() == '/') path->pop_back();
        return *path;
    }
    return url->absoluteString();
}

bool FLUbiquityIsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool FLUbiquityIsDirectEntry(const OBURL* url, const std::string& folder) {
    if (!url || folder.empty()) return false;
    const std::string path = FLUbiquityURLKey(url);
    const fs::path given(path);
    if (!url->isFileURL() || given.parent_path() != fs::path(folder) || !FLUbiquityIsPlainName(given.filename().string()))
        return false;
    std::error_code ec;
    // A folder that is reached through a link, does not exist or is written with a closing slash
    // is refused here.
    if (fs::canonical(folder, ec) != fs::path(folder) || ec) return false;
    struct stat st;
    // An entry that does not exist yet passes, so a destination can be checked before it is made.
    return ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
}

std::string FLUbiquityUnzippedCopyName(const OBURL* cloudURL, const std::string& assetID) {
    const std::string name = cloudURL ? fs::path(FLUbiquityURLKey(cloudURL)).filename().string() : std::string();
    // A leading dot is refused too, so ".hidden" gets the digest as its name.
    if (FLUbiquityIsPlainName(name) && name[0] != '.') return name;
    return OBDigest::digest(OBDigest::Algorithm::SHA256, assetID.data(), assetID.size()).hexadecimalString();
}

uint64_t FLUbiquityFolderSize(const std::string& folder, uint64_t stopAbove) {
    uint64_t sum = 0;
    std::error_code ec;
    // The walk never follows a link: a link counts as the link itself.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        const uint64_t size = uint64_t(st.st_size);
        // The sum saturates instead of wrapping, which would drop it below stopAbove again.
        sum = size > UINT64_MAX - sum ? UINT64_MAX : sum + size;
        if (sum > stopAbove) break;
    }
    return sum;
}

namespace {

bool isRemoved(char32_t c, const OBCharacterSet& illegal, const OBCharacterSet& punctuation) {
    // Tested up front because the checks below would remove them: the hyphen is in the extra list.
    if (c == U'_' || c == U'-') return false;
    static constexpr std::u32string_view extra = U"/\\?%*|\"<>:-#";
    return illegal.longCharacterIsMember(c) || punctuation.longCharacterIsMember(c) || extra.find(c) != std::u32string_view::npos;
}

std::u16string withoutRemovedCharacters(const std::u16string& text) {
    Ref<OBCharacterSet> illegal = OBCharacterSet::illegalCharacterSet();
    Ref<OBCharacterSet> punctuation = OBCharacterSet::punctuationCharacterSet();
    std::u16string kept;
    for (size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // A surrogate pair is tested as one character: 0xD83D 0xDE00 gives 0x1F600.
        const char32_t c = pair ? 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00) : text[i];
        const size_t units = pair ? 2 : 1;
        if (!isRemoved(c, *illegal, *punctuation)) kept.append(text, i, units);
        i += units;
    }
    return kept;
}

}  // namespace

std::string FLUbiquityCleanedFileName(const std::string& preferred, const std::string& fileName) {
    const std::string extension = fs::path(fileName).extension().string();
    const std::string ext = extension.empty() ? std::string() : extension.substr(1);
    std::u16string name = withoutRemovedCharacters(obUTF16String(preferred.empty() ? fileName : preferred));
    std::string text = obUTF8String(name);
    static const Ref<OBRegularExpression> spaces =
        OBRegularExpression::regularExpressionWithPattern_options_error("  +", OBRegularExpressionCaseInsensitive, nullptr);
    // Runs after the removal, which can bring two spaces together, as when the ampersand of "A &
    // B" goes.
    text = spaces->stringByReplacingMatchesInString_options_range_withTemplate(text, 0, OBRange{0, obUTF16Length(text)}, " ");
    name = obUTF16String(text);
    // Counted in UTF-16 units, with one kept for the dot: "epub" leaves 254 - 4 = 250, and 250 + 1
    // + 4 = 255.
    const size_t room = 254 > obUTF16Length(ext) ? size_t(254 - obUTF16Length(ext)) : 0;
    if (name.size() > room) {
        name.resize(room);
        // A pair is never cut in two.
        if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
    }
    text = obUTF8String(name);
    if (text.empty()) text = OBBundle::localizedStringForClass(obClassOf<FLLibraryDataSourceUbiquityVyn>(), "DEFAULT_UBIQUITY_FILENAME", "unknown");
    return text;
}
