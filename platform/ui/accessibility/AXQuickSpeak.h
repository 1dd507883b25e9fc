#pragma once
// Speak selection. Nothing is spoken here: what it would say is recorded, and
// it counts as speaking from a speak until stopSpeaking.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class AXQuickSpeak : public OBObject {
public:
    static AXQuickSpeak* sharedInstance();

    // Dispatched: the app's category replaces it.
    bool isSpeaking();
    // Records the text when speak selection is on; answers whether it would speak.
    bool speakString(const std::string& text);
    void stopSpeaking();
    const std::vector<std::string>& spokenStrings() const noexcept { return _spoken; }
    void clearSpokenStrings() { _spoken.clear(); }

    static void obRegister(OBRegistry&);

private:
    bool impl_isSpeaking() { return _speaking; }

    std::vector<std::string> _spoken;
    bool _speaking = false;
};
