#pragma once
// The telephone: a twelve-key dial pad with outgoing calls, and the caller
// who phones 10 s after the scene opens and 10 s after every call ends.
// The call state lives in the scene graph: the call layer's visibility, the
// pending timers and the running actions.
#include "shell/ActivityFrame.hpp"

class Calling_Screen : public ActivityFrame {
public:
    static Calling_Screen* create() { return eng::createAndInit<Calling_Screen>(); }
    static eng::Scene* createScene() { return makeScene<Calling_Screen>(); }
    bool init() override;

    // An incoming call starts: ringtone, shaking phone, answer and reject buttons.
    void Call_Set(float dt = 0.f);
    // A call ends; the next incoming call is armed for 10 s later.
    void Call_Reject(float dt = 0.f);

    // Read access for tests and tours.
    eng::Layer* contentLayer() const { return m_contentLayer; }
    eng::Layer* callLayer() const { return m_callLayer; }
    eng::Label* numberDisplay() const { return m_numberDisplay; }
    eng::Label* callerName() const { return m_callerName; }
    eng::Sprite* dialKey(int index) const { return m_keys[index]; }
    eng::Sprite* callButton() const { return m_callButton; }
    eng::Sprite* answerButton() const { return m_answer; }
    eng::Sprite* rejectButton() const { return m_reject; }
    eng::Sprite* lips() const { return m_lips; }
    eng::Sprite* backdrop() const { return m_backdrop; }

protected:
    void onTouchEnded(eng::Touch* touch) override;

private:
    void armIncomingCall();
    void startOutgoingCall();
    void answerCall();
    // The answer button goes, the shaking stops, the caller's name shows.
    void showTalking();
    void hangUp();
    void pressKey(int index);
    eng::Action* lipAnimation();
    bool hit(eng::Node* node) const;

    eng::Sprite* m_backdrop = nullptr;
    eng::Sprite* m_callButton = nullptr;
    eng::Sprite* m_keys[13] = {};
    eng::Label* m_numberDisplay = nullptr;
    eng::Layer* m_callLayer = nullptr;
    eng::Sprite* m_callBackdrop = nullptr;
    eng::Sprite* m_closedEyes = nullptr;
    eng::Sprite* m_face = nullptr;
    eng::Sprite* m_lips = nullptr;
    eng::Sprite* m_dress = nullptr;
    eng::Sprite* m_crown = nullptr;
    eng::Layer* m_callerLayer = nullptr;
    eng::Sprite* m_answer = nullptr;
    eng::Sprite* m_reject = nullptr;
    eng::Label* m_callerName = nullptr;
};
