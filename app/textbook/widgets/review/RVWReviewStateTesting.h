#pragma once
// Test support: answer states through the keyed archiver, as the store keeps
// them, and archives that claim a state's class but hold what a damaged or
// edited store file might.

#include "app/textbook/widgets/review/HXWReviewTypes.h"
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"

#include <string>
#include <vector>

namespace hxwreviewtest {

// Writes its values under their keys. Registered as the state's name with its first letter changed, so an
// archive of it becomes one claiming the state's class when that letter is changed back.
template <int Kind>
class TStoredState : public OBObject, public OBSecureCoding {
public:
    OBDictionary values;
    void encodeWithCoder(OBCoder* coder) override {
        for (const auto& [key, value] : values) coder->encodeObject_forKey(value, key.view());
    }
    bool initWithCoder(OBCoder*) override { return true; }
    static void registerAs(const std::string& name) {
        static const bool once = [&] {
            OBRegistry::shared()
                .def<TStoredState, OBObject>(name)
                .adopts("OBSecureCoding")
                .exposed("encodeWithCoder:", &TStoredState::encodeWithCoder)
                .exposed("initWithCoder:", &TStoredState::initWithCoder)
                .classMethod("supportsSecureCoding", &TStoredState::supportsSecureCoding);
            return true;
        }();
        (void)once;
    }
};

// An archive claiming a state of the class ("RVWReviewMultiChoiceAnswerState" or "RVWReviewMatchingAnswerState")
// that holds the values under their keys.
inline OBData forgedStateArchive(const std::string& className, const OBDictionary& values) {
    const std::string stand = "T" + className.substr(1);
    auto archiveWith = [&](auto state) {
        using S = typename decltype(state)::element_type;
        S::registerAs(stand);
        state->values = values;
        return OBKeyedArchiver::archivedDataWithRootObject(OBValue(state));
    };
    const OBData archive = className == "RVWReviewMatchingAnswerState" ? archiveWith(adopt(new TStoredState<1>()))
                                                                       : archiveWith(adopt(new TStoredState<0>()));
    std::string bytes(reinterpret_cast<const char*>(archive.bytes()), archive.length());
    for (size_t at = bytes.find(stand); at != std::string::npos; at = bytes.find(stand, at + 1)) bytes[at] = className[0];
    return OBData::fromString(bytes);
}

inline OBData forgedStateArchive(const std::string& className, std::string_view key, const OBValue& value) {
    OBDictionary values;
    values.set(std::string(key), value);
    return forgedStateArchive(className, values);
}

inline OBData archiveOf(RVWReviewAnswerState* state) { return OBKeyedArchiver::archivedDataWithRootObject(OBValue(state)); }

template <class T>
Ref<T> unarchived(const OBData& data) {
    Ref<OBError> error;
    return OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<T>(data, &error);
}

}  // namespace hxwreviewtest
