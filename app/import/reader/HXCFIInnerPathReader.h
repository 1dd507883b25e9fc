#pragma once
// The inner path of a CFI (after the "!"): its steps, and what its terminating
// step carries (character, temporal and spatial offsets, identifier and
// text-location assertions, side bias), read by a small state machine. A number
// past the signed 64-bit range marks the path as overflowed.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class HXCFIInnerPathReader : public OBObject {
public:
    struct Point {
        double x = 0, y = 0;
    };

    // "initWithInnerCfiFrag:": the fragment's "/"-separated steps.
    static Ref<HXCFIInnerPathReader> makeWithInnerCfiFrag(std::string_view fragment);

    uint64_t characterOffsetTerminatingStepIdentifier(std::string* identifier) const;
    const std::string& terminatingComponentIdentifier() const noexcept { return _componentIdentifier; }
    uint64_t temporalOffsetTerminatingStepInSeconds() const noexcept { return _temporalOffset; }
    Point spatialOffsetTerminatingStep() const noexcept { return _spatialOffset; }
    int32_t sideBiasOfTerminatingStep() const noexcept { return _sideBias; }
    // The step numbers without identifiers, "/"-joined; steps numbered 0 are left out.
    std::string pathStringNoIds() const;
    void parseTerminatingStep();
    // "updateWithCfiFrag:toIndex:": the fragment's steps (its offset 0, dropped), then ours from `index`.
    bool updateWithCfiFrag_toIndex(std::string fragment, uint64_t index);
    int64_t componentAtIndex_identifier(uint64_t index, std::string* identifier) const;
    uint64_t componentCount() const noexcept { return _steps.size(); }

    const std::vector<std::string>& steps() const noexcept { return _steps; }
    bool overflowed() const noexcept { return _overflowed; }

    static void obRegister(OBRegistry&);

private:
    enum class Mode { Step, ComponentIdentifier, Temporal, CharacterOffset, SpatialX, SpatialY, TextAssertion };
    HXCFIInnerPathReader() = default;
    void store(Mode mode, std::string_view token, std::string_view step);

    std::vector<std::string> _steps;
    int32_t _sideBias = 0;
    Point _spatialOffset;
    uint64_t _temporalOffset = 0;
    uint64_t _characterOffset = 0;
    uint64_t _component = 0;
    std::string _charOffsetIdentifier;
    bool _hasCharOffsetIdentifier = false;
    std::string _componentIdentifier;
    bool _overflowed = false;
};
