// The OpenGL backend: desktop GL 3.3 core or GLES 3.0 through libepoxy.
#include "engine/platform/GlHeaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace bf {

namespace {

// The uniform buffer binding point that ties everything together: Link points a program's "Frame"
// block here and Init binds frameUbo here, so one upload per pass reaches whichever program draws
// next.
constexpr GLuint kFrameBinding = 0;
// Evict runs on frames divisible by 120 and frees what has gone more than 600 frames without use.
// A mesh last drawn in frame 10 survives frame 600 (590 frames idle) and goes in frame 720 (710
// idle).
constexpr int kEvictAfterFrames = 600;  // GPU copies unused this long are freed

// The interleaved layout Upload writes for both static and skinned meshes, so one vertex array
// setup serves both. The members pack without gaps into 56 bytes (12 + 12 + 4 + 8 + 4 + 16).
// Upload takes the attribute offsets from offsetof, so a reordered member moves along, but a
// changed type or count needs its attribute call changed too.
struct GpuVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
    uint8_t bones[4];
    float weights[4];
};

// CPU image of the shaders' "Frame" uniform block, copied byte for byte by UploadFrameBlock.
// Members are 16 or 4 floats, sizes that std140 also packs without padding, giving 240 bytes.
// Order and sizes must match the block in the shader source; a three-float member would shift what
// follows it.
struct FrameBlock {
    float viewProjection[16];
    float shadowMatrix[16];
    float lightDirection[4];
    float lightColor[4];
    float ambient[4];
    float fogColor[4];
    float fogParams[4];
    float cameraPosition[4];
    float shadowParams[4];
};

// A linked program with its uniform locations. A location stays -1 when the linked program has no
// such active uniform, and GL silently ignores glUniform calls on -1. That lets ApplyMaterial
// serve several programs without asking which uniforms each one has.
struct Program {
    GLuint id = 0;
    GLint color = -1, material = -1, texture = -1, shadowMap = -1, bones = -1;
    GLint scene = -1, vignetteColor = -1, params = -1, screen = -1;
    GLint emission = -1, cameraRight = -1, cameraUp = -1, uvRect = -1;
};

// GPU copy of one mesh. version is the Mesh version last looked at, and an indexCount of 0 marks a
// copy that must not be drawn, because the mesh was invalid or has no indices. lastUsed is the
// frame number that Evict compares.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
};

// An off-screen colour texture with a depth renderbuffer. Colour is a texture because
// post-processing samples it; depth is used just for testing while drawing, so it need not be
// readable.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

void Copy4(float* dst, const Color& c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

void Copy4(float* dst, float a, float b, float c, float d) {
    dst[0] = a;
    dst[1] = b;
    dst[2] = c;
    dst[3] = d;
}

// Returns 0 on failure, after logging the driver's message (cut to the 2048-byte buffer) and
// deleting the shader object. On success the caller owns the shader; Link deletes it once the
// program is linked.
GLuint Compile(GLenum type, const std::string& source, const char* name) {
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LogError("Renderer: shader {} ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Collects the overlays' triangles on the CPU, so that DrawOverlays can upload them in one go and
// then issue one draw call per batch. Neighbouring calls with the same texture and clip share a
// batch.
class GlOverlayCanvas : public OverlayCanvas {
public:
    // A run of indices drawn with one texture and one clip state. The texture is a bare pointer
    // that is read after the last overlay has drawn, so it must stay alive until DrawOverlays
    // returns.
    struct Batch {
        const Texture* texture;
        PixelRect clip;
        bool clipped;
        uint32_t firstIndex, indexCount;
    };

    // Starts a new frame's geometry. clear() keeps the vectors' memory, so a steady overlay load
    // stops allocating after the first frames. Clipping is reset, so a rectangle left set in the
    // previous frame does not carry over.
    void Begin(int w, int h) {
        width = w;
        height = h;
        vertices.clear();
        indices.clear();
        batches.clear();
        clipped = false;
    }

    void DrawTriangles(const Texture* texture, std::span<const OverlayVertex> v, std::span<const uint32_t> idx) override {
        if (v.empty() || idx.size() < 3) return;
        // The caller's indices count from its own first vertex; base moves them to where its
        // vertices land in the shared array. If 4 vertices are already stored, indices 0, 1, 2
        // become 4, 5, 6.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        // Drops a trailing partial triangle: 8 indices give 8 / 3 * 3 = 6. Otherwise the leftovers
        // would join the next call's indices in a merged batch and shift its triangles.
        const size_t whole = idx.size() / 3 * 3;
        // Only the last batch is a candidate, because overlays paint over each other in call
        // order. Textures A, B, A therefore give three batches; joining the two A runs would move
        // the second one beneath B. The rectangles are compared only when both sides are clipped.
        const bool merge = !batches.empty() && batches.back().texture == texture && batches.back().clipped == clipped &&
                           (!clipped || std::memcmp(&batches.back().clip, &clip, sizeof clip) == 0);
        if (!merge) batches.push_back({texture, clip, clipped, static_cast<uint32_t>(indices.size()), 0});
        vertices.insert(vertices.end(), v.begin(), v.end());
        for (size_t i = 0; i < whole; ++i) {
            const uint32_t k = idx[i] < v.size() ? idx[i] : 0;  // stray indices draw nothing useful but stay in range
            indices.push_back(base + k);
        }
        batches.back().indexCount += static_cast<uint32_t>(whole);
    }

    // Copies the rectangle, so the caller's need not outlive the call. The setting applies to
    // later DrawTriangles calls until it is changed; null turns clipping off.
    void SetClip(const PixelRect* rect) override {
        clipped = rect != nullptr;
        if (rect) clip = *rect;
    }

    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;

private:
    PixelRect clip;
    bool clipped = false;
};

// Owns the GL objects and draws a RenderFrame in stages. DrawFrame uploads the frame's streams,
// renders the shadow map, then the cameras, into scene or straight into final. DrawOverlays adds
// to final, and Present copies final to the window, so they are called in that order. ReadPixels
// also reads final, so it sees the overlays if they have been drawn by then. GL calls need the
// window's context current, the destructor's included.
class GlBackend : public RenderBackend {
public:
    explicit GlBackend(Window& w) : window(w) {}
    ~GlBackend() override;
    bool Init(int shadowMapSize);

    bool HasGpu() const override { return true; }
    void DrawFrame(const RenderFrame& frame, RenderStats& stats) override;
    void DrawOverlays(const std::vector<IRenderOverlay*>& overlays, RenderStats& stats) override;
    void Present() override;
    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) override;
    void Finish() override { glFinish(); }

private:
    bool Link(Program& p, const char* vertex, const char* fragment, const char* defines, const char* name);
    bool MakeTarget(Target& t, int w, int h);
    void FreeTarget(Target& t);
    GpuMesh* Upload(const Mesh& mesh);
    GLuint Bind(const Texture* texture);
    void UploadFrameBlock(const RenderFrame& f, const Matrix4& viewProjection, const CameraPass* pass);
    void SetInstanceAttributes(uint32_t firstInstance);
    void DrawShadows(const RenderFrame& f, RenderStats& stats);
    void DrawBatches(const RenderFrame& f, const CameraPass& pass, uint32_t begin, uint32_t end, bool transparent, RenderStats& stats);
    void ApplyMaterial(const Program& p, const Material& m, const DrawBatch& b, bool forceUnlit);
    void UploadParticles(const RenderFrame& f);
    void Evict();

    Window& window;
    std::string header;
    Program mesh, skinned, meshDepth, skinnedDepth, post, overlay, particle;
    GLuint frameUbo = 0, instanceVbo = 0, emptyVao = 0;
    // The stream buffers grow and do not shrink, but their capacities have different units: bytes
    // here and for the overlay buffers, quads for sprites, instances for particles.
    size_t instanceCapacity = 0;
    GLuint spriteVao = 0, spriteVbo = 0, spriteEbo = 0;
    size_t spriteQuadCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayEbo = 0;
    size_t overlayVertexCapacity = 0, overlayIndexCapacity = 0;
    // final has the frame's full size and is what gets presented and read back. scene is created
    // only once a frame needs post-processing or a render scale that changes the size.
    Target scene, final;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    GLuint whiteTexture = 0;
    // GPU copies keyed by the asset's Id, not its address. The maps hold no pointer to the Mesh or
    // Texture, so a destroyed asset needs no notice here: its copy just goes unused until Evict
    // removes it.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    // Scratch space that keeps its memory between calls: staging for vertices in Upload, readback
    // further down for ReadPixels.
    std::vector<GpuVertex> staging;
    uint64_t frameIndex = 0;
    bool hasFrame = false;
    GlOverlayCanvas canvas;
    std::vector<uint8_t> readback;
};

// Compiles and links one variant, looks up its uniforms and assigns its texture units. A false
// return may leave a program id in p, which the destructor deletes. On success the new program
// stays in use.
bool GlBackend::Link(Program& p, const char* vertex, const char* fragment, const char* defines, const char* name) {
    // GLSL wants a #version line before anything else, so the header comes first. The defines
    // follow it and precede the source, where they can switch parts of it on.
    const std::string prefix = header + defines;
    const GLuint vs = Compile(GL_VERTEX_SHADER, prefix + vertex, name);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix + fragment, name) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Once linked, the program no longer needs its shader objects. Deleting them while attached
    // just marks them, and GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        LogError("Renderer: shader {} does not link: {}", name, log);
        return false;
    }
    const GLuint block = glGetUniformBlockIndex(p.id, "Frame");
    // GL_INVALID_INDEX means that this program has no active "Frame" block, which is fine for a
    // variant that does not read it.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, kFrameBinding);
    p.color = glGetUniformLocation(p.id, "uColor");
    p.material = glGetUniformLocation(p.id, "uMaterial");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    p.shadowMap = glGetUniformLocation(p.id, "uShadowMap");
    p.bones = glGetUniformLocation(p.id, "uBones");
    p.scene = glGetUniformLocation(p.id, "uScene");
    p.vignetteColor = glGetUniformLocation(p.id, "uVignetteColor");
    p.params = glGetUniformLocation(p.id, "uParams");
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.emission = glGetUniformLocation(p.id, "uEmission");
    p.cameraRight = glGetUniformLocation(p.id, "uCameraRight");
    p.cameraUp = glGetUniformLocation(p.id, "uCameraUp");
    p.uvRect = glGetUniformLocation(p.id, "uUvRect");
    glUseProgram(p.id);
    // Sampler units are program state, so setting them once here lasts for the program's life:
    // unit 0 for the surface or scene texture, unit 1 for the shadow map. DrawFrame binds the
    // shadow map to unit 1 and Bind works on unit 0 to match.
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    if (p.scene >= 0) glUniform1i(p.scene, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    return true;
}

// Builds the programs and fixed GL objects, and stops at the first failure. The objects made so
// far are then left to the destructor, which CreateGlBackend triggers by dropping the backend.
bool GlBackend::Init(int shadowMapSize) {
    header = window.IsGles() ? shaders::kEsHeader : shaders::kDesktopHeader;
    // One pair of mesh sources yields four programs: the defines select bone skinning and the
    // depth variant used for shadows. A change to those sources has to work in all four
    // combinations.
    if (!Link(mesh, shaders::kMeshVertex, shaders::kMeshFragment, "", "mesh") ||
        !Link(skinned, shaders::kMeshVertex, shaders::kMeshFragment, "#define SKINNED\n", "skinned mesh") ||
        !Link(meshDepth, shaders::kMeshVertex, shaders::kMeshFragment, "#define DEPTH\n", "mesh depth") ||
        !Link(skinnedDepth, shaders::kMeshVertex, shaders::kMeshFragment, "#define SKINNED\n#define DEPTH\n", "skinned depth") ||
        !Link(post, shaders::kPostVertex, shaders::kPostFragment, "", "post-processing") ||
        !Link(overlay, shaders::kOverlayVertex, shaders::kOverlayFragment, "", "overlay") ||
        !Link(particle, shaders::kParticleVertex, shaders::kParticleFragment, "", "particles"))
        return false;

    glGenBuffers(1, &frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    // Reserves the storage only; UploadFrameBlock fills it before each pass. The size must cover
    // the whole FrameBlock, since glBufferSubData cannot grow a buffer.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo);
    glGenBuffers(1, &instanceVbo);
    // Never empty: mesh arrays keep instance attributes enabled even for skinned draws.
    instanceCapacity = 256 * sizeof(Matrix4);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    // Core profile GL refuses to draw without a vertex array bound. This one has no attributes and
    // serves the post-processing triangle.
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glGenBuffers(1, &spriteEbo);
    // The vertex array remembers the element buffer bound while it is current, as well as each
    // attribute's source buffer. DrawFrame relies on this when it binds spriteVao and fills
    // GL_ELEMENT_ARRAY_BUFFER without naming spriteEbo.
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteEbo);
    // Sprites use the mesh program, so the locations follow the mesh layout: 0 position, 2 colour,
    // 3 texture coordinates. Location 1 (normal) and 6 to 9 (model matrix) stay disabled here;
    // DrawBatches gives them constant values.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));

    // Particles: no vertices, only per-instance centres, sizes and colours.
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    particleCapacity = 256;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * sizeof(ParticleInstance)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // A divisor of 1 advances the attribute once per particle instead of once per corner. The
    // pointers are missing here on purpose: they depend on the batch's first particle, so
    // DrawBatches sets them before each draw.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayEbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glBindVertexArray(0);

    // A single white texel that Bind falls back on, so shaders have a valid texture to sample even
    // when a batch has none.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Keeps the size within 256 to 8192: a request of 100 gives 256. The stored value is used
    // again for the shadow viewport and the texel size in UploadFrameBlock, so the three cannot
    // disagree.
    shadowSize = Clamp(shadowMapSize, 256, 8192);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of comparing a reference depth with the stored one,
    // passing when it is less or equal. With this on, linear filtering can blend neighbouring
    // comparison results instead of raw depths, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The shadow framebuffer has depth and no colour attachment, so it must name no colour buffer
    // to draw to or read from; some GL versions otherwise report it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("Renderer: the shadow map framebuffer is incomplete");
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Gives Present and DrawOverlays a target before the first frame. DrawFrame resizes it later
    // to the size the frame asks for.
    if (!MakeTarget(final, window.Width(), window.Height())) return false;
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        LogError("Renderer: GL error {:#x} while starting", error);
        return false;
    }
    return true;
}

// Also runs for a backend whose Init failed halfway: glDelete calls ignore the name 0, so objects
// that were not created need no check. The counts passed for the arrays below must follow their
// lengths.
GlBackend::~GlBackend() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    FreeTarget(scene);
    FreeTarget(final);
    for (Program* p : {&mesh, &skinned, &meshDepth, &skinnedDepth, &post, &overlay, &particle})
        if (p->id) glDeleteProgram(p->id);
    const GLuint buffers[] = {frameUbo, instanceVbo, spriteVbo, spriteEbo, overlayVbo, overlayEbo, particleVbo};
    glDeleteBuffers(7, buffers);
    const GLuint arrays[] = {emptyVao, spriteVao, overlayVao, particleVao};
    glDeleteVertexArrays(4, arrays);
    const GLuint texturesToFree[] = {whiteTexture, shadowTexture};
    glDeleteTextures(2, texturesToFree);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
}

// Makes t a w by h target and returns at once when it already has that size, so calling it per
// frame costs nothing until the size changes. A rebuild discards the old contents and leaves the
// new framebuffer bound, while the early return binds nothing; callers therefore bind the target
// themselves.
bool GlBackend::MakeTarget(Target& t, int w, int h) {
    if (t.fbo && t.width == w && t.height == h) return true;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level and GL's default minifying filter expects mipmaps, so without this
    // it would be incomplete and could not be sampled. Linear also smooths a scaled scene when the
    // post pass stretches it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) LogError("Renderer: a {}x{} framebuffer is incomplete", w, h);
    return ok;
}

void GlBackend::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    // Zeroing the names and sizes makes a second call harmless and forces MakeTarget to rebuild.
    t = Target{};
}

// Returns the GPU copy, uploading it when the mesh is new or its version has changed, or null when
// there is nothing to draw. It rebinds the vertex array while uploading, so callers must call it
// before they bind theirs. The pointer stays good until Evict erases the entry, since
// unordered_map does not move its elements.
GpuMesh* GlBackend::Upload(const Mesh& m) {
    auto [it, fresh] = meshes.try_emplace(m.Id());
    GpuMesh& g = it->second;
    g.lastUsed = frameIndex;
    if (!fresh && g.version == m.Version()) return g.indexCount > 0 ? &g : nullptr;
    // Recorded before the validity check, so a broken mesh is reported once per version and not in
    // every frame. Later calls take the early return above with an indexCount of 0.
    g.version = m.Version();
    if (!m.IsValid()) {
        LogWarning("Renderer: mesh '{}' has mismatched arrays or indices out of range; not drawn", m.name);
        g.indexCount = 0;
        return nullptr;
    }
    // The loop below indexes the optional arrays by vertex number without checks of its own; it
    // relies on IsValid having turned away mismatched lengths.
    const size_t n = m.positions.size();
    staging.resize(n);
    const bool skinnedMesh = m.IsSkinned();
    for (size_t i = 0; i < n; ++i) {
        GpuVertex& v = staging[i];
        std::memcpy(v.position, &m.positions[i], sizeof v.position);
        const Vector3 normal = m.normals.empty() ? Vector3Up : m.normals[i];
        std::memcpy(v.normal, &normal, sizeof v.normal);
        const Color32 c = m.colors.empty() ? Color32{255, 255, 255, 255} : Color32::FromColor(m.colors[i]);
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        v.uv[0] = m.uvs.empty() ? 0 : m.uvs[i].x;
        v.uv[1] = m.uvs.empty() ? 0 : m.uvs[i].y;
        Vector4 w = skinnedMesh ? m.boneWeights[i] : Vector4(1, 0, 0, 0);
        const float sum = w.x + w.y + w.z + w.w;
        // Scales the weights to a sum of 1, so that blending bones does not shrink or inflate the
        // vertex: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). With a sum near zero the division
        // would blow up, so the first bone gets the full weight.
        w = sum > 1e-6f ? w / sum : Vector4(1, 0, 0, 0);
        for (int k = 0; k < 4; ++k) {
            const int bone = skinnedMesh ? m.boneIndices[i][k] : 0;
            // An index at or past the limit falls back to bone 0, keeping the shader inside its
            // bone array.
            v.bones[k] = static_cast<uint8_t>(bone < SkinnedMeshRenderer::kMaxBones ? bone : 0);
            v.weights[k] = w[k];
        }
    }
    // A changed mesh keeps its GL names; the glBufferData calls below replace just the contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), staging.data(), GL_STATIC_DRAW);
    // Must come after the vertex array is bound, as the element buffer binding belongs to it. That
    // is why the draw calls need no index buffer bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, bones)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, weights)));
    // Per-instance model matrix: four columns; the pointers are set per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A mat4 input takes four consecutive locations, so the columns sit in 6 to 9 at byte offsets
    // 0, 16, 32 and 48. Divisor 1 moves to the next matrix once per instance. The skinned draws
    // leave these enabled, so instanceVbo has to exist by now.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(6 + c);
        glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), reinterpret_cast<void*>(sizeof(Vector4) * c));
        glVertexAttribDivisor(6 + c, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    return g.indexCount > 0 ? &g : nullptr;
}

// Binds the texture's GPU copy to unit 0, uploading it when new or changed. A null or zero-sized
// texture, or one with too few pixels, gets the white texel instead; a 64 by 32 texture needs 64 *
// 32 * 4 = 8192 bytes.
GLuint GlBackend::Bind(const Texture* t) {
    // Selected first because glBindTexture acts on the active unit, and unit 1 holds the shadow
    // map.
    glActiveTexture(GL_TEXTURE0);
    if (!t || t->Width() <= 0 || t->Height() <= 0 || t->Pixels().size() < size_t(t->Width()) * size_t(t->Height()) * 4) {
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        return whiteTexture;
    }
    auto [it, fresh] = textures.try_emplace(t->Id());
    GpuTexture& g = it->second;
    g.lastUsed = frameIndex;
    if (fresh) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Filter, wrap and mipmaps are read here too, so a change to them reaches the GPU only along
    // with a new version.
    if (fresh || g.version != t->Version()) {
        g.version = t->Version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
        const bool nearest = t->filter == TextureFilter::Nearest;
        if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->mipmaps ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (nearest ? GL_NEAREST : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

// Fills the shared uniform block for the pass about to be drawn, overwriting the previous one. GL
// keeps commands in order, so draws already issued still see the old values. pass is null for the
// shadow map, which gets neutral fog and a zero camera position.
void GlBackend::UploadFrameBlock(const RenderFrame& f, const Matrix4& viewProjection, const CameraPass* pass) {
    FrameBlock b{};
    std::memcpy(b.viewProjection, &viewProjection, sizeof b.viewProjection);
    std::memcpy(b.shadowMatrix, &f.light.shadowViewProjection, sizeof b.shadowMatrix);
    Copy4(b.lightDirection, f.light.direction.x, f.light.direction.y, f.light.direction.z, 0);
    Copy4(b.lightColor, f.light.color);
    Copy4(b.ambient, f.light.ambient);
    Copy4(b.fogColor, pass ? pass->fogColor : Color::black);
    Copy4(b.fogParams, pass ? pass->fogStart : 0, pass ? pass->fogEnd : 1, pass && pass->fog ? 1.0f : 0.0f, 0);
    const Vector3 eye = pass ? pass->position : Vector3(0);
    Copy4(b.cameraPosition, eye.x, eye.y, eye.z, 1);
    // A strength of 0 stands for "no shadows", so the shaders need no separate flag. The third
    // value is the size of one shadow texel in texture coordinates: 1 / 2048 for a 2048 map.
    Copy4(b.shadowParams, f.light.shadows ? f.light.shadowStrength : 0.0f, 0.0015f, 1.0f / static_cast<float>(shadowSize), 0);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
}

// Points the bound vertex array's matrix columns at a batch's first instance: for firstInstance 3
// the base is 3 * 64 = 192 and the columns start at 192, 208, 224 and 240. The caller must bind
// the mesh's vertex array first, since the pointers are stored in it.
void GlBackend::SetInstanceAttributes(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(Matrix4);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), reinterpret_cast<void*>(base + sizeof(Vector4) * c));
}

void GlBackend::ApplyMaterial(const Program& p, const Material& m, const DrawBatch& b, bool forceUnlit) {
    // The batch's colour is the renderers' own where they set one; the material stays as it is.
    glUniform4f(p.color, b.color.r, b.color.g, b.color.b, b.color.a);
    glUniform1f(p.emission, b.emission);
    // Four switches packed as 0 or 1: lit, vertex colours, receive shadows, fog. forceUnlit, which
    // DrawBatches sets for sprites, turns the first off and the second on whatever the material
    // says.
    glUniform4f(p.material, m.lit && !forceUnlit ? 1.0f : 0.0f, m.vertexColors || forceUnlit ? 1.0f : 0.0f,
                m.receiveShadows ? 1.0f : 0.0f, m.fog ? 1.0f : 0.0f);
    // A texture on the batch takes precedence over the material's own. If neither exists, Bind
    // receives null and uses white.
    Bind(b.texture ? b.texture : m.texture.get());
}

void GlBackend::UploadParticles(const RenderFrame& f) {
    if (f.particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    if (f.particles.size() > particleCapacity) {
        // At least doubles, so a slowly rising count does not reallocate in each frame: 300
        // particles against a capacity of 256 give 512. glBufferData throws the old contents away,
        // which is fine because the whole stream is written next.
        particleCapacity = std::max(f.particles.size(), particleCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * sizeof(ParticleInstance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(f.particles.size() * sizeof(ParticleInstance)), f.particles.data());
}

// Renders the light's casters into the depth-only map. It must run before the cameras, which
// sample the result and overwrite the uniform block filled here.
void GlBackend::DrawShadows(const RenderFrame& f, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    // Done even without casters. A cleared map holds the farthest depth, so the less-or-equal
    // comparison passes and nothing appears shadowed by an old frame's casters.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!f.light.shadows || f.light.casterBegin == f.light.casterEnd) return;
    UploadFrameBlock(f, f.light.shadowViewProjection, nullptr);
    glDisable(GL_CULL_FACE);  // open meshes (fences, leaves) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that a lit
    // surface does not shadow itself in stripes. It is switched off after the loop to leave the
    // camera passes unaffected.
    glPolygonOffset(2.0f, 4.0f);
    for (uint32_t i = f.light.casterBegin; i < f.light.casterEnd; ++i) {
        const DrawBatch& b = f.batches[i];
        GpuMesh* g = b.mesh ? Upload(*b.mesh) : nullptr;
        if (!g || b.count == 0) continue;
        glBindVertexArray(g->vao);
        if (b.kind == BatchKind::Skinned) {
            glUseProgram(skinnedDepth.id);
            // For a skinned batch, first and count select a range of bone matrices, not instances:
            // the call uploads count matrices and draws the mesh once.
            glUniformMatrix4fv(skinnedDepth.bones, static_cast<GLsizei>(b.count), GL_FALSE, &f.bones[b.first][0][0]);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        } else {
            glUseProgram(meshDepth.id);
            SetInstanceAttributes(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        }
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::DrawBatches(const RenderFrame& f, const CameraPass& pass, uint32_t begin, uint32_t end, bool transparent,
                            RenderStats& stats) {
    // These remember what the current program was last given, so runs of similar batches skip
    // redundant uniform and texture calls. They are local to one call, so each opaque or
    // transparent range starts afresh.
    const Material* lastMaterial = nullptr;
    const Program* lastProgram = nullptr;
    const Texture* lastTexture = nullptr;
    Color lastColor;
    float lastEmission = 0;
    for (uint32_t i = begin; i < end; ++i) {
        const DrawBatch& b = f.batches[i];
        if (b.count == 0) continue;
        const Material& m = b.material ? *b.material : *Material::Default();
        // A batch in the opaque range still blends when its material asks for it or its colour has
        // an alpha below 1, as with a renderer being faded out.
        const bool blend = transparent || m.blend != BlendMode::Opaque || b.color.a < 1;
        if (blend) {
            glEnable(GL_BLEND);
            // Additive adds to what is there, otherwise it is mixed in. With source 0.8, alpha 0.5
            // and background 0.6, additive gives 0.4 + 0.6 = 1.0 and normal blending 0.4 + 0.3 =
            // 0.7.
            glBlendFunc(GL_SRC_ALPHA, m.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are tested against depth but do not write it, otherwise they would
            // hide whatever is drawn behind them later.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (b.kind == BatchKind::Sprites || b.kind == BatchKind::Particles || m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);

        const Program& p = b.kind == BatchKind::Skinned ? skinned : b.kind == BatchKind::Particles ? particle : mesh;
        if (&p != lastProgram) {
            glUseProgram(p.id);
            lastProgram = &p;
            // Uniform values belong to a program, so the new one has not seen this material's.
            // Clearing the pointer forces ApplyMaterial below, because &m cannot be null.
            lastMaterial = nullptr;
        }
        if (&m != lastMaterial || b.texture != lastTexture || !(b.color == lastColor) || b.emission != lastEmission) {
            ApplyMaterial(p, m, b, b.kind == BatchKind::Sprites);
            lastMaterial = &m;
            lastTexture = b.texture;
            lastColor = b.color;
            lastEmission = b.emission;
        }
        if (b.kind == BatchKind::Particles) {
            // Flat quads span the world's z (screen right in the game's view) and x.
            const Vector3 right = b.flat ? Vector3Forward : pass.right;
            const Vector3 up = b.flat ? Vector3(1, 0, 0) : pass.up;
            glUniform3f(p.cameraRight, right.x, right.y, right.z);
            glUniform3f(p.cameraUp, up.x, up.y, up.z);
            glUniform4f(p.uvRect, b.uvRect.x, b.uvRect.y, b.uvRect.z, b.uvRect.w);
            glBindVertexArray(particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
            // No base instance in GL 3.3 / GLES 3.0: the attribute pointers start at the batch.
            const size_t base = static_cast<size_t>(b.first) * sizeof(ParticleInstance);
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance), reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
            // A four-vertex strip makes the quad. The vertex array has no per-corner data, so the
            // shader has to derive the corners from the vertex number.
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(b.count);
            stats.triangles += static_cast<int>(b.count * 2);
            continue;
        }
        if (b.kind == BatchKind::Sprites) {
            glBindVertexArray(spriteVao);
            // The static program reads its model matrix from attributes 6..9: identity here.
            for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(6 + c, c == 0, c == 1, c == 2, c == 3);
            // With attribute 1 disabled in spriteVao, this constant serves as the normal of the
            // sprite's vertices.
            glVertexAttrib3f(1, 0, 0, -1);
            // first and count are in quads, with six 32-bit indices each: first 3 starts at byte 3
            // * 6 * 4 = 72. The quad indices are absolute, so no base vertex is needed.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(b.first) * 6 * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.count * 2);
            continue;
        }
        // Upload may change the bound vertex array, so it comes before the bind. A null result
        // skips the batch and leaves it out of the statistics.
        GpuMesh* g = b.mesh ? Upload(*b.mesh) : nullptr;
        if (!g) continue;
        glBindVertexArray(g->vao);
        if (b.kind == BatchKind::Skinned) {
            glUniformMatrix4fv(p.bones, static_cast<GLsizei>(b.count), GL_FALSE, &f.bones[b.first][0][0]);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            stats.triangles += g->indexCount / 3;
        } else {
            SetInstanceAttributes(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
            stats.instances += static_cast<int>(b.count);
            stats.triangles += g->indexCount / 3 * static_cast<int>(b.count);
        }
        ++stats.drawCalls;
    }
    // Restores the defaults for what follows. The depth mask matters most: glClear obeys it, so
    // the next camera's depth clear would do nothing with writes still off.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws the whole frame into final and leaves it there for DrawOverlays, Present and ReadPixels.
// Without post-processing or scaling the cameras draw straight into final, which saves a
// full-screen copy.
void GlBackend::DrawFrame(const RenderFrame& f, RenderStats& stats) {
    // Advanced before any Upload or Bind, so that what this frame draws is stamped with the
    // current number when Evict runs at the end.
    ++frameIndex;
    // A zero-sized frame is drawn as 1 by 1, because GL cannot build a framebuffer without area
    // and the aspect ratio below divides by h.
    const int w = std::max(f.width, 1), h = std::max(f.height, 1);
    if (!MakeTarget(final, w, h)) return;
    const bool postActive = f.post.Active();
    // A scaled view is drawn small into the scene target, then stretched to the final one.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * f.renderScale)));
    // Width and height are rounded separately and kept at 1 or more: 1920 by 1080 at 0.75 gives
    // 1440 by 810. What counts as scaled is the resulting pixel size, so a scale so near 1 that it
    // rounds back to w by h takes the direct path.
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * f.renderScale)));
    const bool scaled = sw != w || sh != h;
    if ((postActive || scaled) && !MakeTarget(scene, sw, sh)) return;
    const Target& target = postActive || scaled ? scene : final;

    // Per-frame streams: instance matrices and sprite quads.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t instanceBytes = f.instances.size() * sizeof(Matrix4);
    // Replacing the storage keeps the buffer's name, so the vertex arrays that refer to
    // instanceVbo stay valid.
    if (instanceBytes > instanceCapacity) {
        instanceCapacity = std::max(instanceBytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), f.instances.data());
    const size_t quads = f.spriteVertices.size() / 4;
    if (quads) {
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        if (quads > spriteQuadCapacity) {
            spriteQuadCapacity = std::max(quads, spriteQuadCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteQuadCapacity * 4 * sizeof(SpriteVertex)), nullptr, GL_STREAM_DRAW);
            // The index pattern does not depend on the sprites, so it is rebuilt only when the
            // capacity grows. Quad 1 gets 4, 5, 6, 4, 6, 7: two triangles sharing the diagonal
            // from its first to its third corner.
            std::vector<uint32_t> quadIndices(spriteQuadCapacity * 6);
            for (uint32_t q = 0; q < spriteQuadCapacity; ++q) {
                const uint32_t v = q * 4;
                const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
                std::memcpy(&quadIndices[q * 6], pattern, sizeof pattern);
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint32_t)), quadIndices.data(), GL_STATIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(f.spriteVertices.size() * sizeof(SpriteVertex)), f.spriteVertices.data());
        glBindVertexArray(0);
    }

    UploadParticles(f);

    // Set anew in each frame because post-processing and the overlays turn depth testing off. The
    // scissor test must be off too, since it would limit the clears.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    DrawShadows(f, stats);
    // Stays on unit 1 for all cameras, because Bind touches only unit 0. Unit 0 is made active
    // again straight away.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    // Clears the target once before the cameras, so a frame without cameras comes out black and a
    // first camera that clears nothing does not draw over the previous frame.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras share one target and draw in list order. A clear mode other than Color or DepthOnly
    // keeps both buffers, so that camera's objects are depth-tested against those of the cameras
    // before it.
    for (const CameraPass& pass : f.cameras) {
        if (pass.clear == CameraClear::Color) {
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        UploadFrameBlock(f, pass.viewProjection, &pass);
        // Opaque batches come first: the depth they write hides transparent surfaces behind them,
        // and blending needs the finished background.
        DrawBatches(f, pass, pass.opaqueBegin, pass.opaqueEnd, false, stats);
        DrawBatches(f, pass, pass.transparentBegin, pass.transparentEnd, true, stats);
    }
    glBindVertexArray(0);

    // Reads the scene texture and writes final, since a texture must not be sampled while it is
    // being drawn to. As the pass covers all of final, it also does the stretching when the scene
    // is smaller.
    if (postActive) {
        glBindFramebuffer(GL_FRAMEBUFFER, final.fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(post.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        const PostProcessParams& pp = f.post;
        glUniform4f(post.vignetteColor, pp.vignetteColor.r, pp.vignetteColor.g, pp.vignetteColor.b, 1);
        glUniform4f(post.params, pp.vignette, pp.smoothness, pp.desaturation, static_cast<float>(w) / static_cast<float>(h));
        glBindVertexArray(emptyVao);
        // One triangle without vertex data; its three corners come from the vertex shader.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats.drawCalls;
    } else if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final.fbo);
        // Copies colour alone. The linear filter smooths the stretch, and GL would not allow it if
        // depth were included.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, final.fbo);
    }
    hasFrame = true;
    // Runs after the drawing, when no GpuMesh pointer from Upload is in use any more. An overlay
    // texture freed here is simply uploaded again by Bind.
    if (frameIndex % 120 == 0) Evict();
}

// Draws on top of final after DrawFrame, so overlays keep the full resolution and are not touched
// by post-processing. The geometry is gathered first and uploaded once, then drawn in batch order
// without depth testing, later batches over earlier ones.
void GlBackend::DrawOverlays(const std::vector<IRenderOverlay*>& overlays, RenderStats& stats) {
    if (overlays.empty() || !final.fbo) return;
    canvas.Begin(final.width, final.height);
    for (IRenderOverlay* o : overlays) o->DrawOverlay(canvas);
    if (canvas.batches.empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, final.fbo);
    glViewport(0, 0, final.width, final.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque picture stays opaque: alpha 0.25 over 1 gives
    // 0.25 + 1 * 0.75 = 1. Using the colour factors for alpha would give 0.8125.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay.id);
    glUniform2f(overlay.screen, static_cast<float>(final.width), static_cast<float>(final.height));
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    const size_t vbytes = canvas.vertices.size() * sizeof(OverlayVertex);
    if (vbytes > overlayVertexCapacity) {
        overlayVertexCapacity = std::max(vbytes, overlayVertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), canvas.vertices.data());
    const size_t ibytes = canvas.indices.size() * sizeof(uint32_t);
    if (ibytes > overlayIndexCapacity) {
        overlayIndexCapacity = std::max(ibytes, overlayIndexCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayIndexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), canvas.indices.data());
    for (const GlOverlayCanvas::Batch& b : canvas.batches) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor rejects negative sizes with an error and would keep the previous
            // rectangle. Raised to 0, an inverted clip draws nothing.
            glScissor(b.clip.x, b.clip.y, std::max(b.clip.width, 0), std::max(b.clip.height, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        Bind(b.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.overlayDrawCalls;
    }
    // Left on, the scissor would also cut the blit in Present.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Copies final to the window's back buffer and swaps. The blit stretches when the window's size
// differs from that of the last frame drawn, for instance after a resize.
void GlBackend::Present() {
    if (!final.fbo) return;
    if (!window.IsOffscreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, final.width, final.height, 0, 0, window.Width(), window.Height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window.SwapBuffers();
    } else {
        glFlush();  // nothing is swapped off-screen: hand the frame to the GPU now
    }
}

// Returns false, leaving the outputs untouched, until DrawFrame has completed once: final exists
// from Init on, but holds no picture yet. Otherwise it waits for the GPU to finish the pending
// drawing, so it is costly to call in each frame.
bool GlBackend::ReadPixels(std::vector<Color32>& out, int& width, int& height) {
    if (!hasFrame || !final.fbo) return false;
    width = final.width;
    height = final.height;
    const size_t row = static_cast<size_t>(width) * 4;
    readback.resize(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final.fbo);
    // Rows are packed without padding, which the row arithmetic below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // GL rows run bottom-up; callers get them top-down.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(width)], &readback[static_cast<size_t>(height - 1 - y) * row], row);
    return true;
}

// Frees GPU copies that have not been used lately. Dropping one that is still wanted costs time
// but breaks nothing, since Upload and Bind recreate missing entries.
void GlBackend::Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameIndex - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase returns the next element, so the loop advances itself only in the other
            // branch.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frameIndex - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Returns null when a shader, framebuffer or other GL setup step fails, and the destructor then
// releases what was already created. The backend keeps a reference to the window, which therefore
// has to outlive it.
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window, int shadowMapSize) {
    auto backend = std::make_unique<GlBackend>(window);
    if (!backend->Init(shadowMapSize)) return nullptr;
    return backend;
}

}  // namespace bf
