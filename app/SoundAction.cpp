/*
 * Ties one sound effect to the run of a timed action. Starting the action plays the file and keeps
 * the handle, which stop uses to end that effect and no other.
 */
#include "app/SoundAction.hpp"

#include "engine/audio/Audio.hpp"

SoundAction* SoundAction::create(const std::string& fileName, float duration) {
    auto* action = new SoundAction();
    if (action->initWithFileName(fileName, duration)) {
        action->autorelease();
        return action;
    }
    // Deleted directly, since a failed action was never handed to autorelease.
    delete action;
    return nullptr;
}

// Releasing the action leaves a playing sound alone.
SoundAction::~SoundAction() = default;

bool SoundAction::initWithFileName(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    m_fileName = fileName;
    return true;
}

// Built afresh rather than copied, so the new action has handle 0 and cannot stop this one's
// sound.
SoundAction* SoundAction::clone() const { return create(m_fileName, getDuration()); }

SoundAction* SoundAction::reverse() const { return create(m_fileName, getDuration()); }

void SoundAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    m_effectId = eng::Audio::instance().playEffect(m_fileName, false, 1.f, 0.f, 1.f);
}

void SoundAction::stop() {
    eng::ActionInterval::stop();
    eng::Audio::instance().stopEffect(m_effectId);
}
