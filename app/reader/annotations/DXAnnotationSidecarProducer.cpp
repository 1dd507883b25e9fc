/*
 * Writes the user annotations of a store into one container of a shared property list and
 * remembers in the user defaults how new they were. The constructor settles the file's path, and
 * an empty path later turns the rewrite into a bare call of the block. A rewrite works out the
 * generation and the annotation version first, since the version decides the container's layout,
 * then writes the file and caches the generation. Changed defaults are flushed when the object is
 * destroyed.
 */
#include "DXAnnotationSidecarProducer.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXAnnotationSidecarProducer);

namespace {

// Admits a single path component: "a.plist" passes, while "", "..", and "../a.plist" do not.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Used for both the generation and the records, so the two cover the same kinds of annotation.
Ref<OBPredicate> userAnnotationsPredicate() {
    OBArray types;
    for (int32_t type : DXAnnotation::userAnnotationTypeValues()) types.push_back(int64_t(type));
    return OBPredicate::predicateWithFormat("%K IN %@", "annotationType", types);
}

}  // namespace

Ref<DXAnnotationSidecarProducer> DXAnnotationSidecarProducer::initWithName(const std::string& name) {
    return adopt(new DXAnnotationSidecarProducer(name));
}

DXAnnotationSidecarProducer::DXAnnotationSidecarProducer(const std::string& name) {
    // Any other name leaves the path empty, which the methods below take as having no file.
    if (isPlainName(name)) _filePath = OBDeviceRoot::hostPath(defaultSidecarDirectory()) + "/" + name;
}

DXAnnotationSidecarProducer::~DXAnnotationSidecarProducer() {
    // Flushes once at the end of the object's life, however many keys were set, and not at all if
    // none were.
    if (_userDefaultsChanged) OBUserDefaults::standardUserDefaults()->synchronize();
}

std::string DXAnnotationSidecarProducer::fileName() const {
    // With no slash, rfind gives npos and adding 1 wraps to 0, so an empty path yields an empty
    // name.
    return _filePath.substr(_filePath.rfind('/') + 1);
}

std::string DXAnnotationSidecarProducer::generationCacheKey() const { return fileName() + "-Generation"; }

OBValue DXAnnotationSidecarProducer::cachedGeneration() const {
    return OBUserDefaults::standardUserDefaults()->objectForKey(generationCacheKey());
}

void DXAnnotationSidecarProducer::setCachedValue(const std::string& key, const OBValue& value) {
    OBUserDefaults::standardUserDefaults()->setObject(value, key);
    _userDefaultsChanged = true;
}

void DXAnnotationSidecarProducer::cacheGeneration() {
    // No generation, or one of zero, stores a null value, which removes the key and does not leave
    // an old number behind.
    const bool positive = _generation && int32_t(*_generation) > 0;
    setCachedValue(generationCacheKey(), positive ? OBValue(int64_t(*_generation)) : OBValue());
}

std::string DXAnnotationSidecarProducer::maxAnnotationVersionInMOC(OBManagedObjectContext* context) {
    // The predicate is true for every annotation, so the version is not limited to the user types
    // that end up in the record list.
    const OBDictionary perAsset = DXAnnotation::maxAnnotationVersionForAssetsWithPredicate_inManagedObjectContext(
        OBPredicate::predicateWithValue(true).get(), context);
    // One of the stored versions: each next one that compares different replaces the running value.
    std::string version;
    for (const auto& [assetID, entry] : perAsset) {
        const std::string next = OBValue(entry)[kDXAnnotationAnnotationVersionKey].stringValue();
        // Entries without a version are skipped; if none has one, the result is empty and the
        // caller picks the legacy form.
        if (next.empty()) continue;
        if (version.empty() || DXAnnotation::compareAnnotationVersion_toVersion(next, version) != 0) version = next;
    }
    return version;
}

OBArray DXAnnotationSidecarProducer::newBookmarkDictionarysArray_modern(OBManagedObjectContext* context, bool) {
    return DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
        userAnnotationsPredicate().get(), context);
}

bool DXAnnotationSidecarProducer::appendData(const OBDictionary& container) {
    if (_filePath.empty()) return false;
    // The file is read back first so that keys of other owners survive; this container alone is
    // replaced. A file that is missing or holds no dictionary starts again from an empty one.
    OBValue contents = OBPropertyListSerialization::propertyListWithContentsOfFile(_filePath, 0, nullptr, nullptr);
    if (!contents.isDictionary()) contents = OBValue(OBDictionary());
    contents.mutableDictionary().set(defaultBookmarkContainerKey(), OBValue(container));
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(contents, _filePath,
                                                                              OBPropertyListXMLFormat_v1_0, nullptr);
}

void DXAnnotationSidecarProducer::rewriteWithAnnotationProvider_completionBlock(DXAnnotationProvider* provider,
                                                                                std::function<void()> block) {
    // Each way out goes through this, so the block runs exactly once, also when nothing is
    // written. Capturing by reference is enough because it is called before the method returns.
    auto finish = [&block] {
        if (block) block();
    };
    if (!isQuillrunOrLater()) return finish();
    // Dropped before the early return below, so a number from an earlier rewrite is not kept for a
    // rewrite that did not happen.
    _generation.reset();
    if (!provider || _filePath.empty()) return finish();
    Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();

    // The generation: the newest change of a user annotation, in whole seconds since 1970.
    uint64_t generation = 0;
    for (const auto& [assetID, date] : DXAnnotation::maxModificationDateForAssetsWithPredicate_inManagedObjectContext(
             userAnnotationsPredicate().get(), context.get()))
        if (OBValue(date).isDate())
            generation = std::max(generation, uint64_t(std::max(0.0, std::floor(OBValue(date).date().timeIntervalSince1970()))));
    _generation = generation;

    const std::string version = maxAnnotationVersionInMOC(context.get());
    // Version 2 itself, and a store without versions, still get the legacy layout.
    const bool wrapped =
        !version.empty() && DXAnnotation::compareAnnotationVersion_toVersion(version, kDXAnnotationVersion_2) > 0;
    OBDictionary container{{defaultBookmarkGenerationKey(), OBValue(generation)}};
    OBArray records = newBookmarkDictionarysArray_modern(context.get(), true);
    if (wrapped) {
        container.set(defaultWrapperRevisionKey(), version);
        // The version serves as the key of the list, and a reader learns that key from the wrapper
        // revision set just above.
        container.set(version, OBValue(records));
    } else {
        container.set(legacyBookmarkKey(), OBValue(records));
    }
    appendData(container);  // a failed write leaves the file as it was; the generation is cached all the same

    cacheGeneration();
    // Comes after the records have been copied into the container, so nothing written depends on
    // the context any more.
    context->reset();
    finish();
}

void DXAnnotationSidecarProducer::obRegister(OBRegistry& r) {
    r.def<DXAnnotationSidecarProducer, OBObject>("DXAnnotationSidecarProducer")
        .factory(nullptr)
        .exposed("generationCacheKey", &DXAnnotationSidecarProducer::generationCacheKey)
        .exposed("cacheGeneration", &DXAnnotationSidecarProducer::cacheGeneration);
}
