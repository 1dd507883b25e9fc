#pragma once
// Writes this app's user annotations into its sidecar in the books folder, a
// property list the sister app reads to merge them into its own store. The
// last generation written is kept in the user defaults under the file's name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DXAnnotationProvider;
class OBManagedObjectContext;

class DXAnnotationSidecarProducer : public OBObject {
public:
    // "initWithName:": the file of that name in the books folder; no path for an empty name or
    // one that is not a plain file name.
    static Ref<DXAnnotationSidecarProducer> initWithName(const std::string& name);
    ~DXAnnotationSidecarProducer() override;

    static std::string defaultSidecarDirectory() { return "/var/mobile/Media/Books"; }
    static std::string legacyBookmarkKey() { return "Bookmarks"; }
    static std::string defaultBookmarkGenerationKey() { return "Generation"; }
    static std::string defaultWrapperRevisionKey() { return "Wrapper-Revision"; }
    static std::string defaultBookmarkContainerKey() { return "Bookmark-Container-12202011"; }

    // The host path of the file; "" when none.
    const std::string& filePath() const { return _filePath; }
    std::optional<uint64_t> generation() const { return _generation; }

    // "rewriteWithAnnotationProvider:completionBlock:": writes the sidecar, then calls the block.
    void rewriteWithAnnotationProvider_completionBlock(DXAnnotationProvider* provider, std::function<void()> block);
    // "appendData:": the container stored in the file, the file's other keys kept.
    bool appendData(const OBDictionary& container);
    std::string maxAnnotationVersionInMOC(OBManagedObjectContext* context);  // "" when none
    OBArray newBookmarkDictionarysArray_modern(OBManagedObjectContext* context, bool modern);

    std::string generationCacheKey() const;
    OBValue cachedGeneration() const;
    void cacheGeneration();

    static void obRegister(OBRegistry&);

protected:
    explicit DXAnnotationSidecarProducer(const std::string& name);
    void setCachedValue(const std::string& key, const OBValue& value);  // null removes the key
    std::string fileName() const;

    std::string _filePath;
    std::optional<uint64_t> _generation;
    bool _userDefaultsChanged = false;
};
