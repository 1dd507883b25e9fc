#pragma once
// One message of the inter-process messaging: its dictionary of typed values
// and the serial numbers that tie a reply to its request. A handler answers a
// request with createReply(), fills the reply and sends it on the connection
// the request came on.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <mutex>

class OBRegistry;

class VSWyreMessage : public OBObject {
public:
    static Ref<VSWyreMessage> make(OBValue dictionary = OBValue(OBDictionary{}));
    // A message that came in. `released` runs when the last hold on it goes: its connection
    // counts the work it still has in hand this way.
    static Ref<VSWyreMessage> makeReceived(OBValue dictionary, uint64_t serial, uint64_t replyTo, bool wantsReply,
                                           std::function<void()> released = {});
    ~VSWyreMessage() override;

    // Copies: a message may be read on one thread while a handler fills its reply on another.
    OBValue dictionary() const;
    OBValue valueForKey(std::string_view key) const;
    void setValue(std::string key, OBValue value);
    void removeValue(std::string_view key);

    uint64_t serial() const noexcept { return _serial; }
    uint64_t replyTo() const noexcept { return _replyTo; }
    bool isReply() const noexcept { return _replyTo != 0; }
    bool wantsReply() const noexcept { return _wantsReply; }
    // The message number under "0" (0 when there is none).
    int64_t number() const;

    // The reply to this request (empty, tied to its serial); null for a message that wants none.
    Ref<VSWyreMessage> createReply() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSWyreMessage(OBValue dictionary, uint64_t serial, uint64_t replyTo, bool wantsReply)
        : _dictionary(std::move(dictionary)), _serial(serial), _replyTo(replyTo), _wantsReply(wantsReply) {}
    mutable std::mutex _lock;
    OBValue _dictionary;
    const uint64_t _serial;
    const uint64_t _replyTo;
    const bool _wantsReply;
    std::function<void()> _released;
};
