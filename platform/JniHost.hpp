#pragma once
// The Android host: static methods of the Java activity reached through JNI.
#include <jni.h>

#include <string>

#include "platform/Host.hpp"

class JniHost : public Host {
public:
    // Class names in JNI form ("org/toyphone/app/ToyphoneActivity"). The VM
    // must outlive the host; calls come from a thread attached to it.
    JniHost(JavaVM* vm, std::string activityClass, std::string connectivityClass);

    // A Java exception thrown by the host method is logged and cleared; the
    // method still counts as called.
    bool callStaticVoid(const char* method, const char* signature) override;
    bool callConnectivity(const char* method, const char* signature, bool* found) override;
    // The activity's static String language() (the phone's locale, "de-AT");
    // empty without one, or when it throws or answers null.
    std::string language() override;

    // Binds the activity's native BannerAdLoaded(String) to this code, for a
    // VM that did not load it from a library by its exported name.
    static bool registerNatives(JNIEnv* env, const char* activityClass);

private:
    JNIEnv* env() const;

    JavaVM* m_vm;
    std::string m_activityClass;
    std::string m_connectivityClass;
};

// The host activity's callback once a banner has loaded; only logs.
extern "C" JNIEXPORT void JNICALL Java_org_toyphone_app_ToyphoneActivity_BannerAdLoaded(JNIEnv* env, jclass cls,
                                                                                        jstring unit);
