#pragma once
// The tuning of an effect that lives outside its code: one parameter file per effect (a keyed archive of an
// array of parameter dictionaries: "name", "type" 1 for a constant or 10 for a simple curve, "value" a number
// or a Bézier path from progress to value). Groups are loaded once per path and shared for the process; a
// look-up that finds nothing usable reports it and answers 0 (nothing for a timing function).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <unordered_map>

class OBRegistry;
class RVDBezierPath;
class UXMediaTimingFunction;

class SWAnimParameterGroup : public OBObject {
public:
    static constexpr int64_t kConstantType = 1;
    static constexpr int64_t kSimplePathType = 10;
    // The folder of working copies, inside the home directory.
    static constexpr std::string_view kTuningFolderName = "Showdeck Animation Parameters";

    // "parameterGroupForFile:": the cached group of that exact path, made and cached on first request.
    static Ref<SWAnimParameterGroup> parameterGroupForFile(const std::string& path);
    // "initWithFileName:": a group of its own, outside the cache.
    static Ref<SWAnimParameterGroup> makeWithFileName(const std::string& path);
    // The path of the animation bundle's resource of type "parameterGroup".
    static std::string pathForParameterFile(std::string_view name);

    double valueForConstant(std::string_view name) const;                             // "valueForConstant:"
    double valueForAnimationCurve_atPercent(std::string_view name, double percent) const;  // "valueForAnimationCurve:atPercent:"
    Ref<UXMediaTimingFunction> mediaTimingFunctionForAnimationCurve(std::string_view name) const;

    void readAnimationCurvesFromFile();
    void writeAnimationCurvesToFile();
    void resetAnimationCurvesFromBundle();

    const std::string& name() const noexcept { return mName; }
    const std::string& fileName() const noexcept { return mFileName; }
    const std::string& originalFileName() const noexcept { return mOriginalFileName; }
    const OBValue& parameterArray() const noexcept { return mParameterArray; }
    // Replaces the array (observers of "parameterArray" told before and after) and the look-up table.
    void setParameterArray(OBValue array);
    // The tuning folder's path.
    static std::string tuningFolderPath();

    static void obRegister(OBRegistry&);

private:
    SWAnimParameterGroup() = default;
    // One parameter as looked up on every frame: typed, no dictionary to walk.
    struct Parameter {
        int64_t type = 0;
        bool hasValue = false;
        double constant = 0;
        Ref<RVDBezierPath> path;
    };
    const Parameter* find(std::string_view name) const;
    OBValue unarchivedArrayAtPath(const std::string& path) const;
    bool copyToTuningFolderIfMissing(const std::string& target);

    // Looked up by a view of the name: a frame's look-ups allocate nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    // A plain table by name, rebuilt whenever the array is replaced.
    std::unordered_map<std::string, Parameter, NameHash, std::equal_to<>> mParametersDict;
    std::string mFileName;
    std::string mOriginalFileName;
    std::string mName;
    OBValue mParameterArray;
};
