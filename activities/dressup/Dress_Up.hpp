#pragma once
// The dress-up: the character breathes and blinks inside the phone; three
// thumbs below step the dress, the crown and the purse on to their next
// variant (1 to 6, kept in the process-wide counters) with a press, a
// sparkle burst and two sounds.
#include <cstdint>

#include "activities/dressup/Character.hpp"
#include "shell/ActivityFrame.hpp"

class Dress_Up : public ActivityFrame {
public:
    static Dress_Up* create() { return eng::createAndInit<Dress_Up>(); }
    static eng::Scene* createScene() { return makeScene<Dress_Up>(); }
    bool init() override;

    // Read access for tests and tours.
    eng::Layer* characterLayer() const { return m_characterLayer; }
    const Character& character() const { return m_character; }
    eng::Sprite* dressThumb() const { return m_dressThumb; }
    eng::Sprite* crownThumb() const { return m_crownThumb; }
    eng::Sprite* purseThumb() const { return m_purseThumb; }

protected:
    bool onTouchBegan(eng::Touch* touch) override;

private:
    // One thumb with the item it changes.
    struct Item {
        eng::Sprite* thumb = nullptr;
        int32_t* count = nullptr;
        eng::Sprite* worn = nullptr;
        const char* pattern = nullptr;
        eng::Vec2 burst;
    };
    void choose(const Item& item);

    eng::Sprite* m_backdrop = nullptr;
    Character m_character;
    eng::Sprite* m_dressThumb = nullptr;
    eng::Sprite* m_crownThumb = nullptr;
    eng::Sprite* m_purseThumb = nullptr;
    eng::Layer* m_characterLayer = nullptr;
    // Tested in this order: dress, crown, purse.
    Item m_items[3];
};
