#pragma once
// For the tests of the in-app records: installed applications with extensions,
// and a device root of the test's own with the daemon's main store
// ("vendord2.sqlitedb", the daemon bundle's model) loaded on it, reloadable as a
// restarted daemon loads it.

#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/frame/PersistentStoreConfiguration.h"

#include <gtest/gtest.h>

#include <string>

// Installs an application of the store's item that ships two extensions: "served", a message payload
// provider the store sells for, and "other", a share extension it does not.
inline bool registerApplicationWithExtensions(const std::string& bundle, int64_t storeItem, const std::string& served,
                                              const std::string& other) {
    OBArray plugIns{OBDictionary{{"BundleIdentifier", served}, {"ExtensionPointIdentifier", "com.orivane.message-payload-provider"}},
                    OBDictionary{{"BundleIdentifier", other}, {"ExtensionPointIdentifier", "com.orivane.share-services"}}};
    return PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", bundle},
         {"ApplicationType", "User"},
         {"PlugIns", plugIns},
         {std::string(PSApplicationRecordStoreValuesKey), OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), storeItem}}}});
}

class InAppStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
        load();
    }
    void TearDown() override {
        if (store) store->endThreadContextSession();
        store = nullptr;
        OBBundle::setMainBundle(previous);
    }
    // A fresh store object over the same file, as after a restart.
    void load() {
        if (store) store->endThreadContextSession();
        Ref<OBError> error;
        store = PersistentStore::initWithConfiguration_error(PersistentStoreConfiguration::initWithStoreType(0).get(), &error);
        ASSERT_TRUE(store) << (error ? error->description() : "");
        context = store->beginThreadContextSession();
        ASSERT_TRUE(context);
    }

    OBTemporaryDeviceRoot root;
    Ref<OBBundle> previous = OBBundle::mainBundle();
    Ref<PersistentStore> store;
    OBManagedObjectContext* context = nullptr;
};
