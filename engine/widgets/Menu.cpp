/*
 * Routes a touch to one of the menu's items and fires that item if the finger lifts on it.
 * touchBegan stores the item in m_selected, touchMoved switches its selected look on and off, and
 * touchEnded clears the selection and activates the item. Disabling the menu or leaving the scene
 * drops the selection without firing.
 */
#include "engine/widgets/Menu.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/TouchBinding.hpp"

namespace eng {

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItemImage*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    for (MenuItemImage* item : items)
        if (item) addChild(item);

    bindTouches(this, {[this](Touch* t) { return touchBegan(t); }, [this](Touch* t) { touchMoved(t); },
                       [this](Touch* t) { touchEnded(t, false); }, [this](Touch* t) { touchEnded(t, true); }});
    return true;
}

Menu::~Menu() { stopListening(this); }

void Menu::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) dropSelection();
}

MenuItemImage* Menu::itemAt(const Vec2& world) {
    Vec2 local = convertToNodeSpace(world);
    const std::vector<Node*>& children = getChildren();
    // Walks the children backwards so that the last one in the list wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A held item also blocks a second finger.
    if (!m_enabled || m_selected) return false;
    MenuItemImage* item = itemAt(touch->getLocation());
    if (!item) return false;
    m_selected = RefPtr<MenuItemImage>(item);
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!m_selected) return;
    // Another item under the finger is not picked up; sliding back onto the held one selects it
    // again.
    if (itemAt(touch->getLocation()) == m_selected.get()) m_selected->selected();
    else m_selected->unselected();
}

void Menu::touchEnded(Touch* touch, bool cancelled) {
    RefPtr<MenuItemImage> item = m_selected;
    if (!item) return;
    // itemAt skips hidden and disabled items, so one disabled during the touch does not fire.
    bool onItem = !cancelled && itemAt(touch->getLocation()) == item.get();
    // The selection goes before the callback runs, while the local reference keeps the item alive
    // for activate.
    dropSelection();
    if (onItem) item->activate();
}

void Menu::dropSelection() {
    if (m_selected) m_selected->unselected();
    m_selected.reset();
}

void Menu::onExit() {
    dropSelection();
    Layer::onExit();
}

}  // namespace eng
