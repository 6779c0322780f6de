// The OpenGL backend: Direct3D 8's fixed-function rules on OpenGL's fixed-function
// pipeline (compatibility profile), in an SDL window.
//
// How the two are made to agree:
//   - Every picture is rendered into a framebuffer object, the back buffer too: the
//     back buffer is an offscreen target of the display mode's size, drawn scaled and
//     letterboxed into the window at Present, through the gamma ramp.
//   - Clip space is mapped so that row 0 of every target is the top of the picture, as in
//     Direct3D: a texture's first row is v = 0 whether it was loaded or rendered. The
//     projection given to OpenGL is the one set times a fix-up (y mirrored, depth 0..1
//     spread to -1..1, half a pixel's shift); GetTransform still returns what was set.
//     The mirror swaps the windings, which the cull mode mapping takes into account.
//   - Matrices are row-vector and row-major; OpenGL reads them column-major, which is
//     the same matrix for column vectors, so they are loaded as they are.
//   - Lights are given in world space: they are sent with the view alone on the model-
//     view stack, so OpenGL keeps them in camera space as Direct3D does.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d8/device_core.h"

namespace d3d8impl {

namespace {

// A Direct3D format in OpenGL's terms: internal is how the texture is stored, while format and
// type say how a pixel lies in a surface's memory. The last two serve uploads and reading back
// alike, so both directions agree on the layout.
struct GLFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// The 16-bit types with REV put the first component in the lowest bits. With GL_BGRA, 1_5_5_5_REV
// thus has blue in bits 0 to 4, red in bits 10 to 14 and alpha in bit 15: 0x7C00 is full red. The
// X formats are stored without alpha, so their unused bits are dropped and sampling gives alpha 1.
GLFormat GLFormatOf(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        case D3DFMT_X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        case D3DFMT_R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case D3DFMT_X1R5G5B5: return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

// Chooses the depth storage for the back buffer and for render-target textures. Formats not listed
// get 24 bits, so a device without an automatic depth buffer still has a depth attachment to go
// with its colour.
GLenum DepthInternal(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1: return GL_DEPTH_COMPONENT16;
        case D3DFMT_D24S8:
        case D3DFMT_D24X4S4: return GL_DEPTH24_STENCIL8;
        default: return GL_DEPTH_COMPONENT24;
    }
}

// Maps a source or destination factor. A value outside the list becomes GL_ONE, so OpenGL is not
// handed an enum it would reject.
GLenum BlendFactor(DWORD b) {
    switch (b) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

// SUBTRACT is source minus destination in both interfaces and REVSUBTRACT the other way round, so
// the names map straight across. Anything else adds.
GLenum BlendEquation(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Serves the depth test and the alpha test. D3DCMP_ALWAYS falls to the default together with
// unknown values, so an unset comparison lets everything pass.
GLenum CompareFunc(DWORD c) {
    switch (c) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// Repeating is the default. The border mode reads the border colour that ApplySampler sets on the
// same texture.
GLenum WrapMode(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
    switch (t) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// Splits 0xAARRGGBB into the red, green, blue, alpha order OpenGL takes, each scaled to 0..1. For
// example 0x80FF0000 gives 1, 0, 0 and 128/255, about 0.502.
void ColourOf(D3DCOLOR c, GLfloat out[4]) {
    out[0] = GLfloat((c >> 16) & 255) / 255.0f;
    out[1] = GLfloat((c >> 8) & 255) / 255.0f;
    out[2] = GLfloat(c & 255) / 255.0f;
    out[3] = GLfloat(c >> 24) / 255.0f;
}

// Row-vector product a x b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    // Element i,j is row i of a times column j of b. With row vectors the left factor acts first,
    // so Multiply(world, view) takes a point through the world matrix and then the view.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Mirrors y, spreads Direct3D's depth range 0..w to OpenGL's -w..w, and moves the picture
// by half a pixel: Direct3D samples a pixel at its top-left corner where OpenGL samples
// its centre, so a texel meets the same pixel in both.
D3DMATRIX ClipFixup(DWORD viewportWidth, DWORD viewportHeight) {
    // For a clip-space row vector the result is x + w/width, -y + w/height, 2z - w and w. A point
    // at z = 0 lands on -w and one at z = w stays on w, which are OpenGL's near and far limits.
    D3DMATRIX c;
    std::memset(&c, 0, sizeof(c));
    c._11 = 1;
    c._22 = -1;
    c._33 = 2;
    // The viewport spans 2 units after the divide by w, so a pixel is 2/width and half a pixel
    // 1/width: for 640 pixels, 1/640. Being in row 4, the shift is scaled by w and survives the
    // divide. A size of 0 counts as 1 to avoid dividing by zero.
    c._41 = 1.0f / float(viewportWidth ? viewportWidth : 1);
    c._42 = 1.0f / float(viewportHeight ? viewportHeight : 1);
    c._43 = -1;
    c._44 = 1;
    return c;
}

// The gate in front of the OpenGL state calls: it returns true, and records the wanted value, when
// the record is not valid or differs. The comparison is of raw bytes, so a struct passed here
// needs its unused parts set to fixed values, as LightState and StageState do with memset. Once it
// has returned true the caller must send the state, since the record already claims it was sent.
template <typename T>
bool Changed(T& applied, const T& wanted, bool& valid) {
    if (valid && std::memcmp(&applied, &wanted, sizeof(T)) == 0) return false;
    applied = wanted;
    valid = true;
    return true;
}

// What a draw needs of the pipeline, grouped by the calls that set it.
struct BlendState {
    DWORD enabled, src, dst, op;
};
// The test field combines the render state with the presence of a depth target, so binding or
// removing one counts as a change.
struct DepthState {
    DWORD test, func, write;
};
struct AlphaState {
    DWORD enabled, func, ref;
};
// Also carries the colour write mask, which is why BackendClear, having forced that mask open, has
// to invalidate this whole group.
struct RasterState {
    DWORD cull, fill, shade, colourMask;
};
// The colourMaterial field holds bits for the material colours taken from the vertex: 1 diffuse, 2
// ambient, 4 emissive. It is kept here so that a change of tracking makes the material be sent
// again.
struct LightModel {
    DWORD lighting, ambient, localViewer, normalize, colourMaterial;
};
// The specular switch travels with the material because turning highlights off is done by sending
// a black specular colour.
struct MaterialState {
    D3DMATERIAL8 material;
    DWORD specular;
};
// The view belongs to the lights because OpenGL transforms a light's position when it is given. A
// camera move therefore means sending the lights again, even if none of them changed.
struct LightState {
    D3DMATRIX view;
    D3DLIGHT8 lights[DeviceCore::kMaxLights];
    bool enabled[DeviceCore::kMaxLights];
};
// What stage 0 needs apart from the sampler settings, which OpenGL keeps in each texture. It stays
// all zero when texturing is off, so changes to unused stage states cause no calls.
struct StageState {
    GLuint texture;  // 0: texturing off
    DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2, factor;
    DWORD texGen;    // the generation bits of TEXCOORDINDEX
    DWORD transformFlags;
    D3DMATRIX textureMatrix;
};

// Passes positions through untouched, so the quad's corners are given in clip space and no matrix
// applies.
const char* kPresentVertex =
    "#version 120\n"
    "varying vec2 uv;\n"
    "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = gl_Vertex; }\n";
// Looks each channel up in the 256-entry ramp. The scaling puts a channel value on the centre of
// its own entry: 0 gives 0.5/256, the centre of entry 0, and 1.0 gives 255.5/256, the centre of
// entry 255. Without it values would fall on the edges between entries.
const char* kPresentFragment =
    "#version 120\n"
    "uniform sampler2D picture;\n"
    "uniform sampler1D ramp;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec3 c = texture2D(picture, uv).rgb * (255.0 / 256.0) + 0.5 / 256.0;\n"
    "  gl_FragColor = vec4(texture1D(ramp, c.r).r, texture1D(ramp, c.g).g, texture1D(ramp, c.b).b, 1.0);\n"
    "}\n";

// DeviceCore keeps the Direct3D state; this class compares it with what OpenGL was last given and
// sends the differences at each draw. Every applied record has a flag saying whether it still
// holds. Code that changes OpenGL state directly must clear the matching flag or binding record,
// or a later draw will skip a call it needs. The context has to be current whenever a method here
// runs.
class GLDevice final : public DeviceCore {
public:
    // The base is built first, so params is filled in before MakeBackBuffer and SetSwapInterval
    // read it. A failed back buffer is not reported from here: the caller has to ask Usable.
    GLDevice(IDirect3D8* owner, const D3DPRESENT_PARAMETERS& p, SDL_Window* window, SDL_GLContext context)
        : DeviceCore(owner, p), window(window), context(context) {
        // Surface memory is read and written with no padding between rows. OpenGL's default
        // alignment of 4 would take a row of three 16-bit pixels as 8 bytes instead of 6 and skew
        // the picture.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        // Dithering would alter the colours written to 16-bit targets, and those can be read back
        // into surface memory.
        glDisable(GL_DITHER);
        MakeBackBuffer();
        MakePresentProgram();
        SetSwapInterval();
        SDL_ShowWindow(window);
        Invalidate();
    }

    // The order matters: Shutdown has to run while this class's overrides and the context still
    // exist, because releasing textures and buffers makes OpenGL calls. The context goes last,
    // after everything that lives in it. The window is left alone, as the device did not create
    // it.
    ~GLDevice() override {
        Shutdown();
        DropBackBuffer();
        if (program) glDeleteProgram(program);
        if (rampTexture) glDeleteTextures(1, &rampTexture);
        SDL_GL_DeleteContext(context);
    }

    // MakeBackBuffer leaves the framebuffer name at 0 when neither the asked format nor the
    // fallback can be rendered to.
    bool Usable() const { return backFbo != 0; }

    // --- resources

    HRESULT BackendCreateTexture(Texture* t) override {
        // The slots of a texture's backend array are: 0 the texture, 1 its framebuffer, 2 that
        // framebuffer's depth buffer, 3 the outcome of the completeness check. Only slot 0 is
        // filled here; FramebufferOf makes the others at first use as a target.
        GLFormat f = GLFormatOf(t->format);
        glGenTextures(1, &t->backend[0]);
        glBindTexture(GL_TEXTURE_2D, t->backend[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // OpenGL otherwise expects mip levels down to 1 x 1 and treats a texture with fewer as
        // incomplete when a mip filter is used. Capping the range lets a texture made with, say, 3
        // levels work with levels 0 to 2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(t->levels.size()) - 1);
        for (size_t i = 0; i < t->levels.size(); ++i) {
            const Surface& s = *t->levels[i];
            // Storage only: a plain texture's pixels go up at its first use, once filled.
            glTexImage2D(GL_TEXTURE_2D, GLint(i), f.internal, GLsizei(s.desc.Width), GLsizei(s.desc.Height), 0,
                         f.format, f.type, nullptr);
            // A render target's pixels are produced on the OpenGL side, so marking it dirty would
            // let Upload overwrite the rendered picture with the surface's memory.
            t->dirty[i] = !t->IsRenderTarget();
        }
        // No real set of six sampler settings consists of these values, so the first ApplySampler
        // finds a difference and sends them all.
        std::fill(std::begin(t->appliedSampler), std::end(t->appliedSampler), 0xFFFFFFFFu);
        // This texture was bound without going through ApplyStage. Zero stands for an unknown
        // binding and makes the next textured draw bind its own texture again.
        boundTexture = 0;
        stageValid = false;
        // Running out of memory shows only in the error flag. The name stays in slot 0 even then,
        // so ReleaseBackendTexture still has it to delete.
        if (glGetError() == GL_OUT_OF_MEMORY) return D3DERR_OUTOFVIDEOMEMORY;
        return D3D_OK;
    }

    // Works for textures that were never rendered to, whose framebuffer slots are 0, and can be
    // called twice, since the names are zeroed at the end.
    void ReleaseBackendTexture(Texture* t) override {
        if (t->backend[1]) {
            // Deleting the bound framebuffer makes OpenGL fall back to framebuffer 0, and the
            // freed name may be given out again. Keeping the old record would make BindFramebuffer
            // skip a bind it needs.
            if (currentFbo == t->backend[1]) currentFbo = ~0u;
            glDeleteFramebuffers(1, &t->backend[1]);
        }
        if (t->backend[2]) glDeleteRenderbuffers(1, &t->backend[2]);
        if (t->backend[0]) {
            glDeleteTextures(1, &t->backend[0]);
            // A new texture may receive the same name, and the stage record would then match a
            // different texture.
            stageValid = false;
            boundTexture = 0;
        }
        t->backend[0] = t->backend[1] = t->backend[2] = t->backend[3] = 0;
    }

    // A freed buffer name can come back for another resource. The binding records and vertex
    // pointers that mention it are therefore dropped, or a draw with the same offset and layout
    // would take the old pointers as still good.
    void ReleaseBackendBuffer(unsigned* name) override {
        if (*name) {
            if (boundArrayBuffer == *name) boundArrayBuffer = ~0u;
            if (boundElementBuffer == *name) boundElementBuffer = ~0u;
            arraysValid = false;
            glDeleteBuffers(1, name);
        }
        *name = 0;
    }

    // The framebuffer of a colour target: the back buffer's, or one made for a render-
    // target texture with a depth buffer of its own size.
    GLuint FramebufferOf(Surface* s) {
        // A null surface, and one that belongs to no texture, both stand for the back buffer here.
        if (!s || s == backBuffer.get()) return backFbo;
        Texture* t = s->container;
        if (!t) return backFbo;
        // Made once, at first use, and kept until the texture is released. Rendering to a texture
        // therefore does not touch the back buffer's depth values.
        if (!t->backend[1]) {
            glGenFramebuffers(1, &t->backend[1]);
            glGenRenderbuffers(1, &t->backend[2]);
            glBindRenderbuffer(GL_RENDERBUFFER, t->backend[2]);
            // The depth precision follows the device's own depth buffer when there is one, and is
            // 24 bits otherwise.
            glRenderbufferStorage(GL_RENDERBUFFER, DepthInternal(depthBuffer ? depthBuffer->desc.Format : D3DFMT_D24X8),
                                  GLsizei(t->width), GLsizei(t->height));
            glBindFramebuffer(GL_FRAMEBUFFER, t->backend[1]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->backend[0], 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->backend[2]);
            currentFbo = t->backend[1];
            // The new framebuffer is left bound, so the record is updated with it. The check runs
            // once and its outcome is kept: 1 for complete, 2 for one the driver cannot render to.
            // BackendCanTarget reads it.
            t->backend[3] = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? 1 : 2;
        }
        return t->backend[1];
    }

    // Calls FramebufferOf for its side effect: the completeness result in slot 3 exists only once
    // the framebuffer has been made. A surface other than the back buffer must belong to a
    // texture.
    HRESULT BackendCanTarget(Surface* s) override {
        if (s == backBuffer.get()) return D3D_OK;
        FramebufferOf(s);
        return s->container->backend[3] == 1 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    // All binding of framebuffers for drawing goes through here, so that repeated draws to one
    // target cost no call. Code that binds one directly has to set currentFbo itself.
    void BindFramebuffer(GLuint fbo) {
        if (currentFbo != fbo) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            currentFbo = fbo;
        }
    }

    // True where the OpenGL copy holds the current pixels rather than the surface's memory. Only
    // level 0 of a render-target texture counts, because that is the level attached to its
    // framebuffer; other levels take the ordinary upload path.
    bool IsGpuSurface(Surface* s) const {
        return s == backBuffer.get() || (s->container && s->container->IsRenderTarget() && s->level == 0);
    }

    // Brings rendered pixels into memory before they are read. No rows are flipped, since row 0 of
    // the framebuffer is already the top of the picture. Reading back waits for the drawing issued
    // so far, so it is costly within a frame. Surfaces without memory are left out.
    void SyncSurfaceToMemory(Surface* s) override {
        if (!IsGpuSurface(s) || s->bits.empty()) return;
        GLFormat f = GLFormatOf(s->desc.Format);
        BindFramebuffer(FramebufferOf(s));
        glReadPixels(0, 0, GLsizei(s->desc.Width), GLsizei(s->desc.Height), f.format, f.type, s->bits.data());
        // The unused byte is set to opaque because the back buffer may have fallen back to a
        // format with alpha, where it would hold whatever was rendered.
        if (s->desc.Format == D3DFMT_X8R8G8B8)
            for (size_t i = 3; i < s->bits.size(); i += 4) s->bits[i] = 0xFF;
    }

    // For a rendered surface the memory is sent at once and whole, because later draws go straight
    // to the OpenGL copy and would be lost under a delayed upload. Other surfaces take the base
    // class's path and are sent by Upload when next drawn with.
    void SurfaceMemoryChanged(Surface* s) override {
        if (!IsGpuSurface(s)) {
            DeviceCore::SurfaceMemoryChanged(s);
            return;
        }
        GLFormat f = GLFormatOf(s->desc.Format);
        GLuint tex = s == backBuffer.get() ? backColour : s->container->backend[0];
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(s->desc.Width), GLsizei(s->desc.Height), f.format, f.type,
                        s->bits.data());
        // The upload replaced the texture binding; see boundTexture for the meaning of 0.
        boundTexture = 0;
        stageValid = false;
    }

    // Sends the levels whose memory changed. The texture must already be bound, because
    // glTexSubImage2D acts on the binding; ApplyStage sees to that. Clearing the flags here means
    // a level is sent once per change, however many draws use it.
    void Upload(Texture* t) {
        GLFormat f = GLFormatOf(t->format);
        for (size_t i = 0; i < t->levels.size(); ++i) {
            if (!t->dirty[i]) continue;
            const Surface& s = *t->levels[i];
            glTexSubImage2D(GL_TEXTURE_2D, GLint(i), 0, 0, GLsizei(s.desc.Width), GLsizei(s.desc.Height), f.format,
                            f.type, s.bits.data());
            t->dirty[i] = false;
        }
    }

    // --- frame

    void BackendTargetChanged() override { viewportValid = false; }

    // Works on the bound render target. The scissor box is needed because glClear ignores the
    // viewport, and the masks are opened because glClear does obey those.
    HRESULT BackendClear(DWORD flags, D3DCOLOR colour, float z) override {
        BindFramebuffer(FramebufferOf(renderTarget));
        ApplyViewport();
        // A clear covers the viewport and ignores the write masks.
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width), GLsizei(viewport.Height));
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            GLfloat c[4];
            ColourOf(colour, c);
            glClearColor(c[0], c[1], c[2], c[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            // The value needs no conversion: the projection fix-up spreads depth to -1..1 and the
            // depth range brings it back. A depth of 0.25 becomes -0.5 in between and is stored as
            // 0.25 again with a range of 0..1.
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        // The masks opened above no longer match the records. Without this, a draw with unchanged
        // states would write depth or channels that it has masked off.
        depthValid = false;
        rasterValid = false;
        return D3D_OK;
    }

    // The states go before the vertices for a reason: ApplyStates turns colour tracking off when
    // the vertices carry no colour, and ApplyVertices then sets the current colour to white. The
    // other way round, that white would overwrite the tracked material.
    HRESULT BackendDraw(const DrawCall& call) override {
        BindFramebuffer(FramebufferOf(renderTarget));
        ApplyViewport();
        ApplyStates(call);
        ApplyVertices(call);
        GLenum mode = PrimitiveMode(call.type);
        if (call.indexBuffer) {
            // The indices from the buffer's copy on the OpenGL side, sent again only after a lock.
            IndexBuffer* b = call.indexBuffer;
            BindBuffer(GL_ELEMENT_ARRAY_BUFFER, &boundElementBuffer, &b->backend, &b->changed, b->bytes, b->desc.Usage);
            // With an element buffer bound, the last argument is a byte offset rather than an
            // address. The range promises OpenGL that the indices lie in 0 to vertexCount - 1, so
            // vertexCount must be at least 1 and cover the largest index.
            glDrawRangeElements(mode, 0, call.vertexCount - 1, GLsizei(call.indexCount), GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(call.indexOffset));
        } else if (call.indices) {
            // With a buffer still bound, the address of the indices would be taken as an offset
            // into it.
            BindElementBuffer(0);
            glDrawElements(mode, GLsizei(call.indexCount), GL_UNSIGNED_SHORT, call.indices);
        } else {
            glDrawArrays(mode, 0, GLsizei(call.vertexCount));
        }
        return D3D_OK;
    }

    // Copies the finished back buffer to the window with state set directly rather than through
    // the applied records, then calls Invalidate so that the next draw starts afresh. The back
    // buffer's contents stay as they are.
    HRESULT BackendPresent() override {
        int winW = 0, winH = 0;
        SDL_GL_GetDrawableSize(window, &winW, &winH);
        // A minimised window can have no area. There is nothing to show then, and the call still
        // succeeds.
        if (winW <= 0 || winH <= 0) return D3D_OK;
        BindFramebuffer(0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, winW, winH);
        // The largest rectangle of the back buffer's shape, centred (the same integer
        // rule as the window's pointer mapping).
        long long bw = params.BackBufferWidth, bh = params.BackBufferHeight;
        // The width the picture would have at full window height. A 640 x 480 picture in a 1920 x
        // 1080 window gives 1080 * 640 / 480 = 1440, which fits, so it is 1440 x 1080 at x = 240.
        // In a 1024 x 1280 window it gives 1706, too wide, so the height becomes 1024 * 480 / 640
        // = 768 at y = 256. The 64-bit type keeps the products from overflowing.
        long long wByH = (long long)winH * bw / bh;
        int w = winW, h = winH;
        if (wByH <= winW) w = int(wByH);
        else h = int((long long)winW * bh / bw);
        // Integer division can reach 0 in a very narrow window; one pixel is the least drawn.
        w = std::max(1, w);
        h = std::max(1, h);
        int x = (winW - w) / 2, y = (winH - h) / 2;
        // Black bars where the picture leaves the window uncovered (nothing to clear when
        // it covers the whole window, as a 4:3 picture does on a 4:3 screen).
        if (w != winW || h != winH) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glViewport(x, y, w, h);

        // Depth test, blending, alpha test, culling and polygon mode affect the quad either way.
        // Lighting, the matrices and coordinate generation matter when the shader program could
        // not be built and the fixed pipeline draws the quad instead.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);

        // The ramp has texture unit 1 to itself, so it does not disturb the texture bindings that
        // draws keep on unit 0.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_1D, rampTexture);
        // The ramp holds three separate arrays of 256 entries, which are interleaved into one row
        // of RGB texels. It is sent only after a change, as most presents use the same ramp as
        // before.
        if (gammaRampChanged) {
            GLushort rgb[256 * 3];
            for (int i = 0; i < 256; ++i) {
                rgb[i * 3] = gammaRamp.red[i];
                rgb[i * 3 + 1] = gammaRamp.green[i];
                rgb[i * 3 + 2] = gammaRamp.blue[i];
            }
            glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 256, GL_RGB, GL_UNSIGNED_SHORT, rgb);
            gammaRampChanged = false;
        }
        // Unit 0 must be active again before leaving: the rest of the class binds textures and
        // sets the combiner and texture matrix on whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, backColour);
        // Used when there is no program: the picture is then shown as it is, without the gamma
        // ramp.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        if (program) glUseProgram(program);
        // Row 0 of the back buffer is the top of the picture.
        glBegin(GL_TRIANGLE_STRIP);
        // The window itself is not mirrored, so its lower corners at y = -1 take v = 1, the last
        // row of the picture.
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glEnd();
        if (program) glUseProgram(0);
        SDL_GL_SwapWindow(window);
        Invalidate();
        TracePresent();
        return D3D_OK;
    }

    // Expects params to hold the new values already. On failure the device is left without a back
    // buffer, and the result tells the caller so.
    HRESULT BackendReset() override {
        DropBackBuffer();
        MakeBackBuffer();
        SetSwapInterval();
        Invalidate();
        return backFbo ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

private:
    // With RG_PRESENT_TRACE set, every present says so on standard error ("present N"), so
    // a benchmark that starts the program sees its first frames arrive.
    static void TracePresent() {
        // Read once, at the first present; setting the variable later has no effect.
        static const bool trace = std::getenv("RG_PRESENT_TRACE") != nullptr;
        static unsigned presents = 0;
        if (!trace) return;
        std::fprintf(stderr, "present %u\n", ++presents);
        std::fflush(stderr);
    }

    // Any interval other than immediate waits for one vertical blank. It applies to the context
    // that is current, so it has to follow the context's creation.
    void SetSwapInterval() {
        SDL_GL_SetSwapInterval(params.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    }

    // Builds the offscreen target from params: a colour texture that Present can sample, and a
    // depth buffer of the same size. The earlier objects must have been dropped, since their names
    // are overwritten here.
    void MakeBackBuffer() {
        GLFormat f = GLFormatOf(params.BackBufferFormat);
        GLsizei w = GLsizei(params.BackBufferWidth), h = GLsizei(params.BackBufferHeight);
        glGenTextures(1, &backColour);
        glBindTexture(GL_TEXTURE_2D, backColour);
        // The texture has one level, and linear filtering smooths the scaling to the window.
        // Clamping keeps the picture's edges from blending with the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, w, h, 0, f.format, f.type, nullptr);
        glGenRenderbuffers(1, &backDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, backDepth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              DepthInternal(params.EnableAutoDepthStencil ? params.AutoDepthStencilFormat : D3DFMT_D24X8),
                              w, h);
        glGenFramebuffers(1, &backFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // A format the driver cannot render to: fall back to 8 bits a channel.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            // The texture is still bound and attached, so giving it new storage is enough to try
            // again. Later transfers may go on using the Direct3D format, since OpenGL converts
            // between the two.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                std::fprintf(stderr, "d3d8: the offscreen back buffer cannot be made\n");
                DropBackBuffer();
            }
        }
        // After a failure backFbo is 0, which is also what OpenGL has bound once the bound
        // framebuffer is deleted, so the record is right in both cases.
        currentFbo = backFbo;
        boundTexture = 0;
    }

    // Names of 0 are skipped, so this works after a partial or failed build and when called twice.
    // The framebuffer record is made unknown because the deleted name may be given out again.
    void DropBackBuffer() {
        if (backFbo) glDeleteFramebuffers(1, &backFbo);
        if (backDepth) glDeleteRenderbuffers(1, &backDepth);
        if (backColour) glDeleteTextures(1, &backColour);
        backFbo = backDepth = backColour = 0;
        currentFbo = ~0u;
    }

    // A failure to build the shaders is not an error for the device: program stays 0 and
    // BackendPresent falls back to the fixed pipeline. The ramp texture is made first and exists
    // either way.
    void MakePresentProgram() {
        glGenTextures(1, &rampTexture);
        glBindTexture(GL_TEXTURE_1D, rampTexture);
        // Each channel value is to give exactly its own ramp entry, so neighbouring entries must
        // not be blended. The default minifying filter would also need mip levels that this
        // texture does not have.
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        // 16 bits a channel keep the precision of the ramp's entries. The contents are undefined
        // until the first present fills them, hence the flag on the next line.
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB16, 256, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
        gammaRampChanged = true;
        GLuint vs = Compile(GL_VERTEX_SHADER, kPresentVertex), fs = Compile(GL_FRAGMENT_SHADER, kPresentFragment);
        if (!vs || !fs) return;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // The program keeps attached shaders alive, so they are only marked here and go when the
        // program does.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
            return;
        }
        // Uniforms are set on the program in use and are kept by it, so naming the texture units
        // once is enough: 0 for the picture, 1 for the ramp.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);
        glUniform1i(glGetUniformLocation(program, "ramp"), 1);
        glUseProgram(0);
    }

    // Returns 0 when the source does not compile, after deleting the shader.
    static GLuint Compile(GLenum kind, const char* source) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    // Forgets what the pipeline holds; the next draw sets everything again.
    void Invalidate() {
        blendValid = depthValid = alphaValid = rasterValid = modelValid = materialValid = lightsValid = false;
        projectionValid = modelviewValid = stageValid = viewportValid = false;
        colourSourceValid = false;
        currentFbo = ~0u;
        boundTexture = 0;
        arraysValid = false;
        boundArrayBuffer = boundElementBuffer = ~0u;
    }

    // Draws from memory pass 0 here. With a buffer bound, the vertex pointers would be taken as
    // offsets into it instead of addresses.
    void BindArrayBuffer(GLuint name) {
        if (boundArrayBuffer != name) {
            glBindBuffer(GL_ARRAY_BUFFER, name);
            boundArrayBuffer = name;
        }
    }

    void BindElementBuffer(GLuint name) {
        if (boundElementBuffer != name) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
            boundElementBuffer = name;
        }
    }

    // Binds a resource's OpenGL copy, making it at first use and sending the bytes again
    // when the resource was locked since.
    void BindBuffer(GLenum target, GLuint* bound, unsigned* name, bool* changed, const std::vector<BYTE>& bytes,
                    DWORD usage) {
        // A new name has no storage yet, so it counts as changed and is filled below, whatever the
        // resource's own flag said.
        if (*name == 0) {
            glGenBuffers(1, name);
            *changed = true;
        }
        // The bind must come before glBufferData, which fills whichever buffer is bound to the
        // target.
        if (*bound != *name) {
            glBindBuffer(target, *name);
            *bound = *name;
        }
        if (*changed) {
            // Replaces the whole store rather than the locked part. OpenGL can then leave the old
            // store to draws still using it instead of waiting for them.
            glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(),
                         (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            *changed = false;
            if (target == GL_ARRAY_BUFFER) arraysValid = false;  // the pointers name the new store
        }
    }

    void ApplyViewport() {
        D3DVIEWPORT8 v = viewport;
        if (Changed(appliedViewport, v, viewportValid)) {
            // Row 0 of the target is its top, so the viewport's top row is y.
            glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
            glDepthRange(v.MinZ, v.MaxZ);
        }
    }

    // Brings OpenGL to the device's render states for one draw, group by group. The vertex format
    // takes part because it decides whether material colours follow the vertex colour. The lights
    // go before the model-view matrix, since sending them replaces that matrix.
    void ApplyStates(const DrawCall& call) {
        const DWORD* rs = renderStates;
        // Switches are reduced to 0 or 1 in these records, so two different nonzero values for
        // true do not look like a change.
        BlendState blend{rs[D3DRS_ALPHABLENDENABLE] ? 1u : 0u, rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND],
                         rs[D3DRS_BLENDOP]};
        if (Changed(appliedBlend, blend, blendValid)) {
            // While blending is off the factors are not sent, and the record still stores them.
            // Turning it on changes the record too, so they are sent then.
            if (blend.enabled) {
                glEnable(GL_BLEND);
                glBlendFunc(BlendFactor(blend.src), BlendFactor(blend.dst));
                glBlendEquation(BlendEquation(blend.op));
            } else {
                glDisable(GL_BLEND);
            }
        }
        // Without a depth target the test is off, although the framebuffer has a depth attachment.
        // OpenGL writes depth only while the test is enabled, so this stops the writes as well.
        DepthState depth{(rs[D3DRS_ZENABLE] && depthTarget) ? 1u : 0u, rs[D3DRS_ZFUNC], rs[D3DRS_ZWRITEENABLE] ? 1u : 0u};
        if (Changed(appliedDepth, depth, depthValid)) {
            if (depth.test) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glDepthFunc(CompareFunc(depth.func));
            glDepthMask(depth.write ? GL_TRUE : GL_FALSE);
        }
        // The reference value is 8 bits wide, and dividing by 255 puts it on the same scale as an
        // 8-bit alpha: 128 becomes about 0.502.
        AlphaState alpha{rs[D3DRS_ALPHATESTENABLE] ? 1u : 0u, rs[D3DRS_ALPHAFUNC], rs[D3DRS_ALPHAREF] & 255};
        if (Changed(appliedAlpha, alpha, alphaValid)) {
            if (alpha.enabled) {
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(CompareFunc(alpha.func), GLfloat(alpha.ref) / 255.0f);
            } else {
                glDisable(GL_ALPHA_TEST);
            }
        }
        RasterState raster{rs[D3DRS_CULLMODE], rs[D3DRS_FILLMODE], rs[D3DRS_SHADEMODE], rs[D3DRS_COLORWRITEENABLE]};
        if (Changed(appliedRaster, raster, rasterValid)) {
            // The cull mode names the winding culled on the screen. Targets are drawn
            // mirrored, so a winding seen clockwise is counter-clockwise to OpenGL.
            if (raster.cull == D3DCULL_CCW || raster.cull == D3DCULL_CW) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // The winding named front is the one kept. D3DCULL_CCW keeps triangles that are
                // clockwise on the screen; mirrored, they reach OpenGL counter-clockwise, so
                // GL_CCW is the front and the rest is culled as back.
                glFrontFace(raster.cull == D3DCULL_CCW ? GL_CCW : GL_CW);
            } else {
                glDisable(GL_CULL_FACE);  // NONE, and 0 as well
            }
            glPolygonMode(GL_FRONT_AND_BACK, raster.fill == D3DFILL_POINT       ? GL_POINT
                                             : raster.fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                                : GL_FILL);
            glShadeModel(raster.shade == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
            DWORD m = raster.colourMask;
            // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha. A mask of 7 writes the
            // colour and leaves the target's alpha alone.
            glColorMask(m & 1 ? GL_TRUE : GL_FALSE, m & 2 ? GL_TRUE : GL_FALSE, m & 4 ? GL_TRUE : GL_FALSE,
                        m & 8 ? GL_TRUE : GL_FALSE);
        }

        bool lit = rs[D3DRS_LIGHTING] != 0;
        bool hasColour = (call.fvf & D3DFVF_DIFFUSE) != 0;
        // Which material colours follow the vertex colour (only when the vertex has one).
        DWORD follow = 0;
        // Material colours are tracked only while lighting is on. The bits go into the model
        // record below, so a change from a coloured to an uncoloured vertex format resets the
        // material.
        if (lit && hasColour && rs[D3DRS_COLORVERTEX]) {
            if (rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1) follow |= 1;
            if (rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1) follow |= 2;
            if (rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) follow |= 4;
        }
        LightModel model{lit ? 1u : 0u, rs[D3DRS_AMBIENT], rs[D3DRS_LOCALVIEWER] ? 1u : 0u,
                         rs[D3DRS_NORMALIZENORMALS] ? 1u : 0u, follow};
        bool modelChanged = Changed(appliedModel, model, modelValid);
        if (modelChanged) {
            if (lit) glEnable(GL_LIGHTING);
            else glDisable(GL_LIGHTING);
            GLfloat ambient[4];
            ColourOf(model.ambient, ambient);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, model.localViewer ? GL_TRUE : GL_FALSE);
            if (model.normalize) glEnable(GL_NORMALIZE);
            else glDisable(GL_NORMALIZE);
            materialValid = false;  // colour tracking may have overwritten the material
        }
        // Unlit draws leave the material and lights as they were. Turning lighting on again
        // changes the model record, which forces the material out, while the lights are compared
        // with their own record.
        if (lit) {
            MaterialState mat{material, rs[D3DRS_SPECULARENABLE] ? 1u : 0u};
            if (Changed(appliedMaterial, mat, materialValid)) {
                // While tracking is enabled OpenGL ignores values given for the tracked colours,
                // so it has to be off before the material is sent.
                glDisable(GL_COLOR_MATERIAL);
                const D3DMATERIAL8& m = mat.material;
                GLfloat black[4] = {0, 0, 0, m.Specular.a};
                // Passes the address of the first component; OpenGL reads four floats from there,
                // so the colour's r, g, b and a must lie next to each other.
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.Diffuse.r);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.Ambient.r);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mat.specular ? &m.Specular.r : black);
                glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.Emissive.r);
                // OpenGL rejects a shininess outside 0 to 128 and would keep the previous one.
                glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
                if (follow) {
                    // glColorMaterial holds one selection at a time, so the bits are folded into
                    // one: 3 selects ambient and diffuse together, 1 diffuse, 2 ambient, and 4
                    // alone emission.
                    GLenum which = (follow & 3) == 3 ? GL_AMBIENT_AND_DIFFUSE
                                   : (follow & 1)    ? GL_DIFFUSE
                                   : (follow & 2)    ? GL_AMBIENT
                                                     : GL_EMISSION;
                    // The selection comes before the enabling, because enabling copies the current
                    // colour into the selected material colours at once.
                    glColorMaterial(GL_FRONT_AND_BACK, which);
                    glEnable(GL_COLOR_MATERIAL);
                }
            }
            // Lights that are off keep zeroed entries, so editing a disabled light does not cause
            // the whole set to be sent again. The memset also fixes any bytes the assignments do
            // not reach, which matters for the byte comparison.
            LightState ls;
            std::memset(&ls, 0, sizeof(ls));
            ls.view = view;
            for (int i = 0; i < kMaxLights; ++i) {
                ls.enabled[i] = lightEnabled[i];
                if (lightEnabled[i]) ls.lights[i] = lights[i];
            }
            if (Changed(appliedLights, ls, lightsValid)) SendLights(ls);
        }

        // The fix-up stands on the right, after the projection, as it acts on clip space. It takes
        // the viewport's size and not the target's, because clip space spans the viewport. A new
        // viewport size therefore changes this matrix as well.
        D3DMATRIX proj = Multiply(projection, ClipFixup(viewport.Width, viewport.Height));
        if (Changed(appliedProjection, proj, projectionValid)) {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(&proj._11);
            glMatrixMode(GL_MODELVIEW);
        }
        // This has to follow the lights: SendLights leaves the view alone on the stack and clears
        // the flag, so the full matrix is loaded again here.
        D3DMATRIX modelview = Multiply(world, view);
        if (Changed(appliedModelview, modelview, modelviewValid)) {
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&modelview._11);
        }
        ApplyStage();
    }

    // OpenGL multiplies a light's position and spot direction by the model-view matrix current at
    // the call and stores the result, so the view must be loaded before the first light is set.
    // All eight lights are gone through, so those switched off since the last time are disabled
    // too.
    void SendLights(const LightState& ls) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&ls.view._11);
        for (int i = 0; i < kMaxLights; ++i) {
            GLenum id = GL_LIGHT0 + i;
            if (!ls.enabled[i]) {
                glDisable(id);
                continue;
            }
            const D3DLIGHT8& l = ls.lights[i];
            glEnable(id);
            glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
            glLightfv(id, GL_SPECULAR, &l.Specular.r);
            glLightfv(id, GL_AMBIENT, &l.Ambient.r);
            if (l.Type == D3DLIGHT_DIRECTIONAL) {
                // Direct3D gives the way the light travels; OpenGL the way towards it.
                GLfloat towards[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0};
                // The fourth component, 0, marks a direction, so the view turns it but does not
                // shift it. Light travelling straight down, 0, -1, 0, is given as 0, 1, 0.
                glLightfv(id, GL_POSITION, towards);
                // The same OpenGL light may have been a spot or an attenuated light before, so the
                // cone and the attenuation are reset. 180 means no cone.
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                glLightf(id, GL_CONSTANT_ATTENUATION, 1);
                glLightf(id, GL_LINEAR_ATTENUATION, 0);
                glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            } else {
                GLfloat at[4] = {l.Position.x, l.Position.y, l.Position.z, 1};
                glLightfv(id, GL_POSITION, at);
                // No attenuation at all (every factor 0) lights at full strength, rather
                // than dividing by zero.
                bool none = l.Attenuation0 == 0 && l.Attenuation1 == 0 && l.Attenuation2 == 0;
                glLightf(id, GL_CONSTANT_ATTENUATION, none ? 1.0f : l.Attenuation0);
                glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
                if (l.Type == D3DLIGHT_SPOT) {
                    GLfloat dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                    glLightfv(id, GL_SPOT_DIRECTION, dir);
                    // Phi is the full cone angle in radians and OpenGL wants half of it in
                    // degrees. A Phi of 1.0472, which is 60 degrees, gives 0.5236 * 57.29578,
                    // about 30. Apart from the special value 180, OpenGL accepts 0 to 90.
                    glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                    glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                }
            }
        }
        modelviewValid = false;  // the model-view stack now holds the view alone
    }

    // The mask strips the complement and alpha-replicate bits, which Operand deals with.
    static GLenum Source(DWORD arg) {
        switch (arg & D3DTA_SELECTMASK) {
            case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
            case D3DTA_TEXTURE: return GL_TEXTURE;
            case D3DTA_TFACTOR: return GL_CONSTANT;
            default: return GL_PREVIOUS;  // CURRENT (at stage 0 the diffuse colour)
        }
    }

    // Turns an argument's modifier bits into the operand. The alpha half may use alpha operands
    // only, and alpha replication makes the colour half read alpha too. A complemented texture
    // argument gives one minus the texture's colour in the colour half, and one minus its alpha in
    // the alpha half.
    static GLenum Operand(DWORD arg, bool alpha) {
        bool inv = (arg & D3DTA_COMPLEMENT) != 0;
        if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return inv ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        return inv ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }

    // Sets one half (colour or alpha) of the stage's combiner.
    static void Combine(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
        // The names for the two halves are picked first so that one body serves both. MODULATE is
        // the starting point, and an operation without a case of its own stays with it.
        GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
        GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
        GLenum op0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, op1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
        GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
        GLenum mode = GL_MODULATE;
        // The scale is sent for each operation, so a factor of 2 or 4 does not outlive its use.
        // MODULATE2X of 0.5 and 0.8 gives 0.5 * 0.8 * 2 = 0.8.
        GLfloat scale = 1;
        DWORD a = arg1, b = arg2;
        switch (op) {
            case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
            // GL_REPLACE reads source 0 alone, so the second argument is moved there.
            case D3DTOP_SELECTARG2: mode = GL_REPLACE; a = arg2; break;
            case D3DTOP_MODULATE2X: scale = 2; break;
            case D3DTOP_MODULATE4X: scale = 4; break;
            case D3DTOP_ADD: mode = GL_ADD; break;
            case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
            case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
            // A disabled half hands on what came in. This arises for alpha, since ApplyStage
            // treats a disabled colour operation as no texturing at all.
            case D3DTOP_DISABLE: mode = GL_REPLACE; a = D3DTA_CURRENT; break;
            default: break;  // MODULATE
        }
        glTexEnvi(GL_TEXTURE_ENV, combine, GLint(mode));
        glTexEnvi(GL_TEXTURE_ENV, src0, GLint(Source(a)));
        glTexEnvi(GL_TEXTURE_ENV, op0, GLint(Operand(a, alpha)));
        glTexEnvi(GL_TEXTURE_ENV, src1, GLint(Source(b)));
        glTexEnvi(GL_TEXTURE_ENV, op1, GLint(Operand(b, alpha)));
        glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
    }

    // Sets up texturing from stage 0, the one stage this backend draws with. The binding, the
    // upload and the sampler are handled before the stage record is compared, because a texture's
    // pixels or filters can change while the stage states stay the same.
    void ApplyStage() {
        const DWORD* ts = stageStates[0];
        Texture* t = textures[0];
        StageState st;
        std::memset(&st, 0, sizeof(st));
        // A texture without an OpenGL name is treated as absent, so nothing is sent to texture 0.
        bool textured = t && t->backend[0] && ts[D3DTSS_COLOROP] != D3DTOP_DISABLE;
        st.texture = textured ? t->backend[0] : 0;
        if (textured) {
            st.colourOp = ts[D3DTSS_COLOROP];
            st.colourArg1 = ts[D3DTSS_COLORARG1];
            st.colourArg2 = ts[D3DTSS_COLORARG2];
            st.alphaOp = ts[D3DTSS_ALPHAOP];
            st.alphaArg1 = ts[D3DTSS_ALPHAARG1];
            st.alphaArg2 = ts[D3DTSS_ALPHAARG2];
            st.factor = renderStates[D3DRS_TEXTUREFACTOR];
            // The upper half of the state says how coordinates are generated. The lower half, the
            // number of the coordinate set, is used by ApplyVertices.
            st.texGen = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
            st.transformFlags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
            st.textureMatrix = textureMatrix[0];
        }
        if (textured) {
            if (boundTexture != t->backend[0]) {
                glBindTexture(GL_TEXTURE_2D, t->backend[0]);
                boundTexture = t->backend[0];
            }
            Upload(t);
            ApplySampler(t);
        }
        if (!Changed(appliedStage, st, stageValid)) return;
        if (!textured) {
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            return;
        }
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        GLfloat factor[4];
        ColourOf(st.factor, factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        Combine(false, st.colourOp, st.colourArg1, st.colourArg2);
        Combine(true, st.alphaOp, st.alphaArg1, st.alphaArg2);
        // Coordinates generated in camera space from the normal, position or reflection.
        GLint gen = st.texGen == D3DTSS_TCI_CAMERASPACENORMAL               ? GL_NORMAL_MAP
                    : st.texGen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                    : st.texGen == D3DTSS_TCI_CAMERASPACEPOSITION         ? GL_EYE_LINEAR
                                                                          : 0;
        if (gen) {
            if (gen == GL_EYE_LINEAR) {
                // OpenGL multiplies an eye plane by the inverse of the current model-view matrix
                // when it is given. Under the identity the three planes pick out x, y and z in
                // camera space. Pushing and popping leaves the matrix as it was, so its applied
                // record still holds.
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                static const GLfloat planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
                glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]);
                glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]);
                glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]);
                glPopMatrix();
            }
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, gen);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, gen);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, gen);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        }
        glMatrixMode(GL_TEXTURE);
        // The texture matrix applies to generated coordinates as well as to those from the
        // vertices, so it must be reset to the identity when the transform is disabled.
        if (st.transformFlags == D3DTTFF_DISABLE) glLoadIdentity();
        else glLoadMatrixf(&st.textureMatrix._11);
        glMatrixMode(GL_MODELVIEW);
    }

    // Direct3D keeps these settings with the stage and OpenGL with each texture, so the record of
    // what was sent lives in the texture. Two textures used in turn under the same stage states
    // then need no calls. The texture must be bound.
    void ApplySampler(Texture* t) {
        const DWORD* ts = stageStates[0];
        DWORD want[6] = {ts[D3DTSS_ADDRESSU], ts[D3DTSS_ADDRESSV], ts[D3DTSS_MAGFILTER], ts[D3DTSS_MINFILTER],
                         ts[D3DTSS_MIPFILTER], ts[D3DTSS_BORDERCOLOR]};
        if (std::memcmp(want, t->appliedSampler, sizeof(want)) == 0) return;
        std::memcpy(t->appliedSampler, want, sizeof(want));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(WrapMode(want[0])));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(WrapMode(want[1])));
        // Filters other than point, such as anisotropic, are taken as linear.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want[2] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        bool linear = want[3] != D3DTEXF_POINT;
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // A one-level texture is sampled without mip levels, whatever the mip filter.
        if (t->levels.size() > 1 && want[4] != D3DTEXF_NONE) {
            // OpenGL joins the filter within a level and the one between levels into a single
            // setting. Linear minification with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST:
            // smooth within the nearest level, with no blending between two.
            bool mipLinear = want[4] != D3DTEXF_POINT;
            minFilter = linear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                               : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        GLfloat border[4];
        ColourOf(want[5], border);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }

    // Points OpenGL at the draw's vertices, working out each component's place from the vertex
    // format. A component the format lacks has its array turned off and a constant value set
    // instead.
    void ApplyVertices(const DrawCall& call) {
        const BYTE* p = call.vertices;
        if (call.vertexBuffer) {
            // Vertices from the buffer's copy on the OpenGL side, sent again only after a lock.
            VertexBuffer* b = call.vertexBuffer;
            // Must come before the pointer calls, because each of them remembers the buffer bound
            // at that moment.
            BindBuffer(GL_ARRAY_BUFFER, &boundArrayBuffer, &b->backend, &b->changed, b->bytes, b->desc.Usage);
            p = reinterpret_cast<const BYTE*>(call.vertexOffset);
        } else {
            BindArrayBuffer(0);
        }
        GLsizei stride = GLsizei(call.stride);
        // After Invalidate or a change of buffer storage, the state of the optional arrays is
        // taken as unknown and the pointers are cleared. A cleared record names buffer 0, so a
        // draw from a buffer cannot match it by chance.
        if (!arraysValid) {
            glEnableClientState(GL_VERTEX_ARRAY);
            arraysValid = true;
            normalArray = colourArray = texArray = -1;
            appliedPointers = {};
        }
        // The same buffer, place and layout as the draw before: the pointers stand.
        const DWORD texIndex = stageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // The set number is part of the comparison because it moves the texture coordinate pointer
        // even when the buffer and format stay the same.
        const Pointers pointers{call.vertexBuffer ? boundArrayBuffer : 0u, p, call.stride, call.fvf, texIndex};
        if (call.vertexBuffer && pointers == appliedPointers) return;
        appliedPointers = pointers;
        glVertexPointer(3, GL_FLOAT, stride, p);
        // The offset walks through the vertex in the fixed order of the format. With position,
        // normal, diffuse colour and two coordinate sets, the normal is at 12, the colour at 24,
        // set 0 at 28 and set 1 at 36. A component that is present must move the offset even when
        // it is not used.
        size_t offset = 12;
        if (call.fvf & D3DFVF_NORMAL) {
            if (normalArray != 1) glEnableClientState(GL_NORMAL_ARRAY);
            normalArray = 1;
            glNormalPointer(GL_FLOAT, stride, p + offset);
            offset += 12;
        } else {
            if (normalArray != 0) glDisableClientState(GL_NORMAL_ARRAY);
            normalArray = 0;
            glNormal3f(0, 0, 0);  // lit as if the normal were zero: ambient and emissive only
        }
        // The point size is not given to OpenGL; its 4 bytes are stepped over.
        if (call.fvf & D3DFVF_PSIZE) offset += 4;
        if (call.fvf & D3DFVF_DIFFUSE) {
            if (colourArray != 1) glEnableClientState(GL_COLOR_ARRAY);
            colourArray = 1;
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, p + offset);  // bytes blue, green, red, alpha
            offset += 4;
        } else {
            if (colourArray != 0) glDisableClientState(GL_COLOR_ARRAY);
            colourArray = 0;
            glColor4f(1, 1, 1, 1);  // no vertex colour: white (or the material, when lit)
        }
        // The vertex's specular colour is stepped over in the same way.
        if (call.fvf & D3DFVF_SPECULAR) offset += 4;
        DWORD sets = (call.fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        if (sets > 0) {
            DWORD index = stageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            // A set number the vertex does not have falls back to set 0, which keeps the pointer
            // inside the vertex. Each set is counted as two floats, 8 bytes.
            if (index >= sets) index = 0;
            if (texArray != 1) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            texArray = 1;
            glTexCoordPointer(2, GL_FLOAT, stride, p + offset + 8 * index);
        } else {
            if (texArray != 0) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            texArray = 0;
            glTexCoord2f(0, 0);
        }
    }

    // Belongs to the caller and must outlive the device; the context on the next line belongs to
    // the device.
    SDL_Window* window;
    SDL_GLContext context;
    GLuint backFbo = 0, backColour = 0, backDepth = 0;
    GLuint program = 0, rampTexture = 0;
    // ~0u means unknown. Zero cannot serve for that, as it is the window's own framebuffer.
    GLuint currentFbo = ~0u;
    // Here 0 does mean unknown: ApplyStage binds real names only, so comparing with 0 leads to a
    // bind.
    GLuint boundTexture = 0;

    // What OpenGL was last given, one record per group. A record counts only while its valid flag
    // below is set.
    BlendState appliedBlend{};
    DepthState appliedDepth{};
    AlphaState appliedAlpha{};
    RasterState appliedRaster{};
    LightModel appliedModel{};
    MaterialState appliedMaterial{};
    LightState appliedLights{};
    StageState appliedStage{};
    D3DMATRIX appliedProjection{}, appliedModelview{};
    D3DVIEWPORT8 appliedViewport{};
    bool blendValid = false, depthValid = false, alphaValid = false, rasterValid = false, modelValid = false;
    bool materialValid = false, lightsValid = false, projectionValid = false, modelviewValid = false;
    bool stageValid = false, viewportValid = false, colourSourceValid = false, arraysValid = false;
    // State of the optional arrays: 1 on, 0 off, -1 unknown. Since -1 equals neither, the next
    // draw makes the enable or disable call whichever it needs.
    int normalArray = -1, colourArray = -1, texArray = -1;
    // As with the framebuffer, ~0u means unknown, because 0 is the real state of having no buffer
    // bound.
    GLuint boundArrayBuffer = ~0u, boundElementBuffer = ~0u;
    // What the vertex pointers were last given (buffer 0: memory, always given again).
    struct Pointers {
        GLuint buffer;
        // An offset into the buffer, or an address when the vertices come from memory.
        const BYTE* base;
        UINT stride;
        DWORD fvf;
        DWORD texIndex;
        bool operator==(const Pointers&) const = default;
    };
    Pointers appliedPointers{};
};

// The adapter object: it lists display modes, creates devices and holds SDL's video subsystem open
// for as long as it lives. It starts with one reference, which belongs to the caller of
// CreateGLDirect3D.
class GLDirect3D final : public AdapterCommon {
public:
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        // The count is copied because the object no longer exists when it is returned.
        ULONG left = --refs;
        if (left == 0) {
            // Balances the SDL_InitSubSystem of CreateGLDirect3D; SDL counts these calls, so other
            // users of the video subsystem are not cut off.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            delete this;
        }
        return left;
    }

    // Builds the list at first use and keeps it, so the count and the indices of an enumeration
    // stay consistent even if the desktop's mode changes in between. When SDL cannot tell the
    // desktop's size, 1024 x 768 is assumed.
    std::vector<D3DDISPLAYMODE>& Modes() {
        if (modes.empty()) {
            SDL_DisplayMode desktop;
            UINT w = 1024, h = 768;
            if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
                w = UINT(desktop.w);
                h = UINT(desktop.h);
            }
            modes = StandardModes(w, h);
        }
        return modes;
    }

    UINT GetAdapterModeCount(UINT adapter) override { return adapter == 0 ? UINT(Modes().size()) : 0; }

    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* out) override {
        if (adapter != 0 || !out || index >= Modes().size()) return D3DERR_INVALIDCALL;
        *out = Modes()[index];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
        if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
        // Asked afresh at each call, unlike the mode list, and with no assumed size on failure.
        // The format reported is a fixed one, whatever SDL says of the desktop's.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_NOTAVAILABLE;
        *out = {UINT(desktop.w), UINT(desktop.h), UINT(desktop.refresh_rate), D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    // Checks the arguments, makes a context on the window and hands both to a new device. The
    // output is cleared before the checks, so the failures after that point leave it null.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* p,
                         IDirect3DDevice8** out) override {
        if (!out) return D3DERR_INVALIDCALL;
        *out = nullptr;
        if (adapter != 0 || !p) return D3DERR_INVALIDCALL;
        if (!ValidPresentParameters(p)) return D3DERR_INVALIDCALL;
        // The window handles are really SDL windows here. The device window takes precedence, and
        // the focus window is used when there is none.
        auto* window = static_cast<SDL_Window*>(p->hDeviceWindow ? p->hDeviceWindow : focusWindow);
        if (!window) return D3DERR_INVALIDCALL;
        // SDL reads these attributes when the context is created, so they must be set first. The
        // compatibility profile is required because the fixed-function calls do not exist in a
        // core one.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            std::fprintf(stderr, "d3d8: no OpenGL context: %s\n", SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        // The device's constructor makes OpenGL calls straight away, so the context has to be
        // current by then.
        SDL_GL_MakeCurrent(window, context);
        auto* device = new GLDevice(this, *p, window, context);
        if (!device->Usable()) {
            // The context belongs to the device by now, so letting go of the device is enough and
            // the context is not deleted here.
            device->Release();
            return D3DERR_NOTAVAILABLE;
        }
        *out = device;
        return D3D_OK;
    }

private:
    ULONG refs = 1;
    std::vector<D3DDISPLAYMODE> modes;
};

}  // namespace

// Returns null when SDL's video cannot be started, so callers must check. On success the last
// Release of the returned object closes the subsystem again.
IDirect3D8* CreateGLDirect3D() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return new GLDirect3D();
}

}  // namespace d3d8impl
