#pragma once

// Exact arithmetic on the binary values of doubles, so that the tests can place a value on
// an axis without the rounding of any floating-point type: a half pixel stays a half.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

// A rational number num / den × 2^exp with den > 0 and odd, num odd (or 0) and the fraction
// reduced. Every operation is exact; one whose result does not fit throws
// std::overflow_error, so that a test never checks against a rounded value.
class ExactRational
{
public:
    using Int = __int128;

    ExactRational() = default;

    static ExactRational integer(long long n) { return make(n, 1, 0); }

    // The exact value of a finite double.
    static ExactRational of(double d)
    {
        if (d == 0)
            return {};
        int e = 0;
        const double fraction = std::frexp(d, &e); // d = fraction × 2^e, 0.5 <= |fraction| < 1
        return make(static_cast<long long>(std::ldexp(fraction, 53)), 1, e - 53);
    }

    friend ExactRational operator+(const ExactRational &a, const ExactRational &b)
    {
        if (a.m_num == 0)
            return b;
        if (b.m_num == 0)
            return a;
        const int e = a.m_exp < b.m_exp ? a.m_exp : b.m_exp;
        const Int an = shifted(a.m_num, a.m_exp - e), bn = shifted(b.m_num, b.m_exp - e);
        return make(add(times(an, b.m_den), times(bn, a.m_den)), times(a.m_den, b.m_den), e);
    }
    friend ExactRational operator-(const ExactRational &a, const ExactRational &b) { return a + negated(b); }
    friend ExactRational operator*(const ExactRational &a, const ExactRational &b)
    {
        if (a.m_num == 0 || b.m_num == 0)
            return {};
        const Int g1 = gcd(a.m_num, b.m_den), g2 = gcd(b.m_num, a.m_den);
        return make(times(a.m_num / g1, b.m_num / g2), times(a.m_den / g2, b.m_den / g1), a.m_exp + b.m_exp);
    }
    friend ExactRational operator/(const ExactRational &a, const ExactRational &b)
    {
        if (b.m_num == 0)
            throw std::domain_error("division by zero");
        const Int sign = b.m_num < 0 ? -1 : 1;
        ExactRational inverse;
        inverse.m_num = sign * b.m_den;
        inverse.m_den = sign * b.m_num;
        inverse.m_exp = -b.m_exp;
        return a * inverse;
    }
    friend bool operator>(const ExactRational &a, const ExactRational &b) { return (a - b).m_num > 0; }

    // The nearest integer, halves to the even one.
    long long roundHalfEven() const
    {
        Int num = m_num, den = m_den;
        if (m_exp >= 0)
            num = shifted(num, m_exp);
        else
            den = shifted(den, -m_exp);
        Int floor = num / den, rest = num % den;
        if (rest < 0) {
            --floor;
            rest += den;
        }
        const Int twice = rest * 2;
        if (twice > den || (twice == den && floor % 2 != 0))
            ++floor;
        if (floor > INT64_MAX / 2 || floor < -(INT64_MAX / 2))
            throw std::overflow_error("integer out of range");
        return static_cast<long long>(floor);
    }

    // Whether the value lies exactly halfway between two integers.
    bool isHalf() const { return m_exp == -1 && m_den == 1; }

private:
    static ExactRational make(Int num, Int den, int exp)
    {
        ExactRational r;
        if (num == 0)
            return r;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        while (num % 2 == 0) {
            num /= 2;
            ++exp;
        }
        while (den % 2 == 0) {
            den /= 2;
            --exp;
        }
        const Int g = gcd(num, den);
        r.m_num = num / g;
        r.m_den = den / g;
        r.m_exp = exp;
        return r;
    }
    static ExactRational negated(ExactRational r)
    {
        r.m_num = -r.m_num;
        return r;
    }
    static Int gcd(Int a, Int b)
    {
        a = a < 0 ? -a : a;
        b = b < 0 ? -b : b;
        while (b != 0) {
            const Int t = a % b;
            a = b;
            b = t;
        }
        return a == 0 ? 1 : a;
    }
    static Int times(Int a, Int b)
    {
        Int r;
        if (__builtin_mul_overflow(a, b, &r))
            throw std::overflow_error("product out of range");
        return r;
    }
    static Int add(Int a, Int b)
    {
        Int r;
        if (__builtin_add_overflow(a, b, &r))
            throw std::overflow_error("sum out of range");
        return r;
    }
    static Int shifted(Int a, int bits)
    {
        Int r = a;
        for (int i = 0; i < bits; ++i)
            r = times(r, 2);
        return r;
    }

    Int m_num = 0;
    Int m_den = 1;
    int m_exp = 0;
};

// How many pixels from an axis' start a value lies before rounding, by the chart's rule
// written out literally: the data range a..b (a < b) is widened to lo..hi so that a and b lie
// 5 pixels inside an axis of `length` pixels, lo = a − 5(b − a)/(length − 10) and
// hi = b + 5(b − a)/(length − 10), and the value lies (value − lo) × length / (hi − lo)
// pixels from the start.
inline ExactRational exactAxisOffset(double value, double a, double b, long long length)
{
    const ExactRational A = ExactRational::of(a), B = ExactRational::of(b);
    const ExactRational extra = ExactRational::integer(5) * (B - A) / ExactRational::integer(length - 10);
    const ExactRational lo = A - extra, hi = B + extra;
    return (ExactRational::of(value) - lo) * ExactRational::integer(length) / (hi - lo);
}

// The pixel of a value on the axis from pixel `start` toward pixel `end`: the offset above
// rounded to the nearest pixel, halves to the even one. An empty range (a = b) maps to the
// middle, (start + end) / 2.
inline int exactAxisPixel(double value, double a, double b, int start, int end)
{
    if (!(b > a))
        return (start + end) / 2;
    const long long pixels =
        exactAxisOffset(value, a, b, std::llabs(static_cast<long long>(end) - start)).roundHalfEven();
    return static_cast<int>(end > start ? start + pixels : start - pixels);
}
