/*
 * Splits an inner path into steps and decodes the last one into the fields the getters return.
 * Construction only splits; parseTerminatingStep must run before the terminating getters and the
 * last step's number mean anything. It scans the step character by character and passes each
 * finished token to store, which files it by the mode it was read in. updateWithCfiFrag_toIndex
 * replaces the leading steps and then parses again.
 */
#include "app/import/reader/HXCFIInnerPathReader.h"

#include "app/import/reader/HXCFIReader.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <cstdlib>

OB_REGISTERS(HXCFIInnerPathReader);

Ref<HXCFIInnerPathReader> HXCFIInnerPathReader::makeWithInnerCfiFrag(std::string_view fragment) {
    auto reader = adopt(new HXCFIInnerPathReader());
    reader->_steps = HXCFIReader::split(fragment, "/");
    return reader;
}

uint64_t HXCFIInnerPathReader::characterOffsetTerminatingStepIdentifier(std::string* identifier) const {
    if (identifier) *identifier = _charOffsetIdentifier;
    return _characterOffset;
}

// The last step contributes only its number, so its offsets and assertions do not appear. Steps
// numbered 4, 0 and 6 give "4/6".
std::string HXCFIInnerPathReader::pathStringNoIds() const {
    std::string out;
    for (uint64_t i = 0; i < _steps.size(); ++i) {
        const int64_t number = componentAtIndex_identifier(i, nullptr);
        if (number == 0) continue;
        if (!out.empty()) out += '/';
        out += std::to_string(number);
    }
    return out;
}

// Files one token under its mode. Empty tokens are ignored, so the field keeps its earlier value.
void HXCFIInnerPathReader::store(Mode mode, std::string_view token, std::string_view step) {
    if (token.empty()) return;
    auto unsignedValue = [&](uint64_t& field) {
        int64_t value = 0;
        if (!HXCFIReader::integerValue(token, &value)) _overflowed = true;
        // The fields are unsigned, so a negative number is stored as 0 rather than wrapping to a
        // huge value.
        field = value < 0 ? 0 : uint64_t(value);
    };
    const bool assertion = mode == Mode::ComponentIdentifier || mode == Mode::TextAssertion;
    // Once a text assertion is stored, a further assertion is reported and dropped: in
    // "3:10[a][b]" the identifier stays "a".
    if (assertion && _hasCharOffsetIdentifier) {
        const std::string which = mode == Mode::ComponentIdentifier ? "parseLookingForComponentIdentifier"
                                                                     : "parseLookingForSideBias";
        RVU_ASSERT_FAILURE("-[HXCFIInnerPathReader parseTerminatingStep]",
                           "unexpected text found in terminating step %s: %s, curNum: %s", which.c_str(),
                           std::string(step).c_str(), std::string(token).c_str());
        return;
    }
    switch (mode) {
    case Mode::Step: unsignedValue(_component); break;
    case Mode::ComponentIdentifier: _componentIdentifier = std::string(token); break;
    case Mode::Temporal: unsignedValue(_temporalOffset); break;
    case Mode::CharacterOffset: unsignedValue(_characterOffset); break;
    // strtod needs a terminated string, and the token is only a view into the step; without the
    // copy it would read on past the token's end.
    case Mode::SpatialX: _spatialOffset.x = std::strtod(std::string(token).c_str(), nullptr); break;
    case Mode::SpatialY: _spatialOffset.y = std::strtod(std::string(token).c_str(), nullptr); break;
    case Mode::TextAssertion:
        _charOffsetIdentifier = std::string(token);
        _hasCharOffsetIdentifier = true;
        break;
    }
}

// Example: "3:10[yyy;s=a]" gives component 3, character offset 10, text assertion "yyy" and side
// bias 1. "2@50:75" gives component 2 and the spatial offset x 50, y 75.
void HXCFIInnerPathReader::parseTerminatingStep() {
    // Merging can change which step is last, so it has to come before the last step is taken.
    _steps = HXCFIReader::mergeBackArrayComponentsWithEscapeIn(_steps, 0, "/");
    if (_steps.empty() || _steps.back().empty()) return;
    const std::string step = _steps.back();
    Mode mode = Mode::Step;
    size_t start = std::string::npos;
    // Ends the open token, if there is one, just before `end`. Each delimiter calls this before
    // changing the mode, because the token belongs to the mode in which it was read.
    auto close = [&](size_t end, Mode as) {
        if (start != std::string::npos) store(as, std::string_view(step).substr(start, end - start), step);
        start = std::string::npos;
    };
    for (size_t i = 0; i < step.size(); ++i) {
        const char c = step[i];
        switch (c) {
        case '[':
            close(i, mode);
            // What a bracket holds depends on what precedes it: after the step number it is the
            // component's identifier, after a character offset it is a text assertion.
            if (mode == Mode::Step) mode = Mode::ComponentIdentifier;
            else if (mode == Mode::CharacterOffset) mode = Mode::TextAssertion;
            break;
        case ']':
            close(i, mode);
            // Back to Step so that a following offset is recognised: in "4[id]:3" the ':' switches
            // to CharacterOffset only from Step. A text assertion keeps its mode after the
            // bracket.
            if (mode == Mode::ComponentIdentifier) mode = Mode::Step;
            break;
        case ':':
            close(i, mode);
            // The same sign has two uses: it starts a character offset after a step, and separates
            // x from y after '@'.
            if (mode == Mode::Step) mode = Mode::CharacterOffset;
            else if (mode == Mode::SpatialX) mode = Mode::SpatialY;
            break;
        case '@': close(i, mode); mode = Mode::SpatialX; break;
        case '~': close(i, mode); mode = Mode::Temporal; break;
        case ';': {
            const bool assertion = mode == Mode::ComponentIdentifier || mode == Mode::TextAssertion;
            // Text before a ';' in either kind of bracket is stored as the text assertion, not as
            // the component's identifier.
            close(i, assertion ? Mode::TextAssertion : mode);
            // The bound on i + 3 keeps the look-ahead inside the step. Only "s=b" (-1) and "s=a"
            // (1) are taken as a side bias; other parameters are scanned as ordinary text.
            if (assertion && i + 3 < step.size() && step[i + 1] == 's' && step[i + 2] == '=' &&
                (step[i + 3] == 'b' || step[i + 3] == 'a')) {
                _sideBias = step[i + 3] == 'b' ? -1 : 1;
                // Skips the parameter's three characters so that they do not start a new token.
                i += 3;
            }
            break;
        }
        case '^':
            ++i;  // the escaped character neither opens nor closes a token
            break;
        default:
            if (start == std::string::npos) start = i;
        }
    }
    // The last token usually has no delimiter after it, so it is closed at the end of the step.
    close(step.size(), mode);
}

// Example: with steps "6" and "8:3", the fragment "4/2:0" and index 1 give "4", "2", "8:3". Each
// false return comes before _steps is assigned, so a refused fragment leaves the path as it was.
bool HXCFIInnerPathReader::updateWithCfiFrag_toIndex(std::string fragment, uint64_t index) {
    std::vector<std::string> steps = HXCFIReader::mergeBackArrayComponentsWithEscapeIn(HXCFIReader::split(fragment, "/"), 0, "/");
    if (steps.empty()) return false;
    // The fragment's last step must carry a character offset, and that offset must be 0; any other
    // offset points into text, where no further steps can follow.
    const size_t colon = steps.back().find(':');
    if (colon == std::string::npos) return false;
    int64_t offset = 0;
    if (!HXCFIReader::integerValue(std::string_view(steps.back()).substr(colon + 1), &offset) || offset != 0) {
        RVU_ASSERT_FAILURE("-[HXCFIInnerPathReader updateWithCfiFrag:toIndex:]",
                           "if we don't have a CFI with no offset, we can't resolve the rest. returning NO.");
        return false;
    }
    // An index equal to the step count is allowed: none of the old steps are kept and the
    // fragment's last step becomes the terminating one.
    if (index > _steps.size()) return false;
    // Drops the offset, since this step may now stand in the middle of the path.
    steps.back().erase(colon);
    steps.insert(steps.end(), _steps.begin() + long(index), _steps.end());
    _steps = std::move(steps);
    // The last step may have changed, so its decoded fields are read again.
    parseTerminatingStep();
    return true;
}

int64_t HXCFIInnerPathReader::componentAtIndex_identifier(uint64_t index, std::string* identifier) const {
    // Out of range answers 0, the same as a step numbered 0, and leaves `identifier` untouched.
    if (index >= _steps.size()) return 0;
    // The last step is answered from the fields parseTerminatingStep filled, so its number is 0
    // until that has run. Earlier steps are decoded from their text on each call.
    if (index + 1 == _steps.size()) {
        if (identifier) *identifier = _componentIdentifier;
        return int64_t(_component);
    }
    return HXCFIReader::componentOfArray_atIndex_identifier(_steps, index, identifier);
}

void HXCFIInnerPathReader::obRegister(OBRegistry& r) {
    r.def<HXCFIInnerPathReader, OBObject>("HXCFIInnerPathReader")
        .ivar("mTerminatingSideBias", &HXCFIInnerPathReader::_sideBias)
        .ivar("mTerminatingTemporalOffset", &HXCFIInnerPathReader::_temporalOffset)
        .ivar("mTerminatingCharacterOffset", &HXCFIInnerPathReader::_characterOffset)
        .ivar("mTerminatingComponent", &HXCFIInnerPathReader::_component)
        .ivar("mTerminatingCharOffsetIdentifier", &HXCFIInnerPathReader::_charOffsetIdentifier)
        .ivar("mTerminatingComponentIdentifier", &HXCFIInnerPathReader::_componentIdentifier)
        .exposed("componentCount", &HXCFIInnerPathReader::componentCount)
        .exposed("pathStringNoIds", &HXCFIInnerPathReader::pathStringNoIds)
        .exposed("componentAtIndex:identifier:", &HXCFIInnerPathReader::componentAtIndex_identifier)
        .exposed("characterOffsetTerminatingStepIdentifier:", &HXCFIInnerPathReader::characterOffsetTerminatingStepIdentifier)
        .exposed("updateWithCfiFrag:toIndex:", &HXCFIInnerPathReader::updateWithCfiFrag_toIndex)
        .exposed("sideBiasOfTerminatingStep", &HXCFIInnerPathReader::sideBiasOfTerminatingStep)
        .exposed("temporalOffsetTerminatingStepInSeconds", &HXCFIInnerPathReader::temporalOffsetTerminatingStepInSeconds)
        .factory(nullptr);
}
