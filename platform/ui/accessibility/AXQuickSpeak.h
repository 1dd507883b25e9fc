#pragma once
// Speak selection. Nothing is spoken here: what it would say is recorded, with
// the colours the application prefers for marking the spoken words, and it
// counts as speaking from a speak until stopSpeaking.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

// The application's colours for one spoken text: none is the platform's default.
struct AXQuickSpeakColors {
    Ref<OBObject> highlight;
    Ref<OBObject> underline;
};

class AXQuickSpeak : public OBObject {
public:
    static AXQuickSpeak* sharedInstance();

    // Dispatched: the app's category replaces it.
    bool isSpeaking();
    // Records the text when speak selection is on; answers whether it would speak.
    bool speakString(const std::string& text);
    void stopSpeaking();
    const std::vector<std::string>& spokenStrings() const noexcept { return _spoken; }
    // Beside each spoken string, the colours it would have been marked with.
    const std::vector<AXQuickSpeakColors>& spokenColors() const noexcept { return _colors; }
    void clearSpokenStrings() {
        _spoken.clear();
        _colors.clear();
    }

    static void obRegister(OBRegistry&);

private:
    bool impl_isSpeaking() { return _speaking; }

    std::vector<std::string> _spoken;
    std::vector<AXQuickSpeakColors> _colors;
    bool _speaking = false;
};
