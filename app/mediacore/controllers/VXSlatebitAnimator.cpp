/*
 * Loads a layer tree from a bundled document, starts its animations, and lets callers attach it to
 * a host layer, look up its published objects and fill placeholder layers with images. A document
 * that cannot be loaded raises kVXSlatebitAnimatorException with a short reason. Artwork takes two
 * steps in a fixed order: fetchArtwork collects the images by name, then updateArtwork puts them
 * into the layers and changes nothing if no images were fetched.
 */
#include "app/mediacore/controllers/VXSlatebitAnimator.h"

#include "app/mediacore/imaging/UXLayer+VXAdditions.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXPropertyAnimation.h"
#include "platform/ui/UXScreen.h"

#include <limits>

OB_REGISTERS(VXSlatebitAnimator);

namespace {
// The reason is passed as an argument to %s, so a percent sign in it would not be read as a
// format.
[[noreturn]] void fail(const char* reason) { OBException::raise(kVXSlatebitAnimatorException, "%s", reason); }

// The document's bytes: the device's own variant first, then the plain one; none when neither reads.
std::optional<OBData> documentData(const std::string& name) {
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle) return std::nullopt;
    // For the name intro, a phone tries intro~palmet and then intro. On a device that is neither
    // phone nor pad the suffix is empty and both candidates are the plain name.
    std::string suffix = isPhone() ? "~palmet" : isPad() ? "~slabet" : "";
    for (const std::string& candidate : {name + suffix, name}) {
        if (candidate.empty()) continue;
        std::string path = bundle->pathForResource(candidate, "caar");
        if (path.empty()) continue;
        // A variant that is found but cannot be read does not end the search; the loop goes on to
        // the plain name.
        if (auto data = OBData::dataWithContentsOfRegularFile(path, UXLayerArchive::maximumBytes, nullptr)) return data;
    }
    return std::nullopt;
}

// Which step a refused archive failed at, by the archive's own account.
const char* reasonFor(const OBError* error) {
    if (!error || error->domain() != UXLayerArchiveErrorDomain) return "Nil unarchiver";
    // The text is tested before the code, so either phrase decides the reason whatever the code
    // is. If the archive's wording changed, those errors would fall through to the code tests
    // below.
    const std::string message = error->localizedDescription();
    if (message.find("not a dictionary") != std::string::npos) return "Nil rootDict";
    if (message.find("no root layer") != std::string::npos) return "Nil rootLayer";
    if (error->code() == 1) return "Nil data";
    if (error->code() == 3) return "Failed to init SlatebitAnimator";
    return "Nil unarchiver";
}
}  // namespace

Ref<VXSlatebitAnimator> VXSlatebitAnimator::makeWithName_rootLayer_publishedObjects(std::string name, UXLayer* rootLayer,
                                                                                    OBDictionary publishedObjects) {
    // Takes its parts as given: unlike loading from a file, this leaves the layer's geometry,
    // repeat count and begin time alone.
    Ref<VXSlatebitAnimator> a = adopt(new VXSlatebitAnimator());
    a->_name = std::move(name);
    a->_rootLayer = Ref(rootLayer);
    a->_publishedObjects = std::move(publishedObjects);
    return a;
}

Ref<VXSlatebitAnimator> VXSlatebitAnimator::makeWithFileName(const std::string& name) {
    Ref<VXSlatebitAnimator> a = adopt(new VXSlatebitAnimator());
    a->initWithFileName(name);
    return a;
}

void VXSlatebitAnimator::initWithFileName(const std::string& name) {
    std::optional<OBData> data = documentData(name);
    // An unreadable document and an empty one give the same reason.
    if (!data || data->size() == 0) fail("Nil data");
    Ref<OBError> error;
    Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithData_error(*data, &error);
    if (!archive) fail(reasonFor(error.get()));
    if (!archive->rootLayer()) fail("Nil rootLayer");
    _rootLayer = archive->rootLayer();
    _rootLayer->setGeometryFlipped(!archive->isGeometryFlipped());
    // Forever, from now: the document's animations start at once.
    _rootLayer->setRepeatCount(std::numeric_limits<float>::max());
    _rootLayer->setBeginTime(UXCurrentMediaTime());
    _name = name;
    _publishedObjects = archive->publishedObjects();
}

void VXSlatebitAnimator::addToLayer(UXLayer* host) {
    // A tree that already has a superlayer stays where it is, so moving it to another host needs
    // removeFromSuperlayer first. Index 0 puts it beneath the host's other sublayers.
    if (host && _rootLayer && !_rootLayer->superlayer()) host->insertSublayer_atIndex(_rootLayer.get(), 0);
}

void VXSlatebitAnimator::removeFromSuperlayer() {
    if (_rootLayer && _rootLayer->superlayer()) _rootLayer->removeFromSuperlayer();
}

Ref<OBObject> VXSlatebitAnimator::publishedObjectWithKey_required(const std::string& key, bool) const {
    const OBValue* value = _publishedObjects.find(key);
    return value ? value->object() : nullptr;
}

std::string VXSlatebitAnimator::placeholderBaseName(const std::string& layerName) {
    // Only a name that ends in an asterisk marks a placeholder, and the base stops at the first
    // asterisk: star* gives star, a*b* gives a, and a lone * gives an empty string, which counts
    // as no placeholder.
    if (layerName.empty() || layerName.back() != '*') return {};
    return layerName.substr(0, layerName.find('*'));
}

void VXSlatebitAnimator::fetchArtwork() {
    std::map<std::string, Ref<UXImage>> fetched;
    if (_rootLayer)
        for (const Ref<UXLayer>& layer : allSublayers(_rootLayer.get())) {
            std::string base = placeholderBaseName(layer->name());
            // Layers that share a base load its image once. A failed lookup is not recorded, so
            // the next layer with that base tries again.
            if (base.empty() || fetched.count(base)) continue;
            if (Ref<UXImage> image = UXImage::imageNamed(base)) fetched.emplace(base, image);
        }
    // Replaces the whole map, so an image from an earlier fetch that is not found this time is
    // dropped.
    m_preFetchedLayerImages = std::move(fetched);
}

void VXSlatebitAnimator::updateArtwork() {
    if (!_rootLayer) return;
    for (const Ref<UXLayer>& layer : allSublayers(_rootLayer.get())) {
        // An ordinary layer gives an empty base, which fetchArtwork never stores, so it is passed
        // over and keeps its contents.
        auto it = m_preFetchedLayerImages.find(placeholderBaseName(layer->name()));
        if (it == m_preFetchedLayerImages.end()) continue;
        layer->setContents(it->second->gfImage());
        layer->setContentsScale(UXScreen::mainScreen()->scale());
    }
}

void VXSlatebitAnimator::generateKeyPathPropertyAnimationKeys() {
    // Refiles the property animations of published layers under their key paths: one stored as
    // fade that drives opacity can afterwards be looked up as opacity. Published objects that are
    // not layers are passed over.
    for (const auto& [key, value] : _publishedObjects) {
        Ref<UXLayer> layer = obCast<UXLayer>(value.object());
        if (!layer) continue;
        for (const std::string& animationKey : layer->animationKeys()) {
            Ref<UXPropertyAnimation> animation = obCast<UXPropertyAnimation>(layer->animationForKey(animationKey));
            if (!animation) continue;
            // Removal comes first because the key may already equal the key path, and the other
            // order would then delete the animation just added. The local reference keeps it alive
            // in between.
            layer->removeAnimationForKey(animationKey);
            layer->addAnimation_forKey(animation.get(), animation->keyPath());
        }
    }
}

void VXSlatebitAnimator::obRegister(OBRegistry& r) {
    using C = VXSlatebitAnimator;
    r.def<C, OBObject>("VXSlatebitAnimator")
        .classMethod("animatorWithFileName:", &C::makeWithFileName)
        .exposed("name", &C::name)
        .exposed("rootLayer", &C::rootLayer)
        .exposed("publishedObjects", &C::publishedObjects)
        .exposed("addToLayer:", &C::addToLayer)
        .exposed("removeFromSuperlayer", &C::removeFromSuperlayer)
        .exposed("publishedObjectWithKey:required:", &C::publishedObjectWithKey_required)
        .exposed("fetchArtwork", &C::fetchArtwork)
        .exposed("updateArtwork", &C::updateArtwork)
        .exposed("generateKeyPathPropertyAnimationKeys", &C::generateKeyPathPropertyAnimationKeys);
}
