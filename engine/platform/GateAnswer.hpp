#pragma once
// How a run without a person answers the grown-up gate. A tour's "gate pass"
// and "gate stay" lines set it for every question that follows; a run starts
// with "stay", so nothing gets past the gate unless a tour says so.
namespace eng {

void setGateAnswer(bool pass);
// True: the gate counts as passed.
bool gateAnswer();

}  // namespace eng
