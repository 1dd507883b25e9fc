/*
 * Holds the per-track mix settings and answers whether pitch has to be kept.
 */
#include "OBAudioMix.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(OBAudioMix);

Ref<OBAudioMix> OBAudioMix::make(std::vector<InputParameters> inputParameters) {
    return adopt(new OBAudioMix(std::move(inputParameters)));
}

bool OBAudioMix::keepsPitch() const {
    // One track that is not varispeed is enough, and an empty list gives false.
    return std::any_of(_inputs.begin(), _inputs.end(),
                       [](const InputParameters& p) { return p.audioTimePitchAlgorithm != OBAudioTimePitchAlgorithmVarispeed; });
}

void OBAudioMix::obRegister(OBRegistry& r) { r.def<OBAudioMix, OBObject>("OBAudioMix"); }
