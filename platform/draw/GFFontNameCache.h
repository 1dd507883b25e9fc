#pragma once
// vyn: internal
// The font name look-ups' cache, forgotten when the process's fonts change.

void gfForgetFontNameLookups();
