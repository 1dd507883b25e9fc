#pragma once
// A library for tests of the library model: its store where the test says
// (one place for every test library of the process), filled from three
// synthetic sources ranked 0, 10 and 20, the latter two offering the same
// books. Every operation the test starts through it is counted in a group, and
// `waitForOperationsToFinish` waits for them and the library's pending updates.

#include "app/devtools/testing/TFLLibraryDataSourceRank00.h"
#include "app/devtools/testing/TFLLibraryDataSourceRank10.h"
#include "app/devtools/testing/TFLLibraryDataSourceRank20.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/dispatch/OBDispatchGroup.h"

#include <mutex>

class OBBundle;
class OBDispatchGroup;
class OBRegistry;
class OBURL;

class TFLLibrary : public FLLibrary {
public:
    // "initWithPersistentStoreURL:": null with the error when the store cannot be opened.
    static Ref<TFLLibrary> makeWithPersistentStoreURL(OBURL* url, Ref<OBError>* outError = nullptr);
    bool initWithPersistentStoreURL(OBURL* url);

    static bool isTestClass() { return true; }
    // The store URL of the latest initialisation, for every test library; none before the first.
    static Ref<OBURL> persistentStoreURL();
    void setUp() {}
    void tearDown() {}
    // The object-graph model is the library framework's.
    OBBundle* bundleForManagedObjectModel() const;
    // "_loadDataSources": one source of each rank, handed to the library.
    void loadDataSources();

    // The library's reloads, named updates and saves (sent through the runtime, so `reloadWithCompletion` and
    // the rest reach them) are counted in the test operations' group.
    // Blocks until the counted operations, the updates scheduled so far and the worker's queued work are done.
    // Never from the updates queue or the worker context's queue.
    void waitForOperationsToFinish();
    // On the worker context, where the library keeps it.
    Ref<FLLibraryAsset> libraryAssetWithAssetID(const std::string& assetID);

    TFLLibraryDataSourceRank00* rank00() const;
    TFLLibraryDataSourceRank10* rank10() const;
    TFLLibraryDataSourceRank20* rank20() const;
    OBDispatchGroup* testOperationsGroup() const noexcept { return _testOperationsGroup.get(); }
    void setTestOperationsGroup(Ref<OBDispatchGroup> group) { _testOperationsGroup = std::move(group); }

    static void obRegister(OBRegistry&);

private:
    TFLLibrary() = default;
    bool openAt(OBURL* url, Ref<OBError>* outError);
    void impl_reloadDataSource_completion(OBObject* source, std::function<void()> completion);
    void impl_reloadWithCompletion(std::function<void()> completion);
    void impl_performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block);
    bool impl_saveManagedObjectContext(OBManagedObjectContext* context);

    mutable std::mutex _sourcesLock;
    Ref<TFLLibraryDataSourceRank00> _rank00;
    Ref<TFLLibraryDataSourceRank10> _rank10;
    Ref<TFLLibraryDataSourceRank20> _rank20;
    Ref<OBDispatchGroup> _testOperationsGroup;
};
