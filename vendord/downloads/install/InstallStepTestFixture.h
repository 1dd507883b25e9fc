#pragma once
// For the install steps' tests: downloads written as real rows of the root's
// downloads database, read back as the finish operation reads them, and a step
// run to its one response.

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/install/FinishDownloadStepOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// The steps unpack with the pipeline's extraction operation; the pipeline's folder comes after this one,
// so its classes are registered by hand here (the generated registration knows only the folders below).
void obRegisterLibrary_vendord_downloads_pipeline(OBRegistry&);

class InstallStepTestFixture : public DownloadsTestFixture {
protected:
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        static bool registered = [] {
            obRegisterLibrary_vendord_downloads_pipeline(OBRegistry::shared());
            return true;
        }();
        (void)registered;
    }
    static Ref<DownloadAsset> asset(std::string_view type, OBDictionary values = {}) {
        Ref<DownloadAsset> a = DownloadAsset::make();
        values.set("asset_type", std::string(type));
        a->setPropertyValues(std::move(values));
        return a;
    }
    int64_t addDownload(std::string_view kind, OBDictionary values, std::vector<Ref<DownloadAsset>> assets) {
        Ref<Download> d = download(kind, std::move(values));
        d->setAssets(std::move(assets));
        auto ids = add({d});
        return ids.empty() ? 0 : ids[0];
    }
    // The download as the finish operation reads it, with the store's record when one is given.
    Ref<FinishDownloadMemoryEntity> snapshot(int64_t id, OBDictionary storeMetadata = {}) {
        Ref<FinishDownloadMemoryEntity> d;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto row = DownloadEntity::initWithPersistentID_inDatabase(id, session->database());
            d = FinishDownloadMemoryEntity::initWithDatabaseEntity_properties(row.get(), FinishDownloadMemoryEntity::defaultProperties());
            d->loadAssetsUsingSession(session);
        });
        if (!storeMetadata.empty()) d->setStoreMetadata(StoreDownload::initWithDictionary(std::move(storeMetadata)));
        return d;
    }
    // Writes the transferred file where the asset's local path says.
    static std::string transferred(const FinishDownloadAssetMemoryEntity* asset, const std::string& contents) {
        std::string path = FinishDownloadMemoryEntity::localPathForAsset(asset);
        writeFile(path, contents);
        return path;
    }
    static void writeFile(const std::string& path, const std::string& contents) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the step; its one response.
    static Ref<FinishDownloadResponse> run(FinishDownloadStepOperation* step) {
        Ref<FinishDownloadResponse> answer;
        int answers = 0;
        step->setOutputBlock([&](FinishDownloadResponse* response) {
            answer = response;
            ++answers;
        });
        step->start();
        EXPECT_EQ(answers, 1) << "a step answers once";
        return answer;
    }
    // Every regular file under the root, relative to it: what a step wrote and where.
    std::set<std::string> filesUnderRoot() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), root.path()).string());
        return files;
    }
};
