#pragma once

#include <QString>

namespace tk::values {

// A number or a date as a text shows it, for the files that keep numbers and dates as such (a
// worksheet cell) rather than the text printed: the value, and how many decimals, which grouping
// and which currency symbol the text shows it with.
struct ShownValue
{
    enum class Kind { None, Number, Date, Time, DateTime };
    Kind kind = Kind::None;
    double value = 0; // dates and times: the automation date (automationdate.h)
    int decimals = -1; // a number's decimals as shown; -1 for as many as it has
    bool grouped = false; // thousands parted by ","
    QString currency; // shown before the number

    static ShownValue number(double value, int decimals = -1, bool grouped = false, const QString& currency = {})
    {
        ShownValue v;
        v.kind = Kind::Number;
        v.value = value;
        v.decimals = decimals;
        v.grouped = grouped;
        v.currency = currency;
        return v;
    }
    static ShownValue date(Kind kind, double value)
    {
        ShownValue v;
        v.kind = kind;
        v.value = value;
        return v;
    }

    bool isNumber() const { return kind == Kind::Number; }
    bool isDate() const { return kind == Kind::Date || kind == Kind::Time || kind == Kind::DateTime; }
    bool operator==(const ShownValue&) const = default;
};

} // namespace tk::values
