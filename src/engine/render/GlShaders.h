/*
 * Supplies GLSL source as constant strings for meshes, particles, a full-screen pass and a flat
 * overlay. Mesh and particle shaders open with the same Frame uniform block, which carries camera,
 * light, fog and shadow values, while the post and overlay shaders take plain uniforms only. Each
 * vertex shader hands its outputs by name to the fragment shader after it, so a renamed output
 * must change in both strings. Defining SKINNED or DEPTH picks another variant of the mesh pair.
 */
#pragma once
// Shader bodies shared by desktop GL 3.3 and GLES 3.0: the backend puts the version line (and
// the defines of a variant) in front at run time.
namespace bf::shaders {

// The string ends in a newline because #version must stand alone on its line, before any define or
// shader body.
inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so without
// these lines the mesh fragment shader would not compile there.
inline constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Only mat4 and vec4 members are used, so std140 adds no padding: two matrices take 128 bytes and
// seven vectors 112, 240 in all. The buffer filled on the CPU must keep this order. Notes inside
// the macro need the block comment form, since a line comment would swallow the lines continued
// after it.
#define BF_FRAME_BLOCK                                                                           \
    "layout(std140) uniform Frame {\n"                                                           \
    "    mat4 uViewProjection;\n"                                                                \
    "    mat4 uShadowMatrix;\n"                                                                  \
    "    vec4 uLightDirection;\n"                                                                \
    "    vec4 uLightColor;\n"                                                                    \
    "    vec4 uAmbient;\n"                                                                       \
    "    vec4 uFogColor;\n"                                                                      \
    "    vec4 uFogParams;\n" /* start, end, on */                                                \
    "    vec4 uCameraPosition;\n"                                                                \
    "    vec4 uShadowParams;\n" /* strength, bias, texel */                                      \
    "};\n"

// The instanced variant reads its matrix from locations 6 to 9, one per column. The skinned
// variant blends four matrices that lead straight to world space; bone numbers must stay within 0
// to 63, and weights should add up to 1, as nothing rescales them here.
inline constexpr const char* kMeshVertex = BF_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#ifdef SKINNED
layout(location = 4) in uvec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform mat4 uBones[64];
#else
layout(location = 6) in mat4 aModel;
#endif
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
#ifdef SKINNED
    mat4 model = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                 uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
#else
    mat4 model = aModel;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Shadow bias grows as light grazes the surface: ndl 1 gives the plain bias, 0.5 gives 2.5 times
// it. Points outside the shadow map count as lit. Four compared samples are averaged, then
// weakened by strength: a factor of 0.25 at strength 0.8 leaves 0.4 of the light. Glow is taken
// before lighting so that darkness cannot dim it, and fog comes last. The light direction must
// have unit length and point away from the light.
inline constexpr const char* kMeshFragment = BF_FRAME_BLOCK R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
#ifdef DEPTH
void main() {}
#else
uniform vec4 uColor;
uniform vec4 uMaterial;  // lit, vertex colours, receives shadows, fog
uniform float uEmission;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float ShadowFactor(float ndl) {
    vec4 p = uShadowMatrix * vec4(vWorld, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float bias = uShadowParams.y * (1.0 + 3.0 * (1.0 - ndl));
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(s.xy + vec2(float(x), float(y)) * uShadowParams.z * 0.75, s.z - bias));
    return sum * 0.25;
}

void main() {
    vec4 c = uColor * texture(uTexture, vUv);
    if (uMaterial.y > 0.5) c *= vColor;
    vec3 glow = c.rgb * uEmission;
    if (uMaterial.x > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -uLightDirection.xyz), 0.0);
        float shadow = 1.0;
        if (uMaterial.z > 0.5 && uShadowParams.x > 0.0 && ndl > 0.0) shadow = mix(1.0, ShadowFactor(ndl), uShadowParams.x);
        c.rgb *= uAmbient.rgb + uLightColor.rgb * ndl * shadow;
    }
    c.rgb += glow;
    if (uMaterial.w > 0.5 && uFogParams.z > 0.5) {
        float d = distance(vWorld, uCameraPosition.xyz);
        float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor.rgb, f);
    }
    fragColor = c;
}
#endif
)";

// Camera-facing quads, one instance per particle: a strip of four corners made from the
// vertex index, spread along the camera's axes.
inline constexpr const char* kParticleVertex = BF_FRAME_BLOCK R"(
layout(location = 0) in vec4 aCenterSize;  // world position, side length
layout(location = 1) in vec4 aColor;
uniform vec3 uCameraRight;  // the quad's axes: the camera's, or the ground's for flat quads
uniform vec3 uCameraUp;
uniform vec4 uUvRect;  // min, max
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 q = (corner - 0.5) * aCenterSize.w;
    vec3 world = aCenterSize.xyz + uCameraRight * q.x + uCameraUp * q.y;
    vWorld = world;
    vColor = aColor;
    vUv = mix(uUvRect.xy, uUvRect.zw, corner);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Emission scales the colour by 1 + uEmission, so 1 doubles it. With fog from 10 to 50, a particle
// 30 away gets half fog; the 0.001 floor avoids dividing by zero when start equals end.
inline constexpr const char* kParticleFragment = BF_FRAME_BLOCK R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec4 uMaterial;  // lit (unused), vertex colours (unused), shadows (unused), fog
uniform float uEmission;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    c.rgb += c.rgb * uEmission;
    if (uMaterial.w > 0.5 && uFogParams.z > 0.5) {
        float d = distance(vWorld, uCameraPosition.xyz);
        float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor.rgb, f);
    }
    fragColor = c;
}
)";

// Draw three vertices, with no attributes needed: ids 0, 1 and 2 land at (-1,-1), (3,-1) and
// (-1,3). This single triangle covers the screen, and vUv runs from 0 to 1 over the visible part.
inline constexpr const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scaling x by the aspect keeps the vignette round. With smoothness 0.45 it starts at r 0.5, so at
// r 0.75 it reaches half strength. The cap of 0.95 on inner keeps the smoothstep edges apart, as
// equal edges are undefined.
inline constexpr const char* kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uVignetteColor;
uniform vec4 uParams;  // vignette, smoothness, desaturation, aspect
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(grey), uParams.z);
    vec2 d = (vUv - 0.5) * vec2(uParams.w, 1.0);
    float r = length(d) / (0.5 * length(vec2(uParams.w, 1.0)));  // 0 centre, 1 corner
    float inner = clamp(0.95 - uParams.y, 0.0, 0.95);
    float v = smoothstep(inner, 1.0, r) * uParams.x;
    fragColor = vec4(mix(c, uVignetteColor.rgb, v), 1.0);
}
)";

// Positions use the units of uScreen, with (0,0) at the lower left of clip space and y growing
// upwards. Neither part of uScreen may be zero.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture multiplies the vertex colour, alpha included, so a white texture shows the plain
// vertex colour.
inline constexpr const char* kOverlayFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

#undef BF_FRAME_BLOCK

}  // namespace bf::shaders
