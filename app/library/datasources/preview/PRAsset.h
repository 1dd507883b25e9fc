#pragma once
// One file of an author-preview manifest: its path below the proofing folder
// (the first component is the book's folder), its change kind, and the simple
// contents hash the two ends compare.
//
// The simple contents hash of a file is the text "<mtime>_<size>" (the
// modification time in whole seconds since 1 January 2001 UTC, the size in
// bytes) hashed with 64-bit FNV-1a over its UTF-8 bytes and written in decimal;
// an asset id made from a path is the same hash of the path. The function is
// fixed so that host and device agree across builds and machines.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class PRAsset : public OBObject {
public:
    static Ref<PRAsset> make() { return adopt(new PRAsset()); }
    static Ref<PRAsset> assetForPath_modifyType_contentsHash(std::string path, int32_t modifyType,
                                                              std::optional<std::string> contentsHash);
    // Null when the dictionary has no string "path".
    static Ref<PRAsset> assetFromDictionary(const OBDictionary& dictionary);

    // Made from the path on first read when none was given, then kept.
    std::string assetID() const;
    std::string path() const;
    void setPath(std::string path);
    int32_t modifyType() const { return _modifyType; }
    void setModifyType(int32_t type) { _modifyType = type; }
    std::optional<std::string> contentsHash() const;
    void setContentsHash(std::optional<std::string> hash);
    OBDictionary dictionaryRepresentation() const { return dictionaryRepresentationRenamingRootTo({}); }
    OBDictionary dictionaryRepresentationRenamingRootTo(const std::string& root) const;
    std::string description() const override;

    static std::optional<std::string> simpleContentsHashForFileAtPath(const std::string& path);
    static std::string pathRootName(std::string_view path);
    static std::string path_renamingRootTo(std::string_view path, std::string_view root);
    // The fixed 64-bit FNV-1a hash of text, in decimal.
    static std::string simpleHash(std::string_view text);

    static void obRegister(OBRegistry&);

private:
    PRAsset() = default;
    OBValue contentsHashValue() const;

    mutable std::mutex _lock;
    mutable std::string _assetID;
    std::string _path;
    int32_t _modifyType = 0;
    std::optional<std::string> _contentsHash;
};

// "pr_md5Digest" of the string category: 32 upper-case hex digits of the MD5 of the UTF-8 bytes; none for "".
std::optional<std::string> pr_md5Digest(std::string_view text);
