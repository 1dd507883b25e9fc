/*
 * Builds import message entries and folds repeats together. A format and its arguments become the
 * final text once, at creation, and the leading object arguments are also kept as separate
 * strings. Tag, text and those strings make up an entry's identity, by which adding to a set
 * either merges the newcomer into an equal member or appends it with the next time stamp.
 */
#include "app/import/reader/QCMessageEntry.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <functional>

OB_REGISTERS(QCMessageEntry);

namespace {

// The object conversions a format takes before its first other conversion.
size_t countObjectParameters(const std::string& format) {
    size_t count = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= format.size()) break;
        // Stepping over the character after the percent sign keeps "%%@" from counting: the pair
        // is read as a literal percent sign and the "@" is then plain text.
        const char next = format[++i];
        if (next == '%') continue;
        // Anything but a bare "%@" ends the count, so "%1$@" gives 0 and "%@ has %d rows and %@"
        // gives 1.
        if (next != '@') break;
        ++count;
    }
    return count;
}

}  // namespace

Ref<QCMessageEntry> QCMessageEntry::makeWithTag(int tag, const OBValue& affectedObject, const std::string& format,
                                                const std::vector<OBValue>& arguments) {
    auto entry = adopt(new QCMessageEntry());
    entry->_tag = tag;
    if (!affectedObject.isNull()) entry->_affectedObjects.push_back(affectedObject);
    // Numbers go as numbers, so "%d" and "%f" read them.
    std::vector<OBFormatArgument> list;
    for (const OBValue& argument : arguments) {
        if (argument.isInteger()) list.emplace_back(argument.longLongValue());
        else if (argument.isReal()) list.emplace_back(argument.doubleValue());
        else list.emplace_back(argument);
    }
    entry->_text = obStringWithFormatArguments(format, list);
    // The smaller number guards the indexing below: a format with two "%@" and a single argument
    // keeps one parameter.
    const size_t count = std::min(countObjectParameters(format), arguments.size());
    // With nothing to keep, the list stays absent rather than empty, and getParameterCount answers
    // 0 for it.
    if (count) {
        entry->_parameters.emplace();
        for (size_t i = 0; i < count; ++i)
            entry->_parameters->push_back(arguments[i].isNull() ? "(null)" : arguments[i].description());
    }
    return entry;
}

std::optional<std::string> QCMessageEntry::getParameter(size_t index) const {
    if (!_parameters || index >= _parameters->size()) return std::nullopt;
    return (*_parameters)[index];
}

// Tag, text, parameters and time stamp stay those of the receiver. Affected objects are appended
// without looking for duplicates.
void QCMessageEntry::mergeEntries(const QCMessageEntry& other) {
    _count += other._count;
    _affectedObjects.insert(_affectedObjects.end(), other._affectedObjects.begin(), other._affectedObjects.end());
}

void QCMessageEntry::addAffectedObject(const OBValue& object) {
    if (!object.isNull()) _affectedObjects.push_back(object);
}

// Count, time stamp and affected objects are left out, so the same message about two different
// objects still merges. A null or foreign object compares unequal.
bool QCMessageEntry::isEqual(const OBObject* other) const {
    auto* that = dynamic_cast<const QCMessageEntry*>(other);
    return that && that->_tag == _tag && that->_text == _text && that->_parameters == _parameters;
}

// Uses only fields that isEqual compares, so equal entries hash alike; entries differing just in
// parameters collide and are told apart by isEqual.
size_t QCMessageEntry::hash() const { return size_t(_tag) ^ std::hash<std::string>{}(_text); }

std::string QCMessageEntry::description() const {
    return _count == 1 ? _text : obStringWithFormat("%@ (%dx)", _text, _count);
}

void QCMessageEntry::addMessageEntry(std::vector<Ref<QCMessageEntry>>& set, Ref<QCMessageEntry> entry) {
    if (!entry) return;
    for (const auto& member : set)
        if (member->isEqual(entry.get())) {
            member->mergeEntries(*entry);
            return;
        }
    set.push_back(std::move(entry));
    // The size is read after the push, so stamps start at 1. A merged repeat takes no stamp and
    // leaves the member's own unchanged.
    set.back()->setTimeStamp(set.size());
}

void QCMessageEntry::obRegister(OBRegistry& r) {
    r.def<QCMessageEntry, OBObject>("QCMessageEntry")
        .ivar("m_timeStamp", &QCMessageEntry::_timeStamp)
        .ivar("m_tag", &QCMessageEntry::_tag)
        .ivar("m_text", &QCMessageEntry::_text)
        .ivar("m_count", &QCMessageEntry::_count)
        .exposed("getMessageTag", &QCMessageEntry::getMessageTag)
        .exposed("getMessageText", &QCMessageEntry::getMessageText)
        .exposed("getCount", &QCMessageEntry::getCount)
        .factory(nullptr);
}
