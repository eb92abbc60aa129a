#pragma once
// Writes one request body the way the server reads it: a JSON object through RapidJSON's pretty
// writer (one member per line, four-space indent) over a UTF-8 buffer of 256 bytes to start with.
// Every number is written as an unsigned 32-bit value whatever its type at the caller, so -1 goes
// out as 4294967295; texts are written whole; lists are arrays of unsigned numbers or of texts.

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

class PacketWriter {
public:
    PacketWriter() : buffer_(nullptr, 256), writer_(buffer_) { writer_.StartObject(); }
    // The body of an account-bound request: "accountid" first.
    explicit PacketWriter(unsigned accountId) : PacketWriter() { number("accountid", accountId); }
    PacketWriter(const PacketWriter&) = delete;
    PacketWriter& operator=(const PacketWriter&) = delete;

    template <class T>
    requires std::integral<T> PacketWriter& number(const char* key, T value) {
        writer_.Key(key);
        writer_.Uint(static_cast<uint32_t>(value));
        return *this;
    }
    PacketWriter& text(const char* key, const std::string& value) {
        writer_.Key(key);
        writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    template <class T>
    requires std::integral<T> PacketWriter& numbers(const char* key, const T* values, size_t count) {
        writer_.Key(key);
        writer_.StartArray();
        for (size_t i = 0; i < count; ++i) writer_.Uint(static_cast<uint32_t>(values[i]));
        writer_.EndArray();
        return *this;
    }
    PacketWriter& texts(const char* key, const std::vector<std::string>& values) {
        writer_.Key(key);
        writer_.StartArray();
        for (const std::string& v : values)
            writer_.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
        writer_.EndArray();
        return *this;
    }

    // Closes the object and returns the body; the writer is spent afterwards.
    std::string finish() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_;
};

}  // namespace net
