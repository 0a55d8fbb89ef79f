// The native library's entry for the Android host. Loading the library runs
// the start hook: the Java activity's static methods become the host and the
// one GameApp is created. The activity then starts the game with the same
// options the desktop program takes.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/Screens.hpp"
#include "app/GameApp.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"
#include "engine/platform/TouchEvents.hpp"
#include "platform/Host.hpp"
#include "platform/JniHost.hpp"

namespace {

// The host activity and its connectivity service, as the Java side names them.
constexpr const char* kActivityClass = "org/toyphone/app/ToyphoneActivity";
constexpr const char* kConnectivityClass = "org/toyphone/app/Connectivity";

GameApp* g_app = nullptr;

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    setHost(std::make_unique<JniHost>(vm, kActivityClass, kConnectivityClass));
    registerAllScreens();
    g_app = startNativeApp();
    return JNI_VERSION_1_6;
}

// static native int nativeRun(String[] args): runs the game until it quits
// (or its tour ends) and returns the exit status.
extern "C" JNIEXPORT jint JNICALL Java_org_toyphone_app_ToyphoneActivity_nativeRun(JNIEnv* env, jclass,
                                                                                   jobjectArray args) {
    std::vector<std::string> words{"toyphone"};
    const jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        if (!word) continue;
        const char* chars = env->GetStringUTFChars(word, nullptr);
        if (chars) {
            words.emplace_back(chars);
            env->ReleaseStringUTFChars(word, chars);
        }
        env->DeleteLocalRef(word);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    eng::RunOptions options;
    std::string error;
    if (!eng::parseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        eng::log("cannot start: %s", error.c_str());
        return 2;
    }
    chooseLanguage(options.language, options.headless);
    return eng::runApplication(*g_app, options);
}

// static native boolean nativeTouch(int action, int pointer, float x, float y):
// one pointer of a touch, from any thread while the game runs. action is the
// host's masked action (down 0, up 1, move 2, cancel 3, pointer down 5,
// pointer up 6; a cancel is sent for each pointer it takes away), pointer
// the pointer's id, x and y its place as fractions of the game's view (0 to
// 1, from the top left). The game takes it at its next frame; false when it
// cannot (not running, or an action it does not know).
extern "C" JNIEXPORT jboolean JNICALL Java_org_toyphone_app_ToyphoneActivity_nativeTouch(JNIEnv*, jclass, jint action,
                                                                                         jint pointer, jfloat x,
                                                                                         jfloat y) {
    eng::TouchAction touch;
    switch (action) {
        case 0:
        case 5: touch = eng::TouchAction::Down; break;
        case 2: touch = eng::TouchAction::Move; break;
        case 1:
        case 6: touch = eng::TouchAction::Up; break;
        case 3: touch = eng::TouchAction::Cancel; break;
        default: return JNI_FALSE;
    }
    return eng::queueTouch(touch, pointer, x, y) ? JNI_TRUE : JNI_FALSE;
}
