#pragma once
// The colouring book: one of ten line-art pages over the paper, forty pencils
// in a sliding palette, and the paint in an off-screen picture between the
// paper and the page, so the outlines always stay on top. The page number
// (Color_No) is all that outlives the scene.
#include <vector>

#include "engine/widgets/Button.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "shell/ActivityFrame.hpp"

class ColorBook : public ActivityFrame {
public:
    static ColorBook* create() { return eng::createAndInit<ColorBook>(); }
    static eng::Scene* createScene() { return makeScene<ColorBook>(); }
    bool init() override;

    // Touch callback of every pencil: pulses on each event, chooses on release.
    void penclPressed(eng::Ref* sender, eng::Button::TouchEventType type);

    // Where a finger may paint, in the layer's coordinates (edges included).
    static eng::Rect paintingArea();

    // Read access for tests, tours and benchmarks.
    eng::RenderTexture* drawingTexture() const { return m_drawing; }
    eng::Sprite* background() const { return m_background; }
    eng::Sprite* paper() const { return m_paper; }
    eng::Sprite* page() const { return m_page; }
    eng::Sprite* nextArrow() const { return m_next; }
    eng::Sprite* previousArrow() const { return m_previous; }
    eng::Sprite* reloadButton() const { return m_reload; }
    eng::Sprite* eraserButton() const { return m_eraser; }
    eng::Sprite* shareButton() const { return m_share; }
    eng::Sprite* cameraButton() const { return m_camera; }
    eng::ScrollView* paletteView() const { return m_paletteView; }
    // Pencil n, 1..40.
    eng::Button* pencil(int n) const;
    const std::vector<eng::Color3B>& palette() const { return m_palette; }
    int selectedColour() const { return m_selectedColour; }
    bool isEraserOn() const { return m_eraserOn; }

protected:
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

private:
    void addPalette();
    bool hit(const eng::Node* node) const;
    static bool isEnabled(const eng::Node* arrow);
    // A fresh book on the current page, through a fade.
    void reopen();
    // "Image_Save.png" without the palette and the buttons; true when written.
    bool snapshot(bool withBackground);

    eng::Sprite* m_paper = nullptr;
    bool m_eraserOn = false;
    eng::Sprite* m_reload = nullptr;
    eng::Sprite* m_share = nullptr;
    eng::Sprite* m_camera = nullptr;
    eng::Sprite* m_eraser = nullptr;
    eng::RenderTexture* m_drawing = nullptr;
    eng::Sprite* m_page = nullptr;
    eng::Sprite* m_next = nullptr;
    eng::Sprite* m_previous = nullptr;
    int m_selectedColour = 1;
    std::vector<eng::Color3B> m_palette;
    std::vector<eng::Color3B> m_baseColours;
    eng::ScrollView* m_paletteView = nullptr;
    // Set once the scene has asked to be replaced: a second finger lifted in
    // the same frame must not turn the page twice.
    bool m_leaving = false;
};
