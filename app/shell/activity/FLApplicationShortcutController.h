#pragma once
// Keeps the app's home-screen quick actions in step with the library: one for each of the three books
// opened last, with the book's title, its reading progress as subtitle and its cover as icon. Every save
// of any object context asks for an update; the requests are merged, and an update that finds the same
// books, titles and progress as the last one installs nothing. Choosing a shortcut is the application
// delegate's to answer. One controller per process, made by the delegate's first pre-warm.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

class BCFutureValue;
class DXAnnotationProvider;
class FLLibrary;
class UXApplication;
class FLLibraryAsset;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBPersistentStoreCoordinator;
class OBNotification;
class OBRegistry;
class VXCoalescingCallBlock;

// The type of every book shortcut and of the reading activity, and the one key of their user info.
inline constexpr std::string_view kContinuationActivityReadBookType = "com.orivane.Folians.assetReading";
inline constexpr std::string_view kContinuationActivityAssetIDKey = "assetID";
// The keys of a shortcut entry: what the installed shortcuts were last built from.
inline constexpr std::string_view kPropertyKeyAssetID = "assetID";
inline constexpr std::string_view kPropertyKeyTitle = "title";
inline constexpr std::string_view kPropertyKeyProgress = "progress";

class FLApplicationShortcutController : public OBObject {
public:
    static constexpr uint64_t kShortcutCount = 3;
    // Covers are asked at 39 by 39 points.
    static constexpr double kCoverSide = 39;
    static constexpr uint64_t kCoverOptions = 1024;
    static constexpr uint64_t kCoverFlags = 1;
    // A progress line that never comes must not hold every later update back.
    static constexpr double kProgressWaitLimit = 10;
    static constexpr std::string_view kPlaceholderIconName = "PlaceholderNormal";

    // "preWarmWithLibrary:annotationProvider:": the first call makes the controller and builds the
    // shortcuts; later calls do nothing.
    static void preWarmWithLibrary_annotationProvider(FLLibrary* library, DXAnnotationProvider* provider);
    // The controller of the pre-warm, or none before it.
    static FLApplicationShortcutController* sharedController();

    // "initWithLibrary:": keeps the library weakly and observes every context's saves.
    static Ref<FLApplicationShortcutController> initWithLibrary(FLLibrary* library);
    ~FLApplicationShortcutController() override;

    // Asks for an update; requests that come while one is pending or running are merged.
    void _updateShortcuts();
    // One update; the completion (may be empty) runs once it installed the shortcuts or found nothing changed.
    void _performUpdateShortCutsWithCompletion(std::function<void()> completion);
    void managedObjectContextDidSave(OBNotification* notification);
    bool savesConcernTheShortcuts(OBPersistentStoreCoordinator* coordinator) const;

    Ref<DXAnnotationProvider> annotationProvider() const;
    void setAnnotationProvider(DXAnnotationProvider* provider);
    // The entries of the installed shortcuts; none before the first installation. Any thread.
    std::optional<OBArray> currentBookShortcuts() const;
    void setCurrentBookShortcuts(std::optional<OBArray> entries);
    Ref<FLLibrary> mainLibrary() const;
    void setMainLibrary(FLLibrary* library);
    VXCoalescingCallBlock* coalescedUpdate() const noexcept { return _coalescedUpdate.get(); }
    void setCoalescedUpdate(Ref<VXCoalescingCallBlock> block);

    static void obRegister(OBRegistry&);

private:
    using Done = std::function<void()>;
    using ObjectIDs = std::vector<Ref<OBManagedObjectID>>;
    FLApplicationShortcutController() = default;

    // The entry of a valid book, resolved once its progress line came (or its wait ran out).
    static Ref<BCFutureValue> entryFuture(FLLibraryAsset* book, OBManagedObjectContext* annotations);
    void entriesArrived(const std::vector<Ref<BCFutureValue>>& futures, ObjectIDs books, Done done);
    void buildItems(OBManagedObjectContext* context, const ObjectIDs& books, OBArray entries, Done done);
    // The shortcut item of a book, resolved once its cover came.
    static Ref<BCFutureValue> itemFuture(FLLibraryAsset* book, const OBArray& entries);
    void install(const std::vector<Ref<BCFutureValue>>& items, OBArray entries, Done done);
    // Whether the current shortcuts are still on the application that runs now.
    bool installedOnTheApplication() const;

    mutable std::mutex _lock;  // guards the fields below, read and written from background queues
    Weak<DXAnnotationProvider> _annotationProvider;
    std::optional<OBArray> _currentBookShortcuts;
    Weak<UXApplication> _installedOn;
    Weak<FLLibrary> _mainLibrary;
    Ref<VXCoalescingCallBlock> _coalescedUpdate;
};
