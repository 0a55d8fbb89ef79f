#pragma once
// Pairs with scene/ by design (actions move nodes, nodes run them): only the source includes it.
// Frame animations: a list of picture files shown one after another on a
// sprite, each for the same time, for a number of loops.
#include <string>
#include <vector>

#include "engine/time/Action.hpp"

namespace eng {

class Animation : public Ref {
public:
    // loops = kRepeatForever (4294967295) lasts for the rest of the scene.
    static Animation* create(const std::vector<std::string>& files, float delayPerFrame,
                             unsigned loops = 1);
    static Animation* create();
    // Fails for a negative or non-finite delay.
    bool init(const std::vector<std::string>& files, float delayPerFrame, unsigned loops);
    bool init() { return true; }

    const std::vector<std::string>& getFrames() const { return m_files; }
    float getDelayPerUnit() const { return m_delay; }
    unsigned getLoops() const { return m_loops; }
    // Seconds of one loop.
    double getLoopDuration() const { return static_cast<double>(m_delay) * m_files.size(); }

private:
    std::vector<std::string> m_files;
    float m_delay = 0.f;
    unsigned m_loops = 1;
};

// Shows the frames of an Animation on the target sprite (Sprite::setTexture:
// the position and scale stay). Frame k of a loop is shown from k * delay
// on; at the end the last frame stays. Loops are counted with an integer, so
// an endless loop count keeps its rhythm for days. A target that is not a
// sprite is left alone.
class Animate : public ActionInterval {
public:
    // Takes the frames, delay and loop count as they are now.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Until the next frame shows (while the sprite can be seen).
    double quietTime(bool shown) const override;
    void update(float t) override { seekForward(t); }
    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;

private:
    void show(int index);

    std::vector<std::string> m_files;
    // The frames' pictures, held while the animation lives.
    std::vector<RefPtr<Ref>> m_held;
    float m_delay = 0.f;
    unsigned m_loops = 1;
    uint64_t m_loopsDone = 0;
    double m_loopElapsed = 0.0;
    int m_shown = -1;
};

}  // namespace eng
