/*
 * Writes a layer tree, a flipped flag and a dictionary of published objects as one keyed archive,
 * and reads such bytes back under limits on size, classes, layers and animations. Loading from a
 * file goes through a byte cache to the data loader, which has the root dictionary checked before
 * it fills the archive object. The value helpers convert between drawing objects and forms that
 * can be archived, and the failure and counting helpers work on the coder while a decode is still
 * running. The byte cache is the one state shared between loads, and a mutex guards it.
 */
#include "platform/ui/UXLayerArchive.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <cerrno>
#include <cmath>
#include <map>
#include <mutex>

OB_REGISTERS(UXLayerArchive);

namespace {

// Doubles as the marker of an encoded path: a dictionary whose sole key is this one is read back
// as a path.
constexpr std::string_view pathKey = "pathElements";
constexpr const char* tooManyMessage = "the archive holds too many layers or animations";
constexpr const char* tooLargeMessage = "the archive is larger than 16 MiB";

// Codes used here: 1 for too many bytes, 2 for malformed content, 3 for too many layers or
// animations, 4 for a file that cannot be read.
Ref<OBError> archiveError(int64_t code, const std::string& message) {
    return OBError::make(std::string(UXLayerArchiveErrorDomain), code, message);
}

// Each element becomes a flat array of its type number followed by x and y for each point. A quad
// curve with points (1, 2) and (3, 4) gives [2, 1, 2, 3, 4].
OBValue encodePath(const GFPath& path) {
    OBArray elements;
    for (const GFPathElement& e : path.elements()) {
        OBArray entry{OBValue(int64_t(e.type))};
        for (int i = 0; i < e.pointCount(); ++i) entry.push_back(OBValue(e.points[i].x)), entry.push_back(OBValue(e.points[i].y));
        elements.push_back(OBValue(std::move(entry)));
    }
    OBDictionary d;
    d.set(std::string(pathKey), OBValue(std::move(elements)));
    return OBValue(std::move(d));
}

// Rebuilds the path element by element and gives up with null at the first malformed entry, so a
// partly read path is never returned.
Ref<GFPath> decodePath(const OBValue& list) {
    if (!list.isArray() || list.array().size() > UXLayerArchive::maximumPathElements) return nullptr;
    Ref<GFPath> path = GFPath::make();
    for (const OBValue& entry : list.array()) {
        if (!entry.isArray() || entry.array().empty() || !entry.array()[0].isNumber()) return nullptr;
        const OBArray& e = entry.array();
        double type = e[0].doubleValue();
        // Points per element, indexed by type number, so it must stay in step with the numbering
        // of GFPathElementType.
        static constexpr size_t points[] = {1, 1, 2, 3, 0};
        // The order matters: range and wholeness are settled before the type indexes the table.
        // Writing the range test as a negation also rejects NaN. The size must match exactly: type
        // 3 has three points, so its entry needs 1 + 2 * 3 = 7 values.
        if (!(type >= 0 && type <= 4) || type != std::floor(type) || e.size() != 1 + 2 * points[size_t(type)]) return nullptr;
        GFPoint p[3];
        for (size_t i = 0; i < points[size_t(type)]; ++i) {
            if (!e[1 + 2 * i].isNumber() || !e[2 + 2 * i].isNumber()) return nullptr;
            p[i] = {e[1 + 2 * i].doubleValue(), e[2 + 2 * i].doubleValue()};
            if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return nullptr;
        }
        switch (GFPathElementType(int32_t(type))) {
        case GFPathElementType::MoveToPoint: path->moveToPoint(p[0]); break;
        case GFPathElementType::AddLineToPoint: path->addLineToPoint(p[0]); break;
        case GFPathElementType::AddQuadCurveToPoint: path->addQuadCurveToPoint(p[0], p[1]); break;
        case GFPathElementType::AddCurveToPoint: path->addCurveToPoint(p[0], p[1], p[2]); break;
        case GFPathElementType::CloseSubpath: path->closeSubpath(); break;
        }
    }
    return path;
}

// The tree's layers and animations, counted; false past the limits.
bool withinLimits(UXLayer* layer, size_t& layers, size_t& animations) {
    // Both counters are shared by the whole recursion. Counting the layer before descending also
    // bounds the depth, since the walk stops at the first layer past the maximum.
    if (++layers > UXLayerArchive::maximumLayers) return false;
    for (const std::string& key : layer->animationKeys())
        animations += UXAnimationGroup::animationCountOf(*layer->animationForKey(key));
    if (animations > UXLayerArchive::maximumAnimations) return false;
    // A mask is a layer tree of its own, outside the sublayers, and counts towards the same
    // totals.
    if (layer->mask() && !withinLimits(layer->mask().get(), layers, animations)) return false;
    for (const auto& s : layer->sublayers())
        if (!withinLimits(s.get(), layers, animations)) return false;
    return true;
}

// Allocated once and never destroyed, so it stays usable while other statics are torn down at
// exit. The same holds for the cache below.
std::mutex& cacheLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// File bytes by path. Hold cacheLock() for every access.
std::map<std::string, OBData>& byteCache() {
    static auto* cache = new std::map<std::string, OBData>();
    return *cache;
}

}  // namespace

// Names handed to the unarchiver for the root and to the coder for single values. A further class
// that archives are to contain has to be added here.
const std::vector<std::string>& UXLayerArchive::allowedClassNames() {
    static const auto* names = new std::vector<std::string>{
        "UXLayer", "UXShapeLayer", "UXGradientLayer", "UXBackdropLayer", "UXAnimation", "UXPropertyAnimation",
        "UXBasicAnimation", "UXKeyframeAnimation", "UXAnimationGroup", "UXSpringAnimation", "UXLayerTransition",
        "UXMediaTimingFunction", "UXColor", "UXImage", "UXLayerFilter", "OBString", "OBNumber", "OBData", "OBArray",
        "OBDictionary", "OBValue"};
    return *names;
}

// Swaps drawing-level colours, images and paths for archivable forms, going into arrays at any
// depth. Other values, dictionaries included, pass through unchanged.
OBValue UXLayerArchive::encodableValue(const OBValue& value) {
    if (auto color = value.objectAs<GFColor>()) return OBValue(UXColor::colorWithGFColor(color));
    if (auto image = value.objectAs<GFImage>()) return OBValue(UXImage::imageWithGFImage(image));
    if (auto path = value.objectAs<GFPath>()) return encodePath(*path);
    if (value.isArray()) {
        OBArray out;
        for (const OBValue& v : value.array()) out.push_back(encodableValue(v));
        return OBValue(std::move(out));
    }
    return value;
}

// Undoes only the path step: colours and images stay UXColor and UXImage objects. A malformed path
// becomes a null value.
OBValue UXLayerArchive::decodedValue(const OBValue& value) {
    if (value.isDictionary() && value.dictionary().size() == 1 && value.dictionary().contains(std::string(pathKey))) {
        Ref<GFPath> path = decodePath(value.dictionary()[std::string(pathKey)]);
        return path ? OBValue(path) : OBValue();
    }
    if (value.isArray()) {
        OBArray out;
        for (const OBValue& v : value.array()) out.push_back(decodedValue(v));
        return OBValue(std::move(out));
    }
    return value;
}

// An absent key gives a null value and does not fail the coder.
OBValue UXLayerArchive::decodeValue(OBCoder* coder, std::string_view key) {
    if (!coder->containsValueForKey(key)) return {};
    return decodedValue(coder->decodeObjectOfClasses_forKey(allowedClassNames(), key));
}

// Always returns false, so a decoding method can fail and return in one statement.
bool UXLayerArchive::fail(OBCoder* coder, const std::string& reason) {
    coder->failWithError(archiveError(2, reason));
    return false;
}

bool UXLayerArchive::failPastLimits(OBCoder* coder) {
    coder->failWithError(archiveError(3, tooManyMessage));
    return false;
}

// Keeps a running total on the coder itself, so separate calls during one decode add up: counts of
// 3 and then 4 leave 7. A total past the maximum fails the coder and is not stored.
bool UXLayerArchive::countDecodedAnimations(OBCoder* coder, size_t count) {
    // Only the address of this variable serves as the association key; its value is irrelevant.
    static const char key = 0;
    const OBValue counted = obGetAssociatedObject(coder, &key);
    const uint64_t total = (counted.isNumber() ? counted.unsignedLongLongValue() : 0) + count;
    if (total > maximumAnimations) return failPastLimits(coder);
    obSetAssociatedObject(coder, &key, OBValue(total));
    return true;
}

OBValue UXLayerArchive::rootDictionaryFromData_error(const OBData& data, Ref<OBError>* error) {
    // Checked first, so oversized data never reaches the unarchiver.
    if (data.size() > maximumBytes) {
        obSetError(error, archiveError(1, tooLargeMessage));
        return {};
    }
    OBValue root = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(allowedClassNames(), data, error);
    if (!root.isDictionary()) {
        // A null root keeps whatever error the unarchiver reported; only a root of the wrong type
        // gets this one.
        if (!root.isNull()) obSetError(error, archiveError(2, "the archive's root is not a dictionary"));
        return {};
    }
    Ref<UXLayer> layer = root.dictionary()["rootLayer"].objectAs<UXLayer>();
    if (!layer) {
        obSetError(error, archiveError(2, "the archive has no root layer"));
        return {};
    }
    size_t layers = 0, animations = 0;
    if (!withinLimits(layer.get(), layers, animations)) {
        obSetError(error, archiveError(3, tooManyMessage));
        return {};
    }
    return root;
}

Ref<UXLayerArchive> UXLayerArchive::archiveWithData_error(const OBData& data, Ref<OBError>* error) {
    OBValue root = rootDictionaryFromData_error(data, error);
    if (root.isNull()) return nullptr;
    Ref<UXLayerArchive> archive = adopt(new UXLayerArchive());
    const OBDictionary& d = root.dictionary();
    archive->_rootLayer = d["rootLayer"].objectAs<UXLayer>();
    OBValue flipped = d["geometryFlipped"];
    // A missing or non-numeric flag reads as false.
    archive->_geometryFlipped = flipped.isNumber() && flipped.boolValue();
    // Entries that are neither layers nor animations are dropped without an error.
    if (d["publishedObjects"].isDictionary())
        for (const auto& [key, value] : d["publishedObjects"].dictionary())
            if (obCast<UXLayer>(value.object()) || obCast<UXAnimation>(value.object())) archive->_published.set(key, value);
    return archive;
}

// Caches bytes rather than the decoded archive, so each call builds its own layer tree. Once
// cached, a path is not read again until the cache is cleared, even if the file changes. Failed
// reads are not cached.
Ref<UXLayerArchive> UXLayerArchive::archiveWithContentsOfFile_error(const std::string& path, Ref<OBError>* error) {
    std::optional<OBData> data;
    {
        std::lock_guard g(cacheLock());
        if (auto it = byteCache().find(path); it != byteCache().end()) data = it->second;
    }
    if (!data) {
        Ref<OBError> readError;
        data = OBData::dataWithContentsOfRegularFile(path, maximumBytes, &readError);
        if (!data) {
            const bool large = readError->underlyingError() && readError->underlyingError()->code() == EFBIG;
            obSetError(error, large ? archiveError(1, tooLargeMessage)
                                    : archiveError(4, "the archive cannot be read: " + path));
            return nullptr;
        }
        // The file was read without the lock, so two threads may both have loaded it. emplace
        // keeps the entry that came first, and each thread decodes its own copy.
        std::lock_guard g(cacheLock());
        byteCache().emplace(path, *data);
    }
    return archiveWithData_error(*data, error);
}

void UXLayerArchive::clearByteCache() {
    std::lock_guard g(cacheLock());
    byteCache().clear();
}

// The three keys set here are the ones the loader looks up, so both sides must change together.
std::optional<OBData> UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(UXLayer* root, bool flipped,
                                                                                       const OBDictionary& published,
                                                                                       Ref<OBError>* error) {
    OBDictionary d;
    d.set("rootLayer", OBValue(Ref<UXLayer>(root)));
    d.set("geometryFlipped", OBValue(flipped));
    d.set("publishedObjects", OBValue(published));
    return OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(std::move(d)), true, error);
}

// Null for an unknown key.
Ref<OBObject> UXLayerArchive::publishedObjectWithKey(const std::string& key) const {
    return _published.contains(key) ? _published[key].object() : nullptr;
}

void UXLayerArchive::obRegister(OBRegistry& r) {
    r.def<UXLayerArchive, OBObject>("UXLayerArchive")
        .exposed("rootLayer", &UXLayerArchive::rootLayer)
        .exposed("isGeometryFlipped", &UXLayerArchive::isGeometryFlipped)
        .exposed("publishedObjects", &UXLayerArchive::publishedObjects)
        .exposed("publishedObjectWithKey:", &UXLayerArchive::publishedObjectWithKey);
}
