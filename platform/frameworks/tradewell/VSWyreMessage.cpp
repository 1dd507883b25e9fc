#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VSWyreMessage);

Ref<VSWyreMessage> VSWyreMessage::make(OBValue dictionary) {
    if (!dictionary.isDictionary()) dictionary = OBValue(OBDictionary{});
    return adopt(new VSWyreMessage(std::move(dictionary), 0, 0, false));
}

Ref<VSWyreMessage> VSWyreMessage::makeReceived(OBValue dictionary, uint64_t serial, uint64_t replyTo, bool wantsReply,
                                               std::function<void()> released) {
    Ref<VSWyreMessage> message = adopt(new VSWyreMessage(std::move(dictionary), serial, replyTo, wantsReply));
    message->_released = std::move(released);
    return message;
}

VSWyreMessage::~VSWyreMessage() {
    if (_released) _released();
}

OBValue VSWyreMessage::dictionary() const {
    std::lock_guard lock(_lock);
    return _dictionary;
}

OBValue VSWyreMessage::valueForKey(std::string_view key) const {
    std::lock_guard lock(_lock);
    return _dictionary[key];
}

void VSWyreMessage::setValue(std::string key, OBValue value) {
    std::lock_guard lock(_lock);
    if (value.isNull()) _dictionary.mutableDictionary().erase(key);
    else _dictionary.set(std::move(key), std::move(value));
}

void VSWyreMessage::removeValue(std::string_view key) {
    std::lock_guard lock(_lock);
    _dictionary.mutableDictionary().erase(key);
}

int64_t VSWyreMessage::number() const {
    OBValue number = valueForKey("0");
    return number.isInteger() ? number.longLongValue() : 0;
}

Ref<VSWyreMessage> VSWyreMessage::createReply() const {
    if (!_wantsReply || _serial == 0) return nullptr;
    return adopt(new VSWyreMessage(OBValue(OBDictionary{}), 0, _serial, false));
}

std::string VSWyreMessage::description() const {
    return obStringWithFormat("<VSWyreMessage: %p> %@", this, dictionary());
}

void VSWyreMessage::obRegister(OBRegistry& r) { r.def<VSWyreMessage, OBObject>("VSWyreMessage"); }
