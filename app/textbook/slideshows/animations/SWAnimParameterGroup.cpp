/*
 * Loads named animation parameters from a keyed archive and answers constants, curve values and
 * timing functions from them. Loading and resetting both unarchive and sort an array, then pass it
 * to setParameterArray, which rebuilds the table that find reads; array and table stay in step
 * only through that method. Two paths are kept: the original one is fixed at creation, while
 * saving moves the current one to a working copy in the tuning folder. Problems go to the
 * assertion handler, and the code then carries on with a fallback.
 */
#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"

#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <algorithm>
#include <filesystem>
#include <map>

OB_REGISTERS(SWAnimParameterGroup);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/SWAnimParameterGroup";

void fail(const char* method, int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(method, kSourcePath, line, message);
}

std::string lastComponent(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// The exact string is the key, so two spellings of one path make two groups. A group is cached
// even when its file couldn't be read, and later requests get it back without another read. Its
// holders share it, so setParameterArray changes the values for all of them.
Ref<SWAnimParameterGroup> SWAnimParameterGroup::parameterGroupForFile(const std::string& path) {
    // Never emptied: every run of an effect shares its file's group.
    static auto* cache = new std::map<std::string, Ref<SWAnimParameterGroup>>();
    auto found = cache->find(path);
    if (found != cache->end()) return found->second;
    Ref<SWAnimParameterGroup> group = makeWithFileName(path);
    cache->emplace(path, group);
    return group;
}

// An empty path is reported but the set-up continues, so the caller still gets a group, one whose
// look-ups find nothing.
Ref<SWAnimParameterGroup> SWAnimParameterGroup::makeWithFileName(const std::string& path) {
    Ref<SWAnimParameterGroup> group = adopt(new SWAnimParameterGroup());
    if (path.empty()) fail("-[SWAnimParameterGroup initWithFileName:]", 38, "nil file path to animation parameters!");
    group->mFileName = path;
    group->mOriginalFileName = path;
    group->mName = std::filesystem::path(path).stem().string();
    group->readAnimationCurvesFromFile();
    return group;
}

// The name comes without its extension. An empty string is the answer when there is no bundle, and
// makeWithFileName reports an empty path.
std::string SWAnimParameterGroup::pathForParameterFile(std::string_view name) {
    OBBundle* bundle = SWBundle();
    return bundle ? bundle->pathForResource(name, "parameterGroup") : std::string();
}

std::string SWAnimParameterGroup::tuningFolderPath() {
    return OBProcessInfo::processInfo()->homeDirectory() + "/" + std::string(kTuningFolderName);
}

// Null stands for each failure here: an empty path, a missing or unreadable file, or a root that
// isn't an array. An archived empty array is valid and comes back as an array, so callers can test
// isNull alone.
OBValue SWAnimParameterGroup::unarchivedArrayAtPath(const std::string& path) const {
    if (path.empty() || !OBFileManager::defaultManager()->fileExistsAtPath(path)) return {};
    std::optional<OBData> data = OBFileManager::defaultManager()->contentsAtPath(path);
    if (!data) return {};
    Ref<OBError> error;
    // Working copies are edited by hand: only what a parameter file holds is made.
    OBValue root = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(
        {"OBArray", "OBDictionary", "OBString", "OBNumber", "RVDBezierPath"}, *data, &error);
    if (!root.isArray()) return {};
    OBArray sorted = root.array();
    // The sort is stable, so entries with equal names keep their order from the file, which
    // decides the one that wins in the table.
    std::stable_sort(sorted.begin(), sorted.end(), [](const OBValue& a, const OBValue& b) {
        return a["name"].stringValue() < b["name"].stringValue();
    });
    return OBValue(std::move(sorted));
}

void SWAnimParameterGroup::setParameterArray(OBValue array) {
    obWillChangeValueForKey(this, "parameterArray");
    mParameterArray = std::move(array);
    obDidChangeValueForKey(this, "parameterArray");
    // Emptied before the type check, so a null array leaves no old parameters behind and later
    // look-ups report a missing name.
    mParametersDict.clear();
    if (!mParameterArray.isArray()) return;
    for (const OBValue& entry : mParameterArray.array()) {
        if (!entry.isDictionary() || !entry["name"].isString()) continue;
        Parameter p;
        p.type = entry["type"].longLongValue();
        const OBValue& value = entry["value"];
        // Kept apart from the number so that a missing value isn't taken for a real 0. A value of
        // 0.5 gives true and a constant of 0.5; a value that is neither null nor a number gives
        // true and 0.
        p.hasValue = !value.isNull();
        p.constant = value.isNumber() ? value.doubleValue() : 0;
        p.path = value.objectAs<RVDBezierPath>();
        // Sorted by name, so a later one of the same name replaces the earlier.
        mParametersDict[entry["name"].string()] = std::move(p);
    }
}

// Reads the current path, which after a save is the working copy. A missing file is reported
// twice, here and again as an invalid array, and the null array is still installed, which empties
// the table.
void SWAnimParameterGroup::readAnimationCurvesFromFile() {
    static const char* method = "-[SWAnimParameterGroup readAnimationCurvesFromFile]";
    if (!OBFileManager::defaultManager()->fileExistsAtPath(mFileName))
        fail(method, 62, obStringWithFormat("File doesn't exist at path! %@", mFileName));
    OBValue array = unarchivedArrayAtPath(mFileName);
    if (array.isNull()) fail(method, 66, obStringWithFormat("Invalid file??? %@", description()));
    setParameterArray(std::move(array));
}

// The pointer leads into the table, so it holds only until setParameterArray next clears it;
// callers use it at once and don't store it.
const SWAnimParameterGroup::Parameter* SWAnimParameterGroup::find(std::string_view name) const {
    auto found = mParametersDict.find(name);
    return found == mParametersDict.end() ? nullptr : &found->second;
}

double SWAnimParameterGroup::valueForConstant(std::string_view name) const {
    static const char* method = "-[SWAnimParameterGroup valueForConstant:]";
    const Parameter* p = find(name);
    if (!p) {
        fail(method, 86, obStringWithFormat("Could not find animation parameter named %@!", std::string(name)));
        return 0;
    }
    if (p->type != kConstantType) {
        fail(method, 90, obStringWithFormat("Parameter '%@' is not a constant!", std::string(name)));
        return 0;
    }
    if (!p->hasValue) {
        fail(method, 94, obStringWithFormat("No value found in parameter %@!", std::string(name)));
        return 0;
    }
    return p->constant;
}

double SWAnimParameterGroup::valueForAnimationCurve_atPercent(std::string_view name, double percent) const {
    static const char* method = "-[SWAnimParameterGroup valueForAnimationCurve:atPercent:]";
    // Negated so that NaN, which fails both comparisons, is reported too. The value isn't clamped:
    // 1.2 is reported and then still passed to the path.
    if (!(percent >= 0)) fail(method, 103, "percent < 0!");
    if (!(percent <= 1)) fail(method, 104, "percent > 1!");
    const Parameter* p = find(name);
    if (!p) {
        fail(method, 107, obStringWithFormat("Could not find animation curve named %@!", std::string(name)));
        return 0;
    }
    // Any parameter with a path will do here; the type isn't tested, unlike in
    // mediaTimingFunctionForAnimationCurve.
    if (!p->path) {
        fail(method, 111, obStringWithFormat("No path found in curve named %@!", std::string(name)));
        return 0;
    }
    return p->path->yValueFromXValue(percent);
}

Ref<UXMediaTimingFunction> SWAnimParameterGroup::mediaTimingFunctionForAnimationCurve(std::string_view name) const {
    static const char* method = "-[SWAnimParameterGroup mediaTimingFunctionForAnimationCurve:]";
    const Parameter* p = find(name);
    if (!p) {
        fail(method, 121, obStringWithFormat("Could not find animation curve named %@!", std::string(name)));
        return nullptr;
    }
    if (p->type != kSimplePathType) {
        fail(method, 125, obStringWithFormat("Parameter '%@' is not a simple path!", std::string(name)));
        return nullptr;
    }
    if (!p->path) {
        fail(method, 129, obStringWithFormat("No path found in curve named %@!", std::string(name)));
        return nullptr;
    }
    GFPoint c1 = GFPointZero, c2 = GFPointZero;
    const int64_t count = p->path->elementCount();
    // Element 0, where the path starts, is skipped. Each curve overwrites the control points, so
    // the last one wins, and its end point, points[2], is unused. A single curve with points
    // (0.42, 0), (0.58, 1) and (1, 1) gives the function 0.42, 0, 0.58, 1. With no curve all four
    // numbers stay 0.
    for (int64_t i = 1; i < count; ++i) {
        GFPoint points[3];
        if (p->path->elementAtIndex_associatedPoints(uint64_t(i), points) != RVDBezierPath::RVDCurveTo) continue;
        c1 = points[0];
        c2 = points[1];
    }
    return UXMediaTimingFunction::functionWithControlPoints(float(c1.x), float(c1.y), float(c2.x), float(c2.y));
}

// False means that target already existed and was left untouched, so hand edits survive. True
// means that it was missing and a copy was tried, even if that failed and was reported. The source
// is the current path, so a save must call this before it changes mFileName.
bool SWAnimParameterGroup::copyToTuningFolderIfMissing(const std::string& target) {
    OBFileManager* files = OBFileManager::defaultManager();
    if (files->fileExistsAtPath(target)) return false;
    Ref<OBError> error;
    if (!files->copyItemAtPath(mFileName, target, &error))
        fail("-[SWAnimParameterGroup copyToTuningFolder]", 150,
             obStringWithFormat("%@", error ? error->localizedDescription() : std::string("copy failed")));
    return true;
}

void SWAnimParameterGroup::writeAnimationCurvesToFile() {
    static const char* method = "-[SWAnimParameterGroup writeAnimationCurvesToFile]";
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string folder = tuningFolderPath();
    files->createDirectoryAtPath(folder, true);
    const std::string target = folder + "/" + lastComponent(mFileName);
    if (files->fileExistsAtPath(target)) {
        Ref<OBError> error;
        const OBDictionary targetAttributes = files->attributesOfItemAtPath(target, &error);
        if (error) fail(method, 166, obStringWithFormat("Error trying to look at %@: %@", target, error->localizedDescription()));
        Ref<OBError> sourceError;
        const OBDictionary sourceAttributes = files->attributesOfItemAtPath(mFileName, &sourceError);
        if (sourceError)
            fail(method, 170, obStringWithFormat("Error trying to look at %@: %@", mFileName, sourceError->localizedDescription()));
        const OBValue& t = targetAttributes[OBFileModificationDate];
        const OBValue& s = sourceAttributes[OBFileModificationDate];
        // An older working copy is only reported; the save still overwrites it. Both values are
        // checked to be dates because attributes that couldn't be read may lack one. After a first
        // save both paths name the same file, so the comparison no longer holds.
        if (t.isDate() && s.isDate() && t.date() < s.date())
            fail(method, 174,
                 "Warning! File in Desktop's \"Showdeck Animation Parameters\" is less recent than packaged parameter file!");
    } else {
        copyToTuningFolderIfMissing(target);
    }
    // From here on the group reads and writes the working copy, while mOriginalFileName keeps the
    // path that a reset loads from.
    mFileName = target;
    if (!files->fileExistsAtPath(mFileName)) fail(method, 180, obStringWithFormat("File doesn't exist at path! %@", mFileName));
    OBKeyedArchiver::archiveRootObject_toFile(mParameterArray, mFileName);
}

void SWAnimParameterGroup::resetAnimationCurvesFromBundle() {
    static const char* method = "-[SWAnimParameterGroup resetAnimationCurvesFromBundle]";
    OBFileManager* files = OBFileManager::defaultManager();
    files->createDirectoryAtPath(tuningFolderPath(), true);
    copyToTuningFolderIfMissing(tuningFolderPath() + "/" + lastComponent(mFileName));
    if (!files->fileExistsAtPath(mFileName)) fail(method, 192, obStringWithFormat("File doesn't exist at path! %@", mFileName));
    // Reads the original path, not the current one, because a save may have moved mFileName to a
    // working copy that holds tuned values.
    OBValue array = unarchivedArrayAtPath(mOriginalFileName);
    if (array.isNull()) fail(method, 195, obStringWithFormat("Invalid file??? %@", mOriginalFileName));
    setParameterArray(std::move(array));
    OBKeyedArchiver::archiveRootObject_toFile(mParameterArray, mFileName);
}

// Ties selector names to the C++ methods, so a method added to the class can't be called by name
// through this table until it is listed here. The lambdas cast self without a check: it must be a
// SWAnimParameterGroup. Names arrive as owned strings that outlive the call, as the string_view
// parameters need.
void SWAnimParameterGroup::obRegister(OBRegistry& r) {
    using G = SWAnimParameterGroup;
    r.def<G, OBObject>("SWAnimParameterGroup")
        .classMethod("parameterGroupForFile:", +[](std::string path) { return OBValue(G::parameterGroupForFile(path)); })
        .classMethod("initWithFileName:", +[](std::string path) { return OBValue(G::makeWithFileName(path)); })
        .method<double(OBObject*, std::string)>("valueForConstant:", [](OBObject* self, std::string name) {
            return static_cast<G*>(self)->valueForConstant(name);
        })
        .method<double(OBObject*, std::string, double)>(
            "valueForAnimationCurve:atPercent:", [](OBObject* self, std::string name, double percent) {
                return static_cast<G*>(self)->valueForAnimationCurve_atPercent(name, percent);
            })
        .method<OBValue(OBObject*, std::string)>("mediaTimingFunctionForAnimationCurve:", [](OBObject* self, std::string name) {
            return OBValue(static_cast<G*>(self)->mediaTimingFunctionForAnimationCurve(name));
        })
        .exposed("readAnimationCurvesFromFile", &G::readAnimationCurvesFromFile)
        .exposed("writeAnimationCurvesToFile", &G::writeAnimationCurvesToFile)
        .exposed("resetAnimationCurvesFromBundle", &G::resetAnimationCurvesFromBundle)
        .method<std::string(OBObject*)>("name", [](OBObject* self) { return static_cast<G*>(self)->name(); })
        .method<std::string(OBObject*)>("fileName", [](OBObject* self) { return static_cast<G*>(self)->fileName(); })
        .method<OBValue(OBObject*)>("parameterArray", [](OBObject* self) { return static_cast<G*>(self)->parameterArray(); });
}
