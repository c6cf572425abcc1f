// The module's resources, looked up in the compiled resource file that the
// program links in (module_resources.cpp).
#pragma once

#include <cstddef>

#include "platform/window_system.h"

// The program's compiled resource file (res/Kestrune2.rc through the
// resource compiler), linked into the program by res/.
extern const unsigned char moduleResourceFile[];
extern const std::size_t moduleResourceFileSize;

// The template of the module's resource of this type and integer id (given
// as MAKEINTRESOURCEA): a DialogTemplate, MenuTemplate or IconGroupTemplate;
// null when the instance or the module has none.
const void* FindModuleResource(HINSTANCE instance, LPCSTR type, LPCSTR name);
