// The peer the window's CPU is measured against: a plain SFML program that
// draws the same pictures (from the game's data folder) at the same places
// as the home, ringing and photo-shoot screens, moving as the game moves
// them, every one of them in every frame, at 60 frames a second.
//
//   toyphone_peer_sfml DATA_DIR home|ringing|photo [WxH]
//
// Runs until SIGTERM or SIGINT; SIGUSR1 marks the start of a measurement,
// and at the end it prints "frames N in S s since the mark".
#include <SFML/Graphics.hpp>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_mark = 0;

constexpr float kW = 768.f;
constexpr float kH = 1024.f;
constexpr float kPi = 3.14159265f;

// Game coordinates: design units, y up. x' = a x + c y + tx, y' = b x + d y + ty.
struct Xf {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Xf operator*(const Xf& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};
Xf translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
Xf scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
// Clockwise degrees, as the game turns its nodes.
Xf rotate(float degrees) {
    const float r = -degrees * kPi / 180.f;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}
// A full-window layer scaled and turned about the window's centre.
Xf layer(float x, float y, float sx, float sy, float degrees = 0.f) {
    return translate(x + kW / 2, y + kH / 2) * rotate(degrees) * scale(sx, sy) * translate(-kW / 2, -kH / 2);
}

class Peer {
public:
    Peer(const std::string& data, sf::RenderWindow& window) : m_data(data), m_window(window) {
        m_font.loadFromFile(m_data + "/GOTHICI.ttf");
    }

    const sf::Texture& texture(const std::string& file) {
        auto it = m_textures.find(file);
        if (it != m_textures.end()) return *it->second;
        auto t = std::make_unique<sf::Texture>();
        if (!t->loadFromFile(m_data + "/" + file)) std::fprintf(stderr, "peer: cannot load %s\n", file.c_str());
        t->setSmooth(true);
        return *(m_textures[file] = std::move(t));
    }

    // A picture whose anchor (ax, ay) sits at (x, y) of the parent, scaled.
    void picture(const Xf& parent, const std::string& file, float x, float y, float sx = 1, float sy = 1,
                 float ax = 0.5f, float ay = 0.5f) {
        const sf::Texture& t = texture(file);
        const float w = static_cast<float>(t.getSize().x), h = static_cast<float>(t.getSize().y);
        draw(parent * translate(x, y) * scale(sx, sy) * translate(-ax * w, -ay * h), t, w, h);
    }

    // Text centred on (x, y), as the game's labels sit.
    void text(const Xf& parent, const std::string& s, unsigned size, float x, float y) {
        sf::Text label(s, m_font, size);
        label.setStyle(sf::Text::Bold);
        label.setFillColor(sf::Color(152, 11, 97));
        const sf::FloatRect b = label.getLocalBounds();
        const Xf place = parent * translate(x, y) * translate(-b.width / 2 - b.left, -b.height / 2);
        // Text lays out downwards from its top.
        m_window.draw(label, sf::RenderStates(toScreen(place) * sf::Transform(1, 0, 0, 0, -1, b.height + b.top, 0, 0, 1)));
    }

    void draw(const Xf& world, const sf::Texture& t, float, float h) {
        sf::Sprite sprite(t);
        // Picture rows run downwards from its top, game y upwards.
        m_window.draw(sprite, sf::RenderStates(toScreen(world) * sf::Transform(1, 0, 0, 0, -1, h, 0, 0, 1)));
    }

    sf::Transform toScreen(const Xf& w) const {
        const Xf s = Xf{1, 0, 0, -1, 0, kH} * w;
        return sf::Transform(s.a, s.c, s.tx, s.b, s.d, s.ty, 0, 0, 1);
    }

    sf::RenderWindow& window() { return m_window; }

private:
    std::string m_data;
    sf::RenderWindow& m_window;
    sf::Font m_font;
    std::map<std::string, std::unique_ptr<sf::Texture>> m_textures;
};

// 0 -> a in d seconds, then back, and so on: where a shuttle is at time t.
float shuttle(float t, float period, float a, float b) {
    const float p = std::fmod(t, 2 * period) / period;
    return p < 1.f ? a + (b - a) * p : b + (a - b) * (p - 1.f);
}

bool shownFor(float t, float offset, float on, float period) {
    const float p = std::fmod(t + period - offset, period);
    return p < on;
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// The phone frame's status bar, as every activity has it.
void statusBar(Peer& p, const Xf& parent, float t) {
    p.picture(parent, "New_Phone.png", kW / 2, kH / 2);
    p.text(parent, "10:10", 38, kW / 2, 840);
    p.picture(parent, numbered("Tawore_%d.png", 1 + static_cast<int>(t / 0.8f) % 4), 190, 840);
    p.picture(parent, numbered("Betrry_%d.png", 1 + static_cast<int>(t / 0.3f) % 4), 580, 840);
}

void home(Peer& p, float t, bool tall) {
    const float dy = tall ? 167.f : 0.f;
    const Xf root = tall ? layer(0, 0, 1.f, 0.75f) : Xf();
    p.picture(root, "Level_Bg.png", kW / 2, kH / 2);
    // The three clouds shuttle between their points, mirrored on the way back.
    struct Cloud {
        float x0, y0, x1, y1, seconds;
    };
    const Cloud clouds[3] = {{1000, 850, 580, 850, 8}, {80, 700, 1000, 700, 13}, {-40, 450, 1000, 440, 10}};
    for (const Cloud& c : clouds) {
        const float p2 = std::fmod(t, 2 * c.seconds);
        const bool back = p2 >= c.seconds;
        const float x = shuttle(t, c.seconds, c.x0, c.x1), y = shuttle(t, c.seconds, c.y0, c.y1);
        p.picture(root, "Cloud.png", x, y, back ? -1.f : 1.f, 1.f);
    }
    p.picture(root, "Flower_1.png", 180, 180 - dy);
    p.picture(root, "Flower_1.png", 580, 200 - dy);
    // The icon panel scrolled to its top: the container's foot lies 476 below the panel's.
    const float foot = tall ? 70 - dy + 1350 - 1500 : 80 + 1024 - 1500;
    for (int i = 1; i <= 8; ++i) {
        const float x = i <= 4 ? 220.f : 540.f, y = 250.f + 320.f * ((i - 1) % 4) + foot;
        p.picture(root, numbered("Level_%d.png", i), x, y);
    }
    p.picture(root, "Grass.png", 384, 60 - dy);
}

// The call screen ringing: the whole phone rocks 5 degrees each way every 0.8 s.
void ringing(Peer& p, float t, bool tall) {
    const Xf root = tall ? layer(0, 0, 1.2f, 0.95f) : Xf();
    p.picture(root, "Phone_Bg_1.png", kW / 2, kH / 2);
    const float q = std::fmod(t, 0.8f) / 0.2f;
    const float angle = q < 1 ? -5 * q : q < 2 ? -5 * (2 - q) : q < 3 ? 5 * (q - 2) : 5 * (4 - q);
    const Xf content = root * layer(0, 0, 1, 1, angle);
    p.picture(content, "Blue_Bg.png", kW / 2, kH / 2);
    statusBar(p, content, t);
    float x = 235, y = 660;
    for (int i = 1; i <= 12; ++i) {
        p.picture(content, numbered("Phone_Number_%d.png", i), x, y);
        x += 124 + 25;
        if (i % 3 == 0) {
            x = 235;
            y -= 124 + 10;
        }
    }
    p.picture(content, "calling_Btn.png", kW / 2, 130);
    // The call layer over the pad.
    p.picture(content, "Blue_Bg.png", kW / 2, kH / 2);
    p.picture(content, "Dail_Call_reject.png", kW / 2 - 50, 200);
    p.picture(content, "Dail_Call_recive.png", kW / 2 + 50, 200);
    const float breath = shuttle(t, 1.f, 0.7f, 0.72f);
    const Xf caller = content * layer(0, -50, 0.7f, breath);
    p.picture(caller, "Princess_Face.png", kW / 2, kH / 2 + 200);
    p.picture(caller, "Lips_1.png", kW / 2 - 7, kH / 2 + 175);
    p.picture(caller, "Dress_1.png", kW / 2 - 6, kH / 2 - 60);
    p.picture(caller, "Crown_1.png", kW / 2 - 6, kH / 2 + 360);
    if (shownFor(t, 0, 0.2f, 3.2f)) p.picture(caller, "Close_Eye.png", kW / 2 - 6, kH / 2 + 212);
    p.text(content, "Princess is calling", 50, kW / 2, 805);
    p.picture(root, "setting.png", 69, 952);
}

// Petals falling from the top as the game's rose effect lets them: 40 of
// them, each living 7.5 s, turning as they go.
struct Petals {
    struct Petal {
        float x, y, vx, vy, size, dsize, spin, dspin, life, age, alpha, dalpha;
    };
    std::mt19937 random{7};
    std::vector<Petal> petals;
    float owed = 0;
    float spread(float v, float var) { return v + var * std::uniform_real_distribution<float>(-1.f, 1.f)(random); }
    void step(float dt) {
        owed += dt * 40.f / 7.5f;
        while (owed >= 1.f && petals.size() < 40) {
            owed -= 1.f;
            const float angle = spread(270, 15) * kPi / 180.f, speed = spread(40, 15);
            const float life = spread(7.5f, 1.5f), size = spread(34, 10), end = spread(28, 8);
            const float spin = spread(0, 180), endSpin = spread(270, 200);
            petals.push_back({spread(kW / 2 - 3, 300), 840, std::cos(angle) * speed, std::sin(angle) * speed, size,
                              (end - size) / life, spin, (endSpin - spin) / life, life, 0, 1.f, -0.55f / life});
        }
        if (petals.size() >= 40) owed = 0;
        for (Petal& q : petals) {
            q.vx += -8 * dt;
            q.vy += -20 * dt;
            q.x += q.vx * dt;
            q.y += q.vy * dt;
            q.size += q.dsize * dt;
            q.spin += q.dspin * dt;
            q.alpha += q.dalpha * dt;
            q.age += dt;
        }
        for (size_t i = 0; i < petals.size();)
            if (petals[i].age >= petals[i].life) {
                petals[i] = petals.back();
                petals.pop_back();
            } else {
                ++i;
            }
    }
};

void photo(Peer& p, float t, bool tall, Petals& petals) {
    const Xf root = tall ? layer(0, 0, 1.2f, 0.95f) : Xf();
    p.picture(root, "Phone_Bg_1.png", kW / 2, kH / 2);
    p.picture(root, "Photoshoot_Bg_1.png", kW / 2 - 3, kH / 2 - 60);
    const Xf prince = root * translate(520, 300) * scale(0.9f, shuttle(t, 1.f, 0.9f, 0.87f)) * translate(-180, -150);
    p.picture(prince, "prince_Photoshoot.png", 0, 0, 1, 1, 0, 0);
    if (shownFor(t, 0, 0.2f, 2.f)) p.picture(prince, "prince_Close_Eye.png", 92.47f, 373.03f);
    const Xf character = root * layer(-100, -130, 0.67f, shuttle(t, 1.f, 0.64f, 0.65f));
    p.picture(character, "Princess_Face.png", kW / 2, kH / 2 + 150);
    p.picture(character, "Lips_2.png", kW / 2 - 7, kH / 2 + 125);
    p.picture(character, "Dress_1.png", kW / 2 - 6, kH / 2 - 110);
    p.picture(character, "Crown_1.png", kW / 2 - 6, kH / 2 + 290);
    p.picture(character, "purse_1.png", kW / 2 + 118, kH / 2 - 62);
    if (shownFor(t, 0.3f, 0.2f, 1.6f)) p.picture(character, "Close_Eye.png", kW / 2 - 6, kH / 2 + 162);
    const sf::Texture& petal = p.texture("particle_petal.png");
    for (const Petals::Petal& q : petals.petals) {
        const float s = q.size / 48.f;
        sf::Sprite sprite(petal);
        sprite.setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(std::max(0.f, q.alpha) * 255)));
        const Xf at = root * translate(q.x, q.y) * rotate(q.spin) * scale(s, s) * translate(-24, -24);
        p.window().draw(sprite, sf::RenderStates(p.toScreen(at) * sf::Transform(1, 0, 0, 0, -1, 48, 0, 0, 1)));
    }
    statusBar(p, root, t);
    for (int i = 1; i <= 3; ++i) p.picture(root, numbered("Photo_Btn_%d.png", i), 240 + 150 * (i - 1), 130);
    p.picture(root, "setting.png", 69, 952);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR home|ringing|photo [WxH]\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1], screen = argv[2];
    unsigned width = 768, height = 1024;
    if (argc > 3 && std::sscanf(argv[3], "%ux%u", &width, &height) != 2) return 2;
    if (screen != "home" && screen != "ringing" && screen != "photo") return 2;
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGUSR1, [](int) { g_mark = 1; });

    sf::RenderWindow window(sf::VideoMode(width, height), "toyphone peer", sf::Style::Titlebar | sf::Style::Close);
    window.setFramerateLimit(60);
    window.setView(sf::View(sf::FloatRect(0, 0, kW, kH)));
    Peer peer(data, window);
    // The game screens are measured after they have settled: the petals already falling.
    const bool tall = static_cast<float>(width) / static_cast<float>(height) <= 0.7f;
    Petals petals;
    for (int i = 0; i < 600; ++i) petals.step(1.f / 60.f);

    sf::Clock clock;
    sf::Clock sinceMark;
    unsigned long frames = 0;
    bool marked = false;
    float last = 0;
    while (!g_stop && window.isOpen()) {
        sf::Event e;
        while (window.pollEvent(e))
            if (e.type == sf::Event::Closed) window.close();
        if (g_mark && !marked) {
            marked = true;
            frames = 0;
            sinceMark.restart();
        }
        const float t = clock.getElapsedTime().asSeconds();
        window.clear(sf::Color::Black);
        if (screen == "home") {
            home(peer, t, tall);
        } else if (screen == "ringing") {
            ringing(peer, t, tall);
        } else {
            petals.step(t - last);
            photo(peer, t, tall, petals);
        }
        last = t;
        window.display();
        ++frames;
    }
    std::printf("frames %lu in %.2f s since the mark\n", frames, sinceMark.getElapsedTime().asSeconds());
    return 0;
}
