#pragma once
// Scene changes through a colour: the outgoing scene fades into the colour
// during the first half, the incoming scene out of it during the second.
// The incoming scene starts running when the transition starts; touches are
// not delivered while it lasts, keys go to the incoming scene.
#include "engine/scene/Layer.hpp"

namespace eng {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color = Color3B::white());
    bool initWithDuration(float duration, Scene* incoming, const Color3B& color);

    // Called by the director when the transition becomes the running scene.
    void start(Scene* outgoing);
    Scene* getInScene() const { return m_in.get(); }
    float getDuration() const { return m_duration; }

    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    // Replaced before it finished: both scenes stop with it.
    void onExit() override;
    void cleanup() override;

private:
    void tick(float dt);
    RefPtr<Scene> m_in;
    RefPtr<Scene> m_out;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    Color3B m_color;
    bool m_finished = false;
};

}  // namespace eng
