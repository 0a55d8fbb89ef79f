#pragma once
// A menu entry drawn from a normal and a selected picture (and optionally a
// disabled one). Only a Menu sends it touches; it fires its callback when a
// tap on it ends. Tint and opacity apply to the pictures.
#include <functional>
#include <string>

#include "engine/widgets/PictureWidget.hpp"

namespace eng {

class MenuItemImage : public PictureWidget {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    // Beside the node's own init, which it calls first.
    using PictureWidget::init;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              Callback callback);

    // Shows another normal picture; the item takes its size, the position stays.
    void setNormalImage(const std::string& file);
    void setNormalImage(Sprite* sprite);
    void setSelectedImage(const std::string& file);
    void setSelectedImage(Sprite* sprite);
    Sprite* getNormalImage() const { return picture(State::Normal); }

    // A disabled item ignores taps and shows its disabled picture if it has one.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Selected while a finger holds the item.
    void selected() { m_selected = true; }
    void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    // Fires the callback (when enabled).
    void activate();

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

}  // namespace eng
