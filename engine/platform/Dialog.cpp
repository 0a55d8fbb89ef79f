/*
 * Shows a message box with buttons that it draws itself, and builds on it a two-digit question for
 * grown-ups. ChoiceBox holds the geometry and the held and hovered button, BoxPainter draws it,
 * and BoxWindow runs it in a window until there is an answer. askChoice wraps that for callers,
 * drawChoice paints the same box into a PNG file, and GrownUpGate asks through the ChoiceFunction
 * it was given. Answers are button indexes, with -1 for a box that could not be shown. The escape
 * index marks the safe button, which Escape, Return, closing the box and a stop signal choose.
 */
#include "engine/platform/Dialog.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Words.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PngRead.hpp"

namespace eng {

// The squares fill rows from the left in button order and skip the escape button, which gets the
// wide place below them. With escape index 0, button 1 takes place 0 and button 2 takes place 1.
ChoiceBox::ChoiceBox(int buttonCount, int escapeIndex, float messageHeight)
    : m_rects(static_cast<size_t>(std::max(buttonCount, 0))), m_escape(escapeIndex) {
    const float top = kPadding + messageHeight + kPadding;
    int placed = 0;
    for (int i = 0; i < buttonCount; ++i) {
        if (i == escapeIndex) continue;
        const int row = placed / kPerRow, column = placed % kPerRow;
        m_rects[static_cast<size_t>(i)] =
            Rect(kPadding + column * (kSquare + kGap), top + row * (kSquare + kGap), kSquare, kSquare);
        ++placed;
    }
    // Rounds up: if kPerRow were 4, ten squares would take (10 + 3) / 4 = 3 rows.
    const int rows = (placed + kPerRow - 1) / kPerRow;
    const float wideTop = top + rows * (kSquare + kGap) + (rows > 0 ? kGap : 0.f);
    if (escapeIndex >= 0 && escapeIndex < buttonCount)
        m_rects[static_cast<size_t>(escapeIndex)] = Rect(kPadding, wideTop, kContentWidth, kWideHeight);
    m_size = Size(kContentWidth + 2 * kPadding, wideTop + kWideHeight + kPadding);
}

int ChoiceBox::buttonAt(float x, float y) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].containsPoint(Vec2(x, y))) return static_cast<int>(i);
    return -1;
}

void ChoiceBox::pointerDown(float x, float y) { m_held = m_hovered = buttonAt(x, y); }

int ChoiceBox::pointerUp(float x, float y) {
    const int at = buttonAt(x, y);
    // A choice needs press and release on the same button; sliding off before letting go takes the
    // press back.
    const int chosen = at >= 0 && at == m_held ? at : -1;
    m_held = -1;
    m_hovered = at;
    return chosen;
}

namespace {

std::string& dialogFont() {
    static std::string path;
    return path;
}

const SDL_Color kInk = {0x4a, 0x2a, 0x40, 255};
const SDL_Color kPaper = {0xff, 0xf8, 0xec, 255};
const SDL_Color kButton = {0xe4, 0xd8, 0xf6, 255};
const SDL_Color kButtonHover = {0xf1, 0xea, 0xfb, 255};
const SDL_Color kButtonHeld = {0xc4, 0xae, 0xea, 255};
const SDL_Color kSafe = {0xc9, 0xee, 0xd8, 255};

// A wrap of 0 gives a single line, any other value is the width in pixels to wrap at. The caller
// owns the texture, which is nullptr on failure; w and h change only once the text has been
// rendered to a surface.
SDL_Texture* textTexture(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, Uint32 wrap, int* w,
                         int* h) {
    SDL_Surface* surface = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kInk, wrap)
                                    : TTF_RenderUTF8_Blended(font, text.c_str(), kInk);
    if (!surface) return nullptr;
    *w = surface->w;
    *h = surface->h;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void fill(SDL_Renderer* renderer, const Rect& r, SDL_Color c) {
    SDL_Rect box{static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
                 static_cast<int>(r.size.height)};
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &box);
    SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, kInk.a);
    SDL_RenderDrawRect(renderer, &box);
    SDL_Rect inner{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    SDL_RenderDrawRect(renderer, &inner);
}

// The box's message, buttons and their labels, drawn with one renderer.
class BoxPainter {
public:
    // The font is borrowed and must outlive the painter. The calls go layOut, prepare, draw:
    // layOut gives the size the window or surface needs, prepare takes the renderer made for it,
    // and draw indexes the labels that prepare fills.
    BoxPainter(TTF_Font* font, const std::string& message, const std::vector<std::string>& buttons, int escapeIndex)
        : m_font(font), m_message(message), m_buttons(buttons), m_escape(escapeIndex) {}
    ~BoxPainter() { release(); }

    // The layout, from the message's height measured without a renderer; false when it cannot be measured.
    bool layOut() {
        // Only the height of this rendering is used. It wraps at the same width as in prepare, so
        // the buttons start below the text as it will be drawn.
        SDL_Surface* measure = TTF_RenderUTF8_Blended_Wrapped(m_font, m_message.c_str(), kInk,
                                                              static_cast<Uint32>(ChoiceBox::kContentWidth));
        if (!measure) return false;
        m_box = ChoiceBox(static_cast<int>(m_buttons.size()), m_escape, static_cast<float>(measure->h));
        SDL_FreeSurface(measure);
        return true;
    }
    ChoiceBox& box() { return m_box; }

    // The texts as textures of this renderer.
    void prepare(SDL_Renderer* renderer) {
        release();
        m_renderer = renderer;
        int w = 0, h = 0;
        m_text = textTexture(m_renderer, m_font, m_message, static_cast<Uint32>(ChoiceBox::kContentWidth), &w, &h);
        m_textSize = Size(static_cast<float>(w), static_cast<float>(h));
        for (const std::string& label : m_buttons) {
            // A label that could not be rendered still gets its nullptr entry, so that labels,
            // sizes and buttons share one index; draw skips it.
            m_labels.push_back(textTexture(m_renderer, m_font, label, 0, &w, &h));
            m_labelSizes.emplace_back(static_cast<float>(w), static_cast<float>(h));
        }
    }

    void draw() {
        SDL_SetRenderDrawColor(m_renderer, kPaper.r, kPaper.g, kPaper.b, 255);
        SDL_RenderClear(m_renderer);
        const int pad = static_cast<int>(ChoiceBox::kPadding);
        SDL_Rect text{pad, pad, static_cast<int>(m_textSize.width), static_cast<int>(m_textSize.height)};
        if (m_text) SDL_RenderCopy(m_renderer, m_text, nullptr, &text);
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const int index = static_cast<int>(i);
            const Rect& r = m_box.buttonRect(index);
            SDL_Color colour = index == m_escape ? kSafe : kButton;
            // Held wins over hovered, and both over the safe button's own colour.
            if (index == m_box.held()) colour = kButtonHeld;
            else if (index == m_box.hovered()) colour = kButtonHover;
            fill(m_renderer, r, colour);
            if (!m_labels[i]) continue;
            const Size& s = m_labelSizes[i];
            SDL_Rect label{static_cast<int>(r.getMidX() - s.width / 2), static_cast<int>(r.getMidY() - s.height / 2),
                           static_cast<int>(s.width), static_cast<int>(s.height)};
            SDL_RenderCopy(m_renderer, m_labels[i], nullptr, &label);
        }
        SDL_RenderPresent(m_renderer);
    }

    // Leaves everything empty, so a second call, such as the destructor's, does nothing. It must
    // come while the renderer still lives, since SDL destroys a renderer's textures along with it.
    void release() {
        for (SDL_Texture* t : m_labels)
            if (t) SDL_DestroyTexture(t);
        m_labels.clear();
        m_labelSizes.clear();
        if (m_text) SDL_DestroyTexture(m_text);
        m_text = nullptr;
    }

private:
    TTF_Font* m_font;
    std::string m_message;
    std::vector<std::string> m_buttons;
    int m_escape;
    ChoiceBox m_box{0, -1, 0};
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_text = nullptr;
    Size m_textSize;
    std::vector<SDL_Texture*> m_labels;
    std::vector<Size> m_labelSizes;
};

// The box's own window and event loop; the game waits meanwhile.
class BoxWindow {
public:
    BoxWindow(TTF_Font* font, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex)
        : m_title(title), m_escape(escapeIndex), m_painter(font, message, buttons, escapeIndex) {}

    ~BoxWindow() {
        // Textures go before their renderer.
        m_painter.release();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    // Returns the index of the chosen button, or -1 when the layout, window or renderer could not
    // be made. Once the loop has started it ends only with an answer, which is the escape button's
    // if a stop signal cuts it short.
    int run() {
        if (!m_painter.layOut()) return -1;
        ChoiceBox& box = m_painter.box();
        const int width = static_cast<int>(box.size().width), height = static_cast<int>(box.size().height);

        SDL_Window* game = SDL_GL_GetCurrentWindow();
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        if (game) {
            int gx = 0, gy = 0, gw = 0, gh = 0;
            SDL_GetWindowPosition(game, &gx, &gy);
            SDL_GetWindowSize(game, &gw, &gh);
            // Centres the box on the game's window: a box 400 wide on a window 800 wide at 100
            // starts at 100 + (800 - 400) / 2 = 300.
            x = gx + (gw - width) / 2;
            y = gy + (gh - height) / 2;
        }
        // Shown only once it is the game window's: a window manager that learns so after the box is
        // mapped may take it down again and leave it unseen.
        m_window = SDL_CreateWindow(m_title.c_str(), x, y, width, height,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        if (!m_window) return -1;
        if (game) SDL_SetWindowModalFor(m_window, game);
        SDL_ShowWindow(m_window);
        // Software drawing leaves the game's GL context alone.
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) return -1;
        m_painter.prepare(m_renderer);
        SDL_RaiseWindow(m_window);
        const Uint32 id = SDL_GetWindowID(m_window);

        // Events for the game wait here until the loop is over; pushed back at once, they would be
        // read by this same loop again.
        std::vector<SDL_Event> forGame;
        int answer = -1;
        bool quit = false;
        // A key that answered is held until its release, which must not reach the game as a back key.
        SDL_Keycode answerKey = SDLK_UNKNOWN;
        Uint32 releaseDeadline = 0;
        // Runs in two phases: first until there is an answer, then, if a key gave it, until that
        // key is released or a second has passed, so that a lost release cannot hold the game up.
        while (answer < 0 || (answerKey != SDLK_UNKNOWN && !SDL_TICKS_PASSED(SDL_GetTicks(), releaseDeadline))) {
            // A stop signal ends the program at its next step, box or not.
            if (stopSignal() != 0) {
                if (answer < 0) answer = m_escape;
                break;
            }
            if (answer < 0) m_painter.draw();
            SDL_Event e;
            // The timeout brings the loop round without input: within 250 ms to notice a stop
            // signal and repaint, or within 20 ms to notice that the release deadline has passed.
            if (!SDL_WaitEventTimeout(&e, answer < 0 ? 250 : 20)) continue;
            // The answer stands by now. Quit and window events are kept for the game, and
            // everything else is dropped until the key is up.
            if (answer >= 0) {
                if (e.type == SDL_KEYUP && e.key.keysym.sym == answerKey) answerKey = SDLK_UNKNOWN;
                else if (e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT) forGame.push_back(e);
                continue;
            }
            switch (e.type) {
                case SDL_QUIT:
                    // The program is being ended from outside: stay out of its way.
                    quit = true;
                    answer = m_escape;
                    break;
                case SDL_KEYDOWN:
                    // Keys never choose anything but the safe answer, wherever the focus is.
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN ||
                        e.key.keysym.sym == SDLK_KP_ENTER) {
                        answer = m_escape;
                        answerKey = e.key.keysym.sym;
                        releaseDeadline = SDL_GetTicks() + 1000;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Coordinates are relative to the window of the event, so those of the game's
                    // window would hit the wrong button here.
                    if (e.motion.windowID == id)
                        box.pointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT)
                        box.pointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT)
                        answer = box.pointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID == id) {
                        // A box out of sight (minimised) could not be
                        // brought back, with the game waiting behind it: that too is the safe answer.
                        if (e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                            answer = m_escape;
                    } else {
                        // The game's window may be resized or hidden meanwhile; it hears of it afterwards.
                        forGame.push_back(e);
                        // Brought back or chosen, it brings the question with it, ready for the first click.
                        if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                            SDL_RaiseWindow(m_window);
                            SDL_SetWindowInputFocus(m_window);
                        }
                    }
                    break;
                default:
                    // Touches and keys meant for the game are dropped while the box is up.
                    break;
            }
        }
        for (SDL_Event& e : forGame) SDL_PushEvent(&e);
        // A quit that gave the answer is sent again last, after the events that were kept, so that
        // the game's own loop still sees it.
        if (quit) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return answer;
    }

private:
    std::string m_title;
    int m_escape;
    BoxPainter m_painter;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// The offscreen and dummy drivers show nothing, so a box there would wait for an answer nobody can
// give.
bool hasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

// Only stores the path; the font is opened afresh for each box, so a new path counts from the next
// one.
void setDialogFont(const std::string& ttfPath) { dialogFont() = ttfPath; }

namespace {

// The boxes' font, or nullptr (logged).
TTF_Font* openBoxFont() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
    const char* odd = dialogFont().empty() ? "no dialog font set" : notAFile(dialogFont());
    TTF_Font* font = odd ? nullptr : TTF_OpenFont(dialogFont().c_str(), 22);
    if (!font) log("no box can be shown: %s", odd ? odd : TTF_GetError());
    return font;
}

}  // namespace

// Lays out and paints as a real box does, but onto a surface in memory, so it needs no window.
// False when any step fails.
bool drawChoice(const std::string& file, const std::string& message, const std::vector<std::string>& buttons,
                int escapeIndex) {
    if (escapeIndex < 0 || escapeIndex >= static_cast<int>(buttons.size())) return false;
    TTF_Font* font = openBoxFont();
    if (!font) return false;
    bool saved = false;
    {
        // The inner scope ends the painter, which borrows the font, before the font is closed.
        BoxPainter painter(font, message, buttons, escapeIndex);
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        if (painter.layOut()) {
            const Size size = painter.box().size();
            surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width), static_cast<int>(size.height),
                                                     32, SDL_PIXELFORMAT_RGBA32);
        }
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) {
            painter.prepare(renderer);
            painter.draw();
            // The textures must go before the renderer; the painter's destructor would come after
            // it.
            painter.release();
            Image image;
            image.width = surface->w;
            image.height = surface->h;
            packedRows(surface, image.rgba);
            // The box is opaque; what the renderer left in alpha means nothing.
            for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
            saved = savePng(file, image);
            SDL_DestroyRenderer(renderer);
        }
        if (surface) SDL_FreeSurface(surface);
    }
    TTF_CloseFont(font);
    return saved;
}

int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex) {
    if (escapeIndex < 0 || escapeIndex >= static_cast<int>(buttons.size()) || !hasDisplay()) return -1;
    TTF_Font* font = openBoxFont();
    if (!font) return -1;
    SDL_Window* game = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    // The temporary BoxWindow is gone at the end of this statement, together with its textures, so
    // the font can be closed and the game's context made current again.
    int answer = BoxWindow(font, title, message, buttons, escapeIndex).run();
    TTF_CloseFont(font);
    if (game && context) SDL_GL_MakeCurrent(game, context);
    return answer;
}

namespace {

// The questions, by purpose; the digits' words go where {first} and {second} stand.
struct Question {
    // Has to equal the string passed to GrownUpGate::question exactly; a purpose without a row
    // gets the general wording.
    const char* purpose;
    const char* text;
};
const Question kQuestions[] = {
    {"close Toyphone", N_("Grown-ups: to close Toyphone, press {first}, then {second}.")},
    {"leave Toyphone", N_("Grown-ups: to leave Toyphone, press {first}, then {second}.")},
    {"open the grown-ups' corner", N_("Grown-ups: to open the grown-ups' corner, press {first}, then {second}.")},
    {"show the picture outside Toyphone",
     N_("Grown-ups: to show the picture outside Toyphone, press {first}, then {second}.")},
    {"share the picture", N_("Grown-ups: to share the picture, press {first}, then {second}.")},
};
// Indexed by the digit itself, so the order matters. digitWord looks the words up under the same
// context, "digit".
const char* const kWords[GrownUpGate::kDigits] = {
    // TRANSLATORS: the digits as they stand in "press seven, then one" and "Now press one.",
    // with the article or the case a speaker uses there ("die Sieben", "siódemkę").
    NC_("digit", "zero"), NC_("digit", "one"), NC_("digit", "two"),   NC_("digit", "three"), NC_("digit", "four"),
    NC_("digit", "five"), NC_("digit", "six"), NC_("digit", "seven"), NC_("digit", "eight"), NC_("digit", "nine")};

}  // namespace

// Returns the translated text with {first} and {second} still in it; ask fills them.
const std::string& GrownUpGate::question(const std::string& purpose) {
    for (const Question& q : kQuestions)
        if (purpose == q.purpose) return tr(q.text);
    return tr("Grown-ups: press {first}, then {second}.");
}

std::vector<std::string> GrownUpGate::questions() {
    std::vector<std::string> all;
    for (const Question& q : kQuestions) all.push_back(tr(q.text));
    // The empty purpose matches no row and so adds the general wording.
    all.push_back(question(""));
    return all;
}

// The digit must be from 0 to 9, as it indexes the table unchecked.
const std::string& GrownUpGate::digitWord(int digit) { return tr("digit", kWords[digit]); }

const std::string& GrownUpGate::reminder() { return tr("Now press {digit}."); }

// The single button at index 0 is also the escape button, so closing the box counts as told too.
// False means that m_choose gave a negative result.
bool GrownUpGate::tell(const std::string& message) const {
    return m_choose(tr("Grown-ups only"), message, {tr("OK")}, 0) >= 0;
}

const std::string& GrownUpGate::sharingFailed() {
    return tr("The picture could not be shown: no program on this computer opened it.");
}

// The chance for buttons pressed at random: each press has one right button among the digits and
// Stay. With ten digits and two presses that is (1/11) squared, or 1/121, about 0.8 percent.
double GrownUpGate::randomPassChance() { return std::pow(1.0 / (kDigits + 1), kPresses); }

GrownUpGate::GrownUpGate(ChoiceFunction choose) : m_choose(std::move(choose)) {}

// Asks for two digits in two boxes, one press each. Pass needs both right; Stay or a wrong digit
// ends it at once, and NoDialog means that m_choose gave a negative result, at either press.
GrownUpGate::Answer GrownUpGate::ask(const std::string& purpose, std::mt19937& random) const {
    std::vector<int> digits(kDigits);
    std::iota(digits.begin(), digits.end(), 0);
    std::shuffle(digits.begin(), digits.end(), random);
    // Two different digits, so pressing one place over and over never gets through.
    const int wanted[kPresses] = {digits[0], digits[1]};
    // Shuffled again, as otherwise the wanted digits would be the first two on the box.
    std::shuffle(digits.begin(), digits.end(), random);
    // The order stays for both presses: a grown-up finds the second digit where it was.
    std::vector<std::string> buttons = {tr("Stay")};
    for (int digit : digits) buttons.push_back(std::to_string(digit));

    const std::string asked =
        fillIn(question(purpose), {{"first", digitWord(wanted[0])}, {"second", digitWord(wanted[1])}});
    // For seven, then one, the second box repeats the whole question and adds "Now press one."
    const std::string prompts[kPresses] = {asked + "\n" + tr("Stay keeps playing."),
                                           asked + "\n" + fillIn(reminder(), {{"digit", digitWord(wanted[1])}})};
    for (int press = 0; press < kPresses; ++press) {
        const int pressed = m_choose(tr("Grown-ups only"), prompts[press], buttons, 0);
        if (pressed < 0) return Answer::NoDialog;
        // Compares labels, not indexes, because the digits are shuffled: with 7 wanted and the
        // digits in the order 3, 7, 0 and so on, button 2 carries "7" and is right. Index 0 is
        // Stay, and the range check comes before buttons is read.
        if (pressed == 0 || pressed >= static_cast<int>(buttons.size()) ||
            buttons[pressed] != std::to_string(wanted[press]))
            return Answer::Stay;
    }
    return Answer::Pass;
}

}  // namespace eng
