#pragma once
// How an item's audio tracks are mixed: per track, the time-pitch algorithm
// that keeps the pitch when the rate is not 1 and a volume.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view OBAudioTimePitchAlgorithmTimeDomain = "TimeDomain";
inline constexpr std::string_view OBAudioTimePitchAlgorithmSpectral = "Spectral";
inline constexpr std::string_view OBAudioTimePitchAlgorithmVarispeed = "Varispeed";

class OBAudioMix : public OBObject {
public:
    struct InputParameters {
        int32_t trackID = 0;
        std::string audioTimePitchAlgorithm = std::string(OBAudioTimePitchAlgorithmTimeDomain);
        float volume = 1;
    };
    static Ref<OBAudioMix> make(std::vector<InputParameters> inputParameters = {});

    const std::vector<InputParameters>& inputParameters() const noexcept { return _inputs; }
    void setInputParameters(std::vector<InputParameters> inputs) { _inputs = std::move(inputs); }
    // Whether any track keeps its pitch at other rates (varispeed does not).
    bool keepsPitch() const;

    static void obRegister(OBRegistry&);

private:
    explicit OBAudioMix(std::vector<InputParameters> inputs) : _inputs(std::move(inputs)) {}
    std::vector<InputParameters> _inputs;
};
