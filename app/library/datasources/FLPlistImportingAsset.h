#pragma once
// The record the importing source fills for each book it takes in and hands
// to the untethered books plist to be written: a plain record of the
// required fields, never ephemeral, never a development book.

#include "FLFieldsAsset.h"

class FLPlistImportingAsset : public FLFieldsAsset {
public:
    // "newBlankAsset": state 4 (importing), everything else empty.
    static Ref<FLPlistImportingAsset> newBlankAsset();

    bool isEphemeral() const override { return false; }
    bool isDevelopment() const override { return false; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLPlistImportingAsset() = default;
};
