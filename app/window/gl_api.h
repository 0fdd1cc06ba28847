/*
 * Keeps a single table of GL entry points and turns it into callable function pointers in app::gl.
 * Each row pairs a pointer type from the system header with the GL name minus its "gl" prefix, and
 * a macro passed in as X decides what a row becomes, so the type and name are written only once.
 * The pointers are shared by the whole program, and GpuTimer, for one, calls straight through them
 * without checking them. The order is therefore fixed: make a context current, call load, go on
 * only if it returns true, and only then create objects such as the timer's queries.
 */
#pragma once
// The OpenGL 3.3 core functions the window draws with, loaded at run time
// through SDL_GL_GetProcAddress once a context is current. Call sites write
// gl::Clear(...) for glClear(...). Types and constants come from the system's
// <GL/glcorearb.h>; no GL prototypes are declared anywhere.
#include <GL/glcorearb.h>

#include <string>

namespace app::gl {

// clang-format off
#define FIRETEAM_GL_FUNCTIONS(X)                                 \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDEPTHRANGEPROC, DepthRange)                           \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                           \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)               \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                 \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                         \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                         \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                   \
    X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                       \
    X(PFNGLGENQUERIESPROC, GenQueries)                         \
    X(PFNGLGETQUERYIVPROC, GetQueryiv)                         \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries)                   \
    X(PFNGLBEGINQUERYPROC, BeginQuery)                         \
    X(PFNGLENDQUERYPROC, EndQuery)                             \
    X(PFNGLGETQUERYOBJECTIVPROC, GetQueryObjectiv)             \
    X(PFNGLGETQUERYOBJECTUI64VPROC, GetQueryObjectui64v)
// clang-format on

#define FIRETEAM_GL_DECLARE(type, name) extern type name;
// Expands the table with the declaring macro, so the row X(PFNGLCLEARPROC, Clear) becomes "extern
// PFNGLCLEARPROC Clear;". The semicolon comes from the macro, which is why none follows here.
// Being extern, these lines reserve no storage: each pointer needs exactly one definition in one
// source file, and expanding the same table there keeps the two in step. The helper macro is
// dropped right after use, while the table macro stays defined for such further expansions. A new
// function needs one new row, and every row but the last must end in a backslash, or the table
// stops early.
FIRETEAM_GL_FUNCTIONS(FIRETEAM_GL_DECLARE)
#undef FIRETEAM_GL_DECLARE

// Loads every function above from the current context. False (with the names
// that could not be found in `missing`) when any is absent.
bool load(std::string& missing);

}  // namespace app::gl
