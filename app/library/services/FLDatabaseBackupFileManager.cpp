#include "FLDatabaseBackupFileManager.h"

#include "app/reader/annotations/DXAnnotationSidecarConsumer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

OB_REGISTERS(FLDatabaseBackupFileManager);

namespace {

constexpr const char* kSidecarSuffix = "-sync.plist";

std::string ownIdentifier() {
    OBBundle* bundle = OBBundle::mainBundle();
    return bundle ? obLowercaseString(bundle->bundleIdentifier()) : std::string();
}

}  // namespace

Ref<FLDatabaseBackupFileManager> FLDatabaseBackupFileManager::make() { return adopt(new FLDatabaseBackupFileManager()); }

FLDatabaseBackupFileManager::~FLDatabaseBackupFileManager() = default;

std::string FLDatabaseBackupFileManager::mergeSyncSidecarFileName() {
    const std::string own = ownIdentifier();
    if (own == "com.orivane.folians") return std::string("com.orivane.melodexu") + kSidecarSuffix;
    if (own == "com.orivane.melodexu") return std::string("com.orivane.folians") + kSidecarSuffix;
    return {};
}

std::string FLDatabaseBackupFileManager::mergeSyncSidecarPath() {
    const std::string name = mergeSyncSidecarFileName();
    return name.empty() ? std::string() : DXAnnotationSidecarProducer::defaultSidecarDirectory() + "/" + name;
}

std::string FLDatabaseBackupFileManager::rewriteSyncSidecarFileName() {
    const std::string own = ownIdentifier();
    return own.empty() ? std::string() : own + kSidecarSuffix;
}

Ref<DXAnnotationProvider> FLDatabaseBackupFileManager::annotationProvider() const {
    std::lock_guard hold(_lock);
    return _annotationProvider ? _annotationProvider : Ref<DXAnnotationProvider>(DXAnnotationProvider::sharedInstance());
}

void FLDatabaseBackupFileManager::setAnnotationProvider(Ref<DXAnnotationProvider> provider) {
    std::lock_guard hold(_lock);
    _annotationProvider = std::move(provider);
}

void FLDatabaseBackupFileManager::mergeSyncSidecarWithCompletionBlock(std::function<void()> block) {
    const std::string name = mergeSyncSidecarFileName();
    if (name.empty()) return;
    Ref<DXAnnotationProvider> provider = annotationProvider();
    obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [name, provider, block] {
        DXAnnotationSidecarConsumer::initWithName(name)->mergeIntoAnnotationProvider_completionBlock(provider.get(), block);
    });
}

void FLDatabaseBackupFileManager::rewriteSyncSidecarWithCompletionBlock(std::function<void()> block) {
    const std::string name = rewriteSyncSidecarFileName();
    if (name.empty()) return;
    DXAnnotationSidecarProducer::initWithName(name)->rewriteWithAnnotationProvider_completionBlock(
        annotationProvider().get(), std::move(block));
}

void FLDatabaseBackupFileManager::obRegister(OBRegistry& r) {
    r.def<FLDatabaseBackupFileManager, OBObject>("FLDatabaseBackupFileManager")
        .classMethod("mergeSyncSidecarFileName", &FLDatabaseBackupFileManager::mergeSyncSidecarFileName)
        .classMethod("mergeSyncSidecarPath", &FLDatabaseBackupFileManager::mergeSyncSidecarPath)
        .exposed("mergeSyncSidecarWithCompletionBlock:", &FLDatabaseBackupFileManager::mergeSyncSidecarWithCompletionBlock)
        .exposed("rewriteSyncSidecarWithCompletionBlock:", &FLDatabaseBackupFileManager::rewriteSyncSidecarWithCompletionBlock);
}
