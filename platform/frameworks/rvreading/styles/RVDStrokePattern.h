#pragma once
// How a stroke is laid along its path: solid, not at all, or in dashes whose
// lengths count in stroke widths (a round dash is a dot with a round cap).

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;

enum RVDStrokePatternType : int32_t {
    kRVDStrokePatternSolid = 0,
    kRVDStrokePatternEmpty = 1,
    kRVDStrokePatternDash = 2,
};

class RVDStrokePattern : public OBObject {
public:
    // At most this many dash lengths; lengths are clamped to (0, 1000] widths.
    static constexpr size_t kMaxDashCount = 16;

    static Ref<RVDStrokePattern> solidPattern();       // "solidPattern"
    static Ref<RVDStrokePattern> emptyPattern();       // "emptyPattern"
    static Ref<RVDStrokePattern> shortDashPattern();   // "shortDashPattern"
    static Ref<RVDStrokePattern> mediumDashPattern();  // "mediumDashPattern"
    static Ref<RVDStrokePattern> longDashPattern();    // "longDashPattern"
    static Ref<RVDStrokePattern> roundDashPattern();   // "roundDashPattern"
    // Dashes from imported numbers: lengths that are not finite or not above 0 are dropped, and
    // a list with none left is solid.
    static Ref<RVDStrokePattern> patternWithDashes_phase(std::vector<double> dashes, double phase);

    int32_t patternType() const noexcept { return _type; }          // "patternType"
    const std::vector<double>& dashes() const noexcept { return _dashes; }  // in stroke widths
    double phase() const noexcept { return _phase; }
    bool isRoundDash() const noexcept { return _round; }

    static void obRegister(OBRegistry&);

private:
    RVDStrokePattern(int32_t type, std::vector<double> dashes, double phase, bool round)
        : _type(type), _dashes(std::move(dashes)), _phase(phase), _round(round) {}
    int32_t _type;
    std::vector<double> _dashes;
    double _phase;
    bool _round;
};
