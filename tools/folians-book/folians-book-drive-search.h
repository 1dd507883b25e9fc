#pragma once
// folians-book drive's steps of the reader's search, fonts and look-up: "search WORDS" (the reader's
// search screen, its first batch), "result N" (turns to match N, from 0, loading more batches until it
// is there), "font NAME" (the reader's font, downloaded from the device's font catalogue first when it
// is there) and "lookup X,Y" (the word at the point looked up). Each line gains "search" and "font".
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <vector>

class FLFlowingBookViewController;
class UXWindow;

// How many words follow the step's name; -1 for a step that is not one of these.
int foliansBookSearchStepArguments(const std::string& name);
// Throws the tool's usage error for words the step does not take.
void foliansBookCheckSearchStep(const std::string& name, const std::vector<std::string>& words);
// False with the problem when the step cannot be run here; `relayout` waits for the book's pages again.
bool foliansBookRunSearchStep(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name,
                              const std::vector<std::string>& words, const std::function<void()>& relayout,
                              std::string* problem);
// "search" and "font".
void foliansBookAddSearchState(FLFlowingBookViewController* reader, OBDictionary& state);
// Copies a folder of font assets (FOLDER/<id>/Info.plist and its files, no link followed) into the
// device's font catalogue.
bool foliansBookInstallFontCatalog(const std::string& folder, std::string* problem);
