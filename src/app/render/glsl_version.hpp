#pragma once
// The one place that chooses the shading-language dialect. Every shader in the
// renderer and the UI painter is written in the common subset of GLSL 3.30
// core and GLSL ES 3.00 (OpenGL ES 3.0 / WebGL 2) and starts without a
// `#version` line; the program builder puts this header in front of it.

namespace app {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersionLine = "#version 300 es";
inline constexpr const char* kGlslHeader = "#version 300 es\n"
                                           "precision highp float;\n"
                                           "precision highp int;\n";
#else
inline constexpr const char* kGlslVersionLine = "#version 330 core";
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

} // namespace app
