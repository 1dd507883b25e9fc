#include "vendord/installs/bulletins/Bulletin.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSBulletinDataProvider.h"

#include <functional>

OB_REGISTERS(Bulletin);

namespace {
// What the notification centre reads of a bulletin beside its texts: the tap's URL and the action button.
constexpr std::string_view kRequestLaunchURLKey = "PSBulletinLaunchURLKey";
constexpr std::string_view kRequestSupplementaryActionsKey = "PSBulletinSupplementaryActionsKey";

std::optional<std::string> stringOf(const OBValue& value) {
    return value.isString() ? std::optional(value.string()) : std::nullopt;
}

Ref<OBURL> urlOf(const OBValue& value) { return value.isString() ? OBURL::URLWithString(value.string()) : nullptr; }

void setText(OBDictionary& d, std::string_view key, const std::optional<std::string>& text) {
    if (text) d.set(std::string(key), *text);
}

void setURL(OBDictionary& d, std::string_view key, const OBURL* url) {
    if (url) d.set(std::string(key), url->absoluteString());
}
}  // namespace

Bulletin::Bulletin() : _date(OBClock::shared().date()), _recordID(OBUUID::UUID()->UUIDString()) {}

Ref<Bulletin> Bulletin::init() { return adopt(new Bulletin()); }

Ref<Bulletin> Bulletin::bulletinWithTitle_message(const std::string& title, const std::string& message) {
    Ref<Bulletin> bulletin = init();
    bulletin->setTitle(title);
    bulletin->setMessage(message);
    return bulletin;
}

Ref<Bulletin> Bulletin::initWithBulletinDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<Bulletin> bulletin = init();
    bulletin->takeBulletinDictionary(dictionary.dictionary());
    return bulletin;
}

std::optional<std::string> Bulletin::shownText(std::optional<std::string> text) {
    if (text && (text->size() > maximumTextBytes || !obIsValidUTF8(*text))) return std::nullopt;
    return text;
}

void Bulletin::takeBulletinDictionary(const OBDictionary& d) {
    if (auto title = stringOf(d["actiontitle"])) setActionButtonTitle(title);
    if (auto url = urlOf(d["actionurl"])) _actionButtonURL = url;
    if (d["date"].isDate()) _date = d["date"].date();
    if (d["dst"].isNumber()) _destinations = d["dst"].unsignedLongLongValue();
    if (auto message = stringOf(d["msg"])) setMessage(message);
    if (auto rid = stringOf(d["rid"])) _recordID = *rid;
    if (auto title = stringOf(d["title"])) setTitle(title);
    if (auto url = urlOf(d["url"])) _launchURL = url;
}

OBDictionary Bulletin::copyBulletinDictionary() const {
    OBDictionary d{{"dst", _destinations}};
    setText(d, "actiontitle", _actionButtonTitle);
    setURL(d, "actionurl", _actionButtonURL.get());
    d.set("date", _date);
    setURL(d, "url", _launchURL.get());
    setText(d, "msg", _message);
    if (!_recordID.empty()) d.set("rid", _recordID);
    setText(d, "title", _title);
    return d;
}

OBDictionary Bulletin::newBulletinRequest() const {
    OBDictionary request{{std::string(PSBulletinRecordIDKey), _recordID}, {std::string(PSBulletinDateKey), _date}};
    if (_actionButtonTitle && _actionButtonURL) {
        OBDictionary action{{"Identifier", "com.orivane.vendord"}, {"Title", *_actionButtonTitle}, {"LaunchURL", _actionButtonURL->absoluteString()}};
        OBArray actions{OBValue(action)};
        request.set(std::string(kRequestSupplementaryActionsKey), OBDictionary{{"0", actions}, {"1", actions}});
    }
    setURL(request, kRequestLaunchURLKey, _launchURL.get());
    setText(request, PSBulletinMessageKey, _message);
    setText(request, PSBulletinTitleKey, _title);
    return request;
}

bool Bulletin::isEqual(const OBObject* other) const {
    auto* bulletin = dynamic_cast<const Bulletin*>(other);
    return bulletin && bulletin->obClass() == obClass() && bulletin->_recordID == _recordID;
}

size_t Bulletin::hash() const { return std::hash<std::string>()(_recordID); }

std::string Bulletin::description() const { return "<" + obClass()->name() + " " + _recordID + ">"; }

void Bulletin::obRegister(OBRegistry& r) {
    r.def<Bulletin, OBObject>("Bulletin")
        .classMethod("bulletinWithTitle:message:", &Bulletin::bulletinWithTitle_message)
        .exposed("recordID", &Bulletin::recordID)
        .exposed("setRecordID:", &Bulletin::setRecordID)
        .exposed("destinations", &Bulletin::destinations)
        .exposed("setDestinations:", &Bulletin::setDestinations)
        .exposed("copyBulletinDictionary", &Bulletin::copyBulletinDictionary);
}
