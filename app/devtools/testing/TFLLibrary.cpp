/*
 * Runs the framework's library over a store chosen by the test and makes its asynchronous work
 * something a test can wait for. Opening records the URL for the process, opens the store, creates
 * the operations group and then hands over the three sources. From then on the overridden
 * operations enter the group, pass on to FLLibrary's own implementation and leave the group once
 * their work is done. waitForOperationsToFinish queues a marker behind that work and repeats until
 * the library is idle. The URL and the sources each have their own lock.
 */
#include "app/devtools/testing/TFLLibrary.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(TFLLibrary);

namespace {

// Created at first use, so the class-side URL can be asked for before any library exists.
std::mutex& storeURLLock() {
    static std::mutex lock;
    return lock;
}
// Rounds of waiting before a library that keeps starting work is given up on.
constexpr int kWaitRounds = 10000;

// Returns a reference to the shared variable itself, so callers hold storeURLLock for as long as
// they use it.
Ref<OBURL>& storeURL() {
    static Ref<OBURL> url;
    return url;
}

}  // namespace

// On failure the half-opened library is released here and the caller gets null, with the reason in
// outError if one was passed.
Ref<TFLLibrary> TFLLibrary::makeWithPersistentStoreURL(OBURL* url, Ref<OBError>* outError) {
    Ref<TFLLibrary> library = adopt(new TFLLibrary());
    return library->openAt(url, outError) ? library : nullptr;
}

bool TFLLibrary::initWithPersistentStoreURL(OBURL* url) { return openAt(url, nullptr); }

bool TFLLibrary::openAt(OBURL* url, Ref<OBError>* outError) {
    // Refused before the shared URL is touched, so a null or non-file URL leaves the previous one
    // in place.
    if (!url || !url->isFileURL()) {
        if (outError) *outError = OBError::make(std::string(OBCocoaErrorDomain), OBFileNoSuchFileError);
        return false;
    }
    {
        std::lock_guard hold(storeURLLock());
        storeURL() = OBURL::fileURLWithPath(url->path());  // a copy, for every test library
    }
    // The URL is already recorded at this point, so it stays the shared one even when the store
    // cannot be opened.
    if (!openStore(persistentStoreURL()->path(), outError)) return false;
    // Made before the sources are loaded, so a counted operation begun from there on has a group
    // to enter.
    _testOperationsGroup = obDispatchGroupCreate();
    loadDataSources();
    return true;
}

Ref<OBURL> TFLLibrary::persistentStoreURL() {
    std::lock_guard hold(storeURLLock());
    return storeURL();
}

// Asks for the bundle of FLLibrary rather than of this object's class, which may be in another
// bundle that lacks the model.
OBBundle* TFLLibrary::bundleForManagedObjectModel() const { return OBBundle::bundleForClass(obClassOf<FLLibrary>()); }

void TFLLibrary::loadDataSources() {
    Ref<TFLLibraryDataSourceRank00> r00 = TFLLibraryDataSourceRank00::make();
    Ref<TFLLibraryDataSourceRank10> r10 = TFLLibraryDataSourceRank10::make();
    Ref<TFLLibraryDataSourceRank20> r20 = TFLLibraryDataSourceRank20::make();
    // Each source learns its library before sortAndInitializeDataSources receives it, so it can
    // already reach the library while it is being initialised.
    for (TFLLibraryDataSource* source : {static_cast<TFLLibraryDataSource*>(r00.get()), static_cast<TFLLibraryDataSource*>(r10.get()),
                                         static_cast<TFLLibraryDataSource*>(r20.get())})
        source->setLibrary(this);
    {
        // The lock covers only the assignments. Held any longer, it would deadlock if the
        // initialisation below asked for rank00, rank10 or rank20 on this thread, since std::mutex
        // is not recursive.
        std::lock_guard hold(_sourcesLock);
        _rank00 = r00;
        _rank10 = r10;
        _rank20 = r20;
    }
    sortAndInitializeDataSources({r00, r10, r20});
}

// The pointer is not retained for the caller: it lasts while the library keeps this source, and
// another loadDataSources replaces it.
TFLLibraryDataSourceRank00* TFLLibrary::rank00() const {
    std::lock_guard hold(_sourcesLock);
    return _rank00.get();
}
TFLLibraryDataSourceRank10* TFLLibrary::rank10() const {
    std::lock_guard hold(_sourcesLock);
    return _rank10.get();
}
TFLLibraryDataSourceRank20* TFLLibrary::rank20() const {
    std::lock_guard hold(_sourcesLock);
    return _rank20.get();
}

// Each counted operation enters the group as it starts and leaves it once as it ends.

void TFLLibrary::impl_reloadDataSource_completion(OBObject* source, std::function<void()> completion) {
    // The closure keeps the very group that was entered, so enter and leave stay paired even if
    // setTestOperationsGroup puts another in place meanwhile.
    Ref<OBDispatchGroup> group = _testOperationsGroup;
    obDispatchGroupEnter(group.get());
    // Starts the lookup at FLLibrary's implementation; an ordinary send would arrive here again
    // without end.
    obSendSuper<void>(this, obClassOf<FLLibrary>(), OB_SEL("reloadDataSource:completion:"), source,
                      std::function<void()>([group, completion = std::move(completion)] {
                          // The caller's completion runs before the leave. If it starts another
                          // counted operation, the count goes from 1 to 2 and back to 1, so a
                          // waiter is not released between the two.
                          if (completion) completion();
                          obDispatchGroupLeave(group.get());
                      }));
}

void TFLLibrary::impl_reloadWithCompletion(std::function<void()> completion) {
    Ref<OBDispatchGroup> group = _testOperationsGroup;
    obDispatchGroupEnter(group.get());
    obSendSuper<void>(this, obClassOf<FLLibrary>(), OB_SEL("reloadWithCompletion:"), std::function<void()>([group, completion = std::move(completion)] {
                          if (completion) completion();
                          obDispatchGroupLeave(group.get());
                      }));
}

void TFLLibrary::impl_performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block) {
    Ref<OBDispatchGroup> group = _testOperationsGroup;
    obDispatchGroupEnter(group.get());
    obSendSuper<void>(this, obClassOf<FLLibrary>(), OB_SEL("performNamed:workerQueueBlock:"), name,
                      FLLibraryContextBlock([group, block = std::move(block)](OBManagedObjectContext* worker) {
                          // Changes the block leaves unsaved are saved here, so a test that has
                          // waited finds them saved; a null worker skips this step but still
                          // leaves the group.
                          if (block) block(worker);
                          // Saved before the group is left; a failed save is the library's to report.
                          if (worker && worker->hasChanges()) (void)worker->save(nullptr);
                          obDispatchGroupLeave(group.get());
                      }));
}

bool TFLLibrary::impl_saveManagedObjectContext(OBManagedObjectContext* context) {
    Ref<OBDispatchGroup> group = _testOperationsGroup;
    obDispatchGroupEnter(group.get());
    const bool saved = obSendSuper<bool>(this, obClassOf<FLLibrary>(), OB_SEL("saveManagedObjectContext:"), context);
    // The leave is queued on the context, behind what is already queued there, so the result can
    // reach the caller while the operation still counts as running. Without a context there is no
    // queue to use, and the group is left at once.
    if (context) context->performBlock([group] { obDispatchGroupLeave(group.get()); });
    else obDispatchGroupLeave(group.get());
    return saved;
}

void TFLLibrary::waitForOperationsToFinish() {
    Ref<OBDispatchGroup> group = _testOperationsGroup;
    Ref<OBManagedObjectContext> worker(workerChildContext());
    // Updates run one at a time and a queued one reaches the updates queue only when the one before has ended, so
    // the round is repeated until the library has nothing pending (each round waits on events, never on time).
    for (int round = 0; round < kWaitRounds; ++round) {
        // This entry belongs to the marker sent below, which passes through the updates queue and
        // then the worker's queue before it leaves. A caller on either queue would hold up the
        // marker it waits for.
        obDispatchGroupEnter(group.get());
        // Behind every update already scheduled, and every block already queued on the worker.
        obDispatchAsync(updatesScheduleQueue(), [group, worker] { worker->performBlock([group] { obDispatchGroupLeave(group.get()); }); });
        obDispatchGroupWait(group.get(), OBDispatchTimeForever);
        worker->performBlockAndWait([] {});  // what the finished operations queued there
        // An update that was waiting its turn may have started only during this round:
        // isProcessing then still holds, and the next round waits behind that update too. After
        // the last round the method returns whatever the state.
        if (!isProcessing()) return;
    }
}

Ref<FLLibraryAsset> TFLLibrary::libraryAssetWithAssetID(const std::string& assetID) {
    OBManagedObjectContext* worker = workerChildContext();
    Ref<FLLibraryAsset> found;
    // The fetch runs on the worker's own queue and the caller waits for it, so found is filled
    // before it is returned. With several matches the first is taken; with none the result is
    // null.
    worker->performBlockAndWait([&] {
        std::vector<Ref<FLLibraryAsset>> assets = libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext({assetID}, worker);
        if (!assets.empty()) found = assets.front();
    });
    return found;
}

void TFLLibrary::obRegister(OBRegistry& r) {
    using C = TFLLibrary;
    // The dispatched entries take the place of FLLibrary's methods under the same selectors. A
    // selector that differed by one character would leave the framework's method in force and its
    // work uncounted.
    r.def<C, FLLibrary>("TFLLibrary")
        .factory([] { return Ref<OBObject>(adopt(new TFLLibrary())); })
        .classMethod("isTestClass", &C::isTestClass)
        .classMethod("persistentStoreURL", &C::persistentStoreURL)
        .exposed("initWithPersistentStoreURL:", &C::initWithPersistentStoreURL)
        .exposed("setUp", &C::setUp)
        .exposed("tearDown", &C::tearDown)
        .exposed("bundleForManagedObjectModel", &C::bundleForManagedObjectModel)
        .exposed("_loadDataSources", &C::loadDataSources)
        .dispatched("reloadDataSource:completion:", &C::impl_reloadDataSource_completion)
        .dispatched("reloadWithCompletion:", &C::impl_reloadWithCompletion)
        .dispatched("performNamed:workerQueueBlock:", &C::impl_performNamed_workerQueueBlock)
        .dispatched("saveManagedObjectContext:", &C::impl_saveManagedObjectContext)
        .exposed("waitForOperationsToFinish", &C::waitForOperationsToFinish)
        .exposed("libraryAssetWithAssetID:", &C::libraryAssetWithAssetID)
        .property("rank00", &C::rank00)
        .property("rank10", &C::rank10)
        .property("rank20", &C::rank20)
        .property("testOperationsGroup", &C::testOperationsGroup, &C::setTestOperationsGroup);
}
