/*
 * Turns untrusted JSON into a manifest, or into nothing and an error. The size is checked first,
 * then the JSON, the top-level fields and each asset in turn, and the first problem ends the work,
 * so no partly read manifest gets out. Names, versions and addresses later become file paths and
 * requests, which is why the checks are strict and partly public for other callers.
 */
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDeviceServiceState.h"

#include <algorithm>
#include <cctype>
#include <set>

OB_REGISTERS(VSUpdatableAssetManifestJSONParser);

namespace {

Ref<OBError> manifestError(int64_t code, const std::string& why) {
    return OBError::make(std::string(VSUpdatableAssetManifestErrorDomain), code, OBDictionary{{"OBLocalizedDescription", OBValue(why)}});
}

// An MD5 digest is 16 bytes, hence 32 hex digits. The unsigned char matters, as isxdigit is
// undefined for negative values.
bool isHexDigest(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string lowercased(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A path segment as a server would read it: "%2e%2E" is "..", "%2f" a separator.
std::string decodedSegment(std::string_view segment) {
    std::string decoded;
    for (size_t i = 0; i < segment.size(); ++i) {
        // Both digits must lie inside the segment: in "%2e" the last index is 2, below the size of
        // 3, while a cut-off "%2" is kept as plain text.
        if (segment[i] == '%' && i + 2 < segment.size() && std::isxdigit(static_cast<unsigned char>(segment[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(segment[i + 2]))) {
            // Cannot throw, since both characters were just found to be hex digits. "2f" gives 47,
            // the "/". Each escape is decoded once, so "%252e" becomes the text "%2e" and not a
            // dot.
            decoded += char(std::stoi(std::string(segment.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    return decoded;
}

// The name is checked first because the later messages quote it. The error pointer may be null.
Ref<VSUpdatableAsset> assetOfEntry(const OBValue& entry, Ref<OBError>* error) {
    auto refuse = [&](const std::string& why) -> Ref<VSUpdatableAsset> {
        if (error) *error = manifestError(VSUpdatableAssetManifestErrorInvalidField, why);
        return nullptr;
    };
    if (!entry.isDictionary()) return refuse("An asset is no object");
    const OBValue &name = entry["name"], &version = entry["version"], &url = entry["url"], &md5 = entry["md5"];
    if (!name.isString() || !PSDeviceServiceState::isPlainFileName(name.string())) return refuse("An asset's name is no plain file name");
    if (!version.isString() || !VSUpdatableAssetManifestJSONParser::isValidVersion(version.string()))
        return refuse("The asset " + name.string() + " has no valid version");
    if (!url.isString() || !VSUpdatableAssetManifestJSONParser::isSafeServerURL(url.string()))
        return refuse("The asset " + name.string() + " has no address of the web or of the manifest's folder");
    // The digest may be absent or null, but an empty string is refused because it does not have 32
    // digits.
    if (!md5.isNull() && !(md5.isString() && isHexDigest(md5.string()))) return refuse("The asset " + name.string() + " has no valid MD5");
    // The digest is stored in lower case, so a later comparison need not care how the server wrote
    // it. Without one the asset carries an empty string.
    return VSUpdatableAsset::initWithName_version_serverURL_md5(name.string(), version.string(), url.string(),
                                                                md5.isString() ? lowercased(md5.string()) : std::string());
}

}  // namespace

// Versions become part of file names such as "2_a.css" and "manifest-7.json", so separators are
// ruled out by the allowed characters. The ban on a leading "." refuses ".." as well, while
// "1.0-b" passes.
bool VSUpdatableAssetManifestJSONParser::isValidVersion(std::string_view version) {
    if (version.empty() || version.size() > 64 || version.front() == '.' || version.front() == '-') return false;
    return std::all_of(version.begin(), version.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

bool VSUpdatableAssetManifestJSONParser::isSafeRelativePath(std::string_view path) {
    // A leading "/" would leave the folder for the host's root, "//" for another host.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Only the path part is walked, so dots and slashes in a query do not count: "a.css?x=../b" is
    // judged as "a.css". An address that is nothing but a query or fragment is refused.
    std::string_view walk = path.substr(0, path.find_first_of("?#"));
    if (walk.empty()) return false;
    // The bound is "<=" so that a trailing slash yields one last empty segment. For "files/" the
    // second round starts at 6, equal to the size, finds nothing and refuses the path.
    for (size_t start = 0; start <= walk.size();) {
        size_t end = walk.find('/', start);
        if (end == std::string_view::npos) end = walk.size();
        std::string segment = decodedSegment(walk.substr(start, end - start));
        // Separators are looked for after decoding. "x%2f..%2fa" is a single segment when split,
        // but decodes to "x/../a" and is refused for its slash.
        if (segment.empty() || segment == "." || segment == ".." || segment.find_first_of("/\\") != std::string::npos ||
            segment.find('\0') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

bool VSUpdatableAssetManifestJSONParser::isSafeServerURL(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    // Refuses spaces, control characters and DEL before the URL is parsed.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    if (!parsed) return false;
    std::optional<std::string> scheme = parsed->scheme();
    // "//host/a" has no scheme either, so it comes here too and fails on its leading slash.
    if (!scheme) return isSafeRelativePath(url);
    // Schemes ignore case, so "HTTPS" is as good as "https".
    std::string lower = lowercased(*scheme);
    return (lower == "http" || lower == "https") && parsed->host() && !parsed->host()->empty();
}

Ref<VSUpdatableAssetManifest> VSUpdatableAssetManifestJSONParser::manifestWithData_error(const OBData& data, Ref<OBError>* error) {
    auto refuse = [&](Ref<OBError> why) -> Ref<VSUpdatableAssetManifest> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Checked before parsing, so that the size limit also bounds the work done on the JSON.
    if (data.length() > maximumManifestBytes) return refuse(manifestError(VSUpdatableAssetManifestErrorTooLarge, "The manifest is too large"));
    Ref<OBError> jsonError;
    OBValue object = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, &jsonError);
    // The JSON reader's own error is passed on when there is one. Valid JSON of another shape,
    // such as a list, gets the NotJSON code.
    if (!object.isDictionary()) return refuse(jsonError ? jsonError : manifestError(VSUpdatableAssetManifestErrorNotJSON, "The manifest is no JSON object"));
    const OBValue &version = object["version"], &poll = object["pollInterval"], &entries = object["assets"];
    // A missing version passes and ends up as an empty string, while a version written as "" is
    // refused.
    if (!version.isNull() && !(version.isString() && isValidVersion(version.string())))
        return refuse(manifestError(VSUpdatableAssetManifestErrorInvalidField, "The manifest's version is not valid"));
    if (!poll.isNull() && !poll.isNumber()) return refuse(manifestError(VSUpdatableAssetManifestErrorInvalidField, "The poll interval is no number"));
    if (!entries.isNull() && !entries.isArray()) return refuse(manifestError(VSUpdatableAssetManifestErrorInvalidField, "The assets are no list"));
    // A missing list counts as an empty one, so a manifest without assets is accepted.
    if (entries.array().size() > maximumAssets) return refuse(manifestError(VSUpdatableAssetManifestErrorTooLarge, "The manifest lists too many assets"));
    std::vector<Ref<VSUpdatableAsset>> assets;
    std::set<std::string> names;
    for (const OBValue& entry : entries.array()) {
        Ref<OBError> why;
        Ref<VSUpdatableAsset> asset = assetOfEntry(entry, &why);
        if (!asset) return refuse(why);
        // insert reports false for a name already seen. Even with different versions a repeated
        // name is refused, because assetWithName could only ever find the first.
        if (!names.insert(asset->name()).second)
            return refuse(manifestError(VSUpdatableAssetManifestErrorInvalidField, "The asset " + asset->name() + " is listed twice"));
        assets.push_back(std::move(asset));
    }
    return VSUpdatableAssetManifest::initWithVersion_pollInterval_assets(version.isString() ? version.string() : std::string(),
                                                                          poll.isNumber() ? poll.doubleValue() : 0, std::move(assets));
}

void VSUpdatableAssetManifestJSONParser::obRegister(OBRegistry& r) {
    r.def<VSUpdatableAssetManifestJSONParser, OBObject>("VSUpdatableAssetManifestJSONParser");
}
