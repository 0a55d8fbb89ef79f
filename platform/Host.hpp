#pragma once
// The services of the program around the game: exit confirmation, photo
// album, share dialog, connectivity. One host is current per process.
#include <functional>
#include <memory>
#include <string>

class Host {
public:
    virtual ~Host() = default;

    // Calls the host's static method `method` (JNI signature, e.g. "()V")
    // with no arguments. Returns false, having done nothing, when the host
    // has no such method; true once it was called.
    virtual bool callStaticVoid(const char* method, const char* signature) = 0;

    // Calls the boolean method of the host's connectivity service and
    // returns its answer. *found is set to whether the method exists; the
    // answer is false when it does not.
    virtual bool callConnectivity(const char* method, const char* signature, bool* found) = 0;

    // Puts the grown-up gate in front of `purpose` ("open the grown-ups'
    // corner"); onPass runs on the main thread once it is passed, at once or
    // later. A host without a gate logs so and never passes.
    virtual void askGrownUp(const char* purpose, std::function<void()> onPass);

    // The parent's language as the host knows it ("de_AT.UTF-8", "pt-BR");
    // empty when it knows none.
    virtual std::string language() { return ""; }
};

// Installs the host every later call goes to; nullptr removes it.
void setHost(std::unique_ptr<Host> host);
// The installed host, or nullptr: without a host every method counts as not found.
Host* currentHost();

// The grown-ups' words from now on: in the language asked for (--lang), else
// for a run with a person in the host's language, else in English.
void chooseLanguage(const std::string& asked, bool headless);
