#pragma once
// The Java side of the messenger bridge for tests: registers a bridge object, lists the action texts
// the library handed to it and answers through the native export as the Java side would. An answer
// reaches the library's models and callbacks on the next frame.

#include <string>
#include <vector>

#include "platform/JniHelper.h"
#include "platform/JniTypes.h"
#include "platform/KakaoNativeExtension.h"

namespace vqtest {

class MessengerBridge {
public:
    static constexpr const char* kDone = "onKakaoResonseComplete";
    static constexpr const char* kFailed = "onKakaoResonseError";

    MessengerBridge() {
        platform::registerJavaSurface();
        Java_com_vexlo_velquarion_jbt7_initJNIBridge(platform::desktopJniEnv(), &object_);
    }
    // The action texts handed to the bridge object, in order.
    static std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const auto& c : platform::JniHelper::getInstance()->callsOf(platform::kBridgeEntryMethod))
            if (c.instance && !c.args.empty()) out.push_back(c.args[0].s);
        return out;
    }
    // One answer of kind kDone (success) or any other kind (error) with its JSON text.
    static void answer(const std::string& kind, const std::string& text) {
        platform::JavaString first(""), k(kind), t(text);
        Java_com_vexlo_velquarion_jbt7_sendMessageBridge(platform::desktopJniEnv(), nullptr, first.get(),
                                                         k.get(), t.get());
    }

private:
    _jobject object_;
};

}  // namespace vqtest
