/*
 * Holds the screen until the target scene's picture packs are ready: a 0.1 s timer asks for them
 * and replaces this scene with the target once they are in. The back key gives up the wait and
 * returns to the splash scene.
 */
#include "shell/Waiting_Screen.hpp"

#include "app/Globals.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/time/Actions.hpp"
#include "shell/ActivityFrame.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

Waiting_Screen* Waiting_Screen::create(SceneId target) {
    auto* layer = new Waiting_Screen();
    // Set before init, so the target is known before the timer is started there.
    layer->m_target = target;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased on this path, so it is deleted by hand.
    delete layer;
    return nullptr;
}

Scene* Waiting_Screen::createScene(SceneId target) {
    Scene* scene = Scene::create();
    // If the layer fails, the caller still gets a scene, but an empty one.
    if (Waiting_Screen* layer = create(target)) scene->addChild(layer);
    return scene;
}

bool Waiting_Screen::init() {
    if (!Layer::init()) return false;
    // Only pictures of the first pack: the phone, its screen, a flower of the home screen.
    Vec2 c = screenCentre();
    addChild(fitSprite("Phone_Bg_1.png", c.x, c.y), 0);
    addChild(fitSprite("New_Phone.png", c.x, c.y), 1);
    Sprite* flower = Sprite::create("Flower_1.png");
    flower->setPosition(c);
    addChild(flower, 2);
    flower->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.25f), ScaleTo::create(0.5f, 0.8f)})));
    if (isIphone5) {
        setScaleY(0.95f);
        setScaleX(1.2f);
    }
    bindKeyReleases(this, [](int code) {
        if (code == kKeyBack) Director::getInstance()->replaceScene(::createScene(SceneId::Splash));
    });
    schedule([this](float dt) { lookForPacks(dt); }, 0.1f, "lookForPacks");
    return true;
}

void Waiting_Screen::lookForPacks(float) {
    // Keeps a further tick from replacing the scene a second time.
    if (m_opened) return;
    if (!scenePacksReady(m_target)) {
        // The page fetches them first while it hears, every second, that they are still waited for.
        if (++m_looks % 10 == 0) hurryScenePacks(m_target);
        return;
    }
    m_opened = true;
    Director::getInstance()->replaceScene(::createScene(m_target));
}
