/*
 * Holds the GLSL source of the view's programs as string constants, one vertex and fragment pair
 * for each kind of pass. The lit pair works out light and fog per vertex and leaves texture,
 * shadow and thinning to the pixel. The depth pair fills the map that the lit pair then samples,
 * so it must run first and with the same uLightViewProj, or shadows land in the wrong place. Lit
 * surfaces and particles use the same fog formula, so change both together. The sky pair takes no
 * vertex attributes and builds one oversized triangle from gl_VertexID.
 */
#pragma once
// The 3D view's shaders, in the common subset of GLSL 3.30 core and GLSL ES
// 3.00 (no version line: the program builder adds it).
namespace app::shaders {

// Lit surfaces: the pattern texture of the vertex's material over its colour,
// sky and ground ambient, the sun with its shadow map, a highlight and fog
// towards the horizon. Built twice: as it is, and with FADING defined for
// scenery that thins out with distance (its discard would keep a software
// renderer from testing depth before shading, so the rest go without).
inline constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColour;
layout(location = 3) in vec3 aSurface;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uColour;
uniform float uWorldUv;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uEye;
uniform float uFogDensity;
uniform float uShine;
uniform float uGlow;
// What the pixel needs, worked out here: the light the surface gets from the
// sky and ground and (shadow allowing) from the sun, both already dimmed by
// the fog, and how much fog stands in front of it.
out vec3 vAmbient;
out vec3 vSun;
out vec3 vShadow;
out vec2 vUv;
out float vFog;
flat out float vMaterial;
#ifdef FADING
out float vDistance;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 base = uColour.rgb * aColour;
    vUv = uWorldUv > 0.0 ? world.xz / uWorldUv : aSurface.xy;
    vMaterial = aSurface.z;
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 toEye = uEye - world.xyz;
    float distance = length(toEye);
    vec3 direct = uSunColour * sun;
    if (uShine > 0.0 && sun > 0.0) {
        vec3 h = normalize(toEye / max(distance, 0.001) - uSunDir);
        float s = max(dot(n, h), 0.0);
        s *= s;
        s *= s;
        s *= s;
        s *= s;
        direct += uSunColour * uShine * s * s / max(base, vec3(0.05));
    }
    float d = distance * uFogDensity;
    vFog = 1.0 - exp(-d * d);
    float clear = 1.0 - vFog;
    vAmbient = mix(base * ambient, base * 1.6, uGlow) * clear;
    vSun = base * direct * (1.0 - uGlow) * clear;
    vec4 light = uLightViewProj * vec4(world.xyz + n * 0.04, 1.0);
    vShadow = light.xyz / light.w * 0.5 + 0.5;
#ifdef FADING
    vDistance = distance;
#endif
    gl_Position = uViewProj * world;
}
)";

// Goes after the version line and ahead of both lit stages: vDistance is an output of one and an
// input of the other, so defining it for the fragment stage alone would break the link. The
// newline ends the directive before the first declaration. Only #ifdef tests it, so the value 1
// has no effect.
inline constexpr const char* kFadingDefine = "#define FADING 1\n";

// Fog is added, not mixed, because vAmbient and vSun arrive already dimmed by it. Pattern texels
// are doubled, so 0.5 leaves the colour unchanged; material 0 skips the lookup. Shadows fade out
// over the outer 5% of the map: at p.x = 0.02 inside is 0.4, so full shadow gives 0.6, and beyond
// the map all is lit. uShadowTaps 0 means no shadows, 1 a single lookup, other positive values
// four. With uFade (100, 200), distance 150 gives keep 0.5: pixel (1, 0), threshold 0.47, stays
// and pixel (2, 0), threshold 0.91, is dropped.
inline constexpr const char* kLitFragment = R"(in vec3 vAmbient;
in vec3 vSun;
in vec3 vShadow;
in vec2 vUv;
in float vFog;
flat in float vMaterial;
#ifdef FADING
in float vDistance;
#endif
uniform highp sampler2DArray uPatterns;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColour;
uniform vec3 uFogColour;
uniform float uWorldUv;
uniform int uGroundDetail;
uniform int uShadowTaps;
uniform float uShadowTexel;
uniform vec2 uFade;
out vec4 fragColour;

float shadowAt(vec3 p) {
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float inside = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    if (inside <= 0.0 || p.z >= 1.0)
        return 1.0;
    float lit;
    if (uShadowTaps == 1) {
        lit = texture(uShadowMap, p);
    } else {
        float d = uShadowTexel * 0.75;
        lit = 0.25 * (texture(uShadowMap, p + vec3(-d, -d, 0.0)) +
                      texture(uShadowMap, p + vec3(d, -d, 0.0)) +
                      texture(uShadowMap, p + vec3(-d, d, 0.0)) +
                      texture(uShadowMap, p + vec3(d, d, 0.0)));
    }
    return mix(1.0, lit, inside);
}

// An ordered 4 x 4 threshold for thinning out distant scenery.
float dither(vec2 pixel) {
    vec2 q = mod(floor(pixel), 4.0);
    return (mod((q.x + q.y * 4.0) * 7.0, 16.0) + 0.5) / 16.0;
}

void main() {
#ifdef FADING
    float keep = 1.0 - clamp((vDistance - uFade.x) / max(uFade.y - uFade.x, 1.0), 0.0, 1.0);
    if (keep < dither(gl_FragCoord.xy))
        discard;
#endif
    vec3 t = vec3(1.0);
    if (vMaterial > 0.5) {
        t = texture(uPatterns, vec3(vUv, vMaterial)).rgb * 2.0;
        if (uWorldUv > 0.0 && uGroundDetail == 1)
            t *= 0.55 + 0.9 * texture(uPatterns, vec3(vUv * 0.09, vMaterial)).g;
    }
    float shadow = 1.0;
    if (uShadowTaps > 0)
        shadow = shadowAt(vShadow);
    fragColour = vec4(t * (vAmbient + vSun * shadow) + uFogColour * vFog, uColour.a);
}
)";

// The shadow map: depth only.
inline constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// The colour is a constant that carries nothing: the map's content is the depth the rasteriser
// takes from gl_Position. GLSL ES programs need a fragment stage to link, so a minimal one is
// supplied. With no discard here, scenery thinned out by the fading build still casts a whole
// shadow if drawn into the map.
inline constexpr const char* kDepthFragment = R"(out vec4 fragColour;
void main() {
    fragColour = vec4(1.0);
}
)";

// The sky: from the horizon's haze to the zenith, the sun's disc and glow,
// clouds drifting on a high plane, and the haze below the horizon that the
// fog fades everything into.
inline constexpr const char* kSkyVertex = R"(uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane, behind everything
}
)";

inline constexpr const char* kSkyFragment = R"(in vec3 vDir;
uniform highp sampler2DArray uPatterns;
uniform float uCloudLayer;
uniform int uClouds;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uTime;
out vec4 fragColour;
void main() {
    vec3 dir = normalize(vDir);
    if (dir.y < 0.0) {
        fragColour = vec4(uHorizon, 1.0);
        return;
    }
    float up = sqrt(dir.y);
    vec3 c = mix(uHorizon, uZenith, smoothstep(0.0, 0.75, up));
    float toSun = max(dot(dir, -uSunDir), 0.0);
    float glow = toSun * toSun; // toSun to the 8th, then the 64th, by squaring
    glow *= glow;
    glow *= glow;
    float halo = glow * glow;
    halo *= halo;
    halo *= halo;
    c += uSunColour * (glow * 0.18 + halo * 0.35);
    if (uClouds > 0 && dir.y > 0.01) {
        vec2 uv = dir.xz / (dir.y + 0.12) * 0.22 + vec2(uTime * 0.002, uTime * 0.0007);
        float cover = texture(uPatterns, vec3(uv, uCloudLayer)).r;
        float shade = 0.9;
        if (uClouds > 1)
            shade = 0.82 + 0.18 * texture(uPatterns, vec3(uv * 2.0 + 0.3, uCloudLayer)).r;
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.75) * shade + uSunColour * glow * 0.3;
        c = mix(c, cloud, cover * smoothstep(0.01, 0.2, dir.y) * 0.9);
    }
    c += uSunColour * smoothstep(0.9993, 0.9997, toSun) * 2.0;
    fragColour = vec4(c, 1.0);
}
)";

// Particles and marks: soft-edged quads in their own colour, into the fog.
inline constexpr const char* kParticleVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uFogDensity;
out vec4 vColour;
out vec2 vUv;
out float vFog;
void main() {
    vColour = aColour;
    vUv = aUv;
    float d = distance(aPos, uEye) * uFogDensity;
    vFog = 1.0 - exp(-d * d);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opacity falls from the quad's centre to zero at the inscribed circle, so corners vanish: vUv
// (0.75, 0.5) gives p (0.5, 0) and soft 0.75, turning an alpha of 0.8 into 0.6. The colour is not
// multiplied by alpha, so the blend function has to do that. Added particles fade to black in fog
// instead of to its colour, since adding the fog colour would brighten what lies behind them.
inline constexpr const char* kParticleFragment = R"(in vec4 vColour;
in vec2 vUv;
in float vFog;
uniform vec3 uFogColour;
uniform int uAdded;
out vec4 fragColour;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float soft = clamp(1.0 - dot(p, p), 0.0, 1.0);
    float a = vColour.a * soft;
    if (uAdded == 1)
        fragColour = vec4(vColour.rgb * (1.0 - vFog), a);
    else
        fragColour = vec4(mix(vColour.rgb, uFogColour, vFog), a);
}
)";

} // namespace app::shaders
