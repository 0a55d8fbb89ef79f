/*
 * Holds the pictures, the flags and the callback of one menu entry, and picks the picture to draw
 * from the flags. It does no hit testing: a Menu calls selected and unselected while it tracks a
 * finger, then activate when the finger lifts on the item.
 */
#include "engine/widgets/MenuItemImage.hpp"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return createAndInit<MenuItemImage>(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return createAndInit<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected,
                         const std::string& disabled, Callback callback) {
    if (!PictureWidget::init()) return false;
    // With the anchor in the middle, a normal picture of another size leaves the item's centre
    // where it was.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    loadPicture(State::Normal, normal);
    loadPicture(State::Pressed, selected);
    loadPicture(State::Disabled, disabled);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) { loadPicture(State::Normal, file); }

void MenuItemImage::setNormalImage(Sprite* sprite) { setPicture(State::Normal, sprite); }

void MenuItemImage::setSelectedImage(const std::string& file) { loadPicture(State::Pressed, file); }

void MenuItemImage::setSelectedImage(Sprite* sprite) { setPicture(State::Pressed, sprite); }

void MenuItemImage::setEnabled(bool enabled) {
    m_enabled = enabled;
    // Without this the item would look selected again once re-enabled.
    if (!enabled) m_selected = false;
}

// Does nothing when disabled or without a callback. Otherwise it runs a local copy, so the
// function outlives the call even if the member is destroyed or reassigned meanwhile.
void MenuItemImage::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove this item or replace the scene around it.
    RefPtr<MenuItemImage> keep(this);
    Callback callback = m_callback;
    callback(this);
}

void MenuItemImage::draw(Renderer& renderer, const Affine& nodeToWorld) {
    // Disabled wins over selected.
    State state = !m_enabled ? State::Disabled : m_selected ? State::Pressed : State::Normal;
    drawPicture(state, 1.f, renderer, nodeToWorld);
}

}  // namespace eng
