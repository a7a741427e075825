#pragma once
// The last value of a pure function of a few numbers, kept with the bits of the numbers it
// was formed from: called again with the same bits, it gives the value back without forming
// it again (the same value the function would give). For the terms of the temperature that
// every element and stream of a plant at one temperature would otherwise form again.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace drev::engine {

template <std::size_t N>
class LastValue {
public:
    // form(inputs...) unless the inputs have the bits of the last ones formed; a form that
    // raises keeps the last value.
    template <class Form, class... Inputs>
    double operator()(Form&& form, Inputs... inputs) {
        static_assert(sizeof...(Inputs) == N);
        const std::array<std::uint64_t, N> bits{std::bit_cast<std::uint64_t>(static_cast<double>(inputs))...};
        if (!formed_ || bits != bits_) {
            value_ = form(inputs...);
            bits_ = bits;
            formed_ = true;
        }
        return value_;
    }

private:
    std::array<std::uint64_t, N> bits_{};
    double value_ = 0;
    bool formed_ = false;
};

}  // namespace drev::engine
