#pragma once
// For the tests of an upload through a backup file handle: a device root with the home domain's folder and
// a real manifest beside it.

#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

struct RKHomeManifestRoot {
    static constexpr const char* kManifest = "/var/mobile/Backup/Manifest.db";

    // The folders, the domain and its manager made; the manifest opened.
    Ref<RKManifestDB> openManifest() {
        root.makeFolder("/var/mobile/Home");
        root.makeFolder("/var/mobile/Backup");
        domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile/Home");
        manager = RKDomainManager::make({domain});
        Ref<RKManifestDB> manifest = RKManifestDB::make(kManifest, manager.get());
        EXPECT_TRUE(manifest->openWithError(nullptr));
        return manifest;
    }

    OBTemporaryDeviceRoot root;
    Ref<RKDomain> domain;
    Ref<RKDomainManager> manager;
};
