#pragma once
// For the podcast restore's tests: the restore tests' database and account store, with the bag
// and the "p2-podcast-restore" route of the real store fixture, started with the test's scenario
// of podcast episodes. The fixture's request log says what each request asked.

#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/installs/restore/RestoreTestStore.h"

#include <fstream>
#include <memory>

class RestorePodcastTestStore : public RestoreTestStore {
protected:
    // Episodes 2001 ("ep-1"), 2002 ("ep-2"), 2003 ("ep-3", answered without its file) and 2004
    // ("ep-4", failure 3005); any other episode is unknown to the store (3701).
    void startPodcastStore() {
        std::string scenario = root.path() + "/podcast-scenario.json";
        std::ofstream(scenario) << R"({"items": [)" << episode(2001, "ep-1") << "," << episode(2002, "ep-2") << "," << episode(2003, "ep-3")
                                << "," << episode(2004, "ep-4")
                                << R"(], "services": {"podcastRestore": {"failures": {"2003": "none", "ep-4": "3005"}}}})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--scenario", scenario});
        std::string line = store->readLine();
        const std::string prefix = "store-fixture: ";
        ASSERT_EQ(line.rfind(prefix + "http://127.0.0.1:", 0), 0u) << line;
        base = line.substr(prefix.size());
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(base + "/bag"), "URLBagURL");
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    void TearDown() override {
        store.reset();
        RestoreTestStore::TearDown();
    }
    // The parameters of each podcast request the fixture heard, in order.
    std::vector<OBValue> podcastRequests() const {
        std::vector<OBValue> found;
        auto fetched = OBTestProcess::run({"/usr/bin/curl", "-s", base + "/_fixture/requests"});
        OBValue requests = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(fetched.output), 0, nullptr);
        for (const OBValue& request : requests.array())
            if (request["path"].stringValue() == "/store/p2-podcast-restore") found.push_back(request["parameters"]);
        return found;
    }
    static Ref<RestoreDownloadItem> episodeItem(int64_t downloadID, int64_t storeItem, std::string guid) {
        OBDictionary more;
        if (!guid.empty()) more.set(std::string(VSDownloadPropertyPodcastEpisodeGUID), OBValue(std::move(guid)));
        return item(downloadID, storeItem, VSDownloadKindPodcast, std::move(more));
    }

    std::unique_ptr<OBTestProcess> store;
    std::string base;

private:
    static std::string episode(int64_t id, const std::string& guid) {
        return R"({"itemId": )" + std::to_string(id) + R"(, "title": "Episode )" + std::to_string(id) +
               R"(", "artist": "Vyn Casts", "kind": "VSDownloadKindPodcast", "file": "book.epub", "extension": "mp3", "metadata": {"VSDownloadMetadataKeyPodcastEpisodeGUID": ")" +
               guid + R"("}})";
    }
};
