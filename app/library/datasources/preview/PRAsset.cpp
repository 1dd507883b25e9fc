/*
 * Holds one file of a proofing manifest and converts it to and from the dictionary form that
 * manifests carry. The static helpers work on plain strings: one family hashes text or a file's
 * time and size, the other reads or replaces the first component of a path. String members are
 * read and written under the object's lock, and composite methods go through the locking getters
 * instead of holding the lock themselves.
 */
#include "PRAsset.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

OB_REGISTERS(PRAsset);

namespace {

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The "<=" lets an empty last component through: "a/" gives "a" and "", and "" gives one empty
    // part. The result therefore has at least one element, which lets the callers read parts[0]
    // unchecked.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

Ref<PRAsset> PRAsset::assetForPath_modifyType_contentsHash(std::string path, int32_t modifyType,
                                                          std::optional<std::string> contentsHash) {
    Ref<PRAsset> asset = make();
    asset->_path = std::move(path);
    asset->_modifyType = modifyType;
    asset->_contentsHash = std::move(contentsHash);
    return asset;
}

Ref<PRAsset> PRAsset::assetFromDictionary(const OBDictionary& d) {
    // The path is the one required key; other keys of the wrong type are passed over and leave the
    // defaults.
    if (!d["path"].isString()) return nullptr;
    Ref<PRAsset> asset = make();
    asset->_path = d["path"].string();
    if (d["assetID"].isString()) asset->_assetID = d["assetID"].string();
    asset->_modifyType = d["modifyType"].isNumber() ? int32_t(d["modifyType"].longLongValue()) : 0;
    if (d["contentsHash"].isString()) asset->_contentsHash = d["contentsHash"].string();
    return asset;
}

std::string PRAsset::assetID() const {
    std::lock_guard hold(_lock);
    // An empty id means "not made yet". Once made it stays, so a later setPath does not change it.
    if (_assetID.empty()) _assetID = simpleHash(_path);
    return _assetID;
}

std::string PRAsset::path() const {
    std::lock_guard hold(_lock);
    return _path;
}

void PRAsset::setPath(std::string path) {
    std::lock_guard hold(_lock);
    _path = std::move(path);
}

std::optional<std::string> PRAsset::contentsHash() const {
    std::lock_guard hold(_lock);
    return _contentsHash;
}

void PRAsset::setContentsHash(std::optional<std::string> hash) {
    std::lock_guard hold(_lock);
    _contentsHash = std::move(hash);
}

OBValue PRAsset::contentsHashValue() const {
    std::optional<std::string> hash = contentsHash();
    return hash ? OBValue(*hash) : OBValue();
}

OBDictionary PRAsset::dictionaryRepresentationRenamingRootTo(const std::string& root) const {
    // The id comes from the stored path even when the written path gets another root, so both
    // forms of the dictionary carry the same id.
    OBDictionary d{{"assetID", assetID()},
                   {"path", root.empty() ? path() : path_renamingRootTo(path(), root)},
                   {"modifyType", OBValue(int64_t(_modifyType))}};
    if (std::optional<std::string> hash = contentsHash()) d.set("contentsHash", OBValue(*hash));
    return d;
}

std::string PRAsset::description() const { return "path = " + path() + ", assetID = " + assetID(); }

std::string PRAsset::simpleHash(std::string_view text) {
    // Starts from the FNV offset basis, which is also the result for empty text. Each byte is
    // XORed in before the multiplication, as FNV-1a requires, and the product wraps modulo 2^64.
    // Reading bytes as unsigned keeps those above 127 from being sign-extended.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return std::to_string(hash);
}

std::optional<std::string> PRAsset::simpleContentsHashForFileAtPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    const double since1970 = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) * 1e-9;
    const double since2001 = OBDate::withTimeIntervalSince1970(since1970).timeIntervalSinceReferenceDate();
    // Times before 2001 count as 0, since converting a negative double to an unsigned integer is
    // undefined. A 1024-byte file modified at 978307260.5 seconds since 1970 is 60.5 seconds past
    // the 2001 epoch, so the hashed text is "60_1024".
    const uint64_t seconds = since2001 > 0 ? uint64_t(since2001) : 0;
    return simpleHash(std::to_string(seconds) + "_" + std::to_string(uint64_t(st.st_size)));
}

std::string PRAsset::pathRootName(std::string_view path) {
    std::vector<std::string_view> parts = components(path);
    // A leading slash makes the first part empty, so the root is the second: "/Book.epub/a" and
    // "Book.epub/a" both give "Book.epub".
    if (parts.size() > 1 && parts[0].empty()) return std::string(parts[1]);
    return std::string(parts[0]);
}

std::string PRAsset::path_renamingRootTo(std::string_view path, std::string_view root) {
    std::vector<std::string_view> parts = components(path);
    // Picks the same component as pathRootName and keeps the leading slash: with root "New",
    // "/Book.epub/a" becomes "/New/a" and "Book.epub/a" becomes "New/a".
    const size_t at = parts.size() > 1 && parts[0].empty() ? 1 : 0;
    parts[at] = root;
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined += '/';
        joined += parts[i];
    }
    return joined;
}

std::optional<std::string> pr_md5Digest(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string hex = OBDigest::digest(OBDigest::Algorithm::MD5, text.data(), text.size()).hexadecimalString();
    for (char& c : hex) c = char(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

void PRAsset::obRegister(OBRegistry& r) {
    r.def<PRAsset, OBObject>("PRAsset")
        .exposed("assetID", &PRAsset::assetID)
        .exposed("path", &PRAsset::path)
        .exposed("modifyType", &PRAsset::modifyType)
        .exposed("contentsHash", &PRAsset::contentsHashValue)
        .classMethod("simpleContentsHashForFileAtPath:", &PRAsset::simpleContentsHashForFileAtPath);
}
