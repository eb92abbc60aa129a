#pragma once
// The JNI types the native exports are declared with. On the phone they come from the platform's own
// header. The desktop has a minimal stand-in with just what the exports use: the scalar types, the
// class and text handles, and an environment that hands out UTF-8 copies of a Java text until they
// are released. Its Java texts (JavaString) are made by the host and tests; the environment may be
// used from any thread.

#if defined(__ANDROID__)
#include <jni.h>
#else

#include <cstdint>
#include <string>

using jint = int32_t;
using jlong = int64_t;
using jboolean = uint8_t;

struct _jobject {};
struct _jclass : _jobject {};
// A Java text: on the desktop it holds its UTF-8 form.
struct _jstring : _jobject {
    std::string utf8;
};
using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;

struct _JNIEnv {
    // A NUL-terminated UTF-8 copy of `text` (null for a null text), valid until released.
    const char* GetStringUTFChars(jstring text, jboolean* isCopy);
    void ReleaseStringUTFChars(jstring text, const char* chars);
};
using JNIEnv = _JNIEnv;

#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL

namespace platform {

// A Java text for calling the exports on the desktop; lives as long as the object.
class JavaString {
public:
    explicit JavaString(std::string utf8) { text_.utf8 = std::move(utf8); }
    jstring get() { return &text_; }

private:
    _jstring text_;
};

// The desktop's environment (one for every thread).
JNIEnv* desktopJniEnv();
// UTF-8 copies handed out and not released yet.
int openUtfCopies();

}  // namespace platform

#endif

#include <string>

namespace platform {

// A UTF-8 copy of a Java text, released before it returns; empty for a null environment or text.
std::string javaText(JNIEnv* env, jstring text);

}  // namespace platform
