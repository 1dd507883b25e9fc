#pragma once
// folians-book drive's steps that mark text (hold, pen, menu, note, sticky) and
// what each line reports of the marks: the selection, the menu's entries, the
// highlights of the chapters shown and their stickies.
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class FLFlowingBookViewController;
class UXWindow;

// How many words follow the step's name; -1 for a step that is not one of these.
int foliansBookMarksStepArguments(const std::string& name);
// Throws the tool's usage error for words the step does not take.
void foliansBookCheckMarksStep(const std::string& name, const std::vector<std::string>& words);
// False with the problem when the step cannot be run here.
bool foliansBookRunMarksStep(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name,
                             const std::vector<std::string>& words, std::string* problem);
// "selection", "menu", "highlights" and "stickies".
void foliansBookAddMarksState(FLFlowingBookViewController* reader, UXWindow* window, OBDictionary& state);
