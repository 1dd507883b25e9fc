#pragma once
// The library's backup files and the annotation sidecar they go with. Here:
// the sidecar's names and the start of its merge and rewrite; the backup files
// themselves come with the backup issue.

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>

class DXAnnotationProvider;

class FLDatabaseBackupFileManager : public OBObject {
public:
    static Ref<FLDatabaseBackupFileManager> make();
    ~FLDatabaseBackupFileManager() override;

    // The sister app's sidecar: "com.orivane.melodexu-sync.plist" for Folians and the other way
    // round; "" for any other app.
    static std::string mergeSyncSidecarFileName();
    // Its device path in the books folder; "" without a name.
    static std::string mergeSyncSidecarPath();
    // This app's own sidecar: its bundle identifier, lower-cased, and "-sync.plist".
    static std::string rewriteSyncSidecarFileName();

    // "mergeSyncSidecarWithCompletionBlock:": on the annotation queue; without a name the block is not called.
    void mergeSyncSidecarWithCompletionBlock(std::function<void()> block);
    // "rewriteSyncSidecarWithCompletionBlock:": runs on the caller's thread.
    void rewriteSyncSidecarWithCompletionBlock(std::function<void()> block);

    // The store the sidecar is merged into and written from; the shared provider unless set.
    Ref<DXAnnotationProvider> annotationProvider() const;
    void setAnnotationProvider(Ref<DXAnnotationProvider> provider);

    static void obRegister(OBRegistry&);

private:
    FLDatabaseBackupFileManager() = default;
    mutable std::mutex _lock;
    Ref<DXAnnotationProvider> _annotationProvider;
};
