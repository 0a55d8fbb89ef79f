/*
 * Holds one sprite per state and keeps them all centred, tinted and faded like the widget. Changes
 * to box, colour or opacity go to Node first and then to each sprite present, so drawing only has
 * to pick one.
 */
#include "engine/widgets/PictureWidget.hpp"

namespace eng {

void PictureWidget::loadPicture(State state, const std::string& file) {
    setPicture(state, file.empty() ? nullptr : Sprite::create(file));
}

void PictureWidget::setPicture(State state, Sprite* sprite) {
    m_pictures[static_cast<int>(state)] = RefPtr<Sprite>(sprite);
    // The sprite is already stored here, so setContentSize fits the new normal picture along with
    // the others.
    if (state == State::Normal) setContentSize(sprite ? sprite->getContentSize() : Size());
    else if (sprite) fit(sprite);
}

void PictureWidget::fit(Sprite* sprite) {
    const Size& box = getContentSize();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // In a 100 by 40 box the centre is (50, 20); a 120 by 60 picture overhangs by 10 on each side.
    sprite->setPosition(Vec2(box.width * 0.5f, box.height * 0.5f));
    sprite->setColor(getColor());
    sprite->setOpacity(getOpacity());
}

void PictureWidget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    for (const RefPtr<Sprite>& s : m_pictures)
        if (s) fit(s.get());
}

void PictureWidget::setColor(const Color3B& color) {
    Node::setColor(color);
    for (const RefPtr<Sprite>& s : m_pictures)
        if (s) s->setColor(color);
}

void PictureWidget::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (const RefPtr<Sprite>& s : m_pictures)
        if (s) s->setOpacity(opacity);
}

void PictureWidget::drawPicture(State state, float zoom, Renderer& renderer, const Affine& nodeToWorld) {
    Sprite* sprite = picture(state) ? picture(state) : picture(State::Normal);
    if (!sprite) return;
    // Set on every draw, because states without a picture share the normal sprite and may ask for
    // different zooms.
    sprite->setScale(zoom);
    sprite->visit(renderer, nodeToWorld);
}

}  // namespace eng
