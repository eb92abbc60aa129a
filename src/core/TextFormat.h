#pragma once
// The one bounded formatter for texts that come from tables (which a downloaded patch can change,
// so they are never printf formats). It substitutes, left to right:
//   %d  a signed or unsigned integer          %05d, %2d  the same, zero-padded / width 1..32
//   %u  an integer as unsigned (a negative one as its 32-bit unsigned form, as printf does for int)
//   %s  a text (a null pointer is empty)
//   %f, %.Nf  a real with N = 0..9 decimals (%f: 6)
//   %%  a percent sign
// The i-th conversion takes the i-th argument. A conversion without an argument or with an argument
// of another kind comes out empty; any other '%' sequence is copied as it stands and takes no
// argument. The result is at most kMaxOutput bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

class TextArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Real, Text };

    TextArg(int v) : kind_(Kind::Signed), i_(v) {}
    TextArg(long v) : kind_(Kind::Signed), i_(v) {}
    TextArg(long long v) : kind_(Kind::Signed), i_(v) {}
    TextArg(unsigned v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(unsigned long v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(unsigned long long v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(double v) : kind_(Kind::Real), d_(v) {}
    TextArg(const char* v) : kind_(Kind::Text), s_(v ? std::string_view(v) : std::string_view()) {}
    TextArg(const std::string& v) : kind_(Kind::Text), s_(v) {}
    TextArg(std::string_view v) : kind_(Kind::Text), s_(v) {}

    Kind kind() const { return kind_; }
    long long asSigned() const { return i_; }
    unsigned long long asUnsigned() const { return u_; }
    double asReal() const { return d_; }
    std::string_view asText() const { return s_; }

private:
    Kind kind_;
    union {
        long long i_;
        unsigned long long u_;
        double d_;
    };
    std::string_view s_;
};

inline constexpr size_t kMaxFormatOutput = 8192;

std::string formatText(std::string_view text, std::span<const TextArg> args);

inline std::string formatText(std::string_view text, std::initializer_list<TextArg> args) {
    return formatText(text, std::span<const TextArg>(args.begin(), args.size()));
}

template <class... A>
std::string formatText(std::string_view text, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return formatText(text, std::span<const TextArg>());
    } else {
        const TextArg list[] = {TextArg(args)...};
        return formatText(text, std::span<const TextArg>(list, sizeof...(A)));
    }
}
