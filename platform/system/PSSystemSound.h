#pragma once
// A sound the system plays: a built-in one by number (1015 is the default
// push sound) or one made from a file of a sound folder. Nothing is heard
// here: each play is logged under the root, where vyn-devicectl lists it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class PSSystemSound : public OBObject {
public:
    static constexpr uint32_t DefaultPushSoundID = 1015;
    static constexpr size_t KeptPlays = 256;

    static Ref<PSSystemSound> systemSoundWithID(uint32_t soundID);
    // Null unless the name is a plain file name and a regular file of that name is in the folder
    // (a host path); links are not followed.
    static Ref<PSSystemSound> systemSoundWithFileName_inFolder(std::string_view name, std::string_view folder);

    uint32_t soundID() const { return _id; }
    const std::string& fileName() const { return _fileName; }

    void play();       // a plain system sound
    void playAlert();  // an alert sound

    // The plays logged, oldest first: dictionaries of "Sound" (number or file name), "Alert", "Date".
    static OBArray playedSounds();

    static void obRegister(OBRegistry&);

private:
    PSSystemSound(uint32_t id, std::string fileName) : _id(id), _fileName(std::move(fileName)) {}
    void log(bool alert) const;
    uint32_t _id;
    std::string _fileName;
};
