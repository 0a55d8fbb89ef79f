/*
 * Checks the two-press question that keeps small children from leaving, and the box it is shown
 * in. The gate never draws anything itself: it hands title, message, button labels and escape
 * index to a choice function and judges the button index that comes back, so each test plays the
 * user with a lambda. Some lambdas read the message through gate_reader, others press at random or
 * by a fixed wrong rule. The pointer tests drive ChoiceBox directly. The wording is then repeated
 * for each language in kSpoken, which relies on the global language being set before a question
 * and put back to English afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/base/Words.hpp"
#include "engine/platform/Dialog.hpp"
#include "support/GateReader.hpp"

using eng::GrownUpGate;

namespace {

// What the gate passed to the choice function for one box; a passed question leaves two of these,
// in the order shown.
struct Box {
    std::string title, message;
    std::vector<std::string> buttons;
    int escapeIndex;
};

// How often `choose` gets through `trials` questions.
double passRate(const eng::ChoiceFunction& choose, int trials) {
    // One gate serves all trials, so a trial may leave nothing behind in it that changes the next
    // one.
    GrownUpGate gate(choose);
    // The questions draw from their own fixed seed, apart from the generator the caller's choices
    // use, so a run gives the same rate each time.
    std::mt19937 random(7);
    int passed = 0;
    // The comparison adds 1 for Pass and 0 for both Stay and NoDialog, so a box that could not be
    // shown counts as not getting through.
    for (int i = 0; i < trials; ++i) passed += gate.ask("leave", random) == GrownUpGate::Answer::Pass;
    return static_cast<double>(passed) / trials;
}

// A pass needs one right button out of 11 in each of two boxes, hence 1/11 * 1/11 = 1/121, about
// 0.83 %. The measured rates are compared with that figure by way of its standard deviation; the
// seeds are fixed, so the outcome does not flicker between runs.
TEST(GrownUpGate, RandomPressesPassAtMostAtTheDesignedChance) {
    const double chance = GrownUpGate::randomPassChance();
    EXPECT_DOUBLE_EQ(chance, 1.0 / 121.0);
    EXPECT_LE(chance, 0.01);
    const int trials = 200000;
    // Standard deviation of a pass rate over this many independent questions: sqrt(0.00826 *
    // 0.99174 / 200000) is about 0.0002, so the 4 sigma below allow roughly 0.0075 to 0.0091.
    const double sigma = std::sqrt(chance * (1 - chance) / trials);

    // Any button of each box, each as likely: the model the chance is computed from.
    std::mt19937 child(2024);
    const double uniform = passRate(
        [&](const std::string&, const std::string&, const std::vector<std::string>& buttons, int) {
            // The distribution includes both ends, hence the - 1: 11 buttons give 0 to 10, with
            // Stay at 0 as likely as any digit.
            return std::uniform_int_distribution<int>(0, static_cast<int>(buttons.size()) - 1)(child);
        },
        trials);
    EXPECT_NEAR(uniform, chance, 4 * sigma);

    // A child at the real box: taps anywhere on it, sometimes sliding off before letting go,
    // and mashes keys now and then (only Escape and Return do anything, and they stay).
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const double tapping = passRate(
        [&](const std::string&, const std::string&, const std::vector<std::string>& buttons, int escapeIndex) {
            // A new box for each call, laid out for as many buttons as the gate offers, with 80 as
            // the height kept for the message above them.
            eng::ChoiceBox box(static_cast<int>(buttons.size()), escapeIndex, 80);
            const eng::Size size = box.size();
            // A tap beside the buttons or a slide off one gives -1 and the box stays open, so the
            // child goes on until some button or Escape answers.
            for (;;) {
                if (unit(child) < 0.1f) return box.escapeIndex();
                const float x = unit(child) * size.width, y = unit(child) * size.height;
                box.pointerDown(x, y);
                const bool slides = unit(child) < 0.3f;
                const int chosen = slides ? box.pointerUp(unit(child) * size.width, unit(child) * size.height)
                                          : box.pointerUp(x, y);
                if (chosen >= 0) return chosen;
            }
        },
        trials);
    // Bounded from above only: Escape and the large Stay button pull this rate below the uniform
    // model, so closeness to the chance cannot be expected. The check after it rules out a rate of
    // zero, which would satisfy this bound without proving anything.
    EXPECT_LE(tapping, chance + 3 * sigma);
    EXPECT_GT(tapping, 0.0) << "the gate must be passable at all";
}

// Checks the layout first, then the press rule. Coordinates grow downwards: the digits lie below
// the message at 80, and Stay below the digits. A press counts when pointer down and pointer up
// fall on the same button; anything else gives -1.
TEST(ChoiceBox, EqualDigitButtonsAWideSafeButtonAndPressesOnOneButton) {
    eng::ChoiceBox box(11, 0, 80);
    const eng::Rect& stay = box.buttonRect(0);
    for (int i = 1; i < 11; ++i) {
        const eng::Rect& r = box.buttonRect(i);
        SCOPED_TRACE(i);
        // Equal squares: a random tap is as likely to find any digit.
        EXPECT_EQ(r.size.width, box.buttonRect(1).size.width);
        EXPECT_EQ(r.size.height, box.buttonRect(1).size.height);
        EXPECT_GE(r.getMinX(), 0.f);
        EXPECT_LE(r.getMaxX(), box.size().width);
        EXPECT_GT(r.getMinY(), 80.f) << "below the message";
        EXPECT_LT(r.getMaxY(), stay.getMinY()) << "Stay comes last";
        // Starting j below i compares each pair of digit buttons once.
        for (int j = 1; j < i; ++j) EXPECT_FALSE(r.intersectsRect(box.buttonRect(j))) << j;
        EXPECT_EQ(box.buttonAt(r.getMidX(), r.getMidY()), i);
    }
    // Stay covers more than three digit buttons' area, so careless taps land on it more often than
    // on any one digit.
    EXPECT_GT(stay.size.width * stay.size.height, 3 * box.buttonRect(1).size.width * box.buttonRect(1).size.height);
    EXPECT_LE(stay.getMaxY(), box.size().height);

    // Down on one button, up on another (or on nothing): no answer.
    const eng::Rect& one = box.buttonRect(1);
    const eng::Rect& two = box.buttonRect(2);
    box.pointerDown(one.getMidX(), one.getMidY());
    EXPECT_EQ(box.pointerUp(two.getMidX(), two.getMidY()), -1);
    box.pointerDown(one.getMidX(), one.getMidY());
    EXPECT_EQ(box.pointerUp(1, 1), -1);
    box.pointerDown(1, 1);
    EXPECT_EQ(box.pointerUp(one.getMidX(), one.getMidY()), -1);
    box.pointerDown(one.getMidX(), one.getMidY());
    // Down in the middle and up near the corner still answers 1: the finger may wander as long as
    // it stays on the button.
    EXPECT_EQ(box.pointerUp(one.getMinX() + 2, one.getMaxY() - 2), 1);
}

// Answers 20 questions correctly while recording every box, then checks what was shown. The
// expected texts are English, so this depends on the language being "en" at this point.
TEST(GrownUpGate, AsksForTwoDigitsInWordsOnShuffledButtons) {
    std::vector<Box> boxes;
    GrownUpGate gate([&](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                         int escapeIndex) {
        boxes.push_back({title, message, buttons, escapeIndex});
        return gate_reader::answer(message, buttons);
    });
    std::mt19937 random(3);
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 20; ++i) {
        // Emptied for each question so that the count of 2 and the indices 0 and 1 below refer to
        // this question alone.
        boxes.clear();
        ASSERT_EQ(gate.ask("close Toyphone", random), GrownUpGate::Answer::Pass);
        ASSERT_EQ(boxes.size(), 2u);
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.message);
            EXPECT_EQ(box.title, "Grown-ups only");
            EXPECT_EQ(box.message.rfind("Grown-ups: to close Toyphone, press ", 0), 0u);
            EXPECT_EQ(box.message.find_first_of("0123456789"), std::string::npos) << "numbers only in words";
            ASSERT_EQ(box.buttons.size(), 11u);
            EXPECT_EQ(box.buttons[0], "Stay");
            EXPECT_EQ(box.escapeIndex, 0);
            // Skips Stay at index 0; sorting the rest removes the shuffle, so the comparison
            // proves that each digit appears exactly once.
            std::vector<std::string> digits(box.buttons.begin() + 1, box.buttons.end());
            std::sort(digits.begin(), digits.end());
            EXPECT_EQ(digits, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        }
        EXPECT_EQ(boxes[0].buttons, boxes[1].buttons) << "the buttons stay put between the two presses";
        // The order of the buttons is the same in both boxes, so different right indices mean that
        // the two digits differ. A double press on one spot therefore cannot pass.
        EXPECT_NE(gate_reader::answer(boxes[0].message, boxes[0].buttons),
                  gate_reader::answer(boxes[1].message, boxes[1].buttons));
        orders.insert(boxes[0].buttons);
    }
    // Ten digits have 3,628,800 orders, so 20 questions should hardly ever repeat one; more than
    // 15 different orders leaves slack yet catches a shuffle done once and reused.
    EXPECT_GT(orders.size(), 15u) << "the digits must be shuffled for every question";
}

TEST(GrownUpGate, AnythingButTheTwoDigitsInOrderStays) {
    using Answer = GrownUpGate::Answer;
    // The button showing `digit`.
    auto buttonOf = [](const std::vector<std::string>& buttons, int digit) {
        // The search runs over the whole list with Stay in front, so the result is the index the
        // gate expects. A digit that is not found gives buttons.size(), which is out of range and
        // stays.
        return static_cast<int>(std::find(buttons.begin(), buttons.end(), std::to_string(digit)) - buttons.begin());
    };
    // One way of answering, told by the number of the box so that a case can treat the first and
    // second press differently. Stay is a refusal by the user; NoDialog reports that a box, the
    // first or the second, returned -1.
    struct Case {
        const char* name;
        // The button pressed in box `press` (0 or 1).
        std::function<int(int press, const std::string& message, const std::vector<std::string>& buttons)> choose;
        Answer expected;
    };
    const Case cases[] = {
        {"reader", [](int, const auto& m, const auto& b) { return gate_reader::answer(m, b); }, Answer::Pass},
        {"escape", [](int, const auto&, const auto&) { return 0; }, Answer::Stay},
        {"right first, then Stay",
         [](int press, const auto& m, const auto& b) { return press == 0 ? gate_reader::answer(m, b) : 0; },
         Answer::Stay},
        {"second digit first",
         [&](int press, const auto& m, const auto& b) {
             // Starts with the wrong digit but answers the second box, if it comes, correctly: a
             // later right press must not make up for the first.
             return press == 0 ? buttonOf(b, gate_reader::digits(m).second) : gate_reader::answer(m, b);
         },
         Answer::Stay},
        {"first digit twice",
         [&](int, const auto& m, const auto& b) { return buttonOf(b, gate_reader::digits(m).first); },
         Answer::Stay},
        {"out of range", [](int, const auto&, const auto& b) { return static_cast<int>(b.size()); }, Answer::Stay},
        {"no dialog", [](int, const auto&, const auto&) { return -1; }, Answer::NoDialog},
        {"no second dialog",
         [](int press, const auto& m, const auto& b) { return press == 0 ? gate_reader::answer(m, b) : -1; },
         Answer::NoDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int press = 0;
        GrownUpGate gate([&](const std::string&, const std::string& message, const std::vector<std::string>& buttons,
                             int) { return c.choose(press++, message, buttons); });
        std::mt19937 random(11);
        for (int i = 0; i < 30; ++i) {
            // The lambda counts boxes across calls, so the count has to restart with each
            // question; otherwise the second question would begin at box 2 or so and the case
            // would answer by the wrong rule.
            press = 0;
            ASSERT_EQ(gate.ask("leave", random), c.expected);
        }
    }

    // A child pressing the same place over and over never gets through.
    for (int place = 0; place <= 10; ++place) {
        // Place 0 is Stay and 1 to 10 are the digits. The same index in both boxes means the same
        // digit twice, which is never asked for, so no shuffle can let it through.
        GrownUpGate gate([&](const std::string&, const std::string&, const std::vector<std::string>&, int) {
            return place;
        });
        std::mt19937 random(5);
        for (int i = 0; i < 200; ++i) ASSERT_NE(gate.ask("leave", random), Answer::Pass) << "place " << place;
    }
}

// In each language, "press seven, then one" as its speakers say it.
struct Spoken {
    const char* language;
    const char* sevenThenOne;
};
// Serves twice: as the parameters of EveryLanguage and as the list compared with eng::languages()
// at the end. A language added to the game needs a row here or that comparison fails.
const Spoken kSpoken[] = {
    {"en", "press seven, then one."},
    {"de", "erst die Sieben und dann die Eins drücken."},
    {"fr", "appuyez sur sept, puis sur un."},
    {"es", "pulse el siete y luego el uno."},
    {"it", "premete il sette, poi l’uno."},
    {"pt", "carreguem no sete e depois no um."},
    {"pt_BR", "apertem o sete e depois o um."},
    {"nl", "druk je eerst op zeven en dan op één."},
    {"pl", "naciśnij siódemkę, a potem jedynkę."},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Spoken.
// Failures then name the language instead of dumping the struct's bytes.
void PrintTo(const Spoken& spoken, std::ostream* out) { *out << spoken.language; }

// The language is global, so TearDown sets English again for tests that compare English texts,
// even when the test body stopped at a failed ASSERT.
class EveryLanguage : public ::testing::TestWithParam<Spoken> {
protected:
    void SetUp() override { eng::setLanguage(GetParam().language); }
    void TearDown() override { eng::setLanguage("en"); }
};

// Ties three things together in each language: the words for the digits, the sentence they are put
// into, and the buttons the gate accepts for them.
TEST_P(EveryLanguage, TheQuestionNamesTheTwoDigitsTheButtonsCheck) {
    // Stops here if the language was not taken, since the rest would then test another language's
    // words.
    ASSERT_EQ(eng::language(), GetParam().language);
    std::set<std::string> words;
    // Two digits sharing a word would make the question ambiguous; the set would then hold fewer
    // than ten.
    for (int d = 0; d < GrownUpGate::kDigits; ++d) words.insert(GrownUpGate::digitWord(d));
    EXPECT_EQ(words.size(), 10u) << "ten different words";

    // Fills the sentence with 7 and 1 by hand, so that its grammar around the digits can be
    // compared with the phrase in kSpoken without depending on a random draw.
    const std::string asked = eng::fillIn(GrownUpGate::question("close Toyphone"),
                                          {{"first", GrownUpGate::digitWord(7)}, {"second", GrownUpGate::digitWord(1)}});
    EXPECT_NE(asked.find(GetParam().sevenThenOne), std::string::npos) << asked;

    for (const char* purpose : {"close Toyphone", "leave Toyphone", "open the grown-ups' corner",
                                "show the picture outside Toyphone", "share the picture", "anything else"}) {
        SCOPED_TRACE(purpose);
        std::vector<Box> boxes;
        std::pair<int, int> named{-1, -1};
        GrownUpGate gate([&](const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons, int escapeIndex) {
            boxes.push_back({title, message, buttons, escapeIndex});
            return gate_reader::answer(message, buttons);
        });
        std::mt19937 random(9);
        for (int i = 0; i < 10; ++i) {
            boxes.clear();
            ASSERT_EQ(gate.ask(purpose, random), GrownUpGate::Answer::Pass);
            ASSERT_EQ(boxes.size(), 2u);
            named = gate_reader::digits(boxes[0].message);
            EXPECT_NE(named.first, named.second);
            // The second box repeats the digit still to be pressed, and it must be the second one
            // the first box named.
            EXPECT_EQ(gate_reader::reminded(boxes[1].message), named.second) << boxes[1].message;
            EXPECT_EQ(boxes[0].message.find_first_of("0123456789"), std::string::npos) << "numbers only in words";
            EXPECT_EQ(boxes[0].title, eng::tr("Grown-ups only"));
            EXPECT_EQ(boxes[0].buttons[0], eng::tr("Stay"));
        }

        // The same digits the other way round stay: the buttons check what the words say.
        int press = 0;
        GrownUpGate reversed([&](const std::string&, const std::string& message, const std::vector<std::string>& buttons,
                                 int) {
            const std::pair<int, int> d = gate_reader::digits(message);
            // Presses the second digit in the first box and, should another box come, the first
            // digit there. The result must be Stay, which shows that the order in the sentence is
            // the order checked.
            return gate_reader::buttonOf(buttons, press++ == 0 ? d.second : d.first);
        });
        for (int i = 0; i < 10; ++i) {
            press = 0;
            ASSERT_EQ(reversed.ask(purpose, random), GrownUpGate::Answer::Stay);
        }
    }

    // Pressing at random gets through as rarely as in English.
    const double chance = GrownUpGate::randomPassChance();
    // Fewer trials than in the English test, as this runs once per language. Sigma grows to about
    // 0.00045, so the 4 sigma accept roughly 0.0064 to 0.0101.
    const int trials = 40000;
    std::mt19937 child(31);
    const double uniform = passRate(
        [&](const std::string&, const std::string&, const std::vector<std::string>& buttons, int) {
            return std::uniform_int_distribution<int>(0, static_cast<int>(buttons.size()) - 1)(child);
        },
        trials);
    EXPECT_NEAR(uniform, chance, 4 * std::sqrt(chance * (1 - chance) / trials));
}

// The language code becomes the end of each test's name. GoogleTest takes only letters, digits and
// underscores there, which "pt_BR" satisfies and "pt-BR" would not.
INSTANTIATE_TEST_SUITE_P(Words, EveryLanguage, ::testing::ValuesIn(kSpoken),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(Words, EveryLanguageOfTheTableIsOfferedAndTestedHere) {
    std::vector<std::string> tested;
    for (const Spoken& s : kSpoken) tested.emplace_back(s.language);
    std::vector<std::string> offered = eng::languages();
    // Sorted because the order in which languages are offered does not matter; compared as
    // vectors, so a language listed twice fails as well as a missing one.
    std::sort(tested.begin(), tested.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, tested);
}

}  // namespace
