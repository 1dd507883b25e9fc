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
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
        VendordEndToEndFixture::SetUp();
    }

    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
};
