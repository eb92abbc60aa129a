#pragma once
// Calls into the phone's Java side. On the phone these are JNI static-method calls on the app's Java
// class; on the desktop a stand-in records every call and answers from a script, so tests can check
// what the library asked of Java and what it does with the answer.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// The Java class every bridge call goes to.
inline constexpr const char* kJavaClass = "com/vexlo/velquarion/jbt7";

struct JavaValue {
    enum class Kind { Void, Bool, Int, Long, String };
    Kind kind = Kind::Void;
    bool b = false;
    int32_t i = 0;
    int64_t l = 0;
    std::string s;

    static JavaValue ofBool(bool v) { JavaValue x; x.kind = Kind::Bool; x.b = v; return x; }
    static JavaValue ofInt(int32_t v) { JavaValue x; x.kind = Kind::Int; x.i = v; return x; }
    static JavaValue ofLong(int64_t v) { JavaValue x; x.kind = Kind::Long; x.l = v; return x; }
    static JavaValue ofString(std::string v) { JavaValue x; x.kind = Kind::String; x.s = std::move(v); return x; }
    bool operator==(const JavaValue& o) const {
        return kind == o.kind && b == o.b && i == o.i && l == o.l && s == o.s;
    }
};

struct JavaCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaValue> args;
};

// Static-method calls into Java. Main thread only. A method the Java side lacks does nothing and
// answers false / 0 / empty, and the call reports that it was not found.
class JniHelper {
public:
    static JniHelper* getInstance();

    // Whether the class has this static method with this signature.
    bool hasStaticMethod(const std::string& className, const std::string& method, const std::string& signature);

    // Each returns whether the method was found.
    bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                              std::vector<JavaValue> args = {});
    bool callStaticBooleanMethod(const std::string& className, const std::string& method,
                                 const std::string& signature, bool* result, std::vector<JavaValue> args = {});
    bool callStaticStringMethod(const std::string& className, const std::string& method,
                                const std::string& signature, std::string* result, std::vector<JavaValue> args = {});

    // --- the desktop stand-in ---
    // Every call made (found or not), in order.
    const std::vector<JavaCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one method, in order.
    std::vector<JavaCall> callsOf(const std::string& method) const;
    // Make a method missing (or present again); every method is present by default.
    void setMissing(const std::string& method, bool missing = true);
    // The value a method answers (default: false, 0 or empty).
    void setAnswer(const std::string& method, JavaValue value);
    // A hook run after a method is called, e.g. to answer through a native entry point.
    void setHook(const std::string& method, std::function<void(const JavaCall&)> hook);

private:
    JniHelper() = default;
    bool record(const std::string& className, const std::string& method, const std::string& signature,
                std::vector<JavaValue> args, JavaValue* answer);

    std::vector<JavaCall> calls_;
    std::map<std::string, bool> missing_;
    std::map<std::string, JavaValue> answers_;
    std::map<std::string, std::function<void(const JavaCall&)>> hooks_;
};

}  // namespace platform
