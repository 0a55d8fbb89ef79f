/*
 * Runs the JNI host bridge against a real Java VM and checks which Java methods it calls, what it
 * logs and how it recovers from failed lookups and Java exceptions. A global environment creates
 * the VM once. For each test the fixture then fetches the JNIEnv, resets the Java side and
 * installs a new JniHost with setHost. Tests act through PlatformHelper or the host and compare
 * the call record kept in Java with the lines LogCapture collects. Java state outlives a test
 * because the VM is shared, so reset has to come first.
 */
#ifdef TOYPHONE_JAVA_CLASSES
#include <gtest/gtest.h>

#include <memory>

#include "LogCapture.hpp"
#include "engine/base/Words.hpp"
#include "platform/JniHost.hpp"
#include "platform/PlatformHelper.hpp"

// The VM keeps what it allocates until the process ends; the leak checker
// of sanitizer builds is told so instead of failing every run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\n"; }

namespace {

// Class names use slashes, the form FindClass expects; dots would not be found.
const char kActivity[] = "org/toyphone/app/ToyphoneActivity";
const char kConnectivity[] = "org/toyphone/app/Connectivity";
JavaVM* g_vm = nullptr;

// One VM per process: HotSpot cannot be created a second time.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The options keep a raw pointer into this string, so it must stay alive and unchanged
        // until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + TOYPHONE_JAVA_CLASSES;
        // -Xcheck:jni reports JNI misuse (unchecked exceptions, leaked local references) in the output.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  // No performance data file in the temporary folder.
                                  {const_cast<char*>("-XX:-UsePerfData"), nullptr}};
        // The 5 must match the number of entries in options. JNI_FALSE makes the VM refuse an
        // option it does not know instead of ignoring it.
        JavaVMInitArgs args{JNI_VERSION_1_8, 5, options, JNI_FALSE};
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        // Registration belongs to the Java class, not to a JniHost, so once per VM serves all the
        // hosts the tests create and drop.
        ASSERT_TRUE(JniHost::registerNatives(env, kActivity));
    }
    void TearDown() override {
        if (g_vm != nullptr) g_vm->DestroyJavaVM();
    }
};
// This initializer runs before main, so the environment is registered before the tests start.
// GoogleTest owns the object and deletes it.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        // A JNIEnv is valid only on its own thread. GetEnv succeeds here because the thread that
        // created the VM is attached to it; on an unattached thread it would return JNI_EDETACHED.
        ASSERT_EQ(g_vm->GetEnv(reinterpret_cast<void**>(&m_env), JNI_VERSION_1_6), JNI_OK);
        callJava(kActivity, "reset");
        setHost(std::make_unique<JniHost>(g_vm, kActivity, kConnectivity));
    }
    void TearDown() override {
        setHost(nullptr);
        expectNoException();
    }

    // The signature decides how many arguments the VM reads, so with "()V" the extra boolean is
    // ignored. A failed ASSERT leaves only this helper, not the calling test.
    void callJava(const char* cls, const char* method, const char* signature = "()V", bool arg = false) {
        jclass c = m_env->FindClass(cls);
        ASSERT_NE(c, nullptr);
        m_env->CallStaticVoidMethod(c, m_env->GetStaticMethodID(c, method, signature), static_cast<jboolean>(arg));
        expectNoException();
        m_env->DeleteLocalRef(c);
    }
    // Clears the exception even after reporting it, because most JNI calls are not allowed while
    // one is pending.
    void expectNoException() {
        EXPECT_FALSE(m_env->ExceptionCheck());
        m_env->ExceptionClear();
    }
    // The host methods called so far, "FinishApp;SaveImageToAlbum;".
    std::string javaCalls() {
        jclass c = m_env->FindClass(kActivity);
        auto text = static_cast<jstring>(
            m_env->CallStaticObjectMethod(c, m_env->GetStaticMethodID(c, "calls", "()Ljava/lang/String;")));
        expectNoException();
        const char* chars = m_env->GetStringUTFChars(text, nullptr);
        // Copies the text, since chars is no longer valid after the release below.
        std::string calls = chars;
        m_env->ReleaseStringUTFChars(text, chars);
        // No Java frame returns here to free local references, and a LogCapture stamp may run this
        // for each log line, so they are deleted by hand.
        m_env->DeleteLocalRef(text);
        m_env->DeleteLocalRef(c);
        return calls;
    }
    JNIEnv* m_env = nullptr;
};

TEST_F(JniHostTest, FoundMethodIsCalledOnceAndLoggedAfterTheCall) {
    struct Case {
        void (*operation)();
        const char* method;
        const char* logLine;  // nullptr: the operation logs nothing
    };
    const Case cases[] = {
        {PlatformHelper::saveImageToCameraRoll, "SaveImageToAlbum", "Tovaro-Share Dailog"},
        {PlatformHelper::shareImage, "ShowShareDailog", "Tovaro-Share Dailog"},
        {PlatformHelper::MoreApps, "moreApps", "Tovaro-MoreApps"},
        {PlatformHelper::Show_Banner, "showBanner", nullptr},
        {PlatformHelper::Hide_Banner, "hideBanner", nullptr},
        {PlatformHelper::finishApp, "FinishApp", "Tovaro-FinishApp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        callJava(kActivity, "reset");
        // The stamp reads the Java record as each line is written: "Tovaro-MoreApps | moreApps;"
        // shows that the call came before the log line.
        LogCapture log([this] { return javaCalls(); });
        c.operation();
        const std::string calls = std::string(c.method) + ";";
        // Comparing the whole record also catches a repeat, which would read "moreApps;moreApps;".
        EXPECT_EQ(javaCalls(), calls);
        std::vector<std::string> expected;
        if (c.logLine != nullptr) expected.push_back(std::string(c.logLine) + " | " + calls);
        EXPECT_EQ(log.lines, expected);
    }
}

TEST_F(JniHostTest, LookupThatFailsDoesNothingAndTheNextCallWorks) {
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {kActivity, "NoSuchMethod", "()V"},
        {kActivity, "FinishApp", "(I)V"},              // same name, other signature
        {kActivity, "calls", "()V"},                   // other return type
        {"org/toyphone/app/Missing", "FinishApp", "()V"},
        {"org/toyphone/app/BrokenActivity", "FinishApp", "()V"},  // its static initializer throws
    };
    JniHost good(g_vm, kActivity, kConnectivity);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        callJava(kActivity, "reset");
        LogCapture log;
        // Built while the log is captured, so a line written during construction would fail the
        // test too.
        JniHost host(g_vm, c.cls, kConnectivity);
        EXPECT_FALSE(host.callStaticVoid(c.method, c.signature));
        expectNoException();
        EXPECT_EQ(javaCalls(), "");
        EXPECT_TRUE(log.lines.empty());
        // A second host on the same VM and thread shows that the failed lookup left nothing behind
        // that blocks later calls.
        EXPECT_TRUE(good.callStaticVoid("FinishApp", "()V"));
        EXPECT_EQ(javaCalls(), "FinishApp;");
    }
}

TEST_F(JniHostTest, TheGrownUpsWordsAreInThePhonesLanguage) {
    jclass c = m_env->FindClass(kActivity);
    ASSERT_NE(c, nullptr);
    jmethodID set = m_env->GetStaticMethodID(c, "setLanguage", "(Ljava/lang/String;)V");
    struct Case {
        const char* tag;  // nullptr: the host answers null
        const char* chosen;
    };
    // The host passes the tag on unchanged and chooseLanguage maps it: "pt-BR" becomes "pt_BR" but
    // "pt-PT" becomes "pt". An unsupported "ja-JP" and a null answer both end as "en".
    for (const Case& k : {Case{"pl-PL", "pl"}, Case{"pt-PT", "pt"}, Case{"pt-BR", "pt_BR"}, Case{"ja-JP", "en"},
                          Case{nullptr, "en"}}) {
        SCOPED_TRACE(k.tag ? k.tag : "null");
        jstring tag = k.tag ? m_env->NewStringUTF(k.tag) : nullptr;
        m_env->CallStaticVoidMethod(c, set, tag);
        if (tag) m_env->DeleteLocalRef(tag);
        expectNoException();
        EXPECT_EQ(currentHost()->language(), k.tag ? k.tag : "");
        chooseLanguage("", false);
        EXPECT_EQ(eng::language(), k.chosen);
        // A run without a person speaks English; --lang wins over the phone.
        chooseLanguage("", true);
        EXPECT_EQ(eng::language(), "en");
        chooseLanguage("de", false);
        EXPECT_EQ(eng::language(), "de");
    }
    // A host that throws answers nothing; the next call works.
    callJava(kActivity, "failNextCall");
    LogCapture log;
    EXPECT_EQ(currentHost()->language(), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{"host method language threw java.lang.IllegalStateException: "
                                                  "host failed in language"});
    // A host without the method: no language, no line.
    setHost(std::make_unique<JniHost>(g_vm, "org/toyphone/app/Missing", "org/toyphone/app/Missing"));
    EXPECT_EQ(currentHost()->language(), "");
    // The loop's last choice was "de", and the language outlives this test, so it is put back.
    eng::setLanguage("en");
    m_env->DeleteLocalRef(c);
}

TEST_F(JniHostTest, EveryOperationOnAMissingHostClassIsSilent) {
    setHost(std::make_unique<JniHost>(g_vm, "org/toyphone/app/Missing", "org/toyphone/app/Missing"));
    LogCapture log;
    for (auto operation : {PlatformHelper::saveImageToCameraRoll, PlatformHelper::shareImage, PlatformHelper::MoreApps,
                           PlatformHelper::Show_Banner, PlatformHelper::Hide_Banner, PlatformHelper::finishApp}) {
        operation();
    }
    EXPECT_FALSE(PlatformHelper::hasInternetConnection());
    expectNoException();
    // The record belongs to the real activity class; empty means no operation fell back to it.
    EXPECT_EQ(javaCalls(), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(JniHostTest, ThrowingHostMethodIsClearedAndTheNextCallWorks) {
    // The stamp itself calls into Java, so the host must clear the exception before it logs the
    // "threw" line.
    LogCapture log([this] { return javaCalls(); });
    callJava(kActivity, "failNextCall");
    PlatformHelper::shareImage();
    expectNoException();
    PlatformHelper::saveImageToCameraRoll();
    EXPECT_EQ(javaCalls(), "ShowShareDailog;SaveImageToAlbum;");
    // One failed call gives two lines, the host's report and then the operation's usual line. The
    // second operation succeeds, so only one call fails.
    const std::vector<std::string> expected = {
        "host method ShowShareDailog threw java.lang.IllegalStateException: host failed in ShowShareDailog"
        " | ShowShareDailog;",
        "Tovaro-Share Dailog | ShowShareDailog;",
        "Tovaro-Share Dailog | ShowShareDailog;SaveImageToAlbum;",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(JniHostTest, InternetConnectionAsksTheConnectivityClass) {
    struct Case {
        const char* cls;
        bool connected;
        bool fails;  // the Java method throws
        bool expected;
        std::vector<std::string> lines;
    };
    // When the method throws, the answer is false and "is connected: 0" is still logged, although
    // connected is true. When the method or class is not found, the answer is false with no line.
    const Case cases[] = {
        {kConnectivity, true, false, true, {"is connected: 1"}},
        {kConnectivity, false, false, false, {"is connected: 0"}},
        {kConnectivity, true, true, false,
         {"host method isConnectedToInternet threw java.lang.IllegalStateException: host failed in "
          "isConnectedToInternet",
          "is connected: 0"}},
        {kActivity, true, false, false, {}},  // no such method there
        {"org/toyphone/app/Missing", true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.connected ? " connected" : " offline") + (c.fails ? " throwing" : ""));
        callJava(kActivity, "reset");
        callJava(kConnectivity, "setConnected", "(Z)V", c.connected);
        // The flag is set through the activity class but makes the connectivity method throw, so
        // both Java classes share it.
        if (c.fails) callJava(kActivity, "failNextCall");
        setHost(std::make_unique<JniHost>(g_vm, kActivity, c.cls));
        LogCapture log;
        EXPECT_EQ(PlatformHelper::hasInternetConnection(), c.expected);
        expectNoException();
        EXPECT_EQ(log.lines, c.lines);
    }
}

TEST_F(JniHostTest, BannerAdLoadedCallbackOnlyLogs) {
    LogCapture log([this] { return javaCalls(); });
    callJava(kActivity, "fireBannerAdLoaded");
    expectNoException();
    // Here Java calls into native code. Nothing follows the bar because the callback called no
    // recorded host method.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Banner Ad Loaded | "});
}

}  // namespace
#endif
