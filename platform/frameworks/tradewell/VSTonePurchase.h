#pragma once
// A purchase of a ringtone or alert tone: bought like any purchase, and kept
// in the tone bookkeeping besides. Travels and is stored as a purchase whose
// encoding names its class ("purchaseClass": "VSTonePurchase").

#include "platform/frameworks/tradewell/VSPurchase.h"

// The tone style of a text tone; any other style is a ringtone.
inline constexpr std::string_view VSItemToneStyleTextTone = "VSItemToneStyleTextTone";

class VSTonePurchase : public VSPurchase {
public:
    static Ref<VSTonePurchase> initWithBuyParameters(std::string buyParameters);
    static Ref<VSTonePurchase> make();
    OBValue copyWyreEncoding() const override;

    // What the buyer wants done once the tone is installed; travel as "toneStyle", "assigneeIdentifier"
    // (a legacy contact number), "assigneeContactIdentifier", "shouldMakeDefaultRingtone",
    // "shouldMakeDefaultTextTone".
    const std::string& toneStyle() const noexcept { return _toneStyle; }
    void setToneStyle(std::string style) { _toneStyle = std::move(style); }
    int64_t assigneeIdentifier() const noexcept { return _assigneeIdentifier; }
    void setAssigneeIdentifier(int64_t identifier) { _assigneeIdentifier = identifier; }
    const std::string& assigneeContactIdentifier() const noexcept { return _assigneeContactIdentifier; }
    void setAssigneeContactIdentifier(std::string identifier) { _assigneeContactIdentifier = std::move(identifier); }
    bool shouldMakeDefaultRingtone() const noexcept { return _makeDefaultRingtone; }
    void setShouldMakeDefaultRingtone(bool make) { _makeDefaultRingtone = make; }
    bool shouldMakeDefaultTextTone() const noexcept { return _makeDefaultTextTone; }
    void setShouldMakeDefaultTextTone(bool make) { _makeDefaultTextTone = make; }
    // Reads the wishes of an encoding (values of the wrong kind are left out).
    void takeToneValuesFromWyreEncoding(const OBValue& encoding);

    static void obRegister(OBRegistry&);

private:
    VSTonePurchase() = default;
    std::string _toneStyle;
    int64_t _assigneeIdentifier = 0;
    std::string _assigneeContactIdentifier;
    bool _makeDefaultRingtone = false;
    bool _makeDefaultTextTone = false;
};
