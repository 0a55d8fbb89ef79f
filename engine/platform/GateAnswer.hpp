#pragma once
// How a run without a person answers the grown-up gate. A tour's "gate pass"
// and "gate stay" lines set it for every question that follows; a run starts
// with "stay", so nothing gets past the gate unless a tour says so.
#include <string>

namespace eng {

void setGateAnswer(bool pass);
// True: the gate counts as passed.
bool gateAnswer();

// A tour's "question FILE": the next question is drawn into FILE as the
// desktop's box shows it. take hands the file over once ("" for none).
void setQuestionShot(const std::string& file);
std::string takeQuestionShot();

}  // namespace eng
