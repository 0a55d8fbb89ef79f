#pragma once
// A layer of image menu items. The menu stands at the window centre, so its
// items' positions are offsets from the centre. A touch is claimed (and
// swallowed) when it goes down on an enabled, visible item; where items
// overlap, the one drawn on top (last added among equal z) gets it. The item
// shows its selected picture while the finger is on it and fires its
// callback when the finger is lifted on the same item.
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.hpp"
#include "engine/widgets/MenuItemImage.hpp"

namespace eng {

struct Touch;

class Menu : public Layer {
public:
    static Menu* create() { return createWithArray({}); }
    template <class... Items>
    static Menu* create(MenuItemImage* first, Items*... rest) {
        return createWithArray({first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    bool initWithArray(const std::vector<MenuItemImage*>& items);
    ~Menu() override;

    // A disabled menu ignores touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The enabled, visible item under a world point, top-most first; nullptr if none.
    MenuItemImage* itemAt(const Vec2& world);

    void onExit() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    void dropSelection();

    bool m_enabled = true;
    RefPtr<MenuItemImage> m_selected;
};

}  // namespace eng
