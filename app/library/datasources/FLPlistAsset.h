#pragma once
// The record a books-plist source vends for one entry. Fields are read and
// changed under the record's own lock, so a record may be read on any queue
// while its source fills it on the assets queue.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>

class OBRegistry;

struct FLPlistAssetFields {
#define FL_PLIST_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_PLIST_ASSET_FIELD)
#undef FL_PLIST_ASSET_FIELD
    bool isThinned = false;
    std::string coverWritingMode;
    std::string language;
    std::string pageProgressionDirection;
    Ref<OBURL> permlink;
    bool isRestoring = false;
};

class FLPlistAsset : public OBObject, public FLAsset {
public:
    // "newBlankAsset": every field empty, false or zero.
    static Ref<FLPlistAsset> newBlankAsset();

#define FL_PLIST_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_PLIST_ASSET_GETTER)
#undef FL_PLIST_ASSET_GETTER
    Ref<OBURL> permlink() const override;
    bool isThinned() const;
    std::string coverWritingMode() const;
    std::string language() const;
    std::string pageProgressionDirection() const;
    bool isRestoring() const;

    // A copy of every field, and a change of any of them, each under the lock.
    FLPlistAssetFields fields() const;
    void update(const std::function<void(FLPlistAssetFields&)>& change);
    // The url becomes the file url of a book's folder (or file), made when first read: a fetch
    // vends thousands of records whose urls few callers read.
    void setFileURLWithPath_isDirectory(std::string path, bool isDirectory);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLPlistAsset() = default;
    template <class T>
    T read(T FLPlistAssetFields::*member) const;

    // Makes the url set by path, if any; under the lock.
    void makePendingURL() const;

    mutable std::mutex _lock;
    mutable FLPlistAssetFields _fields;
    mutable std::string _pendingURLPath;  // the url's path until it is made; empty when none waits
    mutable bool _pendingURLIsDirectory = false;
};
