#pragma once
// Reading a field from a dictionary that came from elsewhere: the value is
// taken only when it has the field's class, else the field keeps what it had.

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

template <class Dictionary>
void VSTakeString(const Dictionary& from, std::string_view key, std::string& into) {
    if (from[key].isString()) into = from[key].string();
}

template <class Dictionary>
void VSTakeInteger(const Dictionary& from, std::string_view key, int64_t& into) {
    if (from[key].isInteger()) into = from[key].longLongValue();
}

template <class Dictionary>
void VSTakeBool(const Dictionary& from, std::string_view key, bool& into) {
    if (from[key].isBool()) into = from[key].boolValue();
}

template <class Dictionary>
void VSTakeDictionary(const Dictionary& from, std::string_view key, OBDictionary& into) {
    if (from[key].isDictionary()) into = from[key].dictionary();
}
