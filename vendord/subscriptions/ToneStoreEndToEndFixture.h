#pragma once
// For the end-to-end tests that buy a tone: the store fixture selling one ringtone ("Bells", item 2001) to
// one account, then the daemon under the launcher.

#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

class ToneStoreEndToEndFixture : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string file = root.path() + "/bells.m4r";
        std::ofstream(file) << "the sound of bells";
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
                                       "items": [{"itemId": 2001, "title": "Bells", "kind": "VSDownloadKindRingtone", "file": "bells.m4r"}],
                                       "files": {"bells.m4r": ")"
                                << file << R"("}, "signInRequired": []})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
    }
};
