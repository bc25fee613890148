#pragma once

#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// Whether two plain structs (aggregates without bases) hold the same value
// in every field, found by the struct's own shape, so that comparing one as
// a whole needs no list of its fields that could fall behind them. Fields
// that are themselves such structs are compared the same way; floating-point
// fields by their bits, so that NaN matches itself and -0 does not match 0
// (1 / -0 and 1 / 0 are different values); any other field by its ==.
template <typename T>
bool sameFields(const T& a, const T& b);

namespace same_fields_detail {

// Converts to anything, to count the fields a brace list can initialise.
struct AnyField {
    template <typename T>
    operator T() const;
};

template <typename T, typename Indices, typename = void>
struct TakesFields : std::false_type {};
template <typename T, size_t... I>
struct TakesFields<T, std::index_sequence<I...>, std::void_t<decltype(T{(void(I), AnyField{})...})>>
    : std::true_type {};

template <typename T, size_t N = 0>
constexpr size_t fieldCount() {
    if constexpr (TakesFields<T, std::make_index_sequence<N + 1>>::value)
        return fieldCount<T, N + 1>();
    else
        return N;
}

// The fields of v as a tuple of references, const when v is.
template <typename T>
auto fieldsOf(T& v) {
    constexpr size_t n = fieldCount<std::remove_const_t<T>>();
    static_assert(n <= 16, "sameFields binds at most 16 fields; bind more below");
    // clang-format off
    if constexpr (n == 0) { return std::tie(); }
    else if constexpr (n == 1) { auto& [a] = v; return std::tie(a); }
    else if constexpr (n == 2) { auto& [a, b] = v; return std::tie(a, b); }
    else if constexpr (n == 3) { auto& [a, b, c] = v; return std::tie(a, b, c); }
    else if constexpr (n == 4) { auto& [a, b, c, d] = v; return std::tie(a, b, c, d); }
    else if constexpr (n == 5) { auto& [a, b, c, d, e] = v; return std::tie(a, b, c, d, e); }
    else if constexpr (n == 6) { auto& [a, b, c, d, e, f] = v; return std::tie(a, b, c, d, e, f); }
    else if constexpr (n == 7) { auto& [a, b, c, d, e, f, g] = v; return std::tie(a, b, c, d, e, f, g); }
    else if constexpr (n == 8) { auto& [a, b, c, d, e, f, g, h] = v; return std::tie(a, b, c, d, e, f, g, h); }
    else if constexpr (n == 9) {
        auto& [a, b, c, d, e, f, g, h, i] = v; return std::tie(a, b, c, d, e, f, g, h, i);
    } else if constexpr (n == 10) {
        auto& [a, b, c, d, e, f, g, h, i, j] = v; return std::tie(a, b, c, d, e, f, g, h, i, j);
    } else if constexpr (n == 11) {
        auto& [a, b, c, d, e, f, g, h, i, j, k] = v; return std::tie(a, b, c, d, e, f, g, h, i, j, k);
    } else if constexpr (n == 12) {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l] = v; return std::tie(a, b, c, d, e, f, g, h, i, j, k, l);
    } else if constexpr (n == 13) {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = v;
        return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m);
    } else if constexpr (n == 14) {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o] = v;
        return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o);
    } else if constexpr (n == 15) {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p] = v;
        return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p);
    } else {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q] = v;
        return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q);
    }
    // clang-format on
}

template <typename F>
bool sameField(const F& a, const F& b) {
    if constexpr (std::is_floating_point_v<F>)
        return std::memcmp(&a, &b, sizeof(F)) == 0;
    else if constexpr (std::is_aggregate_v<F> && !std::is_array_v<F>)
        return sameFields(a, b);
    else
        return a == b;
}

template <typename Tuple, size_t... I>
bool sameTuples(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
    return (sameField(std::get<I>(a), std::get<I>(b)) && ...);
}

}  // namespace same_fields_detail

template <typename T>
bool sameFields(const T& a, const T& b) {
    static_assert(std::is_aggregate_v<T> && std::is_class_v<T>, "sameFields compares plain structs");
    const auto fieldsA = same_fields_detail::fieldsOf(a);
    const auto fieldsB = same_fields_detail::fieldsOf(b);
    using Fields = decltype(fieldsA);
    return same_fields_detail::sameTuples(fieldsA, fieldsB, std::make_index_sequence<std::tuple_size_v<Fields>>{});
}
