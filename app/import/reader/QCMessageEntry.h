#pragma once
// One import message as a context keeps it: its tag, the formatted text, the
// descriptions of its object arguments, the objects it concerns and how many
// times it was reported. Equal entries (tag, text, parameters) merge.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class QCMessageEntry : public OBObject {
public:
    // "initWithTag:affectedObject:text:parameters:": the format filled from the arguments.
    static Ref<QCMessageEntry> makeWithTag(int tag, const OBValue& affectedObject, const std::string& format,
                                           const std::vector<OBValue>& arguments);

    int getMessageTag() const noexcept { return _tag; }
    const std::string& getMessageText() const noexcept { return _text; }
    size_t getParameterCount() const noexcept { return _parameters ? _parameters->size() : 0; }
    // "getParameter:": none out of range.
    std::optional<std::string> getParameter(size_t index) const;
    std::vector<OBValue>& affectedObjects() noexcept { return _affectedObjects; }
    const std::vector<OBValue>& affectedObjects() const noexcept { return _affectedObjects; }
    int getCount() const noexcept { return _count; }
    uint64_t timeStamp() const noexcept { return _timeStamp; }
    void setTimeStamp(uint64_t stamp) { _timeStamp = stamp; }
    bool timeStampCompare(const QCMessageEntry& other) const { return _timeStamp < other._timeStamp; }
    void mergeEntries(const QCMessageEntry& other);
    void addAffectedObject(const OBValue& object);

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    // "addMessageEntry:" of the category on sets: an equal member absorbs the entry, else it is
    // added with the set's new count as its time stamp.
    static void addMessageEntry(std::vector<Ref<QCMessageEntry>>& set, Ref<QCMessageEntry> entry);

    static void obRegister(OBRegistry&);

private:
    QCMessageEntry() = default;
    uint64_t _timeStamp = 0;
    int _tag = -1;
    std::string _text;
    std::optional<std::vector<std::string>> _parameters;
    std::vector<OBValue> _affectedObjects;
    int _count = 1;
};
