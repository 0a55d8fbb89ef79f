#pragma once
// A timed action that plays one sound effect: it starts the effect when its
// turn comes and stops that same effect when its time is over. Removed early
// (its node's actions stopped, the node gone) it gets no stop, so the sound
// plays on to its natural end. Its duration is its length in a sequence,
// whatever the length of the file.
#include <cstdint>
#include <string>

#include "engine/time/Action.hpp"

class SoundAction : public eng::ActionInterval {
public:
    // nullptr when the duration is not valid.
    static SoundAction* create(const std::string& fileName, float duration);
    ~SoundAction() override;

    virtual const std::string& getFileName() const { return m_fileName; }
    // Handle of the effect this action started last; 0 before the first start.
    virtual uint32_t getID() const { return m_effectId; }
    virtual bool initWithFileName(const std::string& fileName, float duration);

    // A sound has no reverse: both give a new action with the same file and duration.
    SoundAction* clone() const override;
    SoundAction* reverse() const override;

    void startWithTarget(eng::Node* target) override;
    void stop() override;
    // The sound starts with the run and stops at its end; nothing between.
    double quietTime(bool) const override { return remaining(); }

private:
    std::string m_fileName;
    uint32_t m_effectId = 0;
};
