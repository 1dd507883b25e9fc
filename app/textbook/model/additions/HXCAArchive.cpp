/*
 * Loads a layer tree from an archive in a bundle and keeps it as a dictionary of the root layer
 * and the published layers. One class function does the loading, and both of its failures report
 * and give an empty dictionary. The accessors read from the stored dictionary, so after a failed
 * load they return null.
 */
#include "HXCAArchive.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"

#include <mutex>
#include <set>

OB_REGISTERS(HXCAArchive);

namespace {
// Each file's failure is reported once for the process, however often it is asked for.
void reportOnce(const std::string& file, const std::string& reason) {
    // Shared by every caller in the process, so the set is only touched under the lock.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        // The inner block ends the lock before the report is made, so other threads do not wait on
        // reporting.
        std::lock_guard g(lock);
        // The insertion both tests and records the file in one step. The key is the file alone, so
        // a later failure of the same file stays silent even when its reason differs.
        if (!reported.insert(file).second) return;
    }
    OB_REPORT("+[HXCAArchive p_slatebitDictionaryFromArchiveNamed:fromBundle:]", "no layers from archive '%s': %s",
              file.c_str(), reason.c_str());
}
}  // namespace

OBDictionary HXCAArchive::p_slatebitDictionaryFromArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle) {
    OBBundle* from = bundle ? bundle : OBBundle::mainBundle();
    const std::string path = from ? from->pathForResource(name, "caar") : std::string();
    if (path.empty()) {
        // A missing resource has no path, so one is put together from the bundle's path and the
        // name. The same name missing from two bundles is thus reported for each.
        reportOnce((from ? from->bundlePath() + "/" : std::string()) + std::string(name) + ".caar", "no such resource");
        return {};
    }
    // The platform's archive keeps the file's bytes and unarchives a new tree from them each time.
    Ref<OBError> error;
    Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithContentsOfFile_error(path, &error);
    // An archive that decodes but has no root layer counts as a failure, and what it publishes is
    // dropped with it.
    if (!archive || !archive->rootLayer()) {
        reportOnce(path, error ? error->localizedDescription() : "no root layer");
        return {};
    }
    OBDictionary published;
    for (const auto& [key, value] : archive->publishedObjects())
        if (obCast<UXLayer>(value.object())) published.set(key, value);  // animations are not layers
    return OBDictionary{{"rootLayer", OBValue(archive->rootLayer())}, {"publishedObjects", OBValue(std::move(published))}};
}

// The result is a counted reference because the dictionary it is taken from is gone when the call
// returns.
Ref<UXLayer> HXCAArchive::rootLayerFromArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle) {
    return obCast<UXLayer>(p_slatebitDictionaryFromArchiveNamed_fromBundle(name, bundle)["rootLayer"].object());
}

Ref<HXCAArchive> HXCAArchive::makeWithArchiveNamed_fromBundle(std::string_view name, OBBundle* bundle) {
    Ref<HXCAArchive> archive = adopt(new HXCAArchive());
    archive->_dictionary = p_slatebitDictionaryFromArchiveNamed_fromBundle(name, bundle);
    return archive;
}

// The dictionary holds the layers, so the pointers stay good while it does.
UXLayer* HXCAArchive::rootLayer() const { return obCast<UXLayer>(_dictionary["rootLayer"].object()).get(); }

UXLayer* HXCAArchive::publishedLayerWithID(const std::string& identifier) const {
    const OBValue& published = _dictionary["publishedObjects"];
    // After a failed load there is no nested dictionary to look in, so the type is checked first.
    // The pointer is borrowed, and replacing the dictionary may free the layer.
    return published.isDictionary() ? obCast<UXLayer>(published.dictionary()[identifier].object()).get() : nullptr;
}

void HXCAArchive::obRegister(OBRegistry& r) {
    r.def<HXCAArchive, OBObject>("HXCAArchive")
        .exposed("rootLayer", &HXCAArchive::rootLayer)
        .exposed("publishedLayerWithID:", &HXCAArchive::publishedLayerWithID)
        .exposed("dictionary", &HXCAArchive::dictionary);
}
