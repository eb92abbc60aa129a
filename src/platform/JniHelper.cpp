#include "platform/JniHelper.h"

namespace platform {

JniHelper* JniHelper::getInstance() {
    static JniHelper* instance = new JniHelper();
    return instance;
}

bool JniHelper::hasStaticMethod(const std::string& className, const std::string& method, const std::string&) {
    if (className != kJavaClass) return false;
    auto it = missing_.find(method);
    return it == missing_.end() || !it->second;
}

bool JniHelper::record(const std::string& className, const std::string& method, const std::string& signature,
                       std::vector<JavaValue> args, JavaValue* answer) {
    // Bounded so a long host run does not grow without end.
    if (calls_.size() >= 100000) calls_.erase(calls_.begin(), calls_.begin() + 50000);
    calls_.push_back(JavaCall{className, method, signature, std::move(args)});
    if (!hasStaticMethod(className, method, signature)) return false;
    auto a = answers_.find(method);
    if (answer && a != answers_.end()) *answer = a->second;
    auto h = hooks_.find(method);
    if (h != hooks_.end() && h->second) {
        const JavaCall call = calls_.back();
        const auto hook = h->second;  // the hook may replace itself
        hook(call);
    }
    return true;
}

bool JniHelper::callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, std::vector<JavaValue> args) {
    return record(className, method, signature, std::move(args), nullptr);
}

bool JniHelper::callStaticBooleanMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, bool* result, std::vector<JavaValue> args) {
    JavaValue v = JavaValue::ofBool(false);
    const bool found = record(className, method, signature, std::move(args), &v);
    if (result) *result = found && v.kind == JavaValue::Kind::Bool && v.b;
    return found;
}

bool JniHelper::callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, std::string* result,
                                       std::vector<JavaValue> args) {
    JavaValue v = JavaValue::ofString("");
    const bool found = record(className, method, signature, std::move(args), &v);
    if (result) *result = found && v.kind == JavaValue::Kind::String ? v.s : std::string();
    return found;
}

std::vector<JavaCall> JniHelper::callsOf(const std::string& method) const {
    std::vector<JavaCall> out;
    for (const JavaCall& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void JniHelper::setMissing(const std::string& method, bool missing) { missing_[method] = missing; }

void JniHelper::setAnswer(const std::string& method, JavaValue value) { answers_[method] = std::move(value); }

void JniHelper::setHook(const std::string& method, std::function<void(const JavaCall&)> hook) {
    hooks_[method] = std::move(hook);
}

}  // namespace platform
