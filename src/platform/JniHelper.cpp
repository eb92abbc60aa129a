/*
 * Answers Java calls from maps keyed by class, method and signature. A static call goes through
 * invoke, which looks up the key, records the call, picks the answer and then runs the hook; the
 * typed wrappers turn that answer into a bool or a text. Instance calls are recorded and hooked
 * the same way, but also need a bridge object and give no answer. Scripted answers and hooks are
 * keyed by method name alone, so they apply across classes and signatures.
 */
#include "platform/JniHelper.h"

#include "engine/Lifetime.h"

namespace platform {

JniHelper* JniHelper::getInstance() {
    static JniHelper* instance = nullptr;
    return engine::lifetime::single(instance, [] { return new JniHelper(); });
}

void JniHelper::registerStaticMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, JavaValue answer) {
    registry_[Key{className, method, signature}] = std::move(answer);
}

void JniHelper::unregisterStaticMethod(const std::string& className, const std::string& method) {
    // erase returns the entry after the removed one, so the loop steps forward itself only when it
    // keeps an entry.
    for (auto it = registry_.begin(); it != registry_.end();) {
        if (std::get<0>(it->first) == className && std::get<1>(it->first) == method)
            it = registry_.erase(it);
        else
            ++it;
    }
}

// Scripted answers, hooks, recorded calls and the bridge object stay, so a method registered again
// still gives its setAnswer value.
void JniHelper::clearRegistry() {
    registry_.clear();
    instanceMethods_.clear();
}

// Trims before it appends, so the new call is the last element, as runHook expects. With 100000
// calls held, the oldest 50000 go and the list ends at 50001.
void JniHelper::record(JavaCall call) {
    // Bounded so a long host run does not grow without end.
    if (calls_.size() >= 100000) calls_.erase(calls_.begin(), calls_.begin() + 50000);
    calls_.push_back(std::move(call));
}

void JniHelper::runHook() {
    // Relies on record having just run: back() on an empty list is undefined.
    const auto h = hooks_.find(calls_.back().method);
    if (h == hooks_.end() || !h->second) return;
    // Copied because the hook may make calls itself or clear the list, which can invalidate a
    // reference into calls_.
    const JavaCall call = calls_.back();
    const auto hook = h->second;  // the hook may replace itself
    hook(call);
}

bool JniHelper::hasStaticMethod(const std::string& className, const std::string& method,
                                const std::string& signature) const {
    return registry_.count(Key{className, method, signature}) != 0;
}

bool JniHelper::invoke(const std::string& className, const std::string& method, const std::string& signature,
                       std::vector<JavaValue> args, JavaValue* answer) {
    // All three strings must match: a method registered as (I)V is not found when called as (J)V.
    const auto entry = registry_.find(Key{className, method, signature});
    const bool found = entry != registry_.end();
    record(JavaCall{className, method, signature, std::move(args), found});
    if (!found) return false;
    if (answer) {
        // A scripted answer wins over the registered one. It is picked before the hook runs, so a
        // hook that calls setAnswer changes the next call, and one that unregisters the method
        // cannot leave `entry` dangling here.
        const auto scripted = answers_.find(method);
        *answer = scripted != answers_.end() ? scripted->second : entry->second;
    }
    runHook();
    return true;
}

void JniHelper::registerInstanceMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) {
    instanceMethods_[Key{className, method, signature}] = true;
}

bool JniHelper::callInstanceVoidMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, std::vector<JavaValue> args) {
    // Only the key's presence counts; the stored bool is not read.
    const bool found = bridge_ && instanceMethods_.count(Key{className, method, signature}) != 0;
    record(JavaCall{className, method, signature, std::move(args), found, true});
    if (found) runHook();
    return found;
}

bool JniHelper::callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, std::vector<JavaValue> args) {
    return invoke(className, method, signature, std::move(args), nullptr);
}

bool JniHelper::callStaticBooleanMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, bool* result,
                                        std::vector<JavaValue> args) {
    JavaValue v = JavaValue::ofBool(false);
    const bool found = invoke(className, method, signature, std::move(args), &v);
    // The kind is checked because an answer may be of another type: with ofInt(1) the result is
    // false, though the call still returns true for found. The result is also written when the
    // method is not found.
    if (result) *result = found && v.kind == JavaValue::Kind::Bool && v.b;
    return found;
}

bool JniHelper::callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, std::string* result,
                                       std::vector<JavaValue> args) {
    JavaValue v = JavaValue::ofString("");
    const bool found = invoke(className, method, signature, std::move(args), &v);
    if (result) *result = found && v.kind == JavaValue::Kind::String ? v.s : std::string();
    return found;
}

std::vector<JavaCall> JniHelper::callsOf(const std::string& method) const {
    std::vector<JavaCall> out;
    for (const JavaCall& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void JniHelper::setAnswer(const std::string& method, JavaValue value) { answers_[method] = std::move(value); }

void JniHelper::setHook(const std::string& method, std::function<void(const JavaCall&)> hook) {
    hooks_[method] = std::move(hook);
}

void registerJavaSurface() {
    struct Method {
        const char* name;
        const char* signature;
        JavaValue answer;
    };
    // An empty {} is a Void answer. Signatures are in JNI form: (IIIIIZ)V takes five ints and a
    // boolean and returns nothing.
    const Method surface[] = {
        {"onPurchaseGem", "(I)V", {}},
        {"onCompletePurchase", "(Z)V", {}},
        {"create_barcode", "(Ljava/lang/String;)V", {}},
        {"SignIn", "()V", {}},
        {"Logout", "()V", {}},
        {"getDeviceId", "()Ljava/lang/String;", JavaValue::ofString("")},
        {"getPhoneNumber", "()Ljava/lang/String;", JavaValue::ofString("")},
        {"displayWebView", "(IIIIIZ)V", {}},
        {"setWebViewUrlParam", "(Ljava/lang/String;)V", {}},
        {"removeWebView", "()Z", JavaValue::ofBool(false)},
        {"forceRemoveWebView", "()V", {}},
        {"startVivration", "()V", {}},
        {"startsession", "()V", {}},
        {"endsession", "()V", {}},
        {"adbrixfirst", "(Ljava/lang/String;)V", {}},
        {"adbrixretention", "(Ljava/lang/String;)V", {}},
        {"adbrixbuy", "(Ljava/lang/String;)V", {}},
        {"UnlockAchieve", "(I)V", {}},
        {"UpdateScore", "(J)V", {}},
        {"DisplayLeader", "()V", {}},
        {"DisplayAchieve", "()V", {}},
        {"ShowOfferWall", "()V", {}},
        {"CheckUnityAds", "()Z", JavaValue::ofBool(false)},
        {"ShowUnityAds", "()V", {}},
        {"OpenMarket", "()V", {}},
    };
    JniHelper* jni = JniHelper::getInstance();
    for (const Method& m : surface) jni->registerStaticMethod(kJavaClass, m.name, m.signature, m.answer);
    // This alone does not make the entry method callable: calls to it stay not found until
    // setBridgeObject is given an object.
    jni->registerInstanceMethod(kJavaClass, kBridgeEntryMethod, kBridgeEntrySignature);
}

}  // namespace platform
