#pragma once
// The browser build's stand-in for libepoxy's header. WebGL 2 is OpenGL ES
// 3.0, whose functions Emscripten links directly, so nothing is loaded at run
// time; the two questions the window asks of libepoxy get WebGL 2's answers.
#include <GLES3/gl3.h>

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_is_desktop_gl() {
    return false;
}
