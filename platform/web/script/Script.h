#pragma once
// The whole script API in one include.
#include "platform/web/script/ScriptBase.h"
#include "platform/web/script/ScriptClass.h"
#include "platform/web/script/ScriptContext.h"
#include "platform/web/script/ScriptObject.h"
#include "platform/web/script/ScriptString.h"
#include "platform/web/script/ScriptValue.h"
