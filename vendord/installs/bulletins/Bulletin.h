#pragma once
// One notice of the daemon in the device's notification centre: its texts,
// what tapping it opens, one optional action button, the destinations it is
// shown on and the record identifier it is known by. It keeps itself in the
// store's preferences as a dictionary.

#include "platform/core/OBDate.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;


class Bulletin : public OBObject {
public:
    // The longest text a bulletin shows; a longer one, or one that is no text, is left out.
    static constexpr size_t maximumTextBytes = 4096;
    static constexpr uint64_t defaultDestinations = 2;

    static Ref<Bulletin> init();
    static Ref<Bulletin> bulletinWithTitle_message(const std::string& title, const std::string& message);
    // Rebuilt from a stored dictionary: null when it is none; a missing or mistyped key keeps its fresh value.
    static Ref<Bulletin> initWithBulletinDictionary(const OBValue& dictionary);

    virtual OBDictionary copyBulletinDictionary() const;
    // What the notification centre is given for it.
    OBDictionary newBulletinRequest() const;

    const std::optional<std::string>& actionButtonTitle() const noexcept { return _actionButtonTitle; }
    void setActionButtonTitle(std::optional<std::string> title) { _actionButtonTitle = shownText(std::move(title)); }
    OBURL* actionButtonURL() const noexcept { return _actionButtonURL.get(); }
    void setActionButtonURL(Ref<OBURL> url) { _actionButtonURL = std::move(url); }
    OBDate creationDate() const noexcept { return _date; }
    uint64_t destinations() const noexcept { return _destinations; }
    void setDestinations(uint64_t destinations) noexcept { _destinations = destinations; }
    OBURL* launchURL() const noexcept { return _launchURL.get(); }
    void setLaunchURL(Ref<OBURL> url) { _launchURL = std::move(url); }
    const std::optional<std::string>& message() const noexcept { return _message; }
    void setMessage(std::optional<std::string> message) { _message = shownText(std::move(message)); }
    const std::string& recordID() const noexcept { return _recordID; }
    void setRecordID(std::string recordID) { _recordID = std::move(recordID); }
    const std::optional<std::string>& title() const noexcept { return _title; }
    void setTitle(std::optional<std::string> title) { _title = shownText(std::move(title)); }

    bool isEqual(const OBObject* other) const;
    size_t hash() const;
    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    Bulletin();
    // Takes the keys of a stored dictionary whose values have the right type.
    virtual void takeBulletinDictionary(const OBDictionary& dictionary);
    static std::optional<std::string> shownText(std::optional<std::string> text);

private:
    OBDate _date;
    uint64_t _destinations = defaultDestinations;
    std::string _recordID;
    std::optional<std::string> _title, _message, _actionButtonTitle;
    Ref<OBURL> _launchURL, _actionButtonURL;
};
