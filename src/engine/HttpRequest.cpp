/*
 * Manages what a request owns: its body bytes and one reference to its completion target. Target
 * and function object exclude each other, so setting one clears the other.
 */
#include "engine/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

HttpRequest::~HttpRequest() {
    if (target_) target_->release();
}

// Copies the bytes; null or size 0 empties the body.
void HttpRequest::setRequestData(const char* data, size_t size) {
    if (data && size > 0)
        body_.assign(data, data + size);
    else
        body_.clear();
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // Retain first: the new target may be the one held already.
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    selector_ = selector;
    completion_ = nullptr;
}

void HttpRequest::setResponseCallback(HttpCompletion completion) {
    // Drops the reference taken by the other overload.
    if (target_) target_->release();
    target_ = nullptr;
    selector_ = nullptr;
    completion_ = std::move(completion);
}

}  // namespace engine
