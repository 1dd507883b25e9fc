#pragma once
// Test support: a test library over a store in a folder of its own, gone with the fixture.
#include "app/devtools/testing/TFLLibrary.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

struct TFLLibraryFixture {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<OBURL> store(const char* name = "Library/FLLibrary.sqlite") const { return OBURL::fileURLWithPath(folder->path() + "/" + name); }
    Ref<TFLLibrary> open(const char* name = "Library/FLLibrary.sqlite") const {
        Ref<OBError> error;
        Ref<TFLLibrary> library = TFLLibrary::makeWithPersistentStoreURL(store(name).get(), &error);
        EXPECT_TRUE(library) << (error ? error->description() : "");
        return library;
    }
};
