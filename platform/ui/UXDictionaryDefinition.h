#pragma once
// One definition of a term: the dictionary that gives it and its text.

#include <string>

struct UXDictionaryDefinition {
    std::string dictionary;
    std::string definition;
};
