#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// A stack of 32-bit integers: the open parentheses of a tree text while it is read.
class IntStack {
public:
    void Clear() { values_.clear(); }
    void Push(std::int32_t value) { values_.push_back(value); }
    // The value pushed last, which leaves the stack; nothing when the stack is empty.
    std::optional<std::int32_t> Pop() {
        if (values_.empty()) return std::nullopt;
        const std::int32_t top = values_.back();
        values_.pop_back();
        return top;
    }
    int Count() const { return static_cast<int>(values_.size()); }

private:
    std::vector<std::int32_t> values_;  // the top is the last element
};
