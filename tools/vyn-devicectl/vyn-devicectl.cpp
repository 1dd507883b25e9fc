// Plays the user and the network at the device services of the root in $VYN_ROOT:
//   get KEY | set KEY JSON | unset KEY           device properties (a value set here wins over the model's)
//   radio                                         the radio: data, carrier, MCC, MNC, number, interface, address
//   radio data on|off | carrier NAME MCC MNC | carrier none | number NUMBER | interface NAME
//   radio address ADDRESS|none                    the address the line's traffic leaves from on its interface
//   sms list | sms fail-next                      the outbox (to, text), or make the next send fail
//   setup-assistant pending|done                  whether the setup assistant still has to run
//   tones                                         installed tones: identifier, file, current alert types
//   contacts add GIVEN FAMILY | contacts list     contacts: identifier, legacy number, name, call and text sounds
//   sounds                                        the sounds played: sound, alert or plain
//   quiet on|off                                  the quiet override
//   identity new | identity                       makes the root's own device identifier once (prints it), or
//                                                 prints the identifier the device answers
//   identity backup                               the identifier the backup agent gives the device (its
//                                                 backups' folder on a drive, arkivo-host's --target)
// Texts are printed as given. Exits 1 when what was asked cannot be done.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSContactStore.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceIdentity.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/phone/PSMessageCenter.h"
#include "platform/system/PSNotificationBehavior.h"
#include "platform/system/PSSetupAssistant.h"
#include "platform/system/PSSystemSound.h"
#include "platform/system/PSToneManager.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"
#include "tools/support/ToolOutput.h"

#include <cstdio>
#include <functional>
#include <map>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

void line(const std::vector<std::string>& fields) { ToolOutput::line(fields); }
int done(bool ok, const std::string& failure) { return ToolOutput::done("vyn-devicectl", ok, failure); }

std::string json(const OBValue& value) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(
        value, OBJSONWritingFragmentsAllowed | OBJSONWritingSortedKeys | OBJSONWritingWithoutEscapingSlashes, nullptr);
    return data ? std::string(data->view()) : value.description();
}

bool onOff(ToolArguments& args) {
    std::string word = args.takeWord("on|off");
    if (word != "on" && word != "off") ToolArguments::fail("expected on or off, not \"" + word + "\"");
    return word == "on";
}

void atEnd(ToolArguments& args) {
    if (!args.atEnd()) args.failUnexpected();
}

int property(ToolArguments& args, const std::string& verb) {
    std::string key = args.takeWord("KEY");
    if (!PSDeviceProperties::isValidKey(key)) ToolArguments::fail("a key is letters, digits, \"-\", \"_\" and \".\"");
    if (verb == "get") return atEnd(args), line({json(PSDevice::currentDevice()->propertyForKey(key))}), 0;
    OBValue value = verb == "set" ? ToolArguments::json(args.takeWord("JSON"), "value") : OBValue();
    atEnd(args);
    return done(PSDeviceProperties::setValue_forKey(value, key), "the device properties cannot be written");
}

int radio(ToolArguments& args) {
    PSCellularRadio* r = PSCellularRadio::sharedRadio();
    if (args.atEnd()) {
        line({"data", r->isCellularDataEnabled() ? "on" : "off"});
        line({"carrier", r->hasCellularService() ? r->carrierName() : "none", r->mobileCountryCode(), r->mobileNetworkCode()});
        line({"number", r->phoneNumber()});
        line({"interface", r->cellularInterfaceName()});
        line({"address", r->cellularSourceAddress().empty() ? "none" : r->cellularSourceAddress()});
        return 0;
    }
    std::string what = args.takeWord("data|carrier|number|interface|address");
    bool ok = false;
    if (what == "data") ok = r->setCellularDataEnabled(onOff(args));
    else if (what == "carrier" && args.take("none")) ok = r->setCarrier("", "", "");
    else if (what == "carrier") {
        std::string name = args.takeWord("NAME"), mcc = args.takeWord("MCC"), mnc = args.takeWord("MNC");
        ok = r->setCarrier(name, mcc, mnc);
    } else if (what == "number") ok = r->setPhoneNumber(args.takeWord("NUMBER"));
    else if (what == "interface") ok = r->setCellularInterfaceName(args.takeWord("NAME"));
    else if (what == "address" && args.take("none")) ok = r->setCellularSourceAddress("");
    else if (what == "address") ok = r->setCellularSourceAddress(args.takeWord("ADDRESS"));
    else ToolArguments::fail("unknown radio setting \"" + what + "\"");
    atEnd(args);
    return done(ok, "the radio setting was refused (MCC three digits, MNC two or three, plain interface names, numeric addresses)");
}

int sms(ToolArguments& args) {
    std::string what = args.takeWord("list|fail-next");
    atEnd(args);
    if (what == "fail-next") return done(PSMessageCenter::sharedMessageCenter()->setFailsNextSend(true), "the outbox cannot be written");
    if (what != "list") ToolArguments::fail("unknown sms command \"" + what + "\"");
    for (const auto& m : PSMessageCenter::sharedMessageCenter()->sentMessages()) line({m["To"].string(), m["Text"].string()});
    return 0;
}

int setupAssistant(ToolArguments& args) {
    std::string what = args.takeWord("pending|done");
    atEnd(args);
    if (what != "pending" && what != "done") ToolArguments::fail("expected pending or done");
    return done(PSSetupAssistant::setNeedsToRun(what == "pending"), "the set-up state cannot be written");
}

int tones() {
    PSToneManager* manager = PSToneManager::sharedToneManager();
    for (const auto& [identifier, record] : manager->installedTones()) {
        std::vector<std::string> fields{identifier, record[PSToneFileNameKey].string()};
        if (manager->currentToneIdentifierForAlertType(PSToneAlertTypeRingtone) == identifier) fields.push_back("ringtone");
        if (manager->currentToneIdentifierForAlertType(PSToneAlertTypeTextTone) == identifier) fields.push_back("text-tone");
        line(fields);
    }
    return 0;
}

int contacts(ToolArguments& args) {
    std::string what = args.takeWord("add|list");
    Ref<PSContactStore> store = PSContactStore::make();
    if (what == "add") {
        std::string given = args.takeWord("GIVEN"), family = args.takeWord("FAMILY");
        atEnd(args);
        Ref<PSContact> added = store->addContactWithGivenName_familyName(given, family);
        if (added) line({added->identifier(), std::to_string(added->legacyIdentifier())});
        return done(bool(added), "the contact cannot be added");
    }
    if (what != "list") ToolArguments::fail("unknown contacts command \"" + what + "\"");
    atEnd(args);
    auto sound = [](PSActivityAlert* a) { return a ? a->sound() : std::string("-"); };
    for (const auto& c : store->allContacts())
        line({c->identifier(), std::to_string(c->legacyIdentifier()), c->givenName() + " " + c->familyName(),
              "call " + sound(c->callAlert()), "text " + sound(c->textAlert())});
    return 0;
}

int sounds() {
    for (const auto& played : PSSystemSound::playedSounds())
        line({played["Sound"].stringValue(), played["Alert"].boolValue() ? "alert" : "plain"});
    return 0;
}

int quiet(ToolArguments& args) {
    bool on = onOff(args);
    atEnd(args);
    PSNotificationBehavior* behavior = PSNotificationBehavior::sharedBehavior();
    uint64_t types = behavior->currentlyActiveOverrideTypes();
    types = on ? types | PSNotificationBehaviorOverrideTypeQuiet : types & ~uint64_t(PSNotificationBehaviorOverrideTypeQuiet);
    return done(behavior->setActiveOverrideTypes(types), "the notification behaviour cannot be written");
}

int identity(ToolArguments& args) {
    std::string what = args.atEnd() ? "" : args.takeWord("new|backup");
    if (!what.empty() && what != "new" && what != "backup") ToolArguments::fail("expected \"new\" or \"backup\"");
    atEnd(args);
    if (what == "new" && !PSDeviceIdentity::makeRootIdentifier()) return done(false, "the device identifier cannot be written");
    line({what == "backup" ? RKDeviceUDID_Legacy() : PSDevice::currentDevice()->uniqueIdentifier()});
    return 0;
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-devicectl", {
        {"get", "KEY", property},
        {"set", "KEY JSON", property},
        {"unset", "KEY", property},
        {"radio", "[data on|off | carrier NAME MCC MNC | carrier none | number NUMBER | interface NAME | address ADDRESS|none]", radio},
        {"sms", "list|fail-next", sms},
        {"setup-assistant", "pending|done", setupAssistant},
        {"tones", "", ToolVerbs::bare(tones)},
        {"contacts", "add GIVEN FAMILY | list", contacts},
        {"sounds", "", ToolVerbs::bare(sounds)},
        {"quiet", "on|off", quiet},
        {"identity", "[new|backup]", identity},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-devicectl", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
