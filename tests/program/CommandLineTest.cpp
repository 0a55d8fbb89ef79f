// The real program started as a person or a script would start it: bad
// arguments, a missing display and being stopped must end it clearly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; run() copies the child's environment from it.
extern char** environ;

namespace {

struct Outcome {
    bool exited = false;
    int status = -1;  // exit status, or the signal that killed it
    std::string err;
    double seconds = 0;
    long maxResidentKb = 0;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/toyphone-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The closing slash lets the helpers append a file name directly.
        m_dir = std::string(pattern) + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // Writes a file into the test's folder and returns its full path, ready to be an argument. The
    // stream is closed before the return, so the program finds the whole text.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + name) << text;
        return m_dir + name;
    }

    // Reads the file from the start on each call, so a caller sees the output so far and not just
    // what is new. If there is no such file the result is empty.
    std::string readErr() const {
        std::ifstream in(m_dir + "stderr");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs toyphone with args (standard error captured, or sent to errFd)
    // and without the environment variables named in unset. whileRunning is
    // called every 20 ms with the process id and the output so far; the run
    // is killed after 60 s.
    Outcome run(std::vector<std::string> args, const std::vector<std::string>& unset = {},
                const std::function<void(pid_t, const std::string&)>& whileRunning = nullptr, int errFd = -1,
                const char* out = "/dev/null") {
        args.insert(args.begin(), TOYPHONE_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) {
            bool drop = false;
            for (const std::string& name : unset)
                drop = drop || std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
            if (!drop) envp.push_back(*e);
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (errFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, (m_dir + "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
        pid_t pid = 0;
        Outcome o;
        const auto start = std::chrono::steady_clock::now();
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
            return o;
        }
        int wstatus = 0;
        rusage usage {};
        for (;;) {
            pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
            if (done == pid) break;
            double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (elapsed > 60) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                ADD_FAILURE() << "still running after 60 s: " << args[1];
                break;
            }
            if (whileRunning) whileRunning(pid, readErr());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        o.exited = WIFEXITED(wstatus);
        o.status = o.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
        o.err = readErr();
        o.maxResidentKb = usage.ru_maxrss;
        return o;
    }

    std::string m_dir;
};

TEST_F(ProgramTest, UnusableArgumentsAreClearErrors) {
    // 3e38 still fits in a float, whose largest value is about 3.4e38, so the number can be read
    // and has to be refused for its size. The wait is on the second line so that the reported line
    // number is tested too.
    const std::string farWait = file("far.tour", "tap 100 100\nwait 3e38\n");
    const std::string far = file("point.tour", "move 384 3e38\n");
    ::mkdir((m_dir + "folder.tour").c_str(), 0755);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // The case with "cannot use" passes a plain file as the writable folder; that must be reported
    // although its script is bad as well.
    const Case cases[] = {
        {{"--headless", "--writable", ""}, 2, "--writable needs a folder name"},
        {{"--headless", "--script", ""}, 2, "--script needs a file name"},
        {{"--headless", "--script", m_dir + "folder.tour"}, 2, "is a folder"},
        {{"--headless", "--script", m_dir + "none.tour"}, 2, "cannot read the script"},
        {{"--headless", "--script", farWait}, 2, "far.tour: line 2: longer than a day"},
        {{"--headless", "--script", far}, 2, "point.tour: line 1: a point far outside the frame"},
        {{"--headless", "--writable", farWait, "--script", far}, 2, "cannot use"},
        {{"--headless", "--size", "10x10"}, 2, "--size: the frame must be at least 150x150 pixels"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        EXPECT_TRUE(o.exited) << c.says;
        EXPECT_EQ(o.status, c.status) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST_F(ProgramTest, AStopSignalEndsATourAtOnceWithTheConventionalStatus) {
    // A day of simulated time: minutes of work if the signal were ignored.
    const std::string day = file("day.tour", "wait 80000\nwait 80000\n");
    // Either wait alone is under a day (80000 of 86400 seconds), so the script is accepted, while
    // both together are 160000 seconds. The expected statuses are 143 for SIGTERM, 130 for SIGINT
    // and 129 for SIGHUP.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The callback runs again at each poll; this flag keeps it from sending a second signal.
        bool sent = false;
        Outcome o = run({"--headless", "--script", day, "--writable", m_dir}, {},
                        [&sent, sig](pid_t pid, const std::string& err) {
                            // The launch line comes once the program handles signals.
                            if (!sent && err.find("Iphone5 is") != std::string::npos) sent = ::kill(pid, sig) == 0;
                        });
        ASSERT_TRUE(sent) << o.err;
        // A signal that was not handled would kill the process and give exited false; the program
        // has to catch it and exit by itself.
        EXPECT_TRUE(o.exited) << "killed by signal " << o.status;
        EXPECT_EQ(o.status, 128 + sig);
        EXPECT_NE(o.err.find("day.tour: line 1: stopped"), std::string::npos) << o.err;
        EXPECT_LT(o.seconds, 20);
    }
}

// Reading the script never keeps a stop signal waiting (a FIFO nobody writes
// to, a pipe that writes slowly) and never reads without end (/dev/zero).
TEST_F(ProgramTest, AScriptIsReadWithinItsLimitAndAStopSignalEndsTheReadingAtOnce) {
    Outcome endless = run({"--headless", "--script", "/dev/zero"});
    EXPECT_TRUE(endless.exited);
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find("cannot read the script /dev/zero: it is larger than 16 MB"), std::string::npos)
        << endless.err;
    EXPECT_LT(endless.maxResidentKb, 512 * 1024);

    const std::string fifo = m_dir + "script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int slow[2];
    ASSERT_EQ(::pipe(slow), 0);
    ASSERT_EQ(::write(slow[1], "wait 1\n", 7), 7);  // and nothing more while it runs
    struct Case {
        std::string script;
        int sig;
    };
    const Case cases[] = {
        {fifo, SIGTERM}, {fifo, SIGINT}, {fifo, SIGHUP}, {"/dev/fd/" + std::to_string(slow[0]), SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " " + std::to_string(c.sig));
        std::chrono::steady_clock::time_point sentAt;
        bool sent = false;
        Outcome o = run({"--headless", "--script", c.script}, {}, [&](pid_t pid, const std::string& err) {
            if (!sent && err.find("Iphone5 is") != std::string::npos) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));  // reading by now
                sent = ::kill(pid, c.sig) == 0;
                sentAt = std::chrono::steady_clock::now();
            }
        });
        ASSERT_TRUE(sent) << o.err;
        EXPECT_TRUE(o.exited) << "killed by signal " << o.status;
        EXPECT_EQ(o.status, 128 + c.sig) << o.err;
        EXPECT_NE(o.err.find(": stopped while waiting for it"), std::string::npos) << o.err;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sentAt).count(), 1.0);
    }
    ::close(slow[0]);
    ::close(slow[1]);
}

// A headless run's sound follows the game's time: the same tour gives the
// same log, byte for byte, however fast the machine ran it.
TEST_F(ProgramTest, TwoIdenticalHeadlessRunsPrintTheSameLog) {
    std::string logs[2];
    for (std::string& log : logs) {
        Outcome o = run({"--headless", "--trace", "--clock", "10:10", "--seed", "7", "--writable", m_dir, "--script",
                         TOYPHONE_SOURCE_DIR "/tours/memory.tour"});
        ASSERT_TRUE(o.exited && o.status == 0) << o.err;
        log = o.err;
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(logs[0].find("no free channel"), std::string::npos);
}

// Help and version that cannot be written are no success.
TEST_F(ProgramTest, HelpAndVersionOnAFullOutputSaySoAndFail) {
    for (const char* option : {"--help", "--version"}) {
        Outcome o = run({option}, {}, nullptr, -1, "/dev/full");
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.status, 1) << option;
        EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
        EXPECT_EQ(run({option}).status, 0);
    }
}

// A stop signal the caller ignores (nohup, a shell's background job) stays
// ignored; the others still end the run.
TEST_F(ProgramTest, ASignalTheCallerIgnoresStaysIgnored) {
    const std::string day = file("day.tour", "wait 80000\nwait 80000\n");
    for (int ignored : {SIGINT, SIGHUP}) {
        struct sigaction ignore {}, before {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(::sigaction(ignored, &ignore, &before), 0);
        int stage = 0;
        Outcome o = run({"--headless", "--script", day, "--writable", m_dir}, {}, [&](pid_t pid, const std::string& err) {
            if (stage == 0 && err.find("Iphone5 is") != std::string::npos && ::kill(pid, ignored) == 0) {
                stage = 1;
            } else if (stage > 0 && ++stage == 10) {  // 180 ms later, still running
                ::kill(pid, SIGTERM);
            }
        });
        ::sigaction(ignored, &before, nullptr);
        EXPECT_GE(stage, 10) << "ended by an ignored signal " << ignored << ": " << o.err;
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.status, 128 + SIGTERM);
    }
}

// As `toyphone --trace 2>&1 | head -c 200`: the reader goes, the run goes on.
TEST_F(ProgramTest, AReaderThatStopsEarlyDoesNotEndTheRun) {
    // Each tap on the home screen's grass logs a line: far more than a pipe holds.
    std::string taps = "wait 1\n";
    // A Linux pipe usually holds 65536 bytes, so 6000 lines overfill it from 11 bytes a line.
    for (int i = 0; i < 6000; ++i) taps += "tap 384 40\n";
    const std::string tour = file("t.tour", taps);
    int pipe[2];
    // O_CLOEXEC keeps the child from inheriting the reading end. If it did, the pipe would still
    // have a reader after the test closes its own, and the child's writes would block instead of
    // failing. The copy made as descriptor 2 stays open in the child.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    bool closed = false;
    Outcome o = run({"--headless", "--trace", "--script", tour, "--writable", m_dir}, {},
                    [&](pid_t, const std::string&) {
                        // Later polls must not read from the descriptor that was closed on the
                        // first one.
                        if (closed) return;
                        char head[200];
                        // One read may return fewer bytes than asked for, so it repeats until 200
                        // have come.
                        for (size_t got = 0; got < sizeof head;) {
                            const ssize_t n = ::read(pipe[0], head + got, sizeof head - got);
                            if (n <= 0) break;
                            got += static_cast<size_t>(n);
                        }
                        ::close(pipe[0]);
                        closed = true;
                    },
                    pipe[1]);
    ::close(pipe[1]);
    EXPECT_TRUE(closed);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process;
    // exited shows that it did not.
    EXPECT_TRUE(o.exited) << "killed by signal " << o.status;
    EXPECT_EQ(o.status, 0);
}

// A save killed half-way left its temporary file; the next start clears it
// and nothing else.
TEST_F(ProgramTest, TheNextStartClearsWhatAKilledSaveLeft) {
    // Both names begin alike and differ in the ending, six mixed characters against "keep", so
    // clearing everything that starts with "Image_Save.png." would fail the test.
    const std::string left = file("Image_Save.png.Ab12Cd", "\x89PNG half a pic");
    const std::string other = file("Image_Save.png.keep", "not a leftover");
    Outcome o = run({"--headless", "--script", file("t.tour", "wait 0.1\n"), "--writable", m_dir});
    EXPECT_EQ(o.status, 0) << o.err;
    // access returns 0 when the file exists, so the first must be gone and the second still there.
    EXPECT_NE(::access(left.c_str(), F_OK), 0);
    EXPECT_EQ(::access(other.c_str(), F_OK), 0);
    EXPECT_NE(o.err.find("removed " + left + ", left unfinished"), std::string::npos) << o.err;
}

TEST_F(ProgramTest, WithoutADisplayAWindowedRunSaysHowToRunHeadless) {
    const auto start = std::chrono::steady_clock::now();
    // SDL_VIDEODRIVER is removed too, since an inherited value such as "dummy" would let SDL start
    // without a display.
    Outcome o = run({"--writable", m_dir}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                    [start](pid_t pid, const std::string&) {
                        // Running silently is the fault: end it rather than wait a minute.
                        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) ::kill(pid, SIGKILL);
                    });
    // False if the callback had to kill the run after 15 seconds.
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
}

}  // namespace
