// The one GL include: OpenGL ES 3.0 (desktop through Mesa's GLES, the web through WebGL 2).
// Only calls in the GLES 3.0 / WebGL 2 subset are used.
#pragma once

#include <GLES3/gl3.h>
