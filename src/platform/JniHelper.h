#pragma once
// Calls into the phone's Java side: static methods of a Java class, looked up by class, method name
// and signature at every call. A method that cannot be found does nothing and answers false / 0 /
// empty, and the call reports that it was not found.
//
// On the desktop the Java side is a registry: a method exists only once the host (or a test) has
// registered it with its signature and a default answer. Every call, found or not, is recorded, so
// tests can check what the library asked of Java; answers can be scripted and hooks can answer back
// through a native entry point. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// The Java class every bridge call goes to.
inline constexpr const char* kJavaClass = "com/vexlo/velquarion/jbt7";
// The messenger bridge's entry method: an instance method of the bridge object taking one action
// text. Its name is fixed by the app's Java side.
inline constexpr const char* kBridgeEntryMethod = "onNativeAction";
inline constexpr const char* kBridgeEntrySignature = "(Ljava/lang/String;)V";

struct JavaValue {
    enum class Kind { Void, Bool, Int, Long, String };
    Kind kind = Kind::Void;
    bool b = false;
    int32_t i = 0;
    int64_t l = 0;
    std::string s;

    static JavaValue ofBool(bool v) {
        JavaValue x;
        x.kind = Kind::Bool;
        x.b = v;
        return x;
    }
    static JavaValue ofInt(int32_t v) {
        JavaValue x;
        x.kind = Kind::Int;
        x.i = v;
        return x;
    }
    static JavaValue ofLong(int64_t v) {
        JavaValue x;
        x.kind = Kind::Long;
        x.l = v;
        return x;
    }
    static JavaValue ofString(std::string v) {
        JavaValue x;
        x.kind = Kind::String;
        x.s = std::move(v);
        return x;
    }
    bool operator==(const JavaValue& o) const {
        return kind == o.kind && b == o.b && i == o.i && l == o.l && s == o.s;
    }
};

struct JavaCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaValue> args;
    bool found = false;     // whether the method existed when it was called
    bool instance = false;  // called on the bridge object rather than the class
};

class JniHelper {
public:
    static JniHelper* getInstance();

    // --- the registry (what the Java side offers) ---
    // Adds (or replaces) a static method; `answer` is what it returns until setAnswer changes it.
    void registerStaticMethod(const std::string& className, const std::string& method,
                              const std::string& signature, JavaValue answer = {});
    // Removes every signature of `method` on `className`.
    void unregisterStaticMethod(const std::string& className, const std::string& method);
    void clearRegistry();
    // Whether the class has this static method with exactly this signature.
    bool hasStaticMethod(const std::string& className, const std::string& method,
                         const std::string& signature) const;

    // --- calls (each returns whether the method was found) ---
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature, std::vector<JavaValue> args = {});
    bool callStaticBooleanMethod(const std::string& className, const std::string& method,
                                 const std::string& signature, bool* result,
                                 std::vector<JavaValue> args = {});
    bool callStaticStringMethod(const std::string& className, const std::string& method,
                                const std::string& signature, std::string* result,
                                std::vector<JavaValue> args = {});

    // --- the bridge object (the Java object the messenger bridge calls into) ---
    // Kept for the rest of the process once the Java side has handed it over (a global reference on
    // the phone); null forgets it.
    void setBridgeObject(const void* object) { bridge_ = object; }
    bool hasBridgeObject() const { return bridge_ != nullptr; }
    // Adds (or replaces) an instance method of the bridge object's class.
    void registerInstanceMethod(const std::string& className, const std::string& method,
                                const std::string& signature);
    // Calls an instance method on the bridge object; not found without a bridge object.
    bool callInstanceVoidMethod(const std::string& className, const std::string& method,
                                const std::string& signature, std::vector<JavaValue> args = {});

    // --- the recorder ---
    // Every call made (found or not), in order; the oldest are dropped past 100000.
    const std::vector<JavaCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one method, in order.
    std::vector<JavaCall> callsOf(const std::string& method) const;
    // The answer of every registered signature of `method` (kept when it is registered again later).
    void setAnswer(const std::string& method, JavaValue value);
    // Runs after a found method was called, e.g. to answer through a native entry point.
    void setHook(const std::string& method, std::function<void(const JavaCall&)> hook);

private:
    using Key = std::tuple<std::string, std::string, std::string>;  // class, method, signature

    JniHelper() = default;
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                std::vector<JavaValue> args, JavaValue* answer);
    void record(JavaCall call);
    // Runs the hook of the last recorded call's method, if any.
    void runHook();

    std::map<Key, JavaValue> registry_;
    std::map<Key, bool> instanceMethods_;
    const void* bridge_ = nullptr;
    std::map<std::string, JavaValue> answers_;
    std::map<std::string, std::function<void(const JavaCall&)>> hooks_;
    std::vector<JavaCall> calls_;
};

// Registers the whole Java surface of the app's class with default answers (false, 0, empty): what
// the desktop host offers in place of the phone's Java side.
void registerJavaSurface();

}  // namespace platform
