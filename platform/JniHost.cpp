/*
 * Reaches static Java methods by name through JNI. Each call gets the JNIEnv of its thread, lets
 * findStatic() resolve class and method afresh, makes the call, has clearThrown() drop any
 * exception and releases its local references. Only the VM pointer and the two class names are
 * kept between calls, so no Java reference outlives one. registerNatives() serves the other
 * direction, from Java into this code.
 */
#include "platform/JniHost.hpp"

#include "engine/base/Log.hpp"

namespace {

// A failed lookup leaves NoClassDefFoundError or NoSuchMethodError pending;
// any later JNI call with it pending is undefined, so it is dropped here.
jmethodID findStatic(JNIEnv* env, const std::string& className, const char* method, const char* signature,
                     jclass* cls) {
    *cls = env->FindClass(className.c_str());
    if (*cls == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(*cls, method, signature);
    // On success *cls is a local reference that the caller must delete. On failure it is released
    // here and set to null, so callers can return at once when the id is null.
    if (id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(*cls);
        *cls = nullptr;
    }
    return id;
}

// Logs what the host method threw, once, and clears it so the next call works.
void clearThrown(JNIEnv* env, const char* method) {
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown == nullptr) return;
    // The local reference in `thrown` stays valid once the pending state is cleared. Clearing has
    // to come first, because the class lookup and toString() call below must not run with an
    // exception pending.
    env->ExceptionClear();
    std::string text = "unknown exception";
    jclass throwable = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    jstring described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    // The lookup or toString() itself may have thrown; left pending, that second exception would
    // spoil the caller's next JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (described != nullptr) {
        if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
            // Copied into the string first, because the characters belong to the VM and are gone
            // after the release.
            text = chars;
            env->ReleaseStringUTFChars(described, chars);
        }
        env->DeleteLocalRef(described);
    }
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(thrown);
    eng::log("host method %s threw %s", method, text.c_str());
}

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string activityClass, std::string connectivityClass)
    : m_vm(vm), m_activityClass(std::move(activityClass)), m_connectivityClass(std::move(connectivityClass)) {}

JNIEnv* JniHost::env() const {
    void* env = nullptr;
    // GetEnv() does not attach the thread. On a thread the VM does not know it fails, env() gives
    // null, and callers report the method as not found or the language as empty.
    if (m_vm == nullptr || m_vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniHost::callStaticVoid(const char* method, const char* signature) {
    JNIEnv* jni = env();
    if (jni == nullptr) return false;
    jclass cls = nullptr;
    jmethodID id = findStatic(jni, m_activityClass, method, signature, &cls);
    if (id == nullptr) return false;
    jni->CallStaticVoidMethod(cls, id);
    clearThrown(jni, method);
    jni->DeleteLocalRef(cls);
    return true;
}

bool JniHost::callConnectivity(const char* method, const char* signature, bool* found) {
    *found = false;
    JNIEnv* jni = env();
    if (jni == nullptr) return false;
    jclass cls = nullptr;
    jmethodID id = findStatic(jni, m_connectivityClass, method, signature, &cls);
    if (id == nullptr) return false;
    *found = true;
    // *found is already true, so a method that throws is reported as found with the answer false.
    jboolean answer = jni->CallStaticBooleanMethod(cls, id);
    // A throwing method has given no answer; JNI's placeholder result is not one either.
    bool threw = jni->ExceptionCheck();
    // Has to follow the ExceptionCheck() above: it clears the very state that check reads.
    clearThrown(jni, method);
    jni->DeleteLocalRef(cls);
    return !threw && answer == JNI_TRUE;
}

std::string JniHost::language() {
    JNIEnv* jni = env();
    if (jni == nullptr) return "";
    jclass cls = nullptr;
    jmethodID id = findStatic(jni, m_activityClass, "language", "()Ljava/lang/String;", &cls);
    if (id == nullptr) return "";
    auto tag = static_cast<jstring>(jni->CallStaticObjectMethod(cls, id));
    clearThrown(jni, "language");
    // The class can go before the string is read, since `tag` is a local reference of its own.
    jni->DeleteLocalRef(cls);
    std::string out;
    if (tag != nullptr) {
        if (const char* chars = jni->GetStringUTFChars(tag, nullptr)) {
            out = chars;
            jni->ReleaseStringUTFChars(tag, chars);
        }
        jni->DeleteLocalRef(tag);
    }
    return out;
}

bool JniHost::registerNatives(JNIEnv* env, const char* activityClass) {
    jclass cls = env->FindClass(activityClass);
    if (cls == nullptr) {
        env->ExceptionClear();
        return false;
    }
    JNINativeMethod natives[] = {{const_cast<char*>("BannerAdLoaded"), const_cast<char*>("(Ljava/lang/String;)V"),
                                  reinterpret_cast<void*>(&Java_org_toyphone_app_ToyphoneActivity_BannerAdLoaded)}};
    // The count must match the entries in natives[]. The bound function takes a jclass, which JNI
    // passes for a static native method.
    bool ok = env->RegisterNatives(cls, natives, 1) == JNI_OK;
    // RegisterNatives() leaves NoSuchMethodError pending when the class declares no matching
    // native method.
    if (!ok) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return ok;
}

// The exported name spells out package, class and method, so renaming any of them in Java breaks
// the VM's lookup by name.
extern "C" JNIEXPORT void JNICALL Java_org_toyphone_app_ToyphoneActivity_BannerAdLoaded(JNIEnv*, jclass, jstring) {
    eng::log("Banner Ad Loaded");
}
