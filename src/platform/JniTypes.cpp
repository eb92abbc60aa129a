// The desktop stand-in of the JNI environment: UTF-8 copies of its Java texts.

#include "platform/JniTypes.h"

#if !defined(__ANDROID__)

#include <atomic>
#include <cstring>

namespace {
// Atomic because copies may be taken and released on several threads at once.
std::atomic<int> g_openCopies{0};
}

const char* _JNIEnv::GetStringUTFChars(jstring text, jboolean* isCopy) {
    if (isCopy) *isCopy = 1;
    if (!text) return nullptr;
    char* copy = new char[text->utf8.size() + 1];
    // The extra byte carries the terminating NUL over from c_str().
    std::memcpy(copy, text->utf8.c_str(), text->utf8.size() + 1);
    ++g_openCopies;
    return copy;
}

void _JNIEnv::ReleaseStringUTFChars(jstring, const char* chars) {
    // A null text was never counted by GetStringUTFChars, so a null here must not lower the count.
    if (!chars) return;
    delete[] chars;
    --g_openCopies;
}

namespace platform {

JNIEnv* desktopJniEnv() {
    static JNIEnv env;
    return &env;
}

int openUtfCopies() { return g_openCopies.load(); }

}  // namespace platform

#endif

namespace platform {

std::string javaText(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string copy(chars);
    // Released only after the std::string holds its own bytes, since `chars` is invalid from here
    // on.
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

}  // namespace platform
