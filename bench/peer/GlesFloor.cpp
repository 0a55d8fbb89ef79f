// The memory floor: the least a GLES2 program on this driver holds. It opens
// the surface the game opens (the same attributes, off-screen or a window),
// draws one quad over the frame with one blended program and a small
// picture, as any program that shows a picture must compile a program,
// presents it every 1/60 s for the time given and ends; it holds nothing
// else, no picture of its own beyond 64 x 64.
//
//   toyphone_gles_floor SECONDS [WxH] [--window] [--clear-only]
//
// --clear-only presents cleared frames only: no program and no texture.
#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

GLuint shader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    int width = 768, height = 1024;
    bool window = false, clearOnly = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        else if (std::strcmp(argv[i], "--clear-only") == 0) clearOnly = true;
        else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) seconds = -1;
    }
    if (!(seconds > 0) || width < 1 || height < 1) {
        std::fprintf(stderr, "usage: %s SECONDS [WxH] [--window] [--clear-only]\n", argv[0]);
        return 2;
    }
    if (!window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "toyphone_gles_floor: %s\n", SDL_GetError());
        return 1;
    }
    // The attributes the game asks for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("toyphone floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_OPENGL | (window ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    SDL_GLContext context = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!context) {
        std::fprintf(stderr, "toyphone_gles_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    if (!clearOnly) {
        GLuint program = glCreateProgram();
        glAttachShader(program, shader(GL_VERTEX_SHADER,
                                       "attribute vec2 p; varying vec2 t;"
                                       "void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }"));
        glAttachShader(program, shader(GL_FRAGMENT_SHADER,
                                       "precision mediump float; uniform sampler2D s; varying vec2 t;"
                                       "void main() { gl_FragColor = texture2D(s, t); }"));
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        glUseProgram(program);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        {
            std::vector<unsigned char> pixels(64 * 64 * 4);
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        static const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    const Uint64 start = SDL_GetTicks64(), end = start + static_cast<Uint64>(seconds * 1000.0);
    unsigned long frames = 0;
    while (SDL_GetTicks64() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!clearOnly) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(win);
        ++frames;
        // The next frame is due at the next 1/60 s.
        const Uint64 due = start + (frames * 1000 + 59) / 60, now = SDL_GetTicks64();
        if (due > now) SDL_Delay(static_cast<Uint32>(due - now));
    }
    std::printf("%lu frames\n", frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
