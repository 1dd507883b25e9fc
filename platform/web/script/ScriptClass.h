#pragma once
// Native classes for script objects: a name, a parent class, static values
// (a getter and an optional setter each), static functions, an initialiser and
// a finaliser. A class is shared between contexts and counted.
#include "platform/web/script/ScriptBase.h"

ScriptClassRef ScriptClassCreate(const ScriptClassDefinition* definition);
ScriptClassRef ScriptClassRetain(ScriptClassRef cls);
void ScriptClassRelease(ScriptClassRef cls);
const char* ScriptClassGetName(ScriptClassRef cls);
