#pragma once

#include <utility>

namespace cvwire {

// Gives a variable another value for one scope and puts back what it held,
// on every way out.
template <typename T>
class TScopedValue {
public:
    TScopedValue(T& variable, T value) : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
    ~TScopedValue() { variable_ = std::move(saved_); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

    // What the variable held before the scope.
    const T& Saved() const { return saved_; }

private:
    T& variable_;
    T saved_;
};

}  // namespace cvwire
