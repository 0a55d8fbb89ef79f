#pragma once
// A host for runs without a person: it knows the host methods, records each
// call and traces it, and otherwise does nothing. The exit confirmation is
// answered "stay", so the program keeps running; the grown-up gate answers
// as a tour told it (engine/platform/GateAnswer.hpp), "stay" unless told.
#include <string>
#include <vector>

#include "platform/Host.hpp"

class HeadlessHost : public Host {
public:
    // Each known method is recorded and traced as "host METHOD"; unknown
    // methods are not found and leave no trace.
    bool callStaticVoid(const char* method, const char* signature) override;
    // Answers "not connected": a headless run has no network to offer.
    bool callConnectivity(const char* method, const char* signature, bool* found) override;
    // Recorded as "GrownUpGate", traced as "host GrownUpGate pass" or "... stay".
    void askGrownUp(const char* purpose, std::function<void()> onPass) override;

    // Names of the methods called, oldest first.
    const std::vector<std::string>& calls() const { return m_calls; }

private:
    // Records and traces `method` when the host knows it; returns whether it does.
    bool record(const char* method, bool known);

    std::vector<std::string> m_calls;
};
